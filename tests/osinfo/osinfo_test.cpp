/*
 * Sets up an invented system in the shared fake state, asks the library for the Windows name,
 * version and UI language, and compares the answers as std::wstring. The identity tests call
 * readOsIdentity directly, so they can change the fake and ask again within one process. The
 * export tests go through osDetail and osLanguage, which keep their first answer, so the fake has
 * to be filled before the first export call. The last two tests race 32 threads through those
 * first calls and judge the outcome by how often getVersionEx ran.
 */
#include "osinfo/osinfo.h"

#include "exports/export_calls.h"
#include "exports/texts.h"
#include "platform/fake_platform.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sysfacts {
namespace {

constexpr std::uint8_t kWorkstation = 1, kDomainController = 2, kServer = 3;

// readOsIdentity over std::wstring, for readable comparisons.
void readOsIdentity(std::wstring& name, std::wstring& version) {
    // The name goes in as well as out, so a caller's starting text survives when no product row
    // matches. This type is the library's: the test class ProductName below hides it from its
    // declaration on, so this function has to stay above that class.
    ProductName fixedName;
    EXPECT_TRUE(fixedName.assign(name));
    VersionText fixedVersion;
    // Qualified, to name the library's function rather than this wrapper of the same name.
    sysfacts::readOsIdentity(fixedName, fixedVersion);
    name = textOf(fixedName);
    version = textOf(fixedVersion);
}
constexpr std::uint16_t kX86 = 0, kAmd64 = 9;

class OsIdentity : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    // Bound before SetUp runs; it stays valid because reset rebuilds the same object instead of
    // replacing it.
    fake::State& system = fake::state();

    // The same numbers from both sources.
    void runningVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                        std::uint8_t productType) {
        // The product type goes into this source alone, as the ntdll call hands back just three
        // numbers.
        system.version = {major, minor, build, productType};
        system.ntMajor = major;
        system.ntMinor = minor;
        system.ntBuild = build;
    }
};

