# The native side of scripts/bench: Google Benchmark (Debian's
# libbenchmark-dev) over the library's logic and the fake platform.
find_package(benchmark REQUIRED)
add_executable(sysfacts-bench ${CMAKE_CURRENT_LIST_DIR}/native/logic_bench.cpp)
target_link_libraries(sysfacts-bench PRIVATE sysfacts-fake-platform benchmark::benchmark)
