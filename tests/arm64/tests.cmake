# ARM64 tests: the real ARM64 sysfacts.dll under Debian's arm64 Wine, run by
# qemu-aarch64 (tests/arm64/fetch-wine unpacks it; scripts/test arm64 does
# that first), in throw-away prefixes under the build tree through the same
# prefix and test helpers as the other images (tests/windows/wine.cmake).
# The test programs are C over kernel32 and user32 (harness.h).

# wine-prefix and the checks find the arm64 Wine's wine and wineserver first.
set(SYSFACTS_WINE_PATH ${PROJECT_SOURCE_DIR}/tests/arm64/bin)
set(SYSFACTS_WINE_WARM "")
include(${PROJECT_SOURCE_DIR}/tests/windows/wine.cmake)

sysfacts_arm64_implibs(SYSFACTS_ARM64_TEST_IMPLIBS test-implibs
    ${PROJECT_SOURCE_DIR}/tests/arm64/kernel32.def ${PROJECT_SOURCE_DIR}/tests/arm64/user32.def
    ${PROJECT_SOURCE_DIR}/tests/arm64/gdi32.def)

# A console program of the ARM64 tests, linked with no runtime but the
# library's own pieces.
function(sysfacts_arm64_program name)
    add_executable(${name} ${ARGN} $<TARGET_OBJECTS:sysfacts-arm64-runtime>)
    target_include_directories(${name} PRIVATE tests/arm64 tests include src)
    target_link_libraries(${name} PRIVATE sysfacts-export-list)
    target_compile_definitions(${name} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0602
        UNICODE _UNICODE)
    target_link_libraries(${name} PRIVATE sysfacts-image-settings)
    target_compile_options(${name} PRIVATE -Wno-pedantic
        "$<$<COMPILE_LANGUAGE:C>:-std=c11>" "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti>")
    target_link_libraries(${name} PRIVATE ${SYSFACTS_ARM64_TEST_IMPLIBS})
    target_link_options(${name} PRIVATE -Wl,--subsystem,console)
    add_dependencies(${name} sysfacts test-implibs)
endfunction()

sysfacts_arm64_program(answers-check tests/arm64/answers_check.c)
sysfacts_arm64_program(runtime-check tests/arm64/runtime_check.c)
# Its expected results are made by plain loops, which the compiler would
# otherwise turn into calls to the very functions under test.
set_source_files_properties(tests/arm64/runtime_check.c PROPERTIES COMPILE_OPTIONS -fno-builtin)
sysfacts_arm64_program(threads-check tests/arm64/threads_check.c)
sysfacts_arm64_program(unload-check tests/arm64/unload_check.c)
# Calls from another DLL's detach, after the library's own.
sysfacts_arm64_program(late-call-check tests/arm64/late_call_check.c)
add_library(late-caller SHARED tests/arm64/late_caller.c $<TARGET_OBJECTS:sysfacts-arm64-runtime>)
set_target_properties(late-caller PROPERTIES PREFIX "")
target_include_directories(late-caller PRIVATE tests/arm64 tests include src)
target_link_libraries(late-caller PRIVATE sysfacts-export-list)
target_compile_definitions(late-caller PRIVATE WIN32_LEAN_AND_MEAN UNICODE _UNICODE)
target_link_libraries(late-caller PRIVATE sysfacts-image-settings)
target_compile_options(late-caller PRIVATE -Wno-pedantic -std=c11)
target_link_libraries(late-caller PRIVATE ${SYSFACTS_ARM64_TEST_IMPLIBS})
add_dependencies(late-caller test-implibs)
add_dependencies(late-call-check late-caller)
# The diagonal as this image compiles it, and the exported inches.
sysfacts_arm64_program(float-check tests/arm64/float_check.cpp src/display/diagonal.cpp)

file(GLOB SYSFACTS_ARM64_DEFS ${PROJECT_SOURCE_DIR}/src/platform/arm64/*.def)
add_test(NAME image-import-defs
    COMMAND ${PROJECT_SOURCE_DIR}/tests/arm64/check-import-defs $<TARGET_FILE:sysfacts> ${SYSFACTS_ARM64_DEFS})
set_tests_properties(image-import-defs PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")

sysfacts_wine_prefix(arm64 win64 answers-check.exe=win10
    --import ${SYSFACTS_FIXTURES}/uninstall-own.reg:64 --import ${SYSFACTS_FIXTURES}/uninstall-other.reg:32)

sysfacts_wine_test(answers arm64 answers-check
    "getInstallSoft=@Z:${SYSFACTS_FIXTURES}/uninstall.expected"
    "getScreenInch=13.3" "getScreenPixel=1024*768" "osCountry=United States"
    "osDetail=Microsoft Windows 10 (10.0.18362)" "osLanguage=1033"
    "osTimezone=GMT+05:30(India Standard Time)"
    ENV TZ=Asia/Kolkata)

# Many threads' first calls at once on fresh loads; unload and reload; the
# host's floating-point control register; calls after the library's detach.
sysfacts_wine_test(threads arm64 threads-check 10 8)
sysfacts_wine_test(unload arm64 unload-check 300)
sysfacts_wine_test(float arm64 float-check)
sysfacts_wine_test(runtime arm64 runtime-check)
sysfacts_wine_test(late-call arm64 late-call-check)
# The loader runs late-caller.dll's detach after the program's own end.
set_tests_properties(late-call PROPERTIES PASS_REGULAR_EXPRESSION "late calls checked: 7")

# The version file's processor check and the release archive.
include(tests/package/archive-tests.cmake)
# Its README followed as written.
include(tests/docs/docs.cmake)

# The Node.js addon (built when the Node-API headers are given), loaded and
# unloaded twice: in a program without Node-API, and in one that exports
# fakes of the Node-API functions it calls, where its answers are
# sysfacts.dll's.
if(TARGET sysfacts-node)
    sysfacts_arm64_program(node-addon-check tests/arm64/node_addon_check.c)
    sysfacts_arm64_program(node-host-check tests/arm64/node_host_check.c)
    add_dependencies(node-addon-check sysfacts-node)
    add_dependencies(node-host-check sysfacts-node)
    sysfacts_wine_test(node-addon arm64 node-addon-check "Z:$<TARGET_FILE:sysfacts-node>")
    sysfacts_wine_test(node-host arm64 node-host-check "Z:$<TARGET_FILE:sysfacts-node>" ENV TZ=Asia/Kolkata)
    add_test(NAME node-addon-import-defs
        COMMAND ${PROJECT_SOURCE_DIR}/tests/arm64/check-import-defs $<TARGET_FILE:sysfacts-node>
                ${SYSFACTS_ARM64_DEFS} ${PROJECT_SOURCE_DIR}/bindings/node/addon/arm64/kernel32.def)
    set_tests_properties(node-addon-import-defs PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")
endif()
