# The installed package's version file against consumers of each processor:
# it accepts only its own, whatever the pointer size says.
#   cmake -DVERSION_FILE=... -DPROCESSOR=x86|x64|arm64 -P processor-check.cmake
# Each row: the consumer's CMAKE_SYSTEM_PROCESSOR, pointer size, compiler
# architecture id (or -), and the processor it builds for.
set(rows
    "i686|4|-|x86" "x86_64|8|-|x64" "AMD64|8|x64|x64" "aarch64|8|-|arm64" "ARM64|8|-|arm64"
    # Windows' own name for x64 with no compiler id (GCC, Ninja on Windows):
    # the pointer size alone would let the ARM64 package through.
    "AMD64|8|-|x64"
    # Visual Studio building for ARM64 on an x64 machine.
    "AMD64|8|ARM64|arm64"
    "AMD64|4|X86|x86")
set(failed 0)
function(check_row row)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 CMAKE_SYSTEM_PROCESSOR)
    list(GET row 1 CMAKE_SIZEOF_VOID_P)
    list(GET row 2 CMAKE_C_COMPILER_ARCHITECTURE_ID)
    list(GET row 3 builds_for)
    if(CMAKE_C_COMPILER_ARCHITECTURE_ID STREQUAL "-")
        set(CMAKE_C_COMPILER_ARCHITECTURE_ID "")
    endif()
    set(PACKAGE_FIND_VERSION 1.0)
    set(PACKAGE_FIND_VERSION_MAJOR 1)
    include(${VERSION_FILE})
    if(builds_for STREQUAL PROCESSOR)
        set(want_unsuitable FALSE)
    else()
        set(want_unsuitable TRUE)
    endif()
    if(PACKAGE_VERSION_UNSUITABLE)
        set(unsuitable TRUE)
    else()
        set(unsuitable FALSE)
    endif()
    if(NOT unsuitable STREQUAL want_unsuitable)
        message("FAIL: processor-check.cmake: the ${PROCESSOR} package, consumer ${CMAKE_SYSTEM_PROCESSOR}, "
                "${CMAKE_SIZEOF_VOID_P}-byte pointers, compiler architecture "
                "'${CMAKE_C_COMPILER_ARCHITECTURE_ID}': unsuitable is ${unsuitable}, "
                "expected ${want_unsuitable} (version '${PACKAGE_VERSION}')")
        set(failed 1 PARENT_SCOPE)
    endif()
endfunction()
foreach(row ${rows})
    check_row("${row}")
endforeach()
if(failed)
    message(FATAL_ERROR "the version file accepted or refused the wrong consumers")
endif()
message("processor check: the ${PROCESSOR} package accepts its own consumers only")
