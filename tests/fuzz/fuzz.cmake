# libFuzzer targets over the logic and the fake platform (clang only; the
# whole build carries -fsanitize=fuzzer-no-link,address,undefined).
# scripts/fuzz runs them for a while; ctest replays each seed corpus once.
# Each target's source, corpus and dictionary carry its name
# (copy_result_fuzz.cpp, corpus/copy_result/); the program is fuzz-copy-result.
enable_testing()
foreach(target copy_result uninstall_report)
    string(REPLACE "_" "-" program fuzz-${target})
    add_executable(${program} tests/fuzz/${target}_fuzz.cpp)
    target_link_libraries(${program} PRIVATE sysfacts-fake-platform)
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    add_test(NAME ${program}-corpus COMMAND ${program} -runs=0 ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${target})
endforeach()
