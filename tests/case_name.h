// Readable, stable names for parameterised cases: `ctest -R`, --gtest_filter
// and --rerun-failed need names that do not change from build to build.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace sysfacts {

// The description with every character a test name may not hold turned
// into '_', e.g. "empty parent" -> "empty_parent".
inline std::string caseName(std::string description) {
    for (char& ch : description) {
        const bool allowed = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!allowed) ch = '_';
    }
    return description;
}

// For INSTANTIATE_TEST_SUITE_P: a case's `what` as its name.
struct NameFromWhat {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return caseName(info.param.what);
    }
};

}  // namespace sysfacts
