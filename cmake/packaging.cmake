# Import libraries for both Windows toolchains, the install layout and the
# CMake package sysfacts::sysfacts.
#
#   bin/sysfacts.dll  bin/sysfacts-probe.exe
#   lib/libsysfacts.dll.a (MinGW)  lib/sysfacts.lib (MSVC, clang-cl)
#   include/sysfacts.h
#   lib/cmake/sysfacts/sysfactsConfig.cmake, sysfactsConfigVersion.cmake
#
# bin, lib and include are GNUInstallDirs' CMAKE_INSTALL_BINDIR, LIBDIR and
# INCLUDEDIR, which a packager may change.

include(GNUInstallDirs)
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
set(SYSFACTS_MSVC_IMPLIB ${PROJECT_BINARY_DIR}/sysfacts.lib)
add_custom_command(OUTPUT ${SYSFACTS_MSVC_IMPLIB}
    COMMAND ${SYSFACTS_LLVM_DLLTOOL} -m ${SYSFACTS_DLLTOOL_MACHINE}
            -d ${SYSFACTS_DEF_FILE} -l ${SYSFACTS_MSVC_IMPLIB}
    DEPENDS ${SYSFACTS_DEF_FILE}
    COMMENT "Making the MSVC import library sysfacts.lib"
    VERBATIM)
add_custom_target(sysfacts-msvc-implib ALL DEPENDS ${SYSFACTS_MSVC_IMPLIB})

install(TARGETS sysfacts RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET sysfacts-probe)
    install(TARGETS sysfacts-probe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${SYSFACTS_MSVC_IMPLIB} DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/sysfacts.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The package finds the prefix from its own folder, wherever it is unpacked.
set(SYSFACTS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/sysfacts)
file(RELATIVE_PATH SYSFACTS_CMAKE_DIR_TO_PREFIX /prefix/${SYSFACTS_CMAKE_DIR} /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/sysfactsConfig.cmake.in ${PROJECT_BINARY_DIR}/generated/sysfactsConfig.cmake @ONLY)
# A 32-bit package does not satisfy a 64-bit consumer, nor the other way
# round; and x64 and ARM64 have the same pointer size, so the version file
# compares the processors too.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/generated/sysfactsConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
configure_file(${PROJECT_SOURCE_DIR}/cmake/sysfactsProcessorCheck.cmake.in ${PROJECT_BINARY_DIR}/generated/processor-check.cmake @ONLY)
file(READ ${PROJECT_BINARY_DIR}/generated/processor-check.cmake _sysfacts_processor_check)
file(APPEND ${PROJECT_BINARY_DIR}/generated/sysfactsConfigVersion.cmake "${_sysfacts_processor_check}")
install(FILES ${PROJECT_BINARY_DIR}/generated/sysfactsConfig.cmake
              ${PROJECT_BINARY_DIR}/generated/sysfactsConfigVersion.cmake
        DESTINATION ${SYSFACTS_CMAKE_DIR})
