# What a Windows developer adopting sysfacts meets: the import libraries
# linked into real programs, the version resource, the installed CMake
# package used by a consumer project, and the release archives.
# Needs the Wine prefix fixtures of tests.cmake (PREFIX below).

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(SYSFACTS_PACKAGE_PREFIX win64)
    set(SYSFACTS_MSVC_TARGET x86_64-pc-windows-msvc)
    set(SYSFACTS_TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/mingw-x86_64.cmake)
    set(SYSFACTS_OTHER_TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/mingw-i686.cmake)
else()
    set(SYSFACTS_PACKAGE_PREFIX win32)
    set(SYSFACTS_MSVC_TARGET i686-pc-windows-msvc)
    set(SYSFACTS_TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/mingw-i686.cmake)
    set(SYSFACTS_OTHER_TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/mingw-x86_64.cmake)
endif()

# sysfacts_package_test(NAME COMMAND...): a test in the package prefix.
function(sysfacts_package_test name)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine-${SYSFACTS_PACKAGE_PREFIX}
        ENVIRONMENT "WINEPREFIX=${SYSFACTS_PREFIXES}/${SYSFACTS_PACKAGE_PREFIX}"
        FAIL_REGULAR_EXPRESSION "FAIL:")
endfunction()

# MinGW: a C program linked against libsysfacts.dll.a.
add_executable(print-facts examples/c/print_facts.c)
target_include_directories(print-facts PRIVATE include)
target_compile_options(print-facts PRIVATE -std=c99 -Wall -Wextra -Wpedantic -Werror)
target_link_libraries(print-facts PRIVATE sysfacts-image-settings)
target_link_libraries(print-facts PRIVATE sysfacts)
sysfacts_package_test(import-lib-mingw ${PROJECT_SOURCE_DIR}/tests/package/run-linked $<TARGET_FILE:print-facts>
    ${SYSFACTS_MANIFEST_DIR}/exports.txt)

# MSVC: clang for the MSVC target and lld-link against sysfacts.lib, with a
# kernel32 import library of our own (Debian has no Windows SDK or MSVC runtime).
find_program(SYSFACTS_CLANG NAMES clang clang-14 REQUIRED)
find_program(SYSFACTS_LLD_LINK NAMES lld-link lld-link-14 REQUIRED)
set(msvc_dir ${PROJECT_BINARY_DIR}/msvc-link-check)
set(kernel32_def ${PROJECT_SOURCE_DIR}/tests/package/kernel32-min.def)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    # x86-64 has one calling convention and no @N decoration.
    file(READ ${kernel32_def} def_text)
    string(REGEX REPLACE "@[0-9]+" "" def_text "${def_text}")
    set(kernel32_def ${msvc_dir}/kernel32-min.def)
    file(WRITE ${kernel32_def} "${def_text}")
endif()
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/msvc-link-check.exe
    COMMAND ${CMAKE_COMMAND} -E make_directory ${msvc_dir}
    COMMAND ${SYSFACTS_LLVM_DLLTOOL} -m ${SYSFACTS_DLLTOOL_MACHINE} -k
            -d ${kernel32_def} -l ${msvc_dir}/kernel32.lib
    COMMAND ${SYSFACTS_CLANG} --target=${SYSFACTS_MSVC_TARGET} -c -O1 -Wall -Wextra -Werror -fno-builtin
            -I${PROJECT_SOURCE_DIR}/include -I${SYSFACTS_MANIFEST_DIR}/include
            ${PROJECT_SOURCE_DIR}/tests/package/msvc_link_check.c
            -o ${msvc_dir}/msvc_link_check.obj
    COMMAND ${SYSFACTS_LLD_LINK} /nologo /nodefaultlib /entry:start /subsystem:console /brepro
            ${msvc_dir}/msvc_link_check.obj ${SYSFACTS_MSVC_IMPLIB} ${msvc_dir}/kernel32.lib
            /out:${PROJECT_BINARY_DIR}/msvc-link-check.exe
    DEPENDS ${PROJECT_SOURCE_DIR}/tests/package/msvc_link_check.c ${PROJECT_SOURCE_DIR}/tests/package/kernel32-min.def
            ${PROJECT_SOURCE_DIR}/include/sysfacts.h ${SYSFACTS_MANIFEST_DIR}/include/exports/export_list.h
            ${SYSFACTS_MSVC_IMPLIB}
    COMMENT "Linking msvc-link-check.exe with lld-link against sysfacts.lib"
    VERBATIM)
add_custom_target(msvc-link-check ALL DEPENDS ${PROJECT_BINARY_DIR}/msvc-link-check.exe)
add_dependencies(msvc-link-check sysfacts)
sysfacts_package_test(import-lib-msvc ${PROJECT_SOURCE_DIR}/tests/package/run-linked
    ${PROJECT_BINARY_DIR}/msvc-link-check.exe ${SYSFACTS_MANIFEST_DIR}/exports.txt)
# The import library binds the undecorated names: name type "noprefix" on
# 32-bit x86 (where MSVC callers say _osDetail), plain names on x86-64.
add_test(NAME import-lib-msvc-names
    COMMAND ${PROJECT_SOURCE_DIR}/tests/package/check-msvc-implib ${SYSFACTS_MSVC_IMPLIB}
            ${SYSFACTS_MANIFEST_DIR}/exports.txt ${CMAKE_SIZEOF_VOID_P})
set_tests_properties(import-lib-msvc-names PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")

# The version resource, read back with the version API (the test's import).
sysfacts_program(version-check tests/windows/version_check.cpp)
target_link_libraries(version-check PRIVATE version)
add_dependencies(version-check sysfacts-probe)
sysfacts_package_test(version-resource version-check ${PROJECT_VERSION})

# The installed package, used by examples/consumer with find_package, and
# refused by a consumer of the other bitness.
sysfacts_package_test(cmake-package ${PROJECT_SOURCE_DIR}/tests/package/consumer-check
    ${PROJECT_BINARY_DIR} ${SYSFACTS_TOOLCHAIN} ${SYSFACTS_OTHER_TOOLCHAIN})

# The sources included by another project with add_subdirectory, the
# program linked with sysfacts::sysfacts.
sysfacts_package_test(cmake-subproject ${PROJECT_SOURCE_DIR}/tests/package/subproject-check
    ${PROJECT_BINARY_DIR}/package-test/subproject ${SYSFACTS_TOOLCHAIN} ${SYSFACTS_MANIFEST_DIR}/exports.txt)

# The version file's processor check and the release archives.
include(tests/package/archive-tests.cmake)

# The archive as its reader meets it: unpacked afresh, its README followed
# from inside the folder, every command run as written (the examples built
# with MinGW-w64 and CMake, run under Wine, the probe through Wine's cmd).
sysfacts_package_test(release-readme ${PROJECT_SOURCE_DIR}/tests/package/readme-check
    ${release_work}/out-0/sysfacts-${PROJECT_VERSION}-snapshot.test-${SYSFACTS_ARCH}.zip ${release_work}/readme
    ${SYSFACTS_MANIFEST_DIR}/exports.txt)
set_tests_properties(release-readme PROPERTIES
    FIXTURES_REQUIRED "release-${SYSFACTS_ARCH};wine-${SYSFACTS_PACKAGE_PREFIX}")

# The C and C++ blocks of the documents.
include(tests/docs/docs.cmake)
