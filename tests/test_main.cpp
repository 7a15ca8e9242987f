// The native tests' main: every test meets the library as freshly loaded,
// whether the binary runs one test (as ctest does) or all of them, in any
// order (--gtest_shuffle).
#include "exports/reset_for_testing.h"
#include "platform/fake_platform.h"
#include "platform/guarded_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FreshLibrary : public ::testing::EmptyTestEventListener {
    // Before the fixture is built, so its SetUp finds the library fresh.
    void OnTestStart(const ::testing::TestInfo& test) override {
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        sysfacts::fake::setFaultCase(name.c_str());
        freshen();
    }
    // After it, so a text a test left on the heap is given back before the
    // fake's counters are reset.
    void OnTestEnd(const ::testing::TestInfo&) override { freshen(); }

    static void freshen() {
        sysfacts::resetForTesting();
        sysfacts::fake::reset();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshLibrary);
    return RUN_ALL_TESTS();
}
