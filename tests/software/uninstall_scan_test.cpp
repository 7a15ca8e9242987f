#include "software/uninstall_scan.h"

#include "case_name.h"
#include "software/registry_fixture.h"

#include <vector>

namespace sysfacts {
namespace {

using Names = std::vector<std::wstring>;

Names collected() {
    const DisplayNameSet set = collectInstalledNames();
    return Names(set.begin(), set.end());
}

struct FilterCase {
    const char* what;
    std::optional<std::wstring> parentKeyName;
    std::optional<std::wstring> displayName;
    bool collected;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }

class ScanFilter : public Registry, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ScanFilter, KeepsOnlyTopLevelEntriesWithANameWithoutMicrosoft) {
    const FilterCase& c = GetParam();
    own().entries.push_back({L"entry", c.parentKeyName, c.displayName});
    EXPECT_EQ(collected(), c.collected ? Names{*c.displayName} : Names{});
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ScanFilter,
    ::testing::Values(
        FilterCase{"plain entry", std::nullopt, L"Syncios", true},
        FilterCase{"empty parent counts as none", L"", L"Syncios", true},
        FilterCase{"entry with a parent", L"{parent}", L"Syncios", false},
        FilterCase{"no display name", std::nullopt, std::nullopt, false},
        FilterCase{"empty display name", std::nullopt, L"", false},
        FilterCase{"Microsoft anywhere", std::nullopt, L"Tovrel for Microsoft Edge", false},
        FilterCase{"MICROSOFT in capitals", std::nullopt, L"MICROSOFT Tovrel", true},
        FilterCase{"microsoft in small letters", std::nullopt, L"microsoft iTunes", true},
        FilterCase{"parent too long to read counts as none", std::wstring(300, L'p'), L"iTools", true},
        FilterCase{"display name of 255 characters", std::nullopt, std::wstring(255, L'n'), true},
        FilterCase{"display name of 256 characters is unreadable", std::nullopt,
                   std::wstring(256, L'n'), false}),
    NameFromWhat());

TEST_F(Registry, OrdersByCodeUnitsAndHoldsEachNameOnce) {
    system.wow64 = true;
    for (const wchar_t* name : {L"iTunes", L"Syncios Pro", L"\u00e9diteur", L"Syncios", L"Zed",
                                L"\u4e2d\u6587"})
        add(own(), name);
    add(withWow64_64Key(), L"Syncios");
    add(withWow64_64Key(), L"AnyTrans 8");
    EXPECT_EQ(collected(), (Names{L"AnyTrans 8", L"Syncios", L"Syncios Pro", L"Zed", L"iTunes",
                                  L"\u00e9diteur", L"\u4e2d\u6587"}));
}

TEST_F(Registry, UnderWow64TheSecondPassReachesThe64BitView) {
    system.wow64 = true;
    add(own(), L"A");
    add(withWow64_64Key(), L"B");
    system.keysWithoutWow64_64Key[kWow6432Node].entries.push_back({L"x", std::nullopt, L"never read"});
    EXPECT_EQ(collected(), (Names{L"A", L"B"}));
    ASSERT_EQ(system.regOpens.size(), 4u);
    const std::vector<fake::RegOpen> expected = {{true, kUninstall, 0x20019},
                                                 {false, L"{0}", 0x20019},
                                                 {true, kUninstall, 0x20119},
                                                 {false, L"{0}", 0x20019}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(system.regOpens[i].fromLocalMachine, expected[i].fromLocalMachine) << i;
        EXPECT_EQ(system.regOpens[i].path, expected[i].path) << i;
        EXPECT_EQ(system.regOpens[i].access, expected[i].access) << i;
    }
}

TEST_F(Registry, WithoutWow64TheSecondPassReadsWow6432Node) {
    for (bool entryMissing : {false, true}) {
        fake::reset();
        system.isWow64ProcessMissing = entryMissing;
        system.wow64 = entryMissing;  // a missing IsWow64Process counts as no WOW64
        add(own(), L"A");
        add(system.keysWithoutWow64_64Key[kWow6432Node], L"B");
        add(withWow64_64Key(), L"never read");
        EXPECT_EQ(collected(), (Names{L"A", L"B"}));
        ASSERT_EQ(system.regOpens.size(), 4u);
        EXPECT_EQ(system.regOpens[2].path, kWow6432Node);
        EXPECT_EQ(system.regOpens[2].access, 0x20019u);
        EXPECT_EQ(system.regOpens[3].access, 0x20019u);
    }
}

TEST_F(Registry, AFailingKeyAddsNothingAndTheOtherViewStillCounts) {
    for (int failure = 0; failure < 2; ++failure) {
        fake::reset();
        system.wow64 = true;
        add(own(), L"lost");
        (failure == 0 ? own().openFails : own().infoFails) = true;
        add(withWow64_64Key(), L"kept");
        EXPECT_EQ(collected(), Names{L"kept"}) << "failure " << failure;
    }
}

TEST_F(Registry, NoUninstallKeyAtAllGivesAnEmptySet) { EXPECT_EQ(collected(), Names{}); }

TEST_F(Registry, AFailedEnumerationSkipsThatIndexOnly) {
    add(own(), L"first");
    add(own(), L"second");
    add(own(), L"third");
    own().enumFailsAt = {1};
    // Opening an empty name would re-open the uninstall key itself.
    own().ownDisplayName = L"the uninstall key itself";
    EXPECT_EQ(collected(), (Names{L"first", L"third"}));
}

TEST_F(Registry, ASubKeyThatCannotBeOpenedIsSkipped) {
    add(own(), L"first");
    add(own(), L"locked");
    own().entries.back().openFails = true;
    add(own(), L"third");
    EXPECT_EQ(collected(), (Names{L"first", L"third"}));
}

}  // namespace
}  // namespace sysfacts
