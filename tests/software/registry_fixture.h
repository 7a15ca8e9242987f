// A fake machine's uninstall keys, for the software tests.
#pragma once

#include "platform/fake_platform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sysfacts {

inline const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline const std::wstring kWow6432Node =
    L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

class Registry : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { EXPECT_EQ(system.regKeysHeld.load(), 0) << "a key was left open"; }

    // The key the process reaches without KEY_WOW64_64KEY ...
    fake::UninstallKey& own() { return system.keysWithoutWow64_64Key[kUninstall]; }
    // ... and the 64-bit view, reached with it under WOW64.
    fake::UninstallKey& withWow64_64Key() { return system.keysWithWow64_64Key[kUninstall]; }

    static void add(fake::UninstallKey& key, const std::wstring& displayName) {
        key.entries.push_back({L"{" + std::to_wstring(key.entries.size()) + L"}", std::nullopt,
                               displayName});
    }

    fake::State& system = fake::state();
};

}  // namespace sysfacts
