# sysfacts.dll, the probe and the Windows test programs run under Wine.

set(SYSFACTS_WARNINGS -Wall -Wextra -Wpedantic)
# The image's minimum system, its row's os_version (6.2 for ARM64: what
# Microsoft's linker writes into every ARM64 image, its minimum for ARM
# since Windows 8; ARM64 Windows starts with 10).
string(REPLACE "." ";" SYSFACTS_IMAGE_OS "${SYSFACTS_ARCH_${SYSFACTS_ARCH}_os_version}")
list(GET SYSFACTS_IMAGE_OS 0 SYSFACTS_IMAGE_OS_MAJOR)
list(GET SYSFACTS_IMAGE_OS 1 SYSFACTS_IMAGE_OS_MINOR)
if(SYSFACTS_ARCH_${SYSFACTS_ARCH}_processor STREQUAL "ARM64")
    set(SYSFACTS_ARM64 ON)
    # No runtime to link at all (cmake/arm64.cmake).
    set(SYSFACTS_STATIC_LINK)
else()
    set(SYSFACTS_ARM64 OFF)
    # Static runtime: the DLL and the programs import only Windows system DLLs.
    set(SYSFACTS_STATIC_LINK -static -static-libgcc -static-libstdc++)
endif()
# The minimum system the image declares.
set(SYSFACTS_VISTA_IMAGE
    -Wl,--major-os-version,${SYSFACTS_IMAGE_OS_MAJOR} -Wl,--minor-os-version,${SYSFACTS_IMAGE_OS_MINOR}
    -Wl,--major-subsystem-version,${SYSFACTS_IMAGE_OS_MAJOR} -Wl,--minor-subsystem-version,${SYSFACTS_IMAGE_OS_MINOR})
