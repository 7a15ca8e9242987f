# The ARM64 side of scripts/bench (a build of its own: the winarm64 preset
# with SYSFACTS_BENCH): an empty ARM64 DLL with the library's exports, built
# and linked as sysfacts.dll is, and the program that measures the two under
# arm64 Wine (bench/arm64/bench_arm64.c).

add_library(sysfacts-empty SHARED ${PROJECT_SOURCE_DIR}/bench/windows/empty_dll.cpp ${SYSFACTS_DEF_FILE}
    ${SYSFACTS_ARM64_DIR}/dll_entry.cpp $<TARGET_OBJECTS:sysfacts-arm64-runtime>)
target_include_directories(sysfacts-empty PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(sysfacts-empty PRIVATE sysfacts-library-settings ${SYSFACTS_ARM64_IMPLIBS})
add_dependencies(sysfacts-empty system-implibs)
set_target_properties(sysfacts-empty PROPERTIES PREFIX "" OUTPUT_NAME sysfacts
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/empty ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/empty)

sysfacts_arm64_implibs(SYSFACTS_BENCH_ARM64_IMPLIBS bench-implibs ${PROJECT_SOURCE_DIR}/tests/arm64/kernel32.def)
add_executable(bench-arm64 ${PROJECT_SOURCE_DIR}/bench/arm64/bench_arm64.c $<TARGET_OBJECTS:sysfacts-arm64-runtime>)
target_include_directories(bench-arm64 PRIVATE tests/arm64 tests include src)
target_link_libraries(bench-arm64 PRIVATE sysfacts-image-settings sysfacts-export-list ${SYSFACTS_BENCH_ARM64_IMPLIBS})
target_compile_definitions(bench-arm64 PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0602 UNICODE _UNICODE)
target_compile_options(bench-arm64 PRIVATE -Wno-pedantic -std=c11 -O2)
target_link_options(bench-arm64 PRIVATE -Wl,--subsystem,console)
add_dependencies(bench-arm64 sysfacts sysfacts-empty bench-implibs)
