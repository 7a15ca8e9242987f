// Every Windows call the library makes failing, one at a time and all at
// once, or filling its buffer without a terminator: each export still
// answers a quoted text within the caller's buffer, releases what it opened,
// and the fact degrades to its empty or zero form.
#include "exports/export_list.h"
#include "exports/export_calls.h"
#include "exports/result.h"
#include "exports/texts.h"
#include "platform/fake_platform.h"
#include "software/registry_fixture.h"
#include "software/watched_report.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace sysfacts {
namespace {

// The seven facts, unquoted, by export name.
using Facts = std::map<std::string, std::wstring>;

#define SYSFACTS_EXPORT_FUNCTION(name, ordinal) {#name, name},
const std::pair<const char*, ExportFunction> kExportFunctions[] = {
    SYSFACTS_EXPORT_LIST(SYSFACTS_EXPORT_FUNCTION)};
#undef SYSFACTS_EXPORT_FUNCTION

void setStandardName(fake::State& s, const std::wstring& name) {
    std::fill(std::begin(s.timeZone.standardName), std::end(s.timeZone.standardName), L'\0');
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 32), s.timeZone.standardName);
}

// A 64-bit Windows 10 seen from a 32-bit program without a manifest.
void healthyMachine(fake::State& s) {
    s.version = {6, 2, 9200, 1};  // what GetVersionExW admits to such a program
    s.ntMajor = 10;
    s.ntMinor = 0;
    s.ntBuild = 0xF0000000u | 19045;
    s.architecture = 9;
    s.uiLanguage = 1033;
    s.timeZone.bias = 300;
    setStandardName(s, L"Eastern Standard Time");
    s.country = L"United States";
    s.wow64 = true;
    s.keysWithoutWow64_64Key[kUninstall].entries = {{L"{A}", std::nullopt, L"iTunes"},
                                    {L"{B}", L"{A}", L"iTunes Helper"}};
    s.keysWithWow64_64Key[kUninstall].entries = {{L"Syncios", std::nullopt, L"Syncios 7"},
                                    {L"Notepad++", std::nullopt, L"Notepad++"}};
    s.screenWidth = 1920;
    s.screenHeight = 1080;
    s.widthMm = 344;
    s.heightMm = 194;
}

const Facts kHealthy = {{"osDetail", L"Microsoft Windows 10 (10.0.19045)"},
                        {"osLanguage", L"1033"},
                        {"osCountry", L"United States"},
                        {"osTimezone", L"GMT-05:00(Eastern Standard Time)"},
                        {"getInstallSoft", L"syncios 7, itunes, "},
                        {"getScreenPixel", L"1920*1080"},
                        {"getScreenInch", L"15.5"}};

template <typename Change>
void forEveryKey(fake::State& s, Change change) {
    for (auto* view : {&s.keysWithoutWow64_64Key, &s.keysWithWow64_64Key})
        for (auto& [path, key] : *view) change(key);
}

void uninstallOpensFail(fake::State& s) {
    forEveryKey(s, [](fake::UninstallKey& key) { key.openFails = true; });
}
void entryOpensFail(fake::State& s) {
    forEveryKey(s, [](fake::UninstallKey& key) {
        for (auto& entry : key.entries) entry.openFails = true;
    });
}
void subKeyCountFails(fake::State& s) {
    forEveryKey(s, [](fake::UninstallKey& key) { key.infoFails = true; });
}
void enumFails(fake::State& s) {
    forEveryKey(s, [](fake::UninstallKey& key) {
        for (std::uint32_t i = 0; i <= key.entries.size(); ++i) key.enumFailsAt.insert(i);
    });
}

void everythingFails(fake::State& s) {
    s.getVersionExFails = true;
    s.ntdllMissing = true;
    s.architecture = 0xFFFF;  // PROCESSOR_ARCHITECTURE_UNKNOWN
    s.getSystemMetricsFails = true;
    s.uiLanguage = 0;
    s.timeZoneFails = true;
    s.countryFailures = INT_MAX;
    s.isWow64ProcessMissing = true;
    uninstallOpensFail(s);
    entryOpensFail(s);
    subKeyCountFails(s);
    enumFails(s);
    s.queryValueFails = true;
    s.screenDcFails = true;
    s.deviceCapsFails = true;
}

struct FailureCase {
    const char* call;
    void (*breakIt)(fake::State&);
    // From the healthy facts to the degraded ones.
    void (*degrade)(Facts&, const fake::State&);
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.call; }

