// --explain, os: the version numbers, the product row the library chose
// and the release behind a 10.0 build.
#include "explain_sections.h"

#include "osinfo/product_table.h"

#include <cstdio>

namespace probe {

using namespace sections;

namespace {

// Release names by build number, for version 10.0. Windows 10 and 11 from
// Microsoft's "Windows 10 release information" and "Windows 11 release
// information" pages (release health, learn.microsoft.com), where each
// version's OS build begins with these numbers; the servers from "Windows
// Server release information". Every 10.0 workstation build from 22000 on
// is Windows 11.
struct Release {
    // marketingName compares the build for equality, so a row stands for one build number and not
    // for the start of a range.
    std::uint32_t build;
    const char16_t* name;
};
// Workstation builds without a row of their own fall back on this bound in marketingName, and
// explainOs uses it to say why osDetail still reads Windows 10. Server builds are not tested
// against it.
constexpr std::uint32_t kFirstWindows11Build = 22000;
// The search compares row by row for equality, so the order of the rows does not matter. A release
// without a row still gets the plain "Windows 10" or "Windows 11" from marketingName.
const Release kWorkstationReleases[] = {
    {10240, u"Windows 10 1507"}, {10586, u"Windows 10 1511"}, {14393, u"Windows 10 1607"},
    {15063, u"Windows 10 1703"}, {16299, u"Windows 10 1709"}, {17134, u"Windows 10 1803"},
    {17763, u"Windows 10 1809"}, {18362, u"Windows 10 1903"}, {18363, u"Windows 10 1909"},
    {19041, u"Windows 10 2004"}, {19042, u"Windows 10 20H2"}, {19043, u"Windows 10 21H1"},
    {19044, u"Windows 10 21H2"}, {19045, u"Windows 10 22H2"}, {22000, u"Windows 11 21H2"},
    {22621, u"Windows 11 22H2"}, {22631, u"Windows 11 23H2"}, {26100, u"Windows 11 24H2"},
    {26200, u"Windows 11 25H2"},
};
// Kept apart from the workstation rows because the two kinds share build numbers: 26100 is Windows
// 11 24H2 on a workstation and Windows Server 2025 on a server.
const Release kServerReleases[] = {
    {14393, u"Windows Server 2016"},         {16299, u"Windows Server, version 1709"},
    {17134, u"Windows Server, version 1803"}, {17763, u"Windows Server 2019"},
    {18362, u"Windows Server, version 1903"}, {18363, u"Windows Server, version 1909"},
    {19041, u"Windows Server, version 2004"}, {19042, u"Windows Server, version 20H2"},
    {20348, u"Windows Server 2022"},         {25398, u"Windows Server, version 23H2"},
    {26100, u"Windows Server 2025"},
};

// The tests below compare with this one value, so every other product type, domain controllers and
// unrecognised numbers included, is treated as a server.
constexpr std::uint8_t kWorkstation = sysfacts::platform::kVerNtWorkstation;

// The number follows the name, so 9 reads "AMD64 (9)" and a value without a case, say 13, still
// shows as "unknown (13)".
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

// The caller appends which rows apply, so type 2 ends up as "domain controller: the server rows
// apply".
std::u16string productTypeName(std::uint8_t type) {
    switch (type) {
    case 1: return u"workstation";
    case 2: return u"domain controller";
    case 3: return u"server";
    }
    return u"unknown";
}

}  // namespace

namespace sections {

// Works from the facts gatherOs collected. It settles first on one version, then feeds that same
// version to productRow and marketingName, so the row and the release name are explained for the
// numbers shown as versionUsed.
void explainOs(const ProbeFacts& facts, std::vector<Fact>& out) {
    const OsFacts& os = facts.os;
    Facts f{out, "os"};
    f.add("versionEx", text(version(os.exMajor, os.exMinor, os.exBuild)), "GetVersionExW",
          os.versionExOk ? u"" : u"the call failed; the library starts from zeros");
    // These three are the version the rest of the method works with. They start as GetVersionExW's
    // answer and are replaced as a set when ntdll gave its numbers, so the two sources are not
    // mixed.
    std::uint32_t major = os.exMajor, minor = os.exMinor, build = os.exBuild;
    if (os.ntdllNumbers) {
        major = os.ntMajor;
        minor = os.ntMinor;
        // The low 16 bits hold the build: 0xF000585D becomes 0x585D, which is 22621. Without the
        // mask no row of the release tables could match.
        build = os.ntBuild & 0xFFFF;
        // "0x", eight hex digits and the NUL take 11 of the 16 characters, since unsigned long has
        // 32 bits on Windows.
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
    // The masked build is compared, so flag bits alone do not count as a difference. With 6.2.9200
    // from GetVersionExW and 10.0.22631 from ntdll the note appears; when both agree it stays
    // empty.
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

    // The build is not passed, so the row cannot tell Windows 11 from Windows 10. The architecture
    // is the one this process is told, not nativeArchitecture, which is shown above for
    // comparison.
    const ProductRow row = productRow(major, minor, os.productType, os.architecture, os.serverR2);
    f.add("productRow", row.name.empty() ? absent() : text(row.name), "the library's product table",
          u"row: " + widen(row.row) +
              (row.name.empty() ? u"; no name, so osDetail holds only the version" : u""));

    // Unlike the product row, this name depends on the build. The notes below cover the cases
    // where it can differ from what osDetail says.
    const std::u16string marketing = marketingName(major, minor, build, os.productType);
    std::u16string note;
    if (major == 10 && minor == 0) {
        if (os.productType != kWorkstation)
            note = u"every server on version 10.0 reads \"Microsoft Windows Server 2016\" in osDetail";
        else if (build >= kFirstWindows11Build)
            note = u"Windows 11 reports version 10.0 (builds 22000 and later), so osDetail reads "
                   u"\"Microsoft Windows 10\"";
    }
    // An empty name means the version is not 10.0, since marketingName has a fallback for every
    // 10.0 build. The block above then set no note, so nothing is overwritten here.
    if (marketing.empty()) note = u"named for version 10.0 only, where the product name does not tell the release";
    f.add("marketingName", marketing.empty() ? absent() : text(marketing), "build number, release table", note);

    // Ends in a space so that the value's name can be appended directly to form the source text.
    const std::string key = "RegQueryValueExW HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion ";
    // Tells a missing value from a key that did not open, since both leave haveDisplayVersion
    // false.
    const std::u16string notThere = os.currentVersionOpened
                                        ? u"no such value (it came with Windows 10 20H2)"
                                        : u"the CurrentVersion key could not be opened for reading";
    f.add("displayVersion", os.haveDisplayVersion ? text(os.displayVersion) : absent(), key + "DisplayVersion",
          os.haveDisplayVersion ? u"" : notThere);
    // Joins the build chosen above with the UBR value: build 22631 and UBR 100 read "22631.100".
    // Without a UBR the note again separates an unopened key from a missing value.
    f.add("ubr", os.haveUbr ? count(os.ubr) : absent(), key + "UBR",
          os.haveUbr ? u"the full build is " + number(build) + u"." + number(os.ubr)
                     : (os.currentVersionOpened ? u"no such value (Windows 10 and later have it)" : notThere));
}

}  // namespace sections

// The library's own table names the row; the probe adds its condition,
// written out.
ProductRow productRow(std::uint32_t major, std::uint32_t minor, std::uint8_t productType,
                      std::uint16_t architecture, int serverR2) {
    using sysfacts::ProductRow;
    // The library asks for the architecture and the R2 metric through callables. These return the
    // values passed in, so the row is worked out from the gathered facts and not from a fresh
    // query.
    const ProductRow row = sysfacts::productRowFor(
        major, minor, productType, [&] { return architecture; }, [&] { return serverR2; });
    const std::string kind = productType == kWorkstation ? ", workstation" : ", server";
    const std::string numbers = std::to_string(major) + "." + std::to_string(minor);
    std::string condition;
    // Each case spells out the condition for a row the library has already chosen; nothing is
    // decided here. For 6.1 on a server the text is "6.1, server". A new row in the library needs
    // a case here, or its condition stays empty.
    switch (row) {
    case ProductRow::Windows2000:
    case ProductRow::WindowsXp: condition = numbers; break;
    case ProductRow::WindowsXpX64: condition = "5.2, workstation, AMD64"; break;
    case ProductRow::Server2003: condition = "5.2, not an AMD64 workstation, SM_SERVERR2 0"; break;
    case ProductRow::Server2003R2: condition = "5.2, not an AMD64 workstation, SM_SERVERR2 set"; break;
    case ProductRow::NoName5: condition = numbers + ": none (5.3 and above)"; break;
    case ProductRow::Vista:
    case ProductRow::Server2008:
    case ProductRow::Windows7:
    case ProductRow::Server2008R2:
    case ProductRow::Windows8:
    case ProductRow::Server2012:
    case ProductRow::Windows81:
    case ProductRow::Server2012R2: condition = numbers + kind; break;
    case ProductRow::NoName6: condition = numbers + ": none (6.4 and above)"; break;
    case ProductRow::NoNameMajor0: condition = numbers + ": none (major 0)"; break;
    case ProductRow::Windows10:
    case ProductRow::Server2016: condition = numbers + ": major not 0, 5 or 6, minor 0" + kind; break;
    case ProductRow::NoNameOther: condition = numbers + ": none (major not 0, 5 or 6, minor not 0)"; break;
    }
    // A row without a name gives a null pointer, which must not reach asUtf16, because a string
    // view cannot be built from null. The empty string returned instead makes explainOs show the
    // name as absent.
    const wchar_t* name = sysfacts::productName(row);
    return {name != nullptr ? asUtf16(name) : std::u16string(), condition};
}

std::u16string marketingName(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                             std::uint8_t productType) {
    // The empty result is the signal for "not version 10.0" that explainOs tests.
    if (major != 10 || minor != 0) return {};
    const bool workstation = productType == kWorkstation;
    const Release* begin = workstation ? std::begin(kWorkstationReleases) : std::begin(kServerReleases);
    const Release* end = workstation ? std::end(kWorkstationReleases) : std::end(kServerReleases);
    // An exact match wins: workstation build 22631 gives "Windows 11 23H2".
    for (const Release* r = begin; r != end; ++r)
        if (r->build == build) return r->name;
    // Servers leave here with a general name, so the Windows 11 bound below is applied to
    // workstations alone.
    if (!workstation) return u"Windows Server";
    // Workstation build 22635 has no row and becomes "Windows 11"; 19046 becomes "Windows 10".
    return build >= kFirstWindows11Build ? u"Windows 11" : u"Windows 10";
}

}  // namespace probe
