// --explain: why each answer is what it is. The probe records the raw facts
// behind the answers (facts_windows.cpp) in the plain records below; the
// functions here turn them into lines that each name a fact, its value and
// the Windows call it comes from. No Windows here, so the host build tests it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format.h"

namespace probe {

// ---- recorded facts ---------------------------------------------------------

struct OsFacts {
    bool versionExOk = false;  // GetVersionExW with OSVERSIONINFOEXW
    std::uint32_t exMajor = 0, exMinor = 0, exBuild = 0;
    std::uint8_t productType = 0;
    bool ntdllNumbers = false;  // RtlGetNtVersionNumbers was found
    std::uint32_t ntMajor = 0, ntMinor = 0, ntBuild = 0;  // build as returned, upper bits included
    std::uint16_t architecture = 0;        // GetSystemInfo: as this process sees it
    std::uint16_t nativeArchitecture = 0;  // GetNativeSystemInfo
    bool wow64 = false;                    // IsWow64Process
    int serverR2 = 0;                      // GetSystemMetrics(SM_SERVERR2)
    bool currentVersionOpened = false;     // HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion
    bool haveDisplayVersion = false;
    std::u16string displayVersion;
    bool haveUbr = false;
    std::uint32_t ubr = 0;
};

enum class DpiAwareness { Unknown, Unaware, System, PerMonitor, PerMonitorV2 };

struct ScreenFacts {
    int seenWidth = 0, seenHeight = 0;  // GetSystemMetrics(SM_CXSCREEN, SM_CYSCREEN) in the probe
    bool haveMode = false;              // EnumDisplaySettingsW(ENUM_CURRENT_SETTINGS)
    std::uint32_t modeWidth = 0, modeHeight = 0, modeFrequency = 0;
    DpiAwareness awareness = DpiAwareness::Unknown;
    std::string awarenessCall;  // the call that told the awareness
    bool haveSystemDpi = false;  // GetDpiForSystem
    std::uint32_t systemDpi = 0;
    int logPixels = 0;           // GetDeviceCaps(LOGPIXELSX) of the screen
    int widthMm = 0, heightMm = 0;  // GetDeviceCaps(HORZSIZE, VERTSIZE)
};

struct UninstallEntry {
    bool opened = true;            // RegOpenKeyExW of the entry succeeded
    std::u16string parentKeyName;  // up to the first NUL, as the survey reads it
    std::u16string displayName;
};

struct UninstallView {
    std::string path;    // under HKEY_LOCAL_MACHINE
    std::string access;  // the access mask, written out
    bool opened = false;
    std::vector<UninstallEntry> entries;
};

struct SoftwareFacts {
    bool wow64 = false;
    UninstallView views[2];
    bool userOpened = false;  // HKEY_CURRENT_USER's uninstall key
    std::vector<UninstallEntry> userEntries;
};

struct RegionFacts {
    std::uint32_t zoneId = 0;  // GetTimeZoneInformation's result
    std::int32_t bias = 0, standardBias = 0, daylightBias = 0;
    std::u16string standardName, daylightName;
    bool haveKeyName = false;  // GetDynamicTimeZoneInformation
    std::u16string keyName;
    std::uint32_t userLcid = 0;  // GetUserDefaultLCID
    std::u16string localeName;   // GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNAME)
    std::u16string englishCountry;  // GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY)
    std::uint16_t uiLanguage = 0;   // GetSystemDefaultUILanguage
    std::u16string uiLanguageName;  // LCIDToLocaleName of it
    std::uint16_t userUiLanguage = 0;  // GetUserDefaultUILanguage
};

// A call the probe looks up at run time and did not find, with the release
// that brought it: GetDpiForSystem, "Windows 10 1607", 10.0.14393.
struct MissingCall {
    std::string name;
    std::string since;
    std::uint32_t major = 0, minor = 0, build = 0;
};

struct ProbeFacts {
    std::vector<Answer> answers;  // the seven exports' texts
    bool probeIs64Bit = false;
    OsFacts os;
    ScreenFacts screen;
    SoftwareFacts software;
    RegionFacts region;
    // Calls looked up at run time that this system lacks.
    std::vector<MissingCall> missingCalls;
};

// ---- explanations -------------------------------------------------------------

struct FactValue {
    enum Kind { Text, Number, Flag, Absent } kind = Absent;
    std::u16string text;
    long long number = 0;
    bool flag = false;
};

struct Fact {
    std::string section;  // "os", "screen", "software", "region"
    std::string key;      // camelCase, unique in its section
    FactValue value;
    std::string source;   // the call (or the rule) the value comes from
    std::u16string note;  // why, when there is something to say
    bool warning = false;
};

std::vector<Fact> explainFacts(const ProbeFacts& facts);

// The facts as text: a heading per section, one line per fact with its
// source call, the notes beneath.
std::u16string explainText(const std::vector<Fact>& facts);

// One JSON object: the seven answers as --json gives them, and "explain"
// holding a member per section, each fact {"value", "source", "note"?, "warning"?}.
std::u16string explainJson(const std::vector<Answer>& answers, const std::vector<Fact>& facts);

// ---- the rules behind the explanations, tested on their own ---------------------

// The library's product-name row for these numbers: the name (empty when
// the table has no row) and the row's condition written out.
struct ProductRow {
    std::u16string name;
    std::string row;
};
ProductRow productRow(std::uint32_t major, std::uint32_t minor, std::uint8_t productType,
                      std::uint16_t architecture, int serverR2);

// The name a person would use for a 10.0 build: "Windows 11 23H2",
// "Windows Server 2022"; empty for other versions. A build that no table
// row names gives the product alone ("Windows 11").
std::u16string marketingName(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                             std::uint8_t productType);

// getScreenInch's arithmetic: tenths of an inch, rounded half up.
long long diagonalTenths(int widthMm, int heightMm);
// The reason the size looks made up, or empty.
std::u16string placeholderReason(int widthMm, int heightMm);

// "GMT+05:30": the library's own offset text, as osTimezone writes it.
std::u16string gmtOffset(long long minutesEastOfUtc);

struct SurveyCounts {
    int held = 0;           // sub-keys of the view's uninstall key
    int notOpened = 0;      // the entry's key could not be opened
    int parent = 0;         // a non-empty ParentKeyName
    int noName = 0;         // no DisplayName
    int microsoft = 0;      // "Microsoft" in the name
    int duplicate = 0;      // a name already collected
    int noWatchedWord = 0;  // collected, but neither the maker word nor a watched product
    int reported = 0;       // in getInstallSoft's report
};
// Counts one view's entries, in the survey's order of tests; `collected`
// holds the names collected so far (by earlier views) and gains this view's.
SurveyCounts countView(const std::vector<UninstallEntry>& entries, std::vector<std::u16string>& collected);
// Whether a name that was collected is reported (maker word or watched product).
bool isWatched(const std::u16string& displayName);

}  // namespace probe
