# The documents' code blocks, each in the stage of its language
# (tools/docs/doc-blocks hands them out; docs/testing.md has the table).
if(WIN32)
    # C and C++: compiled by this build's MinGW-w64 against its import
    # library, the programs run under Wine beside its DLL.
    sysfacts_package_test(doc-blocks-c ${PROJECT_SOURCE_DIR}/tests/docs/c-blocks ${PROJECT_BINARY_DIR}/doc-blocks
        ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} ${PROJECT_BINARY_DIR})
else()
    # Markers, includes, links and the developers' commands of every document.
    add_test(NAME doc-blocks-check COMMAND ${PROJECT_SOURCE_DIR}/tools/docs/doc-blocks check)
    set_tests_properties(doc-blocks-check PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")
endif()