# Reproducible bytes: no link time stamp in the images, and neither the source
# nor the build directory in anything the compiler writes.
set(SYSFACTS_REPRODUCIBLE_COMPILE
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
set(SYSFACTS_REPRODUCIBLE_LINK -Wl,--no-insert-timestamp)

enable_language(RC)
# sysfacts_version_resource(OUT-VAR FILE-NAME VFT_DLL|VFT_APP DESCRIPTION): the
# one version template filled in for one image; OUT-VAR names the .rc file.
function(sysfacts_version_resource out file_name file_type description)
    set(SYSFACTS_RC_ORIGINAL ${file_name})
    get_filename_component(SYSFACTS_RC_INTERNAL ${file_name} NAME_WE)
    set(SYSFACTS_RC_FILETYPE ${file_type})
    set(SYSFACTS_RC_DESCRIPTION ${description})
    set(rc ${CMAKE_BINARY_DIR}/generated/${SYSFACTS_RC_INTERNAL}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/src/exports/version.rc.in ${rc} @ONLY)
    set(${out} ${rc} PARENT_SCOPE)
endfunction()
sysfacts_version_resource(SYSFACTS_DLL_RC sysfacts.dll VFT_DLL "sysfacts: facts about the machine as quoted texts")
sysfacts_version_resource(SYSFACTS_PROBE_RC sysfacts-probe.exe VFT_APP
    "sysfacts-probe: prints and explains the answers of sysfacts.dll")

# The library's code, compiled once: sysfacts.dll and the Node.js addon
# (bindings/node) link the same objects.
add_library(sysfacts-objects OBJECT ${SYSFACTS_SOURCES} src/platform/windows.cpp)
target_include_directories(sysfacts-objects PUBLIC src include)
target_link_libraries(sysfacts-objects PUBLIC sysfacts-export-list)
target_compile_definitions(sysfacts-objects PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600)
target_compile_options(sysfacts-objects PRIVATE ${SYSFACTS_WARNINGS} -ffunction-sections -fdata-sections
    ${SYSFACTS_REPRODUCIBLE_COMPILE})
# Nothing in the library throws, and a throw on this runtime first allocates
# per-thread storage (emutls) whose failure calls abort(); without
# exceptions and RTTI the runtime's exception machinery, the verbose
# terminate handler and its demangler stay out of the image. Speed over
# size for the library alone (it is small either way): at -Os the copy of a
# kept text becomes "rep movsb", slow for short texts.
target_compile_options(sysfacts-objects PRIVATE -fno-exceptions -fno-rtti $<$<CONFIG:MinSizeRel>:-O2>)

add_library(sysfacts SHARED ${SYSFACTS_DEF_FILE} ${SYSFACTS_DLL_RC})
target_link_libraries(sysfacts PRIVATE sysfacts-objects)
# sysfacts.dll with its MinGW import library libsysfacts.dll.a.
set_target_properties(sysfacts PROPERTIES PREFIX "" OUTPUT_NAME sysfacts
    IMPORT_PREFIX lib IMPORT_SUFFIX .dll.a)
target_link_options(sysfacts PRIVATE ${SYSFACTS_STATIC_LINK} ${SYSFACTS_VISTA_IMAGE}
    ${SYSFACTS_REPRODUCIBLE_LINK} -s -Wl,--gc-sections)

if(SYSFACTS_ARM64)
    # The runtime pieces, import libraries and tests of the ARM64 image; no
    # probe (it needs a C++ runtime, which Debian lacks for aarch64 Windows).
    include(cmake/arm64.cmake)
    include(cmake/packaging.cmake)
    # The Node.js addon, when the Node-API headers are given.
    include(bindings/node/addon.cmake)
    include(CTest)
    if(BUILD_TESTING)
        include(tests/arm64/tests.cmake)
    endif()
    return()
endif()

# A Windows console program that loads sysfacts.dll at run time.
function(sysfacts_program name)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE include src tests tests/windows)
    target_link_libraries(${name} PRIVATE sysfacts-export-list)
    target_compile_definitions(${name} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600
        UNICODE _UNICODE)
    target_compile_options(${name} PRIVATE
        $<$<COMPILE_LANGUAGE:C,CXX>:${SYSFACTS_WARNINGS};${SYSFACTS_REPRODUCIBLE_COMPILE}>)
    target_link_options(${name} PRIVATE ${SYSFACTS_STATIC_LINK} ${SYSFACTS_VISTA_IMAGE}
        ${SYSFACTS_REPRODUCIBLE_LINK} -municode)
    add_dependencies(${name} sysfacts)
endfunction()

sysfacts_program(sysfacts-probe tools/probe/main.cpp tools/probe/format.cpp tools/probe/options.cpp
    tools/probe/explain.cpp tools/probe/explain_os.cpp tools/probe/explain_region.cpp
    tools/probe/explain_screen.cpp tools/probe/explain_software.cpp tools/probe/facts_windows.cpp
    tools/probe/system_message.cpp src/display/diagonal.cpp src/region/gmt_offset.cpp ${SYSFACTS_PROBE_RC})
# The probe explains the answers with the library's own rules and arithmetic.
target_include_directories(sysfacts-probe PRIVATE src)

# scripts/bench's programs and DLLs, in a build of their own (bench-win32).
option(SYSFACTS_BENCH "Build the benchmarks" OFF)
if(SYSFACTS_BENCH)
    include(bench/windows.cmake)
endif()

# The public header compiles as C too.
add_library(sysfacts-header-c OBJECT tests/windows/header_check.c)
target_include_directories(sysfacts-header-c PRIVATE include src)
target_link_libraries(sysfacts-header-c PRIVATE sysfacts-export-list)
target_compile_options(sysfacts-header-c PRIVATE -std=c99 -Wall -Wextra -Wpedantic -Werror)

# Import libraries, install layout, CMake package.
include(cmake/packaging.cmake)

# The Node.js addon, when the Node-API headers are given.
include(bindings/node/addon.cmake)

include(CTest)
if(BUILD_TESTING)
    include(tests/windows/tests.cmake)
endif()