const FailureCase kCases[] = {
    {"NothingFails", [](fake::State&) {}, [](Facts&, const fake::State&) {}},
    // Only ntdll tells the product type nothing: without GetVersionExW's, a
    // workstation reads as a server.
    {"GetVersionExW", [](fake::State& s) { s.getVersionExFails = true; },
     [](Facts& f, const fake::State&) { f["osDetail"] = L"Microsoft Windows Server 2016 (10.0.19045)"; }},
    {"NtdllMissing", [](fake::State& s) { s.ntdllMissing = true; },
     [](Facts& f, const fake::State&) { f["osDetail"] = L"Microsoft Windows 8 (6.2.9200)"; }},
    {"RtlGetNtVersionNumbersMissing", [](fake::State& s) { s.ntEntryMissing = true; },
     [](Facts& f, const fake::State&) { f["osDetail"] = L"Microsoft Windows 8 (6.2.9200)"; }},
    {"GetVersionExWAndNtdll",
     [](fake::State& s) {
         s.getVersionExFails = true;
         s.ntdllMissing = true;
     },
     [](Facts& f, const fake::State&) { f["osDetail"] = L" (0.0.0)"; }},
    // The architecture matters on 5.2 only: XP x64 without it reads as the
    // server of that version.
    {"GetSystemInfo",
     [](fake::State& s) {
         s.version = {5, 2, 3790, 1};
         s.ntMajor = 5;
         s.ntMinor = 2;
         s.ntBuild = 3790;
         s.architecture = 0xFFFF;
     },
     [](Facts& f, const fake::State&) { f["osDetail"] = L"Microsoft Windows Server 2003 (5.2.3790)"; }},
    {"GetSystemMetrics", [](fake::State& s) { s.getSystemMetricsFails = true; },
     [](Facts& f, const fake::State&) { f["getScreenPixel"] = L"0*0"; }},
    // It has no failure value; 0 is the worst it can say.
    {"GetSystemDefaultUILanguage", [](fake::State& s) { s.uiLanguage = 0; },
     [](Facts& f, const fake::State&) { f["osLanguage"] = L"0"; }},
    {"GetTimeZoneInformation", [](fake::State& s) { s.timeZoneFails = true; },
     [](Facts& f, const fake::State&) { f["osTimezone"] = L"GMT-00:00()"; }},
    {"StandardNameWithoutNul",
     [](fake::State& s) { setStandardName(s, fake::repeated(L"Eastern Standard Time ", 32)); },
     [](Facts& f, const fake::State&) {
         f["osTimezone"] = L"GMT-05:00(" + fake::repeated(L"Eastern Standard Time ", 32) + L")";
     }},
    {"GetLocaleInfoW", [](fake::State& s) { s.countryFailures = INT_MAX; },
     [](Facts& f, const fake::State&) { f["osCountry"] = L""; }},
    // The country buffer holds 260 units, all of them offered.
    {"GetLocaleInfoWWithoutNul", [](fake::State& s) { s.localeFillsBuffer = true; },
     [](Facts& f, const fake::State&) { f["osCountry"] = fake::repeated(L"United States", 260); }},
    // Taken for 32-bit Windows: the 64-bit view is not reached.
    {"IsWow64ProcessMissing", [](fake::State& s) { s.isWow64ProcessMissing = true; },
     [](Facts& f, const fake::State&) { f["getInstallSoft"] = L"itunes, "; }},
    {"RegOpenKeyExWOfUninstallKeys", uninstallOpensFail,
     [](Facts& f, const fake::State&) { f["getInstallSoft"] = L""; }},
    {"RegOpenKeyExWOfEntries", entryOpensFail, [](Facts& f, const fake::State&) { f["getInstallSoft"] = L""; }},
    {"RegQueryInfoKeyW", subKeyCountFails, [](Facts& f, const fake::State&) { f["getInstallSoft"] = L""; }},
    {"RegEnumKeyExW", enumFails, [](Facts& f, const fake::State&) { f["getInstallSoft"] = L""; }},
    // A name filling the buffer names no entry; it must not be read past.
    {"RegEnumKeyExWWithoutNul", [](fake::State& s) { s.enumFillsName = true; },
     [](Facts& f, const fake::State&) { f["getInstallSoft"] = L""; }},
    {"RegQueryValueExW", [](fake::State& s) { s.queryValueFails = true; },
     [](Facts& f, const fake::State&) { f["getInstallSoft"] = L""; }},
    // Every value is read as the whole offer, 512 bytes: 256 units of the
    // 512-unit buffer. The filled ParentKeyName still leaves out "iTunes Helper".
    {"RegQueryValueExWWithoutNul", [](fake::State& s) { s.queryValueFillsBuffer = true; },
     [](Facts& f, const fake::State&) {
         f["getInstallSoft"] = loweredText(fake::repeated(L"Syncios 7", 256)) + L", " +
                      loweredText(fake::repeated(L"iTunes", 256)) + L", ";
     }},
    {"GetDC", [](fake::State& s) { s.screenDcFails = true; },
     [](Facts& f, const fake::State&) { f["getScreenInch"] = L"0.0"; }},
    {"GetDeviceCaps", [](fake::State& s) { s.deviceCapsFails = true; },
     [](Facts& f, const fake::State&) { f["getScreenInch"] = L"0.0"; }},
    {"AllTogether", everythingFails,
     [](Facts& f, const fake::State&) {
         f = {{"osDetail", L" (0.0.0)"}, {"osLanguage", L"0"},          {"osCountry", L""},
              {"osTimezone", L"GMT-00:00()"}, {"getInstallSoft", L""}, {"getScreenPixel", L"0*0"},
              {"getScreenInch", L"0.0"}};
     }},
};

