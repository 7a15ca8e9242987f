# The documents' code blocks, each in the stage of its language
# (tools/docs/doc-blocks hands them out; docs/testing.md has the table).
if(SYSFACTS_ARCH STREQUAL "winarm64")
    # The ARM64 archive's README, followed inside the unpacked archive (the
    # win32 and win64 ones are tests/package/package.cmake's release-readme).
    add_test(NAME release-readme COMMAND ${PROJECT_SOURCE_DIR}/tests/package/readme-check
        ${release_work}/out-0/sysfacts-${PROJECT_VERSION}-snapshot.test-${SYSFACTS_ARCH}.zip ${release_work}/readme
        ${SYSFACTS_MANIFEST_DIR}/exports.txt)
    set_tests_properties(release-readme PROPERTIES
        FIXTURES_REQUIRED release-${SYSFACTS_ARCH} FAIL_REGULAR_EXPRESSION "FAIL:")
elseif(WIN32)
    # C and C++: compiled by this build's MinGW-w64 against its import
    # library, the programs run under Wine beside its DLL.
    sysfacts_package_test(doc-blocks-c ${PROJECT_SOURCE_DIR}/tests/docs/c-blocks ${PROJECT_BINARY_DIR}/doc-blocks
        ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} ${PROJECT_BINARY_DIR})
else()
    # Markers, includes, links and the developers' commands of every document.
    add_test(NAME doc-blocks-check COMMAND ${PROJECT_SOURCE_DIR}/tools/docs/doc-blocks check)
    set_tests_properties(doc-blocks-check PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")
endif()
