#include "software/watched_report.h"

#include "exports/texts.h"
#include "case_name.h"
#include "exports/export_calls.h"
#include "platform/guarded_memory.h"
#include "software/registry_fixture.h"
#include "software/survey_model.h"
#include "sysfacts.h"

#include <chrono>
#include <thread>
#include <vector>

namespace sysfacts {
namespace {

TEST(LowerAscii, ChangesOnlyCapitalsAToZ) {
    EXPECT_EQ(loweredText(L"AZaz@[`{09"), L"azaz@[`{09");
    EXPECT_EQ(loweredText(L"\u00c4\u00d6\u0130\u0391"), L"\u00c4\u00d6\u0130\u0391");
    EXPECT_EQ(loweredText(L""), L"");
    EXPECT_EQ(textOf(lowered(L"AZaz@[`{09")), L"azaz@[`{09") << "the compile-time form";
}

std::vector<std::wstring> watchedTexts() {
    std::vector<std::wstring> texts;
    for (const LoweredName& product : watchedProducts) texts.push_back(textOf(product));
    return texts;
}

// The report, with the build checked to have had the memory it needed.
std::wstring buildWatchedReport() {
    platform::HeapText report;
    EXPECT_TRUE(sysfacts::buildWatchedReport(report));
    return textOf(report);
}

TEST(WatchedProducts, AreTheSevenNamesLowered) {
    EXPECT_EQ(watchedTexts(),
              (std::vector<std::wstring>{L"anytrans", L"wondershare dr.fone", L"iotransfer",
                                         L"wondershare mobiletra", L"itools", L"itunes",
                                         L"syncios"}));
}

struct ReportCase {
    const char* what;
    std::vector<std::wstring> installed;
    std::wstring report;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.what; }

class Report : public Registry, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(Report, ListsMatchingNamesLoweredInSetOrder) {
    for (const std::wstring& name : GetParam().installed) add(own(), name);
    EXPECT_EQ(buildWatchedReport(), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Report,
    ::testing::Values(
        ReportCase{"nothing installed", {}, L""},
        ReportCase{"nothing watched", {L"7-Zip", L"Notepad++"}, L""},
        ReportCase{"capitals sort first", {L"AnyTrans 8", L"iTunes", L"Syncios"},
                   L"anytrans 8, syncios, itunes, "},
        ReportCase{"maker word in any case",
                   {L"tovrel x", L"TOVREL Cleaner", L"ToVrEl"},
                   L"tovrel cleaner, tovrel, tovrel x, "},
        ReportCase{"each name at most once", {L"Tovrel iTunes Syncios AnyTrans"},
                   L"tovrel itunes syncios anytrans, "},
        ReportCase{"names differing in case both appear", {L"iTunes", L"ITUNES"},
                   L"itunes, itunes, "},
        ReportCase{"a watched name inside a longer one", {L"Apple iTunesHelper Add-on"},
                   L"apple ituneshelper add-on, "},
        ReportCase{"the cut name matches what follows",
                   {L"Wondershare MobileTrans Pro", L"Wondershare MobileTr"},
                   L"wondershare mobiletrans pro, "},
        ReportCase{"a dot is a dot", {L"Wondershare Dr-fone", L"Wondershare Dr.Fone 12"},
                   L"wondershare dr.fone 12, "},
        ReportCase{"each product name", {L"IOTransfer 4", L"iTools 4", L"Syncios"},
                   L"iotransfer 4, syncios, itools 4, "},
        ReportCase{"only ASCII letters are lowered", {L"\u0130Tunes", L"Synci\u00d3s"}, L""},
        ReportCase{"Microsoft never reaches the report", {L"Microsoft iTunes Plugin"}, L""}),
    NameFromWhat());

// The survey decides on "DisplayName" first and reads "ParentKeyName" only
// for a name the report would list: four registry calls for an entry
// nobody watches, five for one it lists or drops for its parent.
TEST_F(Registry, ReadsParentKeyNameOnlyForANameTheReportWouldList) {
    system.wow64 = true;
    add(own(), L"7-Zip");
    own().entries.push_back({L"update", L"{7-Zip}", L"Security Update for 7-Zip"});
    add(own(), L"Microsoft iTunes Plugin");
    own().entries.push_back({L"nameless", std::nullopt, std::nullopt});
    add(own(), L"iTunes " + std::wstring(250, L'x'));  // 257 units: unreadable
    own().entries.push_back({L"itunes part", L"{iTunes}", L"iTunes Helper"});
    add(own(), L"Syncios");
    add(withWow64_64Key(), L"Zoom");
    add(withWow64_64Key(), L"ANYTRANS");
    EXPECT_EQ(buildWatchedReport(), L"anytrans, syncios, ");
    EXPECT_EQ(system.parentKeyNameReads.load(), 3) << "iTunes Helper, Syncios and ANYTRANS";
}

TEST(ReportableName, IsTheWatchedTestOfTheLoweredName) {
    for (const std::wstring name :
         {L"", L"iTunes", L"ITUNES", L"itune", L"i Tunes", L"xxiTuNeSxx", L"TOVREL", L"tovrelx", L"Tovre",
          L"Wondershare MobileTra", L"WONDERSHARE MOBILETRANS", L"Wondershare MobileTr", L"Wondershare Dr.Fone",
          L"wondershare dr-fone", L"IOTransfer", L"iotransfe", L"Syncios", L"SYNCIO", L"AnyTrans", L"anytran",
          L"\u0130Tunes", L"\u0131tunes", L"iT\u00fcnes", L"ITUNE\u017f", L"tovrel\u0000", L"iiitunes",
          L"syncsyncios", L"itoolsitunes"}) {
        EXPECT_EQ(isReportableName(name), isWatchedName(loweredText(name)))
            << std::string(name.begin(), name.end());
    }
}

// The survey's answer against the plain model (survey_model.h), over
// machines where the order of the reads and the early drop could matter.
struct ModelCase {
    const char* what;
    void (*build)(fake::State& s);
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.what; }

void addTo(fake::UninstallKey& key, const std::wstring& name, std::optional<std::wstring> parent,
           std::optional<std::wstring> display) {
    key.entries.push_back({name + L" " + std::to_wstring(key.entries.size()), std::move(parent), std::move(display)});
}

// A busy machine's mix, over both views: updates naming a parent, Microsoft
// components, watched products with and without parents, names held by both
// views with a parent in one of them only, names of 255 and 256 units, names
// differing only in case.
void busyMachine(fake::State& s, int entries) {
    s.wow64 = true;
    unsigned long long random = 0x5EED;
    const wchar_t* const watched[] = {L"iTunes", L"AnyTrans 8", L"Syncios Data Transfer", L"Tovrel Helper",
                                      L"Wondershare MobileTrans", L"iTools 4", L"IOTransfer", L"ITUNES"};
    for (int view = 0; view < 2; ++view) {
        fake::UninstallKey& key = (view == 0 ? s.keysWithoutWow64_64Key : s.keysWithWow64_64Key)[kUninstall];
        for (int i = 0; i < entries; ++i) {
            random = random * 6364136223846793005ULL + 1442695040888963407ULL;
            const unsigned kind = static_cast<unsigned>(random >> 33) % 100;
            const std::wstring number = std::to_wstring(i % 97);
            const std::wstring product = watched[(random >> 20) % 8];
            if (kind < 8) addTo(key, L"u", L"{parent}", L"Security Update " + number);
            else if (kind < 16) addTo(key, L"m", std::nullopt, L"Microsoft " + product + L" " + number);
            else if (kind < 24) addTo(key, L"w", std::nullopt, product + L" " + number);
            else if (kind < 30) addTo(key, L"p", (random >> 40) % 2 ? L"{parent}" : L"", product + L" " + number);
            else if (kind < 34) addTo(key, L"b", view == 0 ? std::optional<std::wstring>(L"{p}") : std::nullopt,
                                      product + L" in both views " + number);
            else if (kind < 38) addTo(key, L"l", std::nullopt, product + std::wstring(255 - product.size() - (kind % 2), L'x'));
            else if (kind < 40) addTo(key, L"q", std::wstring(300, L'q'), product + L" long parent " + number);
            else if (kind < 44) addTo(key, L"n", std::nullopt, std::nullopt);
            else addTo(key, L"o", std::nullopt, L"Vendor Product " + number);
        }
    }
}

const ModelCase kModelCases[] = {
    {"a name listed from the view where it has no parent",
     [](fake::State& s) {
         s.wow64 = true;
         addTo(s.keysWithoutWow64_64Key[kUninstall], L"a", L"{p}", L"iTunes");
         addTo(s.keysWithWow64_64Key[kUninstall], L"a", std::nullopt, L"iTunes");
         addTo(s.keysWithoutWow64_64Key[kUninstall], L"b", std::nullopt, L"Syncios");
         addTo(s.keysWithWow64_64Key[kUninstall], L"b", L"{p}", L"Syncios");
         addTo(s.keysWithWow64_64Key[kUninstall], L"c", L"{p}", L"AnyTrans");
     }},
    {"one name twice in one view, once with a parent",
     [](fake::State& s) {
         addTo(s.keysWithoutWow64_64Key[kUninstall], L"a", L"{p}", L"iTools");
         addTo(s.keysWithoutWow64_64Key[kUninstall], L"a", std::nullopt, L"iTools");
     }},
    {"values that fill the offer",
     [](fake::State& s) {
         s.queryValueFillsBuffer = true;
         addTo(s.keysWithoutWow64_64Key[kUninstall], L"a", std::nullopt, L"iTunes");
         addTo(s.keysWithoutWow64_64Key[kUninstall], L"b", L"", L"Syncios");
     }},
    {"the Wow6432Node view without WOW64",
     [](fake::State& s) {
         addTo(s.keysWithoutWow64_64Key[kWow6432Node], L"a", std::nullopt, L"iTunes 32");
         addTo(s.keysWithoutWow64_64Key[kUninstall], L"a", L"x", L"iTunes 32");
     }},
    {"a busy machine of 2,000 entries a view", [](fake::State& s) { busyMachine(s, 2000); }},
};

class SurveyModel : public Registry, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(SurveyModel, TheReportIsThePlainModels) {
    GetParam().build(system);
    const std::wstring expected = model::report(system);
    EXPECT_EQ(buildWatchedReport(), expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Machines, SurveyModel, ::testing::ValuesIn(kModelCases), NameFromWhat());

TEST_F(Registry, GetInstallSoftQuotesTheReportAndKeepsIt) {
    add(own(), L"iTunes");
    wchar_t buffer[64] = {};
    EXPECT_EQ(getInstallSoft(buffer, 64), 10);
    EXPECT_STREQ(buffer, L"\"itunes, \"");
    add(own(), L"Syncios");
    EXPECT_EQ(getInstallSoft(buffer, 64), 10);
    EXPECT_STREQ(buffer, L"\"itunes, \"");
}

// Opens of an uninstall key itself: two per walk of both views.
int uninstallOpens(const fake::State& system) {
    int opens = 0;
    for (const fake::RegOpen& open : system.regOpens) opens += open.fromLocalMachine ? 1 : 0;
    return opens;
}

// A survey longer than the bound (30 entries, 10 ms each) whose walk steps
// on each entry: the racing callers wait for it to the end, so there is one
// survey. Without the steps the others would take it over once it went
// 200 ms without one.
TEST_F(Registry, RacingFirstCallsWaitForTheOneSurveyWhileItWalks) {
    add(own(), L"iTunes");
    for (int i = 0; i < 29; ++i) add(own(), L"Program " + std::to_wstring(i));
    own().duringWalk = [](fake::UninstallKey&, std::uint32_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    constexpr int kThreads = 32;
    const std::vector<std::wstring> texts = raceFirstCalls({getInstallSoft}, kThreads, FirstCaller::Live);
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(texts[i], L"\"itunes, \"") << "thread " << i;
    EXPECT_EQ(uninstallOpens(system), 2) << "racing callers surveyed instead of waiting for the first";
    EXPECT_EQ(system.heapBlocksHeld.load(), 1);
}

// A first surveyor held for good is taken over after the bound: one more
// survey, then the answer is kept.
TEST_F(Registry, RacingFirstCallsBehindAHeldSurveyTakeItsClaimOver) {
    add(own(), L"iTunes");
    add(own(), L"7-Zip");
    constexpr int kThreads = 32;
    const std::vector<std::wstring> texts = raceFirstCalls({getInstallSoft}, kThreads);
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(texts[i], L"\"itunes, \"") << "thread " << i;
    const int opens = uninstallOpens(system);
    EXPECT_GE(opens, 4) << "the others surveyed while the first was held";
    EXPECT_LE(opens, 6) << "the others surveyed instead of one of them taking the claim over";
    EXPECT_EQ(callExport(getInstallSoft), L"\"itunes, \"");
    EXPECT_EQ(uninstallOpens(system), opens) << "kept after the race, and only one copy is held";
    EXPECT_EQ(system.heapBlocksHeld.load(), 1);
}

TEST_F(Registry, GetInstallSoftWithNothingWatchedIsTwoQuotes) {
    add(own(), L"7-Zip");
    wchar_t buffer[8] = {};
    EXPECT_EQ(getInstallSoft(buffer, 8), 2);
    EXPECT_STREQ(buffer, L"\"\"");
}

// getInstallSoft's kept text is a heap text: a quoted report of 16, 32 or
// 64 units fills its block exactly, so the fake's heap puts its last unit
// right before a guard page. The copy out must read the text and not one
// unit more, into a buffer of exactly the capacity.
struct BlockEndCase {
    const char* what;
    std::size_t quotedUnits;  // the whole text, quotes included
};

void PrintTo(const BlockEndCase& c, std::ostream* os) { *os << c.what; }

class InstallSoftAtBlockEnd : public Registry, public ::testing::WithParamInterface<BlockEndCase> {};

TEST_P(InstallSoftAtBlockEnd, CopiesTheTextThatFillsItsBlock) {
    const std::size_t units = GetParam().quotedUnits;
    // One watched name: a quote, the name, ", " and a quote.
    const std::wstring name = L"iTunes " + std::wstring(units - 4 - 7, L'x');
    add(own(), name);
    const std::wstring expected = L"\"" + loweredText(name) + L", \"";
    ASSERT_EQ(expected.size(), units);
    const int length = static_cast<int>(units);
    for (int capacity : {length + 1, length, length + 1}) {
        const std::string detail = "getInstallSoft, capacity " + std::to_string(capacity);
        fake::setFaultDetail(detail.c_str());
        fake::GuardedBuffer buffer(static_cast<std::size_t>(capacity), 0x2A2A);
        EXPECT_EQ(getInstallSoft(buffer.data(), capacity), length) << "getInstallSoft, capacity " << capacity;
        const std::wstring got(buffer.data(), static_cast<std::size_t>(capacity));
        EXPECT_EQ(got, capacity > length ? expected + L'\0' : L'\0' + std::wstring(capacity - 1, 0x2A2A))
            << "getInstallSoft, capacity " << capacity;
    }
    EXPECT_EQ(system.heapBlocksHeld.load(), 1) << "the kept text alone";
}

INSTANTIATE_TEST_SUITE_P(Reports, InstallSoftAtBlockEnd,
                         ::testing::Values(BlockEndCase{"quoted16", 16}, BlockEndCase{"quoted32", 32},
                                           BlockEndCase{"quoted64", 64}),
                         NameFromWhat());

}  // namespace
}  // namespace sysfacts