struct ProductCase {
    std::uint32_t major, minor;
    std::uint8_t productType;
    std::uint16_t architecture;
    // What GetSystemMetrics answers for the R2 index; the row with 7 pins that any non-zero value
    // counts as R2.
    int serverR2;
    const wchar_t* name;  // null: the table has no row
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The product
// type is cast to int because a std::uint8_t would be streamed as a character.
void PrintTo(const ProductCase& c, std::ostream* os) {
    *os << c.major << "." << c.minor << " type " << int(c.productType) << " arch "
        << c.architecture << " R2 " << c.serverR2;
}

class ProductName : public OsIdentity, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(ProductName, FollowsTheProductTable) {
    const ProductCase& c = GetParam();
    // The build number is arbitrary here: no row of the table depends on it.
    runningVersion(c.major, c.minor, 1234, c.productType);
    system.architecture = c.architecture;
    system.serverR2 = c.serverR2;
    // A marker instead of an empty text, so a missing row that cleared the name would be noticed.
    std::wstring name = L"unchanged", version;
    readOsIdentity(name, version);
    EXPECT_EQ(name, c.name != nullptr ? c.name : L"unchanged");
}

// The 5.2 rows cover the one version where three inputs matter. A workstation on AMD64 is XP x64
// even with R2 set, while x86 or a server type gives Server 2003, with "R2" added when the metric
// is non-zero. From 6.0 on, workstation and the other two product types choose between the client
// and the server name.
INSTANTIATE_TEST_SUITE_P(
    Table, ProductName,
    ::testing::Values(
        ProductCase{5, 0, kWorkstation, kX86, 0, L"Microsoft Windows 2000"},
        ProductCase{5, 0, kServer, kX86, 0, L"Microsoft Windows 2000"},
        ProductCase{5, 1, kWorkstation, kX86, 0, L"Microsoft Windows XP"},
        ProductCase{5, 2, kWorkstation, kAmd64, 0, L"Microsoft Windows XP Professional x64 Edition"},
        ProductCase{5, 2, kWorkstation, kAmd64, 1, L"Microsoft Windows XP Professional x64 Edition"},
        ProductCase{5, 2, kWorkstation, kX86, 0, L"Microsoft Windows Server 2003"},
        ProductCase{5, 2, kServer, kAmd64, 0, L"Microsoft Windows Server 2003"},
        ProductCase{5, 2, kServer, kX86, 1, L"Microsoft Windows Server 2003 R2"},
        ProductCase{5, 2, kWorkstation, kX86, 7, L"Microsoft Windows Server 2003 R2"},
        ProductCase{5, 3, kWorkstation, kX86, 0, nullptr},
        ProductCase{6, 0, kWorkstation, kX86, 0, L"Microsoft Windows Vista"},
        ProductCase{6, 0, kServer, kX86, 0, L"Microsoft Windows Server 2008"},
        ProductCase{6, 1, kWorkstation, kAmd64, 0, L"Microsoft Windows 7"},
        ProductCase{6, 1, kDomainController, kAmd64, 0, L"Microsoft Windows Server 2008 R2"},
        ProductCase{6, 2, kWorkstation, kX86, 0, L"Microsoft Windows 8"},
        ProductCase{6, 2, kServer, kX86, 0, L"Microsoft Windows Server 2012"},
        ProductCase{6, 3, kWorkstation, kX86, 0, L"Microsoft Windows 8.1"},
        ProductCase{6, 3, kServer, kX86, 0, L"Microsoft Windows Server 2012 R2"},
        ProductCase{6, 4, kWorkstation, kX86, 0, nullptr},
        ProductCase{0, 0, kWorkstation, kX86, 0, nullptr},
        ProductCase{0, 3, kServer, kX86, 0, nullptr},
        ProductCase{10, 0, kWorkstation, kAmd64, 0, L"Microsoft Windows 10"},
        ProductCase{10, 0, kServer, kAmd64, 0, L"Microsoft Windows Server 2016"},
        ProductCase{10, 0, kDomainController, kAmd64, 0, L"Microsoft Windows Server 2016"},
        ProductCase{11, 0, kWorkstation, kX86, 0, L"Microsoft Windows 10"},
        // Major versions other than 0, 5 and 6 with minor 0 take the 10.0
        // rows, the ones below 5 too: the table tests for neither 0, 5 nor 6.
        ProductCase{4, 0, kWorkstation, kX86, 0, L"Microsoft Windows 10"},
        ProductCase{1, 0, kServer, kX86, 0, L"Microsoft Windows Server 2016"},
        ProductCase{7, 0, kWorkstation, kAmd64, 0, L"Microsoft Windows 10"},
        ProductCase{4, 10, kWorkstation, kX86, 0, nullptr},
        ProductCase{10, 1, kWorkstation, kX86, 0, nullptr}),
    [](const auto& info) {
        // GoogleTest wants unique names made of letters, digits and underscores, so all five
        // inputs go in: 5.2, type 1, architecture 9, R2 1 becomes "v5_2_type1_arch9_R2_1". Two
        // rows with the same inputs would clash.
        const ProductCase& c = info.param;
        return "v" + std::to_string(c.major) + "_" + std::to_string(c.minor) + "_type" +
               std::to_string(c.productType) + "_arch" + std::to_string(c.architecture) + "_R2_" +
               std::to_string(c.serverR2);
    });

TEST_F(OsIdentity, NtdllCorrectsTheNumbersButNotTheProductType) {
    // GetVersionEx says 6.2 while ntdll says 10.0. Type 3 exists in the first source alone, so the
    // expected "Server 2016" needs the numbers of one and the type of the other.
    system.version = {6, 2, 9200, kServer};
    system.ntMajor = 10;
    system.ntMinor = 0;
    system.ntBuild = 17763;
    std::wstring name, version;
    readOsIdentity(name, version);
    EXPECT_EQ(name, L"Microsoft Windows Server 2016");
    EXPECT_EQ(version, L"10.0.17763");
}

TEST_F(OsIdentity, DropsTheHighBitsOfTheNtBuild) {
    runningVersion(10, 0, 19045, kWorkstation);
    system.ntBuild = 0xF0004A65;  // 19045 with the free-build flag
    std::wstring name, version;
    readOsIdentity(name, version);
    EXPECT_EQ(version, L"10.0.19045");
}

// 0x12345 is 74565 and needs more than 16 bits; cut to 16 it would read 9029. The ntdll major of
// 10 is set as bait and must not show up when either the module or its entry is missing.
TEST_F(OsIdentity, KeepsGetVersionExNumbersWholeWithoutNtdllOrItsEntry) {
    for (bool moduleMissing : {true, false}) {
        // The second round must not inherit the first round's missing module.
        fake::reset();
        system.version = {6, 2, 0x12345, kWorkstation};
        system.ntMajor = 10;
        system.ntdllMissing = moduleMissing;
        system.ntEntryMissing = !moduleMissing;
        std::wstring name, version;
        readOsIdentity(name, version);
        EXPECT_EQ(version, L"6.2.74565") << "module missing: " << moduleMissing;
        EXPECT_EQ(name, L"Microsoft Windows 8");
    }
}

TEST_F(OsIdentity, StartsFromZerosWhenGetVersionExFails) {
    system.version = {6, 1, 7601, kWorkstation};
    // The fake then returns a zeroed VersionInfo, and without ntdll nothing replaces it. Version
    // 0.0 has no product row, so the name keeps its empty start.
    system.getVersionExFails = true;
    system.ntdllMissing = true;
    std::wstring name, version;
    readOsIdentity(name, version);
    EXPECT_EQ(version, L"0.0.0");
    EXPECT_EQ(name, L"");
}

TEST_F(OsIdentity, WritesVersionNumbersAsSignedDecimals) {
    // 0xFFFFFFFF has the bit pattern of -1; printed as unsigned it would be 4294967295.
    runningVersion(0xFFFFFFFF, 2, 65535, kWorkstation);
    std::wstring name, version;
    readOsIdentity(name, version);
    EXPECT_EQ(version, L"-1.2.65535");
}

// The version is formatted into a buffer of 50 units; the widest text,
// three of the most negative numbers, takes 35 of them and a NUL.
TEST_F(OsIdentity, TheWidestVersionTextFitsWhole) {
    // Each number takes 11 units with its sign, so three of them and two dots make 35.
    system.version = {0x80000000u, 0x80000000u, 0x80000000u, kWorkstation};
    system.ntdllMissing = true;  // the build number stays whole
    std::wstring name, version;
    readOsIdentity(name, version);
    EXPECT_EQ(version, L"-2147483648.-2147483648.-2147483648");
}

// The export tests below rely on running in a fresh process each (ctest
// runs every test on its own), as after a fresh load of the DLL.

TEST_F(OsIdentity, OsDetailQuotesNameAndVersion) {
    runningVersion(10, 0, 19045, kWorkstation);
    wchar_t buffer[64] = {};
    // Two quotes, 20 units of name, a space, two brackets and 10 units of version make 35. The
    // returned length leaves out the NUL.
    EXPECT_EQ(osDetail(buffer, 64), 35);
    EXPECT_STREQ(buffer, L"\"Microsoft Windows 10 (10.0.19045)\"");
}

TEST_F(OsIdentity, OsDetailWithoutNameStartsWithTheSpace) {
    // 6.4 has no product row, so the name is empty and the separating space comes right after the
    // quote.
    runningVersion(6, 4, 9841, kWorkstation);
    EXPECT_EQ(callExport(osDetail), L"\" (6.4.9841)\"");
}

TEST_F(OsIdentity, OsDetailIsKeptWhenTheSystemChanges) {
    runningVersion(6, 1, 7601, kWorkstation);
    const std::wstring first = callExport(osDetail);
    runningVersion(10, 0, 19045, kServer);
    EXPECT_EQ(callExport(osDetail), first);
    EXPECT_EQ(first, L"\"Microsoft Windows 7 (6.1.7601)\"");
}

TEST_F(OsIdentity, OsLanguageIsTheUnsignedDecimalId) {
    // The highest 16-bit id; a signed conversion would print -1.
    system.uiLanguage = 0xFFFF;
    EXPECT_EQ(callExport(osLanguage), L"\"65535\"");
    system.uiLanguage = 1033;
    EXPECT_EQ(callExport(osLanguage), L"\"65535\"");  // kept
}

TEST_F(OsIdentity, OsLanguageZeroIsOneDigit) {
    // A digit loop that stops as soon as the value is zero would print nothing here.
    system.uiLanguage = 0;
    EXPECT_EQ(callExport(osLanguage), L"\"0\"");
}

TEST_F(OsIdentity, ShortBufferGetsAnEmptyTextAndTheFullLength) {
    runningVersion(6, 1, 7601, kWorkstation);
    wchar_t buffer[8] = {L'x', L'x', L'x'};
    // The text is 32 units and needs 33 with its NUL, so 8 cannot hold it. The first unit becomes
    // NUL, the second keeps its x, and the return value tells the caller what to allocate. A null
    // buffer gets the same length, even with a capacity that would suffice.
    const int length = osDetail(buffer, 8);
    EXPECT_EQ(length, 32);
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_EQ(buffer[1], L'x');
    EXPECT_EQ(osDetail(nullptr, 100), 32);
}

// Racing first callers wait for the one that gathers the snapshot while it
// gets on. One more gathering is allowed for a machine that held the
// gatherer past the bound; every caller gathering is the herd.
TEST_F(OsIdentity, RacingFirstCallsWaitForTheOneThatGathers) {
    runningVersion(10, 0, 19045, kWorkstation);
    system.uiLanguage = 1031;
    // The first thread to reach a gathering platform call sleeps this long, which gives the others
    // time to arrive while the snapshot is unfinished.
    system.slowFirstCallMs = 50;
    constexpr int kThreads = 32;
    const std::vector<std::wstring> texts = raceFirstCalls({osDetail, osLanguage}, kThreads, FirstCaller::Live);
    // Both exports share one snapshot, so this single counter covers the osLanguage callers as
    // well.
    EXPECT_LE(system.getVersionExCalls.load(), 2) << "racing callers gathered instead of waiting for the first";
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(texts[i], i % 2 == 0 ? L"\"Microsoft Windows 10 (10.0.19045)\"" : L"\"1031\"") << "thread " << i;
}

// A first caller held for good is waited for no longer than the bound: one
// of the others takes its claim over and gathers, and the snapshot is then
// kept.
TEST_F(OsIdentity, RacingFirstCallsBehindAHeldCallerTakeItsClaimOver) {
    runningVersion(10, 0, 19045, kWorkstation);
    system.uiLanguage = 1031;
    constexpr int kThreads = 32;
    const std::vector<std::wstring> texts = raceFirstCalls({osDetail, osLanguage}, kThreads);
    // The held caller counts too, because the fake adds to the counter after the hold ends. Hence
    // at least 2: that caller and the one that took over its claim.
    const int gathered = system.getVersionExCalls.load();
    EXPECT_GE(gathered, 2) << "the others gathered while the first was held";
    EXPECT_LE(gathered, 3) << "the others gathered instead of one of them taking the claim over";
    EXPECT_EQ(callExport(osDetail), L"\"Microsoft Windows 10 (10.0.19045)\"");
    EXPECT_EQ(callExport(osLanguage), L"\"1031\"");
    // The two calls just made had to be answered from the snapshot, without gathering again.
    EXPECT_EQ(system.getVersionExCalls.load(), gathered) << "kept after the race";
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(texts[i], i % 2 == 0 ? L"\"Microsoft Windows 10 (10.0.19045)\"" : L"\"1031\"") << "thread " << i;
}

}  // namespace
}  // namespace sysfacts