// Calls exported into a sentinel-filled buffer longer than the capacity it
// offers, so a write past the capacity shows; then one unit too short, which
// must get a lone NUL; then for the length alone. Returns the text unquoted.
std::wstring answer(ExportFunction exported, const char* name) {
    SCOPED_TRACE(name);
    constexpr int kCapacity = 2048;
    constexpr wchar_t kSentinel = 0x2A2A;
    std::vector<wchar_t> buffer(kCapacity + 64, kSentinel);
    const int length = exported(buffer.data(), kCapacity);
    EXPECT_GE(length, 2);
    EXPECT_LT(length, kCapacity);
    if (length < 2 || length >= kCapacity) return L"<no text>";
    EXPECT_EQ(buffer[length], L'\0');
    for (std::size_t i = kCapacity; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], kSentinel) << "written past the capacity at unit " << i;
    const std::wstring text(buffer.data(), static_cast<std::size_t>(length));
    EXPECT_EQ(text.find(L'\0'), std::wstring::npos);
    EXPECT_EQ(text.front(), L'"');
    EXPECT_EQ(text.back(), L'"');

    std::vector<wchar_t> shortBuffer(static_cast<std::size_t>(length) + 64, kSentinel);
    EXPECT_EQ(exported(shortBuffer.data(), length), length);
    EXPECT_EQ(shortBuffer[0], L'\0');
    for (std::size_t i = 1; i < shortBuffer.size(); ++i)
        EXPECT_EQ(shortBuffer[i], kSentinel) << "short buffer written at unit " << i;
    EXPECT_EQ(exported(nullptr, 0), length);
    return text.substr(1, text.size() - 2);
}

// The buffers the library hands to Windows are of fixed sizes, whatever
// the machine: 260 units for the country, 512 units for a sub-key name,
// 512 bytes for a value (half of its 512-unit buffer). Checked wherever the
// call was reached.
void expectFixedOffers(const fake::State& s) {
    if (s.localeOfferUnits != 0) EXPECT_EQ(s.localeOfferUnits.load(), 260) << "GetLocaleInfoW's units";
    if (s.nameOfferUnits != 0) {
        EXPECT_EQ(s.nameOfferUnitsLeast.load(), 512u) << "RegEnumKeyExW's smallest offer, in units";
        EXPECT_EQ(s.nameOfferUnits.load(), 512u) << "RegEnumKeyExW's largest offer, in units";
    }
    if (s.valueOfferBytesMost != 0) {
        EXPECT_EQ(s.valueOfferBytesLeast.load(), 512u) << "RegQueryValueExW's smallest offer, in bytes";
        EXPECT_EQ(s.valueOfferBytesMost.load(), 512u) << "RegQueryValueExW's largest offer, in bytes";
    }
}

class FailingCall : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override {
        fake::reset();
        healthyMachine(system);
        GetParam().breakIt(system);
    }
    fake::State& system = fake::state();
};

// Each case runs in a fresh process (ctest), so the kept texts are computed
// here from the broken machine.
TEST_P(FailingCall, EveryExportAnswersWithinItsBufferAndReleasesWhatItOpened) {
    Facts facts;
    for (const auto& [name, exported] : kExportFunctions) facts[name] = answer(exported, name);

    Facts expected = kHealthy;
    GetParam().degrade(expected, system);
    EXPECT_EQ(facts, expected);

    EXPECT_EQ(system.regKeysHeld.load(), 0) << "a registry key was left open";
    EXPECT_EQ(system.screenDcsHeld.load(), 0) << "a screen DC was kept";
    // Entries are opened by the name RegEnumKeyExW wrote into its 512-unit
    // buffer, which must not run on past it: at most 511 units and a NUL.
    for (const fake::RegOpen& open : system.regOpens) {
        if (!open.fromLocalMachine) {
            EXPECT_LE(open.path.size(), 511u) << "entry name read past its buffer";
        }
    }
    expectFixedOffers(system);
}

INSTANTIATE_TEST_SUITE_P(Calls, FailingCall, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.call); });

}  // namespace
}  // namespace sysfacts
