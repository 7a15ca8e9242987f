# The Windows side of scripts/bench: the benchmark programs, the empty DLL
# they measure loads against and a copy of sysfacts.dll linked with a map.
# Every DLL here is built as sysfacts.dll is (sysfacts-library-settings).

set(SYSFACTS_BENCH_DIR ${CMAKE_CURRENT_LIST_DIR})

# Same file name as the library, in a directory of its own.
add_library(sysfacts-empty SHARED ${SYSFACTS_BENCH_DIR}/windows/empty_dll.cpp ${SYSFACTS_DEF_FILE})
target_link_libraries(sysfacts-empty PRIVATE sysfacts-library-settings)
set_target_properties(sysfacts-empty PROPERTIES PREFIX "" OUTPUT_NAME sysfacts
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/empty ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/empty)

# The empty DLL again, padded with constant data to sysfacts.dll's size.
set(sysfacts_padding ${PROJECT_BINARY_DIR}/padded/padding.cpp)
add_custom_command(OUTPUT ${sysfacts_padding}
    COMMAND ${CMAKE_COMMAND} -DDLL=$<TARGET_FILE:sysfacts> -DEMPTY=$<TARGET_FILE:sysfacts-empty>
            -DOUT=${sysfacts_padding} -P ${SYSFACTS_BENCH_DIR}/padding.cmake
    DEPENDS sysfacts sysfacts-empty ${SYSFACTS_BENCH_DIR}/padding.cmake
    COMMENT "Padding the empty DLL to the size of sysfacts.dll")
add_library(sysfacts-padded SHARED ${SYSFACTS_BENCH_DIR}/windows/empty_dll.cpp ${sysfacts_padding}
    ${SYSFACTS_DEF_FILE})
target_link_libraries(sysfacts-padded PRIVATE sysfacts-library-settings)
target_compile_definitions(sysfacts-padded PRIVATE SYSFACTS_BENCH_PADDED)
set_target_properties(sysfacts-padded PROPERTIES PREFIX "" OUTPUT_NAME sysfacts
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/padded ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/padded)

# The empty DLL again, making the Windows calls the library's first answers
# make, in the same order.
add_library(sysfacts-same-calls SHARED ${SYSFACTS_BENCH_DIR}/windows/empty_dll.cpp ${SYSFACTS_DEF_FILE})
target_link_libraries(sysfacts-same-calls PRIVATE sysfacts-library-settings)
target_include_directories(sysfacts-same-calls PRIVATE ${SYSFACTS_BENCH_DIR}/windows ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(sysfacts-same-calls PRIVATE SYSFACTS_BENCH_SAME_CALLS)
target_link_libraries(sysfacts-same-calls PRIVATE advapi32 user32 gdi32)
set_target_properties(sysfacts-same-calls PROPERTIES PREFIX "" OUTPUT_NAME sysfacts
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/same-calls ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/same-calls)

get_target_property(sysfacts_sources sysfacts SOURCES)
add_library(sysfacts-mapped SHARED ${sysfacts_sources})
target_link_libraries(sysfacts-mapped PRIVATE sysfacts-logic)
target_link_options(sysfacts-mapped PRIVATE -Wl,-Map=${PROJECT_BINARY_DIR}/mapped/sysfacts.map)
set_target_properties(sysfacts-mapped PROPERTIES PREFIX "" OUTPUT_NAME sysfacts
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/mapped ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/mapped)

foreach(program fixture survey cached display load)
    add_executable(bench-${program} ${SYSFACTS_BENCH_DIR}/windows/${program}.cpp)
    target_compile_definitions(bench-${program} PRIVATE UNICODE _UNICODE)
    target_include_directories(bench-${program} PRIVATE src)
    target_link_libraries(bench-${program} PRIVATE sysfacts-image-settings sysfacts-export-list)
    target_compile_options(bench-${program} PRIVATE -O2)
    target_link_options(bench-${program} PRIVATE -municode)
    add_dependencies(bench-${program} sysfacts sysfacts-empty sysfacts-padded sysfacts-same-calls
        sysfacts-mapped)
endforeach()
target_link_libraries(bench-display PRIVATE gdi32 user32)
