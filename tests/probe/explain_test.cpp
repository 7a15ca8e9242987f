/*
 * Feeds hand-built probe facts to the explaining code and checks the values, notes and warnings
 * that come out. Most tests fill a ProbeFacts, pass it to explainFacts and look single facts up by
 * section and key, so no test here reads the registry or the screen of the machine it runs on. The
 * product table is also run beside the library's own functions, number by number. The last groups
 * render one rich set of facts as text and as JSON, and check the JSON reader that the JSON test
 * leans on. The builders windows11(), installed() and everything() supply the starting facts, and
 * a test changes only the fields it is about.
 */
#include "explain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_reader.h"
#include "osinfo/product_table.h"

namespace probe {
namespace {

// Comparing as UTF-8 lets a failure print readable text. toUtf8 turns each lone surrogate into
// U+FFFD, so two texts that differ only in such units look equal here; compare the UTF-16 directly
// where that matters.
std::string shown(const std::u16string& text) { return toUtf8(text); }

// Returns a reference into the caller's vector, which has to outlive it; a temporary vector is
// fine only within the same full expression. When two facts share section and key, the first one
// wins.
const Fact& factOf(const std::vector<Fact>& facts, const std::string& section, const std::string& key) {
    for (const Fact& fact : facts)
        if (fact.section == section && fact.key == key) return fact;
    // A fact that is not there records a failure but does not end the test. The static empty fact
    // gives the caller something valid to refer to, so its remaining checks still run.
    static const Fact none{};
    ADD_FAILURE() << "no fact " << section << "." << key;
    return none;
}

// One string for all four kinds lets a test compare a value without first asking its kind. An
// absent value reads "(absent)", which keeps it apart from a present but empty text.
std::string valueOf(const Fact& fact) {
    switch (fact.value.kind) {
    case FactValue::Text: return shown(fact.value.text);
    case FactValue::Number: return std::to_string(fact.value.number);
    case FactValue::Flag: return fact.value.flag ? "true" : "false";
    case FactValue::Absent: break;
    }
    return "(absent)";
}

// Looks for a fragment, so the wording around it may change without breaking a test. The argument
// must not be null.
bool noteHas(const Fact& fact, const char16_t* words) { return fact.note.find(words) != std::u16string::npos; }

// The texts carry their own enclosing quotes, the form that withoutQuotes takes off again. Only
// pixel size, inch size and software are parameters, because those are the answers tests here set
// against other facts.
std::vector<Answer> answers(const std::u16string& pixel = u"\"1024*768\"", const std::u16string& inch = u"\"13.3\"",
                            const std::u16string& soft = u"\"\"") {
    return {{"osDetail", true, u"\"Microsoft Windows 10 (10.0.22631)\""},
            {"osLanguage", true, u"\"1033\""},
            {"osCountry", true, u"\"United States\""},
            {"osTimezone", true, u"\"GMT+09:30(Cen. Australia Standard Time)\""},
            {"getInstallSoft", true, soft},
            {"getScreenPixel", true, pixel},
            {"getScreenInch", true, inch}};
}

// ---- operating system ----------------------------------------------------------

struct BuildCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within the table.
    const char* name;
    std::uint32_t major, minor, build;
    // Windows numbers these 1 for a workstation, 2 for a domain controller and 3 for a server.
    std::uint8_t productType;
    // Empty where no release name is known for the version.
    const char16_t* marketing;
    const char16_t* productName;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BuildCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class BuildNameTest : public testing::TestWithParam<BuildCase> {};

// Two names for the same numbers: marketingName looks at the build, while productRow is not given
// one. That is why build 22631 is "Windows 11 23H2" in the first and "Microsoft Windows 10" in the
// second.
TEST_P(BuildNameTest, TheReleaseNameBesideTheLibrarysRow) {
    const BuildCase& c = GetParam();
    EXPECT_EQ(shown(marketingName(c.major, c.minor, c.build, c.productType)), shown(c.marketing)) << "row " << c.name;
    EXPECT_EQ(shown(productRow(c.major, c.minor, c.productType, 0, 0).name), shown(c.productName)) << "row " << c.name;
}

// The rows sit on the edges: 21999 is still Windows 10 and 22000 is the first Windows 11. Build
// 26100 appears twice, as 24H2 for type 1 and as Server 2025 for type 2, so the build alone does
// not decide. Builds between known releases, such as 23001, fall back to the bare family name.
const BuildCase kBuildCases[] = {
    {"win10_last_build_before_11", 10, 0, 21999, 1, u"Windows 10", u"Microsoft Windows 10"},
    {"win11_first_build", 10, 0, 22000, 1, u"Windows 11 21H2", u"Microsoft Windows 10"},
    {"win11_22h2", 10, 0, 22621, 1, u"Windows 11 22H2", u"Microsoft Windows 10"},
    {"win11_23h2", 10, 0, 22631, 1, u"Windows 11 23H2", u"Microsoft Windows 10"},
    {"win11_24h2", 10, 0, 26100, 1, u"Windows 11 24H2", u"Microsoft Windows 10"},
    {"win11_unknown_build", 10, 0, 23001, 1, u"Windows 11", u"Microsoft Windows 10"},
    {"win10_22h2", 10, 0, 19045, 1, u"Windows 10 22H2", u"Microsoft Windows 10"},
    {"win10_1507", 10, 0, 10240, 1, u"Windows 10 1507", u"Microsoft Windows 10"},
    {"server_2022", 10, 0, 20348, 3, u"Windows Server 2022", u"Microsoft Windows Server 2016"},
    {"domain_controller_2025", 10, 0, 26100, 2, u"Windows Server 2025", u"Microsoft Windows Server 2016"},
    {"server_unknown_build", 10, 0, 20000, 3, u"Windows Server", u"Microsoft Windows Server 2016"},
    {"win81_has_no_release_name", 6, 3, 9600, 1, u"", u"Microsoft Windows 8.1"},
    {"version_11_0", 11, 0, 30000, 1, u"", u"Microsoft Windows 10"},
};
INSTANTIATE_TEST_SUITE_P(Builds, BuildNameTest, testing::ValuesIn(kBuildCases),
                         [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

// Version 5.2 is the one that needs more than major, minor and type: type 1 with architecture 9
// (x64) is XP Professional x64, type 1 with architecture 0 is Server 2003, and a nonzero serverR2
// on a server gives the R2 name. Gaps such as 5.3, 6.4 and 10.1 expect an empty name.
TEST(ProductRow, FollowsTheLibrarysTable) {
    const struct {
        std::uint32_t major, minor;
        std::uint8_t type;
        std::uint16_t architecture;
        int serverR2;
        const char16_t* name;
    } rows[] = {
        {5, 0, 1, 0, 0, u"Microsoft Windows 2000"},
        {5, 1, 1, 0, 0, u"Microsoft Windows XP"},
        {5, 2, 1, 9, 0, u"Microsoft Windows XP Professional x64 Edition"},
        {5, 2, 1, 0, 0, u"Microsoft Windows Server 2003"},
        {5, 2, 3, 9, 1, u"Microsoft Windows Server 2003 R2"},
        {5, 3, 1, 0, 0, u""},
        {6, 0, 1, 0, 0, u"Microsoft Windows Vista"},
        {6, 0, 3, 0, 0, u"Microsoft Windows Server 2008"},
        {6, 1, 2, 0, 0, u"Microsoft Windows Server 2008 R2"},
        {6, 2, 1, 0, 0, u"Microsoft Windows 8"},
        {6, 3, 3, 0, 0, u"Microsoft Windows Server 2012 R2"},
        {6, 4, 1, 0, 0, u""},
        {0, 0, 1, 0, 0, u""},
        {10, 0, 3, 9, 0, u"Microsoft Windows Server 2016"},
        {10, 1, 1, 9, 0, u""},
    };
    for (const auto& r : rows) {
        const ProductRow row = productRow(r.major, r.minor, r.type, r.architecture, r.serverR2);
        EXPECT_EQ(shown(row.name), shown(r.name)) << r.major << "." << r.minor << " type " << int(r.type);
        // Holds for the nameless versions too: the name may be empty, the description of the
        // chosen row may not.
        EXPECT_FALSE(row.row.empty()) << r.major << "." << r.minor << ": the row is written out";
    }
}

// The probe names the row the library's own table chose, for every
// combination of the numbers the table looks at.
TEST(ProductRow, IsTheLibrarysRowForEveryVersion) {
    // The ranges run past the real versions on both sides, so gaps and unknown numbers are
    // compared as well: 13 majors, 5 minors, 3 types, 2 architectures and 2 R2 values make 780
    // combinations.
    for (std::uint32_t major = 0; major <= 12; ++major)
        for (std::uint32_t minor = 0; minor <= 4; ++minor)
            for (std::uint8_t type = 1; type <= 3; ++type)
                for (std::uint16_t architecture : {0, 9})
                    for (int serverR2 : {0, 1}) {
                        // The library's function takes callables for the architecture and the R2
                        // metric, the probe's takes plain values. The lambdas hand over the loop's
                        // numbers, so this machine's own values play no part.
                        const sysfacts::ProductRow expected = sysfacts::productRowFor(
                            major, minor, type, [&] { return architecture; }, [&] { return serverR2; });
                        // Null stands for a row without a name. Building a std::wstring from null
                        // is undefined, so it is turned into an empty string first, which is also
                        // what productRow gives.
                        const wchar_t* name = sysfacts::productName(expected);
                        const std::wstring library = name != nullptr ? name : L"";
                        const ProductRow row = productRow(major, minor, type, architecture, serverR2);
                        // std::wstring and std::u16string are different types even where wchar_t
                        // has 16 bits, hence the copy unit by unit.
                        EXPECT_EQ(shown(row.name), shown(std::u16string(library.begin(), library.end())))
                            << "row " << major << "." << minor << " type " << int(type) << " architecture "
                            << architecture << " SM_SERVERR2 " << serverR2;
                    }
}

// A 32-bit process on 64-bit Windows 11. GetVersionEx tells a program without a matching manifest
// 6.2.9200, while ntdll gives the real numbers, so the two sources disagree on purpose and a test
// can see which one was used.
ProbeFacts windows11() {
    ProbeFacts facts;
    facts.answers = answers();
    OsFacts& os = facts.os;
    os.versionExOk = true;
    os.exMajor = 6, os.exMinor = 2, os.exBuild = 9200, os.productType = 1;
    os.ntdllNumbers = true;
    os.ntMajor = 10, os.ntMinor = 0, os.ntBuild = 0xF0005867;  // 22631 with the flag bits
    os.architecture = 0, os.nativeArchitecture = 9, os.wow64 = true;
    os.currentVersionOpened = true;
    os.haveDisplayVersion = true, os.displayVersion = u"23H2";
    os.haveUbr = true, os.ubr = 3007;
    return facts;
}

// The ntdll numbers win when both sources answer, and the note on versionUsed still mentions the
// 6.2.9200 that lost. The build is shown without its top bits, 0xF0005867 becoming 0x5867 = 22631,
// while the note keeps the raw number.
TEST(ExplainOs, Windows11BehindTheLibrarysWindows10) {
    const std::vector<Fact> facts = explainFacts(windows11());
    EXPECT_EQ(valueOf(factOf(facts, "os", "versionEx")), "6.2.9200");
    EXPECT_EQ(valueOf(factOf(facts, "os", "ntdllVersion")), "10.0.22631");
    EXPECT_TRUE(noteHas(factOf(facts, "os", "ntdllVersion"), u"0xF0005867"));
    const Fact& used = factOf(facts, "os", "versionUsed");
    EXPECT_EQ(valueOf(used), "10.0.22631");
    EXPECT_TRUE(noteHas(used, u"6.2.9200")) << shown(used.note);
    EXPECT_EQ(valueOf(factOf(facts, "os", "productRow")), "Microsoft Windows 10");
    const Fact& marketing = factOf(facts, "os", "marketingName");
    EXPECT_EQ(valueOf(marketing), "Windows 11 23H2");
    // The note quotes the library's name beside the release name, so a reader sees why the DLL
    // says 10 on a Windows 11 system.
    EXPECT_TRUE(noteHas(marketing, u"\"Microsoft Windows 10\"")) << shown(marketing.note);
    EXPECT_EQ(valueOf(factOf(facts, "os", "displayVersion")), "23H2");
    // The update revision is joined to the build with the flag bits already removed, otherwise the
    // first part would not read 22631.
    EXPECT_TRUE(noteHas(factOf(facts, "os", "ubr"), u"22631.3007"));
    EXPECT_TRUE(noteHas(factOf(facts, "os", "architecture"), u"WOW64"));
}

TEST(ExplainOs, WithoutNtdllTheGetVersionExNumbersStandWhole) {
    ProbeFacts input = windows11();
    input.os.ntdllNumbers = false;
    // 0x10000 + 6002 is 71538. Keeping only the low 16 bits would give 6002, so the expected
    // "6.0.71538" proves that this source's build is not cut down.
    input.os.exMajor = 6, input.os.exMinor = 0, input.os.exBuild = 0x10000 + 6002;
    input.os.currentVersionOpened = false;
    // Only the have flags are cleared; the 23H2 text and the revision set by windows11() stay
    // behind in the struct.
    input.os.haveDisplayVersion = input.os.haveUbr = false;
    const std::vector<Fact> facts = explainFacts(input);
    EXPECT_EQ(factOf(facts, "os", "ntdllVersion").value.kind, FactValue::Absent);
    EXPECT_FALSE(factOf(facts, "os", "ntdllVersion").note.empty()) << "the absence is explained";
    EXPECT_EQ(valueOf(factOf(facts, "os", "versionUsed")), "6.0.71538");
    EXPECT_EQ(valueOf(factOf(facts, "os", "productRow")), "Microsoft Windows Vista");
    EXPECT_EQ(factOf(facts, "os", "marketingName").value.kind, FactValue::Absent);
    EXPECT_TRUE(noteHas(factOf(facts, "os", "displayVersion"), u"could not be opened"));
}

// ---- the probe itself -------------------------------------------------------------

// A missing call is said to be newer than the system only where the version
// numbers show it: Wine reports Windows 10 releases whose calls it lacks.
TEST(ExplainProbe, MissingCallsAreNewerOnlyWhereTheVersionShowsIt) {
    // The three numbers are the first version that has the call. They are what gets compared; the
    // release text is only for the reader.
    const MissingCall contextForProcess{"GetDpiAwarenessContextForProcess", "Windows 10 1803", 10, 0, 17134};
    const MissingCall forSystem{"GetDpiForSystem", "Windows 10 1607", 10, 0, 14393};
    const MissingCall processAwareness{"GetProcessDpiAwareness", "Windows 8.1", 6, 3, 9600};
    const struct {
        const char* row;
        // Which source answers. With both true the ntdll numbers are the ones to judge by; with
        // both false no version may be mentioned.
        bool ntdll, versionEx;
        std::uint32_t major, minor, build;
        std::vector<MissingCall> missing;
        // Null skips the check of the value, for rows that are only about the note.
        const char16_t* value;
        const char16_t* says;      // in the note; null: the note is empty
        const char16_t* saysNot;   // never in the note
    } rows[] = {
        {"Windows 10 1903 (as Wine reports it) without a 1803 call", true, true, 10, 0, 0xF0000000 + 18362,
         {contextForProcess}, u"GetDpiAwarenessContextForProcess (Windows 10 1803)",
         u"not found here, though this system's version 10.0.18362 is as new as the releases named",
         u"newer"},
        {"Windows 7 without the 8.1 and 1607 calls", true, true, 6, 1, 7601, {processAwareness, forSystem},
         u"GetProcessDpiAwareness (Windows 8.1), GetDpiForSystem (Windows 10 1607)",
         u"each came with a release newer than this system's version 6.1.7601", u"though"},
        {"Windows 8.1 without its own call and a 1607 one", true, true, 6, 3, 9600, {processAwareness, forSystem},
         nullptr, u"; of them, GetDpiForSystem came with a release newer than this system's version 6.3.9600;",
         u"GetProcessDpiAwareness came"},
        {"the GetVersionExW numbers where ntdll has none", false, true, 6, 0, 6002, {forSystem}, nullptr,
         u"newer than this system's version 6.0.6002", u"though"},
        {"no version known", false, false, 0, 0, 0, {forSystem}, nullptr,
         u"not found here; the facts they give are left out", u"version"},
        {"nothing missing", true, true, 10, 0, 19045, {}, u"none", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        ProbeFacts input;
        input.os.ntdllNumbers = row.ntdll;
        input.os.versionExOk = row.versionEx;
        if (row.ntdll) {
            input.os.ntMajor = row.major, input.os.ntMinor = row.minor, input.os.ntBuild = row.build;
            // A decoy: judged by 6.2.9200, the 1803 call would count as newer than the system and
            // the first row would fail.
            input.os.exMajor = 6, input.os.exMinor = 2, input.os.exBuild = 9200;
        } else if (row.versionEx) {
            input.os.exMajor = row.major, input.os.exMinor = row.minor, input.os.exBuild = row.build;
        }
        input.missingCalls = row.missing;
        const std::vector<Fact> facts = explainFacts(input);
        const Fact& fact = factOf(facts, "probe", "missingCalls");
        if (row.value != nullptr) {
            EXPECT_EQ(valueOf(fact), shown(row.value)) << row.row;
        }
        // The continue is needed as well as handy: a row without an expected note has null in
        // saysNot too, and noteHas cannot take null.
        if (row.says == nullptr) {
            EXPECT_TRUE(fact.note.empty()) << row.row << ": " << shown(fact.note);
            continue;
        }
        EXPECT_TRUE(noteHas(fact, row.says)) << row.row << ": " << shown(fact.note);
        EXPECT_FALSE(noteHas(fact, row.saysNot)) << row.row << ": " << shown(fact.note);
    }
}

// ---- screen --------------------------------------------------------------------

struct ScaleCase {
    const char* name;
    int seenWidth, seenHeight;
    bool haveMode;
    std::uint32_t modeWidth, modeHeight;
    long long scale;  // 0: absent
    // Whether the fact carries a note. An unscaled screen and an absent scale have none.
    bool explained;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTest, TheModeAgainstWhatTheProcessSees) {
    const ScaleCase& c = GetParam();
    ProbeFacts input;
    // The answer is built from the same size as the metrics, so the two agree. That agreement is
    // what the last check of this test relies on when it expects getScreenPixel to have no note.
    input.answers = answers(u"\"" + widen(std::to_string(c.seenWidth) + "*" + std::to_string(c.seenHeight)) + u"\"");
    input.screen.seenWidth = c.seenWidth, input.screen.seenHeight = c.seenHeight;
    input.screen.haveMode = c.haveMode, input.screen.modeWidth = c.modeWidth, input.screen.modeHeight = c.modeHeight;
    input.screen.awareness = DpiAwareness::Unaware;
    // 271 by 203 mm is a diagonal of about 338.6 mm, or 13.3 inches, which matches the default
    // getScreenInch answer and is not a placeholder size.
    input.screen.widthMm = 271, input.screen.heightMm = 203;
    const std::vector<Fact> facts = explainFacts(input);
    const Fact& scale = factOf(facts, "screen", "effectiveScale");
    if (c.scale == 0)
        EXPECT_EQ(scale.value.kind, FactValue::Absent) << "row " << c.name;
    else
        EXPECT_EQ(scale.value.number, c.scale) << "row " << c.name;
    EXPECT_EQ(!scale.note.empty(), c.explained) << "row " << c.name << ": " << shown(scale.note);
    // The note has to name the real mode, since the seen size alone does not explain the scale.
    if (c.explained) {
        const std::u16string mode = widen(std::to_string(c.modeWidth) + "*" + std::to_string(c.modeHeight));
        EXPECT_TRUE(noteHas(scale, mode.c_str())) << "row " << c.name << ": " << shown(scale.note);
    }
    EXPECT_TRUE(factOf(facts, "screen", "getScreenPixel").note.empty()) << "row " << c.name;
}

// The 150 row needs rounding: 2560 / 1707 is 149.97 percent, which truncation would turn into 149.
// With no mode, or with a seen width of 0 that cannot be divided by, the scale is absent.
const ScaleCase kScaleCases[] = {
    {"unscaled", 1920, 1080, true, 1920, 1080, 100, false},
    {"scaled_125", 1536, 864, true, 1920, 1080, 125, true},
    {"scaled_150", 1707, 960, true, 2560, 1440, 150, true},
    {"scaled_200", 1920, 1080, true, 3840, 2160, 200, true},
    {"no_mode", 1024, 768, false, 0, 0, 0, false},
    {"no_metrics", 0, 0, true, 1024, 768, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Screens, ScaleTest, testing::ValuesIn(kScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// Sizes are millimetres and results tenths of an inch. For 527 by 296 the diagonal is 604.4 mm, or
// 237.97 tenths, so 238 shows that the result is rounded, not cut. The last row swaps the sides of
// the first and must give the same.
TEST(ScreenSize, DiagonalAsGetScreenInchRoundsIt) {
    const struct {
        int width, height;
        long long tenths;
    } rows[] = {{344, 194, 155}, {527, 296, 238}, {598, 336, 270}, {160, 90, 72}, {0, 0, 0}, {194, 344, 155}};
    for (const auto& r : rows)
        EXPECT_EQ(diagonalTenths(r.width, r.height), r.tenths) << r.width << " by " << r.height << " mm";
}

// The rows that warn have a zero side or are a whole multiple of 160 by 90 mm, such as 480 by 270,
// three times that. Ordinary panel sizes close to 16:9 do not warn, nor does 90 by 160, so the
// order of the sides counts.
TEST(ScreenSize, PlaceholderSizesAreWarnedAbout) {
    const struct {
        int width, height;
        bool placeholder;
    } rows[] = {
        {0, 0, true},     {160, 90, true},   {480, 270, true},  {1600, 900, true}, {0, 300, true},
        {344, 194, false}, {530, 300, false}, {271, 203, false}, {600, 340, false}, {90, 160, false},
    };
    for (const auto& r : rows) {
        // An empty reason means the size is taken as real. The same verdict is then checked on the
        // finished fact, where both the warning mark and the flag value must follow it.
        EXPECT_EQ(!placeholderReason(r.width, r.height).empty(), r.placeholder) << r.width << " by " << r.height;
        ProbeFacts input;
        input.answers = answers();
        input.screen.widthMm = r.width, input.screen.heightMm = r.height;
        const std::vector<Fact> facts = explainFacts(input);
        const Fact& fact = factOf(facts, "screen", "placeholderSize");
        EXPECT_EQ(fact.warning, r.placeholder) << r.width << " by " << r.height;
        EXPECT_EQ(fact.value.flag, r.placeholder) << r.width << " by " << r.height;
    }
}

// ---- software --------------------------------------------------------------------

UninstallEntry named(const std::u16string& name, const std::u16string& parent = u"") {
    UninstallEntry entry;
    entry.displayName = name;
    entry.parentKeyName = parent;
    return entry;
}

// Software facts with at least one entry for each rule, spread over two registry views and the
// per-user key. The counts in the tests below depend on every entry here, so adding or removing
// one means changing those numbers as well.
ProbeFacts installed() {
    ProbeFacts facts;
    facts.answers = answers(u"\"1024*768\"", u"\"13.3\"", u"\"microsoft itunes, itunes, tovrel helper, \"");
    SoftwareFacts& sw = facts.software;
    sw.wow64 = true;
    UninstallEntry locked;
    // An entry that exists but could not be opened. It still counts as an entry of its view.
    locked.opened = false;
    // Of these eight, iTunes and "MICROSOFT iTunes" are reported. The Microsoft rule minds case,
    // so it drops Edge and "Microsoft iTunes" but lets the upper-case spelling through. The others
    // fall to the parent, empty name, no watched word and not opened rules.
    sw.views[0] = {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "KEY_READ", true,
                   {named(u"iTunes"), named(u"iTunes Update", u"iTunes"), named(u""), named(u"Microsoft Edge"),
                    named(u"Microsoft iTunes"), named(u"MICROSOFT iTunes"), named(u"7-Zip"), locked}};
    // iTunes repeats a name already taken from the first view and counts as a duplicate; Tovrel
    // Helper is new, and Notepad++ has no watched word.
    sw.views[1] = {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "KEY_READ | KEY_WOW64_64KEY", true,
                   {named(u"iTunes"), named(u"Tovrel Helper"), named(u"Notepad++")}};
    sw.userOpened = true;
    sw.userEntries = {named(u"Syncios"), named(u"Zoom"), named(u"Wondershare MobileTrans 4"), named(u"", u"x")};
    return facts;
}

// Each entry is counted under exactly one rule, so the rows after Entries add up to it:
// 1+1+1+2+0+1+2 = 8 for the first view and 1+1+1 = 3 for the second. A new rule needs a row here
// to keep the sum whole.
TEST(ExplainSoftware, EachViewsEntriesByTheRuleThatDroppedThem) {
    const std::vector<Fact> facts = explainFacts(installed());
    const struct {
        const char* key;
        long long first, second;
    } rows[] = {
        {"Entries", 8, 3},   {"NotOpened", 1, 0}, {"Parent", 1, 0},        {"NoName", 1, 0},
        {"Microsoft", 2, 0}, {"Duplicate", 0, 1}, {"NoWatchedWord", 1, 1}, {"Reported", 2, 1},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(factOf(facts, "software", std::string("firstView") + r.key).value.number, r.first) << r.key;
        EXPECT_EQ(factOf(facts, "software", std::string("secondView") + r.key).value.number, r.second) << r.key;
    }
    // Two from the first view and one from the second. The note stays empty because the software
    // answer lists the same three names.
    EXPECT_EQ(factOf(facts, "software", "reported").value.number, 3);
    EXPECT_TRUE(factOf(facts, "software", "reported").note.empty()) << "the DLL's answer holds all three";
}

TEST(ExplainSoftware, PerUserInstallsAreCountedAndSaidToBeUnread) {
    const std::vector<Fact> facts = explainFacts(installed());
    const Fact& user = factOf(facts, "software", "userEntries");
    // All four count, the nameless one included; the watched count further down applies the word
    // list and leaves two.
    EXPECT_EQ(user.value.number, 4);
    EXPECT_TRUE(noteHas(user, u"HKEY_LOCAL_MACHINE")) << shown(user.note);
    const Fact& watched = factOf(facts, "software", "userWatched");
    EXPECT_EQ(watched.value.number, 2) << "Syncios and MobileTrans";
    EXPECT_FALSE(watched.note.empty());

    ProbeFacts none = installed();
    none.software.userOpened = false;
    none.software.userEntries.clear();
    EXPECT_EQ(factOf(explainFacts(none), "software", "userEntries").value.number, 0);
}

// The registry facts still lead to three names while the answer holds one, and that difference has
// to bring a note.
TEST(ExplainSoftware, AnAnswerShorterThanTheRegistryIsExplained) {
    ProbeFacts input = installed();
    input.answers = answers(u"\"1024*768\"", u"\"13.3\"", u"\"itunes, \"");
    EXPECT_TRUE(noteHas(factOf(explainFacts(input), "software", "reported"), u"first answer"));
}

// A maker's name by itself is not enough: Wondershare MobileTrans is watched, Wondershare Filmora
// is not. An accented letter is not folded to its plain form, so the name with the O-umlaut does
// not match.
TEST(IsWatched, TheMakerWordAndTheProductsInAnyCase) {
    const struct {
        const char16_t* name;
        bool watched;
    } rows[] = {
        {u"TOVREL Backup", true},       {u"AnyTrans 8", true},        {u"Wondershare Dr.Fone", true},
        {u"IOTransfer 4", true},        {u"Wondershare MobileTrans", true}, {u"iTools 4", true},
        {u"Apple iTunes Helper", true}, {u"Syncios Manager", true},   {u"Wondershare Filmora", false},
        {u"7-Zip", false},              {u"T\u00d6VREL", false},
    };
    for (const auto& r : rows) EXPECT_EQ(isWatched(r.name), r.watched) << shown(r.name);
}

// ---- region ---------------------------------------------------------------------

TEST(GmtOffset, WritesTheOffsetAsOsTimezoneDoes) {
    const struct {
        int minutes;
        const char16_t* text;
    } rows[] = {{0, u"GMT-00:00"},        {345, u"GMT+05:45"},          {-300, u"GMT-05:00"},
                {570, u"GMT+09:30"},      {-60, u"GMT-01:00"},          {6000, u"GMT+100:00"},
                {59999999, u"GMT+999999:59"}, {-60000000, u"GMT-"}};
    for (const auto& r : rows) EXPECT_EQ(shown(gmtOffset(r.minutes)), shown(r.text)) << r.minutes;
}

// Windows defines UTC as local time plus bias, so a bias of -570 is 9 hours 30 ahead. Only zone id
// 2, daylight time, adds the daylight bias: 570 + 60 = 630 minutes, or 10:30. The daylight bias is
// set in the other rows too and must be ignored there.
TEST(ExplainRegion, DaylightTimeShowsBothOffsets) {
    const struct {
        const char* name;
        std::uint32_t zoneId;
        const char16_t* current;
        bool explained;
    } rows[] = {{"daylight", 2, u"GMT+10:30", true}, {"standard", 1, u"GMT+09:30", false},
                {"no_daylight_rules", 0, u"GMT+09:30", false}};
    for (const auto& r : rows) {
        ProbeFacts input;
        input.answers = answers();
        RegionFacts& region = input.region;
        region.zoneId = r.zoneId;
        region.bias = -570, region.daylightBias = -60;
        region.standardName = u"Cen. Australia Standard Time";
        region.daylightName = u"Cen. Australia Daylight Time";
        const std::vector<Fact> facts = explainFacts(input);
        EXPECT_EQ(valueOf(factOf(facts, "region", "standardOffset")), "GMT+09:30") << r.name;
        const Fact& current = factOf(facts, "region", "currentOffset");
        EXPECT_EQ(valueOf(current), shown(r.current)) << r.name;
        EXPECT_EQ(!current.note.empty(), r.explained) << r.name;
    }
}

// The user's language 1031 (German) differs from the system's 1033 (US English), and the note has
// to bring the system's into it.
TEST(ExplainRegion, TheLocaleBehindCountryAndLanguage) {
    ProbeFacts input;
    input.answers = answers();
    input.region.localeName = u"de-DE";
    input.region.englishCountry = u"Germany";
    input.region.uiLanguage = 1033, input.region.uiLanguageName = u"en-US";
    input.region.userUiLanguage = 1031;
    const std::vector<Fact> facts = explainFacts(input);
    EXPECT_EQ(valueOf(factOf(facts, "region", "localeName")), "de-DE");
    EXPECT_EQ(valueOf(factOf(facts, "region", "country")), "Germany");
    EXPECT_EQ(factOf(facts, "region", "uiLanguage").value.number, 1033);
    EXPECT_TRUE(noteHas(factOf(facts, "region", "userUiLanguage"), u"system's"));
}

// ---- the two forms ----------------------------------------------------------------

ProbeFacts everything() {
    ProbeFacts facts = installed();
    facts.os = windows11().os;
    facts.screen.seenWidth = 1707, facts.screen.seenHeight = 960;
    facts.screen.haveMode = true, facts.screen.modeWidth = 2560, facts.screen.modeHeight = 1440;
    facts.screen.widthMm = 160, facts.screen.heightMm = 90;
    facts.region.standardName = u"\u4e2d\u56fd\u6807\u51c6\u65f6\u95f4";  // a zone name in Chinese
    // A lone surrogate has no UTF-8 encoding, and \x1b is the control that starts terminal
    // sequences. Neither may reach the output raw.
    facts.region.daylightName = u"bad\xD800\x1b";
    facts.missingCalls = {{"GetDpiForSystem", "Windows 10 1607", 10, 0, 14393}};
    return facts;
}

// The layout is read from the indent: a heading starts in the first column, a fact with fewer than
// three spaces, and a line with three or more spaces belongs to the fact above it and needs no
// source. Fact lines end with the source in square brackets.
TEST(ExplainText, EveryFactLineNamesItsSource) {
    const std::u16string text = explainText(explainFacts(everything()));
    std::size_t lines = 0, start = 0;
    std::vector<std::string> sections;
    while (start < text.size()) {
        const std::size_t end = text.find(u'\n', start);
        // Stops the test at once, because the arithmetic on end below makes no sense when no line
        // break was found.
        ASSERT_NE(end, std::u16string::npos) << "the text ends with a line break";
        const std::u16string line = text.substr(start, end - start);
        start = end + 1;
        ++lines;
        if (line.empty()) continue;
        // Refuses C0 controls, DEL, the C1 range and every surrogate unit, paired ones too. A
        // character beyond U+FFFF added to everything() would therefore fail here if it is shown,
        // even though it is valid.
        for (const char16_t unit : line)
            EXPECT_TRUE(unit >= 0x20 && (unit < 0x7F || unit > 0x9F) && (unit < 0xD800 || unit > 0xDFFF))
                << "line " << lines << " holds a control or lone surrogate unit";
        if (line[0] != u' ') {
            sections.push_back(shown(line));
        } else if (line.compare(0, 3, u"   ") != 0) {
            EXPECT_EQ(line.back(), u']') << "line " << lines << ": " << shown(line);
        }
    }
    // Five headings, each once and in this order; a section whose facts were split up would show
    // its heading twice.
    EXPECT_EQ(sections, (std::vector<std::string>{"probe", "os", "screen", "software", "region"}));
    EXPECT_NE(text.find(u"warning: 160 by 90 mm"), std::u16string::npos);
}

// The object holds the answers by name and, beside them, "explain", which nests section, key and
// then source, value and an optional warning. Pointers are checked with ASSERT before use, since
// find gives null for a key that is not there.
TEST(ExplainJson, ParsesAndHoldsTheAnswersAndEveryFact) {
    const ProbeFacts input = everything();
    const std::vector<Fact> facts = explainFacts(input);
    const std::string json = toUtf8(explainJson(input.answers, facts));
    jsonreader::Value root;
    jsonreader::Reader reader(json);
    ASSERT_TRUE(reader.readDocument(root)) << reader.error() << "\n" << json;
    for (const Answer& answer : input.answers) {
        const jsonreader::Value* value = root.find(widen(answer.name));
        ASSERT_NE(value, nullptr) << answer.name;
        EXPECT_EQ(shown(value->text), shown(withoutQuotes(answer.text))) << answer.name;
    }
    const jsonreader::Value* explain = root.find(u"explain");
    ASSERT_NE(explain, nullptr);
    for (const Fact& fact : facts) {
        const jsonreader::Value* section = explain->find(widen(fact.section));
        ASSERT_NE(section, nullptr) << fact.section;
        const jsonreader::Value* entry = section->find(widen(fact.key));
        ASSERT_NE(entry, nullptr) << fact.section << "." << fact.key;
        ASSERT_NE(entry->find(u"source"), nullptr) << fact.key;
        EXPECT_EQ(shown(entry->find(u"source")->text), fact.source) << fact.key;
        const jsonreader::Value* value = entry->find(u"value");
        ASSERT_NE(value, nullptr) << fact.key;
        switch (fact.value.kind) {
        // Compared as UTF-16 and not through shown(), which would map a lost surrogate and its
        // replacement to the same text.
        case FactValue::Text: EXPECT_TRUE(value->text == fact.value.text) << fact.key; break;
        // The reader keeps numbers as double, so the fact's integer is converted for the
        // comparison; that is exact up to 2^53.
        case FactValue::Number: EXPECT_EQ(value->number, static_cast<double>(fact.value.number)) << fact.key; break;
        case FactValue::Flag: EXPECT_EQ(value->flag, fact.value.flag) << fact.key; break;
        case FactValue::Absent: EXPECT_EQ(value->kind, jsonreader::Value::Null) << fact.key; break;
        }
        // The key is written only for facts that warn, so its mere presence is the signal.
        EXPECT_EQ(entry->find(u"warning") != nullptr, fact.warning) << fact.key;
    }
}

// The JSON test above proves little if the reader accepts too much. Beside plain syntax errors the
// list has a leading zero, text after the document, a repeated key, a raw control character, an
// overlong encoding of NUL (C0 80) and a surrogate encoded as UTF-8 (ED A0 80).
TEST(JsonReader, RefusesWhatIsNotJson) {
    for (const char* bad : {"", "{", "{\"a\": 1,}", "{\"a\" 1}", "\"\x01\"", "\"\\x\"", "01", "{\"a\":1}x",
                            "\"\xC0\x80\"", "\"\xED\xA0\x80\"", "{\"a\":1,\"a\":2}", "[1 2]"}) {
        jsonreader::Value value;
        jsonreader::Reader reader(bad);
        EXPECT_FALSE(reader.readDocument(value)) << "input " << bad;
    }
}

}  // namespace
}  // namespace probe
