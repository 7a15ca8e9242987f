// The fake registry itself: a large key finds an entry from the index
// RegEnumKeyExW last named, and must still open the entry of the name asked
// for whatever the caller enumerated before.
#include "platform/fake_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace sysfacts {
namespace {

const std::wstring kPath = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring keyName(std::size_t i) { return L"entry-" + std::to_wstring(i); }

// The display name of sub-key name of the large key, or "(error N)".
std::wstring displayNameOf(platform::RegKey key, const std::wstring& name) {
    platform::RegKey entry = nullptr;
    const long status = platform::regOpenKeyEx(key, name.c_str(), platform::kKeyRead, &entry);
    if (status != 0) return L"(error " + std::to_wstring(status) + L")";
    wchar_t value[512] = {};
    std::uint32_t bytes = sizeof value / 2;
    platform::regQueryValueEx(entry, L"DisplayName", value, &bytes);
    platform::regCloseKey(entry);
    return value;
}

class LargeKey : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        for (std::size_t i = 0; i < 300; ++i)
            fake::state().keysWithoutWow64_64Key[kPath].entries.push_back({keyName(i), std::nullopt, L"name " + std::to_wstring(i)});
        ASSERT_EQ(platform::regOpenKeyEx(platform::localMachineKey(), kPath.c_str(), platform::kKeyRead, &key_), 0);
    }
    void TearDown() override { platform::regCloseKey(key_); }

    std::wstring enumerate(std::uint32_t index) {
        wchar_t name[512] = {};
        std::uint32_t length = 512;
        platform::regEnumKeyEx(key_, index, name, &length);
        return name;
    }

    platform::RegKey key_ = nullptr;
};

TEST_F(LargeKey, OpensTheNameAskedForAfterAnyEnumeration) {
    struct Case {
        const char* what;
        std::uint32_t enumerated;
        std::wstring opened;
        std::wstring expected;
    };
    const Case cases[] = {
        {"the name just enumerated", 150, keyName(150), L"name 150"},
        {"another name than the one enumerated", 150, keyName(7), L"name 7"},
        {"the last entry", 299, keyName(299), L"name 299"},
        {"a name that is not there", 10, L"entry-missing", L"(error 2)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enumerate(c.enumerated), keyName(c.enumerated)) << c.what;
        EXPECT_EQ(displayNameOf(key_, c.opened), c.expected) << c.what;
    }
}

TEST_F(LargeKey, FollowsEntriesChangedAfterTheEnumeration) {
    auto& entries = fake::state().keysWithoutWow64_64Key[kPath].entries;
    EXPECT_EQ(enumerate(42), keyName(42));
    entries[42].name = L"renamed";
    EXPECT_EQ(displayNameOf(key_, keyName(42)), L"(error 2)");
    EXPECT_EQ(displayNameOf(key_, L"renamed"), L"name 42");
    EXPECT_EQ(enumerate(43), keyName(43));
    entries.erase(entries.begin());  // every later entry moves down by one
    EXPECT_EQ(displayNameOf(key_, keyName(43)), L"name 43");
}

}  // namespace
}  // namespace sysfacts
