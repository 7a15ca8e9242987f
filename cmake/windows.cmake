# sysfacts.dll (sysfacts::sysfacts), and as the top-level project also the
# probe, the packages and the Windows test programs run under Wine. The
# build is one row of cmake/architectures.json (SYSFACTS_ARCH).

macro(sysfacts_row_value variable field)
    set(${variable} "${SYSFACTS_ARCH_${SYSFACTS_ARCH}_${field}}")
endmacro()
sysfacts_row_value(SYSFACTS_IMAGE_OS os_version)
string(REPLACE "." ";" SYSFACTS_IMAGE_OS "${SYSFACTS_IMAGE_OS}")
list(GET SYSFACTS_IMAGE_OS 0 SYSFACTS_IMAGE_OS_MAJOR)
list(GET SYSFACTS_IMAGE_OS 1 SYSFACTS_IMAGE_OS_MINOR)
math(EXPR SYSFACTS_WIN32_WINNT "${SYSFACTS_IMAGE_OS_MAJOR} * 256 + ${SYSFACTS_IMAGE_OS_MINOR}" OUTPUT_FORMAT HEXADECIMAL)
sysfacts_row_value(SYSFACTS_PROCESSOR_NAME processor)
if(SYSFACTS_PROCESSOR_NAME STREQUAL "ARM64")
    # No C or C++ runtime for aarch64 Windows here: the image carries its
    # own pieces (cmake/arm64.cmake).
    set(SYSFACTS_ARM64 ON)
else()
    set(SYSFACTS_ARM64 OFF)
endif()

# What every Windows image of the project is built with: the DLL, the
# probe, the test programs, the benchmarks' DLLs and the Node.js addon.
add_library(sysfacts-image-settings INTERFACE)
# The oldest Windows the image declares, and the API it compiles against:
# the row's os_version (6.0, Vista; 6.2 for ARM64, what Microsoft's linker
# writes into every ARM64 image: ARM64 Windows starts with 10).
target_compile_definitions(sysfacts-image-settings INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=${SYSFACTS_WIN32_WINNT})
target_link_options(sysfacts-image-settings INTERFACE
    -Wl,--major-os-version,${SYSFACTS_IMAGE_OS_MAJOR} -Wl,--minor-os-version,${SYSFACTS_IMAGE_OS_MINOR}
    -Wl,--major-subsystem-version,${SYSFACTS_IMAGE_OS_MAJOR}
    -Wl,--minor-subsystem-version,${SYSFACTS_IMAGE_OS_MINOR}
    # Reproducible bytes: no link time stamp.
    -Wl,--no-insert-timestamp)
# Reproducible bytes: neither the source nor the build directory in
# anything the compiler writes.
target_compile_options(sysfacts-image-settings INTERFACE
    $<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Wpedantic;-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=;-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>)
if(NOT SYSFACTS_ARM64)
    # Static runtime: every image imports only Windows system DLLs.
    target_link_options(sysfacts-image-settings INTERFACE -static -static-libgcc -static-libstdc++)
endif()

# What the library's code and the DLLs built like sysfacts.dll add. Nothing
# in the library throws, and a throw on this runtime first allocates
# per-thread storage (emutls) whose failure calls abort(); without
# exceptions and RTTI the runtime's exception machinery, the verbose
# terminate handler and its demangler stay out of the image. Speed over
# size for the library (it is small either way): at -Os the copy of a kept
# text becomes "rep movsb", slow for short texts.
add_library(sysfacts-library-settings INTERFACE)
target_link_libraries(sysfacts-library-settings INTERFACE sysfacts-image-settings)
target_compile_options(sysfacts-library-settings INTERFACE
    $<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections;-fdata-sections;-fno-exceptions;-fno-rtti;$<$<CONFIG:MinSizeRel>:-O2>>)
target_link_options(sysfacts-library-settings INTERFACE -s -Wl,--gc-sections)

enable_language(RC)
# sysfacts_version_resource(OUT-VAR FILE-NAME VFT_DLL|VFT_APP DESCRIPTION): the
# one version template filled in for one image; OUT-VAR names the .rc file.
function(sysfacts_version_resource out file_name file_type description)
    set(SYSFACTS_RC_ORIGINAL ${file_name})
    get_filename_component(SYSFACTS_RC_INTERNAL ${file_name} NAME_WE)
    set(SYSFACTS_RC_FILETYPE ${file_type})
    set(SYSFACTS_RC_DESCRIPTION ${description})
    set(rc ${PROJECT_BINARY_DIR}/generated/${SYSFACTS_RC_INTERNAL}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/src/exports/version.rc.in ${rc} @ONLY)
    set(${out} ${rc} PARENT_SCOPE)
