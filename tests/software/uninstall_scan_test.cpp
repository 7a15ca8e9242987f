#include "software/uninstall_scan.h"

#include "case_name.h"
#include "software/registry_fixture.h"
#include "sysfacts.h"

#include <algorithm>
#include <string>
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

// Another process changing the uninstall key while the survey walks it.
struct ChangeCase {
    const char* what;
    // Called before each RegEnumKeyExW, with how many came before.
    void (*change)(fake::UninstallKey& key, int step);
    bool settles;  // the changes end during the first walk
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

constexpr int kFillers = 200;
const std::wstring kRaceName = L"iTunes Race";

fake::RegEntry filler(int n) { return {L"filler " + std::to_wstring(n), std::nullopt, L"Filler " + std::to_wstring(n)}; }

// Deletes the first entry, ahead of every other.
void deleteFirst(fake::UninstallKey& key) {
    if (key.entries.front().name != L"race") key.entries.erase(key.entries.begin());
    ++key.lastWrite;
}
void addFirst(fake::UninstallKey& key, int n) {
    key.entries.insert(key.entries.begin(), filler(10000 + n));
    ++key.lastWrite;
}

const ChangeCase kChanges[] = {
    {"deletions ahead of it", [](fake::UninstallKey& key, int step) { if (step < 150) deleteFirst(key); }, true},
    {"two deletions a step", [](fake::UninstallKey& key, int step) {
         if (step < 60) { deleteFirst(key); deleteFirst(key); }
     }, true},
    {"additions ahead of it", [](fake::UninstallKey& key, int step) { if (step < 150) addFirst(key, step); }, true},
    {"a deletion and an addition a step", [](fake::UninstallKey& key, int step) {
         if (step < 150) { deleteFirst(key); addFirst(key, step); }
     }, true},
    // Same count throughout: only the last-write time tells.
    {"an entry replaced, count unchanged", [](fake::UninstallKey& key, int step) {
         if (step == 20) { key.entries.erase(key.entries.begin() + 10); key.entries.push_back(filler(20000)); ++key.lastWrite; }
     }, true},
    // An entry added and deleted again between every two enumerations.
    {"changes that never end", [](fake::UninstallKey& key, int) { ++key.lastWrite; }, false},
};

class ChangingRegistry : public Registry, public ::testing::WithParamInterface<ChangeCase> {
protected:
    void SetUp() override {
        Registry::SetUp();
        for (int i = 0; i < kFillers; ++i) own().entries.push_back(filler(i));
        own().entries.push_back({L"race", std::nullopt, kRaceName});
        for (int i = kFillers; i < 2 * kFillers; ++i) own().entries.push_back(filler(i));
        own().duringWalk = [this](fake::UninstallKey& key, std::uint32_t) { GetParam().change(key, step++); };
    }
    int step = 0;
};

TEST_P(ChangingRegistry, AProgramInstalledThroughoutIsCollected) {
    bool settled = true;
    const DisplayNameSet set = collectInstalledNames(&settled);
    const Names names(set.begin(), set.end());
    EXPECT_NE(std::find(names.begin(), names.end(), kRaceName), names.end())
        << GetParam().what << ": \"" << std::string(kRaceName.begin(), kRaceName.end()) << "\" missing after "
        << step << " enumerations";
    EXPECT_EQ(settled, GetParam().settles) << GetParam().what;
    EXPECT_GT(step, 2 * kFillers) << "walked again after the key changed";
}

TEST_P(ChangingRegistry, TheExportKeepsOnlyASettledAnswer) {
    wchar_t buffer[64] = {};
    getInstallSoft(buffer, 64);
    EXPECT_STREQ(buffer, L"\"itunes race, \"") << GetParam().what;
    own().duringWalk = nullptr;
    add(own(), L"Syncios");
    getInstallSoft(buffer, 64);
    EXPECT_STREQ(buffer, GetParam().settles ? L"\"itunes race, \"" : L"\"syncios, itunes race, \"")
        << GetParam().what << (GetParam().settles ? ": the settled answer is kept" : ": scanned again");
}

INSTANTIATE_TEST_SUITE_P(Walks, ChangingRegistry, ::testing::ValuesIn(kChanges), NameFromWhat());

TEST_F(Registry, AnUnchangedKeyIsWalkedOnce) {
    add(own(), L"iTunes");
    int enumerations = 0;
    own().duringWalk = [&](fake::UninstallKey&, std::uint32_t) { ++enumerations; };
    bool settled = false;
    EXPECT_EQ(collected(), Names{L"iTunes"});
    collectInstalledNames(&settled);
    EXPECT_TRUE(settled);
    EXPECT_EQ(enumerations, 2) << "one enumeration for each of the two surveys";
}

}  // namespace
}  // namespace sysfacts
