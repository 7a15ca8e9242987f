# Cross build for 64-bit Windows (the win64 row of cmake/architectures.json).
set(SYSFACTS_TOOLCHAIN_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