endfunction()
sysfacts_version_resource(SYSFACTS_DLL_RC sysfacts.dll VFT_DLL "sysfacts: facts about the machine as quoted texts")

# The library's code, compiled once: sysfacts.dll and the Node.js addon
# (bindings/node) link the same objects.
add_library(sysfacts-logic OBJECT ${SYSFACTS_SOURCES} src/platform/windows.cpp)
target_include_directories(sysfacts-logic PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
# What links the objects is built as they are.
target_link_libraries(sysfacts-logic PUBLIC sysfacts-export-list sysfacts-library-settings)

# sysfacts.dll with its MinGW import library libsysfacts.dll.a.
add_library(sysfacts SHARED ${SYSFACTS_DEF_FILE} ${SYSFACTS_DLL_RC})
add_library(sysfacts::sysfacts ALIAS sysfacts)
target_link_libraries(sysfacts PRIVATE sysfacts-logic)
target_include_directories(sysfacts INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
set_target_properties(sysfacts PROPERTIES PREFIX "" OUTPUT_NAME sysfacts
    IMPORT_PREFIX lib IMPORT_SUFFIX .dll.a)

if(SYSFACTS_ARM64)
    # The entry point, the functions the compiler calls and the system DLLs'
    # import libraries, none of which a runtime gives here.
    include(${PROJECT_SOURCE_DIR}/cmake/arm64.cmake)
endif()

# A project that includes this one (add_subdirectory, FetchContent) gets
# sysfacts::sysfacts alone: no probe, packages, Node.js addon or tests.
if(NOT PROJECT_IS_TOP_LEVEL)
    return()
endif()

# A Windows console program of the project.
function(sysfacts_program name)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE include src tests tests/windows)
    target_link_libraries(${name} PRIVATE sysfacts-image-settings sysfacts-export-list)
    target_compile_definitions(${name} PRIVATE UNICODE _UNICODE)
    target_link_options(${name} PRIVATE -municode)
    add_dependencies(${name} sysfacts)
endfunction()

sysfacts_row_value(SYSFACTS_PROBE probe)
if(SYSFACTS_PROBE)
    sysfacts_version_resource(SYSFACTS_PROBE_RC sysfacts-probe.exe VFT_APP
        "sysfacts-probe: prints and explains the answers of sysfacts.dll")
    sysfacts_program(sysfacts-probe tools/probe/main.cpp tools/probe/format.cpp tools/probe/options.cpp
        tools/probe/explain.cpp tools/probe/explain_os.cpp tools/probe/explain_region.cpp
        tools/probe/explain_screen.cpp tools/probe/explain_software.cpp tools/probe/facts_windows.cpp
        tools/probe/system_message.cpp src/display/diagonal.cpp src/region/gmt_offset.cpp ${SYSFACTS_PROBE_RC})
endif()

# scripts/bench's programs and DLLs, in a build of their own (bench-win32;
# the ARM64 row's in bench-winarm64).
option(SYSFACTS_BENCH "Build the benchmarks" OFF)
if(SYSFACTS_BENCH AND SYSFACTS_ARM64)
    include(${PROJECT_SOURCE_DIR}/bench/arm64.cmake)
elseif(SYSFACTS_BENCH)
    include(${PROJECT_SOURCE_DIR}/bench/windows.cmake)
endif()

# The public header compiles as C too.
add_library(sysfacts-header-c OBJECT tests/windows/header_check.c)
target_include_directories(sysfacts-header-c PRIVATE include src)
target_link_libraries(sysfacts-header-c PRIVATE sysfacts-image-settings sysfacts-export-list)
target_compile_options(sysfacts-header-c PRIVATE -std=c99 -Werror)

# Import libraries, install layout, CMake package.
include(${PROJECT_SOURCE_DIR}/cmake/packaging.cmake)

# The Node.js addon, when the Node-API headers are given.
include(${PROJECT_SOURCE_DIR}/bindings/node/addon.cmake)

include(CTest)
if(BUILD_TESTING)
    if(SYSFACTS_ARM64)
        include(${PROJECT_SOURCE_DIR}/tests/arm64/tests.cmake)
    else()
        include(${PROJECT_SOURCE_DIR}/tests/windows/tests.cmake)
    endif()
endif()
