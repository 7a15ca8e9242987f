# The package checks that need no Wine, for every image: the version
# file against consumers of each processor, and the release archive.

# The version file refuses consumers of another processor, also those with
# the same pointer size (x64 and ARM64).
add_test(NAME cmake-package-processor
    COMMAND ${CMAKE_COMMAND} -DVERSION_FILE=${PROJECT_BINARY_DIR}/generated/sysfactsConfigVersion.cmake
            -DPROCESSOR=${SYSFACTS_PROCESSOR} -P ${PROJECT_SOURCE_DIR}/tests/package/processor-check.cmake)
set_tests_properties(cmake-package-processor PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")

# Release archives: made twice by scripts/release from two copies of the
# sources in two directories, compared byte for byte, one of them unpacked.
set(release_work ${PROJECT_BINARY_DIR}/package-test/release)
add_test(NAME release-build
    COMMAND ${PROJECT_SOURCE_DIR}/tests/package/release-check build ${release_work} ${SYSFACTS_ARCH})
add_test(NAME release-reproducible
    COMMAND ${PROJECT_SOURCE_DIR}/tests/package/release-check same ${release_work} ${SYSFACTS_ARCH})
add_test(NAME release-archive
    COMMAND ${PROJECT_SOURCE_DIR}/tests/package/release-check contents ${release_work} ${SYSFACTS_ARCH})
set_tests_properties(release-build PROPERTIES FIXTURES_SETUP release-${SYSFACTS_ARCH} FAIL_REGULAR_EXPRESSION "FAIL:"
    RESOURCE_LOCK release-build)
# A change listed under CHANGELOG.md's [Unreleased] is not in the version:
# scripts/release refuses to release it.
add_test(NAME release-unreleased
    COMMAND ${PROJECT_SOURCE_DIR}/tests/package/release-check unreleased ${release_work} ${SYSFACTS_ARCH})
set_tests_properties(release-unreleased PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:" RESOURCE_LOCK release-build)
set_tests_properties(release-reproducible release-archive PROPERTIES
    FIXTURES_REQUIRED release-${SYSFACTS_ARCH} FAIL_REGULAR_EXPRESSION "FAIL:")
