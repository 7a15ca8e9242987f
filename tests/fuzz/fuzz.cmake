# libFuzzer targets over the logic and the fake platform (clang only; the
# whole build carries -fsanitize=fuzzer-no-link,address,undefined).
# scripts/fuzz runs them for a while; ctest replays each seed corpus once.
enable_testing()
foreach(target copy_result uninstall_report)
    add_executable(fuzz_${target} tests/fuzz/${target}_fuzz.cpp)
    target_link_libraries(fuzz_${target} PRIVATE sysfacts_fake_platform)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz_${target}_corpus
             COMMAND fuzz_${target} -runs=0 ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${target})
endforeach()
