# Import libraries for both Windows toolchains, the install layout and the
# CMake package sysfacts::sysfacts.
#
#   bin/sysfacts.dll  bin/sysfacts-probe.exe
#   lib/libsysfacts.dll.a (MinGW)  lib/sysfacts.lib (MSVC, clang-cl)
#   include/sysfacts.h
#   lib/cmake/sysfacts/sysfactsConfig.cmake, sysfactsConfigVersion.cmake

include(CMakePackageConfigHelpers)

# SYSFACTS_PROCESSOR: the processor the package's version file accepts.
string(TOLOWER "${SYSFACTS_ARCH_${SYSFACTS_ARCH}_processor}" SYSFACTS_PROCESSOR)
# llvm-dlltool's name for the row's PE machine.
set(SYSFACTS_DLLTOOL_MACHINE_0x14c i386)
set(SYSFACTS_DLLTOOL_MACHINE_0x8664 i386:x86-64)
set(SYSFACTS_DLLTOOL_MACHINE_0xaa64 arm64)
set(SYSFACTS_DLLTOOL_MACHINE ${SYSFACTS_DLLTOOL_MACHINE_${SYSFACTS_ARCH_${SYSFACTS_ARCH}_pe_machine}})

# The MSVC import library, made from the same .def as the DLL. On 32-bit x86
# an MSVC caller refers to _osDetail; llvm-dlltool records the name type
# "noprefix", so the loader binds the undecorated export osDetail.
find_program(SYSFACTS_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
set(SYSFACTS_MSVC_IMPLIB ${CMAKE_BINARY_DIR}/sysfacts.lib)
add_custom_command(OUTPUT ${SYSFACTS_MSVC_IMPLIB}
    COMMAND ${SYSFACTS_LLVM_DLLTOOL} -m ${SYSFACTS_DLLTOOL_MACHINE}
            -d ${SYSFACTS_DEF_FILE} -l ${SYSFACTS_MSVC_IMPLIB}
    DEPENDS ${SYSFACTS_DEF_FILE}
    COMMENT "Making the MSVC import library sysfacts.lib"
    VERBATIM)
add_custom_target(sysfacts-msvc-implib ALL DEPENDS ${SYSFACTS_MSVC_IMPLIB})

install(TARGETS sysfacts RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
if(TARGET sysfacts-probe)
    install(TARGETS sysfacts-probe RUNTIME DESTINATION bin)
endif()
install(FILES ${SYSFACTS_MSVC_IMPLIB} DESTINATION lib)
install(FILES include/sysfacts.h DESTINATION include)

set(SYSFACTS_CMAKE_DIR lib/cmake/sysfacts)
configure_file(cmake/sysfactsConfig.cmake.in ${CMAKE_BINARY_DIR}/generated/sysfactsConfig.cmake @ONLY)
# A 32-bit package does not satisfy a 64-bit consumer, nor the other way
# round; and x64 and ARM64 have the same pointer size, so the version file
# compares the processors too.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/generated/sysfactsConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
configure_file(cmake/sysfactsProcessorCheck.cmake.in ${CMAKE_BINARY_DIR}/generated/processor-check.cmake @ONLY)
file(READ ${CMAKE_BINARY_DIR}/generated/processor-check.cmake _sysfacts_processor_check)
file(APPEND ${CMAKE_BINARY_DIR}/generated/sysfactsConfigVersion.cmake "${_sysfacts_processor_check}")
install(FILES ${CMAKE_BINARY_DIR}/generated/sysfactsConfig.cmake
              ${CMAKE_BINARY_DIR}/generated/sysfactsConfigVersion.cmake
        DESTINATION ${SYSFACTS_CMAKE_DIR})
