# The native side of scripts/bench: Google Benchmark (Debian's
# libbenchmark-dev) over the library's logic and the fake platform.
find_package(benchmark REQUIRED)
add_executable(sysfacts_bench ${CMAKE_CURRENT_LIST_DIR}/native/logic_bench.cpp)
target_link_libraries(sysfacts_bench PRIVATE sysfacts_fake_platform benchmark::benchmark)
