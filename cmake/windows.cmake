# sysfacts.dll, the probe and the Windows test programs run under Wine.

set(SYSFACTS_WARNINGS -Wall -Wextra -Wpedantic)
# Static runtime: the DLL and the programs import only Windows system DLLs.
set(SYSFACTS_STATIC_LINK -static -static-libgcc -static-libstdc++)
# The image declares Windows Vista (6.0) as its minimum system.
set(SYSFACTS_VISTA_IMAGE
    -Wl,--major-os-version,6 -Wl,--minor-os-version,0
    -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,0)

add_library(sysfacts SHARED ${SYSFACTS_SOURCES} src/platform/windows.cpp src/exports/sysfacts.def)
set_target_properties(sysfacts PROPERTIES PREFIX "" OUTPUT_NAME sysfacts)
target_include_directories(sysfacts PRIVATE src include)
target_compile_definitions(sysfacts PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600)
target_compile_options(sysfacts PRIVATE ${SYSFACTS_WARNINGS} -ffunction-sections -fdata-sections)
target_link_options(sysfacts PRIVATE ${SYSFACTS_STATIC_LINK} ${SYSFACTS_VISTA_IMAGE}
    -s -Wl,--gc-sections)

# A Windows console program that loads sysfacts.dll at run time.
function(sysfacts_program name)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE include tests tests/windows)
    target_compile_definitions(${name} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600
        UNICODE _UNICODE)
    target_compile_options(${name} PRIVATE ${SYSFACTS_WARNINGS})
    target_link_options(${name} PRIVATE ${SYSFACTS_STATIC_LINK} ${SYSFACTS_VISTA_IMAGE} -municode)
    add_dependencies(${name} sysfacts)
endfunction()

sysfacts_program(sysfacts-probe tools/probe/probe.cpp)

# The public header compiles as C too.
add_library(sysfacts-header-c OBJECT tests/windows/header_check.c)
target_include_directories(sysfacts-header-c PRIVATE include tests)
target_compile_options(sysfacts-header-c PRIVATE -std=c99 -Wall -Wextra -Wpedantic -Werror)

include(CTest)
if(BUILD_TESTING)
    include(tests/windows/tests.cmake)
endif()
