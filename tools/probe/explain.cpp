#include "explain.h"

#include "display/diagonal.h"
#include "software/uninstall_scan.h"
#include "software/watched_report.h"

#include <algorithm>
#include <cstdio>

namespace probe {

namespace {

// ---- the library's rules -------------------------------------------------
// The DLL exports its seven answers and nothing more; the probe counts what
// each of the survey's rules did with the library's own words and tests
// (header-only, on wchar_t, which holds the same UTF-16 units on Windows).

std::wstring wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// Release names by build number, for version 10.0. Windows 10 and 11 from
// Microsoft's "Windows 10 release information" and "Windows 11 release
// information" pages (release health, learn.microsoft.com), where each
// version's OS build begins with these numbers; the servers from "Windows
// Server release information". Every 10.0 workstation build from 22000 on
// is Windows 11.
struct Release {
    std::uint32_t build;
    const char16_t* name;
};
constexpr std::uint32_t kFirstWindows11Build = 22000;
const Release kWorkstationReleases[] = {
    {10240, u"Windows 10 1507"}, {10586, u"Windows 10 1511"}, {14393, u"Windows 10 1607"},
    {15063, u"Windows 10 1703"}, {16299, u"Windows 10 1709"}, {17134, u"Windows 10 1803"},
    {17763, u"Windows 10 1809"}, {18362, u"Windows 10 1903"}, {18363, u"Windows 10 1909"},
    {19041, u"Windows 10 2004"}, {19042, u"Windows 10 20H2"}, {19043, u"Windows 10 21H1"},
    {19044, u"Windows 10 21H2"}, {19045, u"Windows 10 22H2"}, {22000, u"Windows 11 21H2"},
    {22621, u"Windows 11 22H2"}, {22631, u"Windows 11 23H2"}, {26100, u"Windows 11 24H2"},
    {26200, u"Windows 11 25H2"},
};
const Release kServerReleases[] = {
    {14393, u"Windows Server 2016"},         {16299, u"Windows Server, version 1709"},
    {17134, u"Windows Server, version 1803"}, {17763, u"Windows Server 2019"},
    {18362, u"Windows Server, version 1903"}, {18363, u"Windows Server, version 1909"},
    {19041, u"Windows Server, version 2004"}, {19042, u"Windows Server, version 20H2"},
    {20348, u"Windows Server 2022"},         {25398, u"Windows Server, version 23H2"},
    {26100, u"Windows Server 2025"},
};

constexpr std::uint8_t kWorkstation = sysfacts::platform::kVerNtWorkstation;
constexpr std::uint16_t kArchitectureAmd64 = sysfacts::platform::kProcessorArchitectureAmd64;

std::u16string number(long long value) { return widen(std::to_string(value)); }

std::u16string version(std::uint32_t major, std::uint32_t minor, std::uint32_t build) {
    return number(major) + u"." + number(minor) + u"." + number(build);
}

std::u16string architectureName(std::uint16_t architecture) {
    const char* name = "unknown";
    switch (architecture) {
    case 0: name = "x86"; break;
    case 5: name = "ARM"; break;
    case 6: name = "Itanium"; break;
    case 9: name = "AMD64"; break;
    case 12: name = "ARM64"; break;
    }
    return widen(name) + u" (" + number(architecture) + u")";
}

std::u16string productTypeName(std::uint8_t type) {
    switch (type) {
    case 1: return u"workstation";
    case 2: return u"domain controller";
    case 3: return u"server";
    }
    return u"unknown";
}

std::u16string tenths(long long value) { return number(value / 10) + u"." + number(value % 10); }

// ---- building facts --------------------------------------------------------------

FactValue text(const std::u16string& value) {
    FactValue v;
    v.kind = FactValue::Text;
    v.text = value;
    return v;
}
FactValue count(long long value) {
    FactValue v;
    v.kind = FactValue::Number;
    v.number = value;
    return v;
}
FactValue flag(bool value) {
    FactValue v;
    v.kind = FactValue::Flag;
    v.flag = value;
    return v;
}
FactValue absent() { return FactValue{}; }

struct Facts {
    std::vector<Fact>& out;
    std::string section;
    Fact& add(const std::string& key, FactValue value, const std::string& source,
              const std::u16string& note = {}) {
        out.push_back(Fact{section, key, std::move(value), source, note, false});
        return out.back();
    }
};

const Answer* findAnswer(const ProbeFacts& facts, const std::string& name) {
    for (const Answer& answer : facts.answers)
        if (answer.name == name && answer.present) return &answer;
    return nullptr;
}

std::u16string answerValue(const ProbeFacts& facts, const std::string& name) {
    const Answer* answer = findAnswer(facts, name);
    return answer ? withoutQuotes(answer->text) : std::u16string();
}

// What the missing calls say: that they are not here, and that they are
// newer than this system only where the version numbers show it (Wine, for
// one, reports releases whose calls it lacks).
std::u16string missingCallsNote(const ProbeFacts& facts) {
    if (facts.missingCalls.empty()) return u"";
    const OsFacts& os = facts.os;
    std::uint32_t major = os.exMajor, minor = os.exMinor, build = os.exBuild;
    if (os.ntdllNumbers) major = os.ntMajor, minor = os.ntMinor, build = os.ntBuild & 0xFFFF;
    const bool known = os.ntdllNumbers || os.versionExOk;
    std::u16string newer;
    std::size_t newerCount = 0;
    for (const MissingCall& call : facts.missingCalls) {
        const bool isNewer = call.major != major   ? call.major > major
                             : call.minor != minor ? call.minor > minor
                                                   : call.build > build;
        if (known && isNewer) newer += (newerCount++ == 0 ? u"" : u", ") + widen(call.name);
    }
    const std::u16string system = u"this system's version " + version(major, minor, build);
    std::u16string note = u"not found here";
    if (known && newerCount == facts.missingCalls.size())
        note += u"; each came with a release newer than " + system;
    else if (known && newerCount == 0)
        note += u", though " + system + u" is as new as the releases named";
    else if (known)
        note += u"; of them, " + newer + u" came with a release newer than " + system;
    return note + u"; the facts they give are left out, nothing else";
}

void explainProbe(const ProbeFacts& facts, std::vector<Fact>& out) {
    Facts f{out, "probe"};
    f.add("build", text(facts.probeIs64Bit ? u"64-bit" : u"32-bit"), "the probe's image",
          u"the probe loads the sysfacts.dll of its own kind from its own directory");
    std::u16string missing;
    for (const MissingCall& call : facts.missingCalls)
        missing += (missing.empty() ? u"" : u", ") + widen(call.name) + u" (" + widen(call.since) + u")";
    f.add("missingCalls", missing.empty() ? text(u"none") : text(missing), "GetProcAddress",
          missingCallsNote(facts));
}

void explainOs(const ProbeFacts& facts, std::vector<Fact>& out) {
    const OsFacts& os = facts.os;
    Facts f{out, "os"};
    f.add("versionEx", text(version(os.exMajor, os.exMinor, os.exBuild)), "GetVersionExW",
          os.versionExOk ? u"" : u"the call failed; the library starts from zeros");
    std::uint32_t major = os.exMajor, minor = os.exMinor, build = os.exBuild;
    if (os.ntdllNumbers) {
        major = os.ntMajor;
        minor = os.ntMinor;
        build = os.ntBuild & 0xFFFF;
        char raw[16];
        std::snprintf(raw, sizeof raw, "0x%08lX", static_cast<unsigned long>(os.ntBuild));
        f.add("ntdllVersion", text(version(major, minor, build)), "RtlGetNtVersionNumbers (ntdll)",
              (os.ntBuild >> 16) != 0
                  ? u"the build comes as " + widen(raw) + u"; its upper 16 bits are flags and dropped"
                  : u"");
    } else {
        f.add("ntdllVersion", absent(), "RtlGetNtVersionNumbers (ntdll)",
              u"ntdll has no RtlGetNtVersionNumbers here: the GetVersionExW numbers stand");
    }
    std::u16string why;
    if (os.ntdllNumbers && (major != os.exMajor || minor != os.exMinor || build != os.exBuild))
        why = u"GetVersionExW tells a program without a manifest for newer Windows an older version (" +
              version(os.exMajor, os.exMinor, os.exBuild) + u"); the library takes ntdll's numbers, the system's own";
    f.add("versionUsed", text(version(major, minor, build)), "osDetail's version text", why);
    f.add("productType", count(os.productType), "GetVersionExW wProductType",
          productTypeName(os.productType) +
              (os.productType == kWorkstation ? u": the workstation rows apply" : u": the server rows apply"));
    f.add("architecture", text(architectureName(os.architecture)), "GetSystemInfo wProcessorArchitecture",
          os.wow64 ? u"this process runs under WOW64, so it is told x86" : u"");
    f.add("nativeArchitecture", text(architectureName(os.nativeArchitecture)), "GetNativeSystemInfo");
    f.add("wow64", flag(os.wow64), "IsWow64Process");

    const ProductRow row = productRow(major, minor, os.productType, os.architecture, os.serverR2);
    f.add("productRow", row.name.empty() ? absent() : text(row.name), "the library's product table",
          u"row: " + widen(row.row) +
              (row.name.empty() ? u"; no name, so osDetail holds only the version" : u""));

    const std::u16string marketing = marketingName(major, minor, build, os.productType);
    std::u16string note;
    if (major == 10 && minor == 0) {
        if (os.productType != kWorkstation)
            note = u"every server on version 10.0 reads \"Microsoft Windows Server 2016\" in osDetail";
        else if (build >= kFirstWindows11Build)
            note = u"Windows 11 reports version 10.0 (builds 22000 and later), so osDetail reads "
                   u"\"Microsoft Windows 10\"";
    }
    if (marketing.empty()) note = u"named for version 10.0 only, where the product name does not tell the release";
    f.add("marketingName", marketing.empty() ? absent() : text(marketing), "build number, release table", note);

    const std::string key = "RegQueryValueExW HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion ";
    const std::u16string notThere = os.currentVersionOpened
                                        ? u"no such value (it came with Windows 10 20H2)"
                                        : u"the CurrentVersion key could not be opened for reading";
    f.add("displayVersion", os.haveDisplayVersion ? text(os.displayVersion) : absent(), key + "DisplayVersion",
          os.haveDisplayVersion ? u"" : notThere);
    f.add("ubr", os.haveUbr ? count(os.ubr) : absent(), key + "UBR",
          os.haveUbr ? u"the full build is " + number(build) + u"." + number(os.ubr)
                     : (os.currentVersionOpened ? u"no such value (Windows 10 and later have it)" : notThere));
}

void explainScreen(const ProbeFacts& facts, std::vector<Fact>& out) {
    const ScreenFacts& s = facts.screen;
    Facts f{out, "screen"};
    const std::u16string seen = number(s.seenWidth) + u"*" + number(s.seenHeight);
    const std::u16string pixel = answerValue(facts, "getScreenPixel");
    f.add("getScreenPixel", text(pixel), "GetSystemMetrics(SM_CXSCREEN, SM_CYSCREEN) in the DLL",
          pixel == seen ? u"" : u"the probe itself now sees " + seen + u": the screen changed between the calls");

    const char16_t* awareness = u"unknown";
    switch (s.awareness) {
    case DpiAwareness::Unknown: break;
    case DpiAwareness::Unaware: awareness = u"unaware"; break;
    case DpiAwareness::System: awareness = u"system aware"; break;
    case DpiAwareness::PerMonitor: awareness = u"per-monitor aware"; break;
    case DpiAwareness::PerMonitorV2: awareness = u"per-monitor aware (v2)"; break;
    }
    f.add("dpiAwareness", text(awareness), s.awarenessCall.empty() ? "none of the DPI calls" : s.awarenessCall,
          s.awareness == DpiAwareness::Unaware || s.awareness == DpiAwareness::Unknown
              ? u"the probe declares no DPI awareness, like a host without a DPI manifest, so it sees what "
                u"such a host sees"
              : u"the probe declares no DPI awareness, yet the system counts it as aware: a host that is not "
                u"DPI aware may see fewer pixels than the probe does");
    f.add("systemDpi", s.haveSystemDpi ? count(s.systemDpi) : absent(), "GetDpiForSystem",
          s.haveSystemDpi ? u"" : u"the call is missing (it came with Windows 10 1607)");
    f.add("logPixels", count(s.logPixels), "GetDeviceCaps(LOGPIXELSX) of the screen",
          u"a process that is not DPI aware is told 96 whatever the scale");

    long long scale = 0;
    if (s.haveMode) {
        f.add("displayMode",
              text(number(s.modeWidth) + u"*" + number(s.modeHeight) + u" at " + number(s.modeFrequency) + u" Hz"),
              "EnumDisplaySettingsW(ENUM_CURRENT_SETTINGS)");
        if (s.seenWidth > 0) scale = (static_cast<long long>(s.modeWidth) * 200 / s.seenWidth + 1) / 2;
    } else {
        f.add("displayMode", absent(), "EnumDisplaySettingsW(ENUM_CURRENT_SETTINGS)", u"the call failed");
    }
    std::u16string scaleNote;
    if (scale != 0 && scale != 100)
        scaleNote = u"Windows scales this process's desktop: the display runs at " + number(s.modeWidth) + u"*" +
                    number(s.modeHeight) + u", a host that is not DPI aware sees " + seen +
                    u", and getScreenPixel reports what the host sees";
    else if (s.haveSystemDpi && s.systemDpi != 96 && s.systemDpi != 0)
        scaleNote = u"the system is set to " + number((s.systemDpi * 100 + 48) / 96) + u"%; this process sees the full mode";
    f.add("effectiveScale", scale != 0 ? count(scale) : absent(), "display mode width / SM_CXSCREEN, in per cent",
          scaleNote);

    f.add("sizeMm", text(number(s.widthMm) + u"*" + number(s.heightMm)), "GetDeviceCaps(HORZSIZE, VERTSIZE)");
    const std::u16string diagonal = tenths(diagonalTenths(s.widthMm, s.heightMm));
    const std::u16string inch = answerValue(facts, "getScreenInch");
    f.add("diagonalInch", text(diagonal), "getScreenInch's arithmetic over HORZSIZE, VERTSIZE",
          inch == diagonal ? u"" : u"getScreenInch answered " + inch + u": the display changed between the calls");
    const std::u16string reason = placeholderReason(s.widthMm, s.heightMm);
    Fact& placeholder = f.add("placeholderSize", flag(!reason.empty()), "HORZSIZE, VERTSIZE", reason);
    placeholder.warning = !reason.empty();
}

void explainSoftware(const ProbeFacts& facts, std::vector<Fact>& out) {
    const SoftwareFacts& sw = facts.software;
    Facts f{out, "software"};
    f.add("wow64", flag(sw.wow64), "IsWow64Process",
          sw.wow64 ? u"the second view is the 64-bit one, reached with KEY_WOW64_64KEY"
                   : u"the second view is the Wow6432Node key");
    std::vector<std::u16string> collected;
    int reported = 0;
    const char* const names[] = {"firstView", "secondView"};
    for (int i = 0; i < 2; ++i) {
        const UninstallView& view = sw.views[i];
        const std::string name = names[i];
        f.add(name, text(u"HKLM\\" + widen(view.path)), "RegOpenKeyExW, " + view.access,
              view.opened ? u"" : u"the key could not be opened: nothing read from this view");
        const SurveyCounts c = countView(view.entries, collected);
        reported += c.reported;
        f.add(name + "Entries", count(c.held), "RegQueryInfoKeyW, RegEnumKeyExW");
        f.add(name + "NotOpened", count(c.notOpened), "RegOpenKeyExW of the entry, KEY_READ");
        f.add(name + "Parent", count(c.parent), "RegQueryValueExW ParentKeyName",
              u"updates and parts of another entry");
        f.add(name + "NoName", count(c.noName), "RegQueryValueExW DisplayName");
        f.add(name + "Microsoft", count(c.microsoft), "DisplayName holds \"Microsoft\"");
        f.add(name + "Duplicate", count(c.duplicate), "DisplayName collected before");
        f.add(name + "NoWatchedWord", count(c.noWatchedWord), "DisplayName against the watched words",
              u"neither the maker word nor a watched product");
        f.add(name + "Reported", count(c.reported), "DisplayName against the watched words");
    }
    const std::u16string report = answerValue(facts, "getInstallSoft");
    long long items = 0;
    for (std::size_t at = report.find(u", "); at != std::u16string::npos; at = report.find(u", ", at + 2)) ++items;
    // A reported name may itself hold ", ": count what this read would report.
    f.add("reported", count(reported), "both views",
          items >= reported ? u""
                            : u"getInstallSoft holds fewer names: the DLL keeps its first answer for the process, "
                              u"so programs installed since are missing until it is loaded again");

    int userWatched = 0;
    std::vector<std::u16string> userCollected;
    const SurveyCounts user = countView(sw.userEntries, userCollected);
    userWatched = user.reported;
    f.add("userEntries", sw.userOpened ? count(user.held) : count(0),
          "RegQueryInfoKeyW HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
          u"installs for one user only; the survey reads HKEY_LOCAL_MACHINE by design and never these "
          u"(nor Store apps, which have no uninstall key)");
    f.add("userWatched", count(userWatched), "HKCU DisplayName against the watched words",
          userWatched > 0 ? u"installed for this user only, so getInstallSoft does not list them" : u"");
}

void explainRegion(const ProbeFacts& facts, std::vector<Fact>& out) {
    const RegionFacts& r = facts.region;
    Facts f{out, "region"};
    f.add("standardName", text(r.standardName), "GetTimeZoneInformation StandardName",
          u"in the system's display language; osTimezone shows it as it comes");
    f.add("daylightName", text(r.daylightName), "GetTimeZoneInformation DaylightName");
    f.add("zoneKey", r.haveKeyName ? text(r.keyName) : absent(), "GetDynamicTimeZoneInformation TimeZoneKeyName",
          r.haveKeyName ? u"the zone's registry name, the same in every language" : u"the call failed");
    f.add("standardOffset", text(gmtOffset(-r.bias)), "GetTimeZoneInformation Bias",
          u"osTimezone shows this offset and StandardName all year");
    const char16_t* state = u"failed";
    const char* sum = "Bias";
    int current = -r.bias;
    switch (r.zoneId) {
    case 0: state = u"no daylight saving time"; break;
    case 1: state = u"standard time"; sum = "Bias + StandardBias"; current = -(r.bias + r.standardBias); break;
    case 2: state = u"daylight saving time"; sum = "Bias + DaylightBias"; current = -(r.bias + r.daylightBias); break;
    }
    f.add("zoneState", text(state), "GetTimeZoneInformation result");
    f.add("currentOffset", text(gmtOffset(current)), std::string("GetTimeZoneInformation ") + sum,
          r.zoneId == 2 ? u"daylight saving time is in force: the clock is at this offset, while osTimezone "
                          u"keeps the standard one by design"
                        : u"");
    f.add("localeName", text(r.localeName), "GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNAME)");
    f.add("userLcid", count(r.userLcid), "GetUserDefaultLCID");
    f.add("country", text(r.englishCountry), "GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY)",
          u"osCountry: the English name of the country of the user's format locale, not of the Location setting");
    f.add("uiLanguage", count(r.uiLanguage), "GetSystemDefaultUILanguage",
          u"osLanguage: the system's display language id in decimal");
    f.add("uiLanguageName", text(r.uiLanguageName), "LCIDToLocaleName");
    f.add("userUiLanguage", count(r.userUiLanguage), "GetUserDefaultUILanguage",
          r.userUiLanguage != r.uiLanguage
              ? u"this user's display language differs from the system's; osLanguage reports the system's"
              : u"");
}

void appendJsonValue(std::u16string& out, const FactValue& value) {
    switch (value.kind) {
    case FactValue::Text: out += jsonString(value.text); break;
    case FactValue::Number: out += number(value.number); break;
    case FactValue::Flag: out += value.flag ? u"true" : u"false"; break;
    case FactValue::Absent: out += u"null"; break;
    }
}

std::u16string shownValue(const FactValue& value) {
    switch (value.kind) {
    case FactValue::Text: return value.text.empty() ? u"(empty)" : visible(value.text);
    case FactValue::Number: return number(value.number);
    case FactValue::Flag: return value.flag ? u"yes" : u"no";
    case FactValue::Absent: break;
    }
    return u"(absent)";
}

}  // namespace

// A copy of the library's product-name table, to name the row it chose; the
// DLL does not export it, so this must change with the library's table.
ProductRow productRow(std::uint32_t major, std::uint32_t minor, std::uint8_t productType,
                      std::uint16_t architecture, int serverR2) {
    const bool workstation = productType == kWorkstation;
    const std::string kind = workstation ? ", workstation" : ", server";
    const std::string numbers = std::to_string(major) + "." + std::to_string(minor);
    if (major == 5) {
        if (minor == 0) return {u"Microsoft Windows 2000", "5.0"};
        if (minor == 1) return {u"Microsoft Windows XP", "5.1"};
        if (minor == 2) {
            if (workstation && architecture == kArchitectureAmd64)
                return {u"Microsoft Windows XP Professional x64 Edition", "5.2, workstation, AMD64"};
            if (serverR2 == 0) return {u"Microsoft Windows Server 2003", "5.2, not an AMD64 workstation, SM_SERVERR2 0"};
            return {u"Microsoft Windows Server 2003 R2", "5.2, not an AMD64 workstation, SM_SERVERR2 set"};
        }
        return {u"", numbers + ": none (5.3 and above)"};
    }
    if (major == 6) {
        static const char16_t* const names[4][2] = {
            {u"Microsoft Windows Vista", u"Microsoft Windows Server 2008"},
            {u"Microsoft Windows 7", u"Microsoft Windows Server 2008 R2"},
            {u"Microsoft Windows 8", u"Microsoft Windows Server 2012"},
            {u"Microsoft Windows 8.1", u"Microsoft Windows Server 2012 R2"},
        };
        if (minor < 4) return {names[minor][workstation ? 0 : 1], numbers + kind};
        return {u"", numbers + ": none (6.4 and above)"};
    }
    if (major == 0) return {u"", numbers + ": none (major 0)"};
    if (minor == 0)
        return {workstation ? u"Microsoft Windows 10" : u"Microsoft Windows Server 2016",
                numbers + ": major not 0, 5 or 6, minor 0" + kind};
    return {u"", numbers + ": none (major not 0, 5 or 6, minor not 0)"};
}

std::u16string marketingName(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                             std::uint8_t productType) {
    if (major != 10 || minor != 0) return {};
    const bool workstation = productType == kWorkstation;
    const Release* begin = workstation ? std::begin(kWorkstationReleases) : std::begin(kServerReleases);
    const Release* end = workstation ? std::end(kWorkstationReleases) : std::end(kServerReleases);
    for (const Release* r = begin; r != end; ++r)
        if (r->build == build) return r->name;
    if (!workstation) return u"Windows Server";
    return build >= kFirstWindows11Build ? u"Windows 11" : u"Windows 10";
}

long long diagonalTenths(int widthMm, int heightMm) {
    return sysfacts::diagonalTenthsOfInch(widthMm, heightMm);
}

std::u16string placeholderReason(int widthMm, int heightMm) {
    const std::u16string size = number(widthMm) + u" by " + number(heightMm) + u" mm";
    if (widthMm == 0 && heightMm == 0)
        return u"the display reports no physical size (0 by 0 mm), so getScreenInch gives 0.0";
    if (widthMm <= 0 || heightMm <= 0)
        return size + u" has no area: the display's size is not real, nor is getScreenInch";
    if (widthMm % 10 == 0 && heightMm % 10 == 0 && widthMm * 9 == heightMm * 16)
        return size + u" is exactly 16:9 in whole centimetres, a placeholder a virtual or remote display "
                      u"reports, not a measurement: getScreenInch is no real size";
    return {};
}

std::u16string gmtOffset(int minutesEastOfUtc) {
    const int magnitude = minutesEastOfUtc < 0 ? -minutesEastOfUtc : minutesEastOfUtc;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d:%02d", magnitude / 60 % 100, magnitude % 60);
    return (minutesEastOfUtc > 0 ? u"GMT+" : u"GMT-") + widen(digits);
}

bool isWatched(const std::u16string& displayName) {
    std::wstring low = wide(displayName);
    for (wchar_t& unit : low) unit = sysfacts::lowerAscii(unit);
    return sysfacts::isWatchedName(low);
}

SurveyCounts countView(const std::vector<UninstallEntry>& entries, std::vector<std::u16string>& collected) {
    SurveyCounts c;
    c.held = static_cast<int>(entries.size());
    for (const UninstallEntry& entry : entries) {
        if (!entry.opened) {
            ++c.notOpened;
        } else if (!entry.parentKeyName.empty()) {
            ++c.parent;
        } else if (entry.displayName.empty()) {
            ++c.noName;
        } else if (sysfacts::contains(wide(entry.displayName), sysfacts::excludedWord)) {
            ++c.microsoft;
        } else if (std::find(collected.begin(), collected.end(), entry.displayName) != collected.end()) {
            ++c.duplicate;
        } else {
            collected.push_back(entry.displayName);
            if (isWatched(entry.displayName))
                ++c.reported;
            else
                ++c.noWatchedWord;
        }
    }
    return c;
}

std::vector<Fact> explainFacts(const ProbeFacts& facts) {
    std::vector<Fact> out;
    explainProbe(facts, out);
    explainOs(facts, out);
    explainScreen(facts, out);
    explainSoftware(facts, out);
    explainRegion(facts, out);
    return out;
}

std::u16string explainText(const std::vector<Fact>& facts) {
    std::u16string out;
    std::string section;
    std::size_t width = 0;
    for (const Fact& fact : facts) width = std::max(width, fact.key.size());
    for (const Fact& fact : facts) {
        if (fact.section != section) {
            section = fact.section;
            out += (out.empty() ? u"" : u"\n") + widen(section) + u"\n";
        }
        out += u"  " + widen(fact.key);
        out.append(width - fact.key.size() + 2, u' ');
        out += shownValue(fact.value) + u"  [" + widen(fact.source) + u"]\n";
        if (!fact.note.empty()) {
            out.append(width + 4, u' ');
            out += (fact.warning ? u"warning: " : u"") + visible(fact.note) + u"\n";
        }
    }
    return out;
}

std::u16string explainJson(const std::vector<Answer>& answers, const std::vector<Fact>& facts) {
    std::u16string out = u"{" + answersJsonMembers(answers) + u", \"explain\": {";
    std::string section;
    bool firstInSection = true;
    for (const Fact& fact : facts) {
        if (fact.section != section) {
            if (!section.empty()) out += u"}, ";
            section = fact.section;
            out += jsonString(widen(section)) + u": {";
            firstInSection = true;
        }
        if (!firstInSection) out += u", ";
        firstInSection = false;
        out += jsonString(widen(fact.key)) + u": {\"value\": ";
        appendJsonValue(out, fact.value);
        out += u", \"source\": " + jsonString(widen(fact.source));
        if (!fact.note.empty()) out += u", \"note\": " + jsonString(fact.note);
        if (fact.warning) out += u", \"warning\": true";
        out += u"}";
    }
    if (!section.empty()) out += u"}";
    out += u"}}";
    return out;
}

}  // namespace probe
