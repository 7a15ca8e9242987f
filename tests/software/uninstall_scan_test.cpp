#include "software/uninstall_scan.h"

#include "case_name.h"
#include "software/registry_fixture.h"
#include "software/watched_report.h"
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

// Changes made just as a walk reaches the entry "race", once in each walk
// of the survey, where they do harm: an entry added below it pushes it onto
// the index a downward walk has just read; one deleted below it pulls it
// onto the index an upward walk reads next.
struct ChurnCase {
    const char* what;
    const char* perWalk[kSurveyWalks];  // "a" adds an entry below it, "d" deletes one
    // Found for sure: a walk that meets only additions or only deletions can
    // go the way they do no harm. Mixed changes leave the answer unkept.
    bool found;
};

void PrintTo(const ChurnCase& c, std::ostream* os) { *os << c.what; }

const ChurnCase kChurns[] = {
    {"additions below it in every walk", {"a", "a", "a"}, true},
    {"deletions below it in every walk", {"d", "d", "d"}, true},
    {"additions and deletions by turns", {"a", "d", "a"}, false},
};

class ChurningRegistry : public Registry, public ::testing::WithParamInterface<ChurnCase> {
protected:
    void SetUp() override {
        Registry::SetUp();
        for (int i = 0; i < kFillers; ++i) own().entries.push_back(filler(i));
        own().entries.push_back({L"race", std::nullopt, kRaceName});
        for (int i = kFillers; i < 2 * kFillers; ++i) own().entries.push_back(filler(i));
        own().duringWalk = [this](fake::UninstallKey& key, std::uint32_t index) {
            if (index >= key.entries.size() || key.entries[index].name != L"race") return;
            // Each walk opens the uninstall key once.
            int walk = 0;
            for (const fake::RegOpen& open : system.regOpens) walk += open.fromLocalMachine && open.path == kUninstall;
            if (walk == lastChurnedWalk || walk > kSurveyWalks) return;
            lastChurnedWalk = walk;
            ++churns;
            const std::string changes = GetParam().perWalk[walk - 1];
            if (changes.find('d') != std::string::npos) key.entries.erase(key.entries.begin());
            if (changes.find('a') != std::string::npos) key.entries.insert(key.entries.begin(), filler(30000 + walk));
            ++key.lastWrite;
        };
    }
    bool raceCollected(bool* settled) {
        const DisplayNameSet set = collectInstalledNames(settled);
        return std::find(set.begin(), set.end(), kRaceName) != set.end();
    }
    int churns = 0;
    int lastChurnedWalk = 0;
};

TEST_P(ChurningRegistry, AProgramInstalledThroughoutIsFoundOrTheAnswerIsNotKept) {
    bool settled = true;
    const bool found = raceCollected(&settled);
    EXPECT_EQ(churns, kSurveyWalks) << GetParam().what << ": every walk met the changes";
    EXPECT_FALSE(settled) << GetParam().what << ": the key changed during every walk";
    if (GetParam().found)
        EXPECT_TRUE(found) << GetParam().what << ": \"" << std::string(kRaceName.begin(), kRaceName.end())
                           << "\" missing from the last of " << kSurveyWalks << " walks";
    // The export, over the same changes: answered, not kept.
    system.regOpens.clear();
    lastChurnedWalk = 0;
    wchar_t buffer[64] = {};
    getInstallSoft(buffer, 64);
    EXPECT_EQ(churns, 2 * kSurveyWalks) << GetParam().what;
    own().duringWalk = nullptr;
    add(own(), L"Syncios");
    getInstallSoft(buffer, 64);
    EXPECT_STREQ(buffer, L"\"syncios, itunes race, \"") << GetParam().what << ": not kept, so surveyed again";
}

INSTANTIATE_TEST_SUITE_P(Walks, ChurningRegistry, ::testing::ValuesIn(kChurns), NameFromWhat());

// A key that grows as fast as it is walked upward still ends the walk.
TEST_F(Registry, AnUpwardWalkEndsWhileTheKeyGrowsUnderIt) {
    for (int i = 0; i < kFillers; ++i) own().entries.push_back(filler(i));
    int added = 0;
    own().duringWalk = [&](fake::UninstallKey& key, std::uint32_t) {
        key.entries.insert(key.entries.begin(), filler(40000 + added++));
        ++key.lastWrite;
    };
    bool settled = true;
    collectInstalledNames(&settled);
    EXPECT_FALSE(settled);
    EXPECT_LT(system.regEnumKeyExCalls.load(), 100 * kFillers) << "the walks ended";
}

// The keys change during every walk of every survey: each call surveys
// again until the process has spent its surveys, and from then on the last
// answer is kept, so the walks are bounded for the process, not per call.
TEST_F(Registry, ARegistryThatNeverSettlesCostsABoundedNumberOfWalksPerProcess) {
    add(own(), L"iTunes");
    own().duringWalk = [](fake::UninstallKey& key, std::uint32_t) { ++key.lastWrite; };
    const auto walks = [&] {
        int opens = 0;
        for (const fake::RegOpen& open : system.regOpens) opens += open.fromLocalMachine && open.path == kUninstall;
        return opens;
    };
    wchar_t buffer[64] = {};
    std::vector<int> walksAfter;
    for (int call = 0; call < 10; ++call) {
        getInstallSoft(buffer, 64);
        EXPECT_STREQ(buffer, L"\"itunes, \"") << "call " << call + 1;
        walksAfter.push_back(walks());
    }
    EXPECT_GT(walksAfter[1], walksAfter[0]) << "the first answer, from a survey that never settled, is not kept";
    EXPECT_LE(walksAfter.back(), kUnsettledSurveys * kSurveyWalks) << "walks over 10 calls";
    EXPECT_EQ(walksAfter.back(), walksAfter[walksAfter.size() - 2]) << "the last calls only copy";
}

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
