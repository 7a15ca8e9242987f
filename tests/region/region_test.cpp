/*
 * Tests how a time zone is turned into text, and how the osTimezone and osCountry exports gather,
 * keep and share one region record. The first tests call timeZoneValue() directly with made-up
 * zones. The others set up a fake machine, call the exports and then count the platform calls,
 * which tells a kept record from one gathered again. The last two race 32 threads through the
 * first call.
 */
#include "region/region.h"

#include "exports/export_calls.h"
#include "exports/texts.h"
#include "platform/fake_platform.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace sysfacts {
namespace {

// wcsncpy fills the rest of the 32 units with NULs, but a name of 32 or more would be left without
// a terminator.
platform::TimeZoneInfo zone(int bias, const std::wstring& standardName) {
    platform::TimeZoneInfo info;
    info.bias = bias;
    std::wcsncpy(info.standardName, standardName.c_str(), 32);
    return info;
}

// The bias is in minutes and counts as on Windows, positive to the west, so the sign turns round
// in the text: -330 is 5 * 60 + 30 minutes east and gives GMT+05:30, while 300 gives GMT-05:00.
// Zero is written with a minus.
struct ZoneCase {
    int bias;
    const wchar_t* standardName;
    const wchar_t* text;
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << "bias " << c.bias; }

class TimeZoneValue : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(TimeZoneValue, ShowsTheStandardOffsetAndName) {
    EXPECT_EQ(textOf(timeZoneValue(zone(GetParam().bias, GetParam().standardName))), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, TimeZoneValue,
    ::testing::Values(
        ZoneCase{-480, L"China Standard Time", L"GMT+08:00(China Standard Time)"},
        ZoneCase{300, L"Eastern Standard Time", L"GMT-05:00(Eastern Standard Time)"},
        ZoneCase{-330, L"India Standard Time", L"GMT+05:30(India Standard Time)"},
        ZoneCase{0, L"GMT Standard Time", L"GMT-00:00(GMT Standard Time)"},
        ZoneCase{-345, L"Nepal Standard Time", L"GMT+05:45(Nepal Standard Time)"},
        ZoneCase{-765, L"Chatham Islands Standard Time", L"GMT+12:45(Chatham Islands Standard Time)"},
        ZoneCase{720, L"Dateline Standard Time", L"GMT-12:00(Dateline Standard Time)"},
        ZoneCase{570, L"Marquesas Standard Time", L"GMT-09:30(Marquesas Standard Time)"},
        ZoneCase{-60, L"", L"GMT+01:00()"},
        ZoneCase{-120, L"Mitteleurop\u00e4ische Sommerzeit", L"GMT+02:00(Mitteleurop\u00e4ische Sommerzeit)"}),
    [](const auto& info) {
        // Test names allow no minus sign, so -480 becomes "biasMinus480". Each bias can appear
        // only once in the table, or two tests would share a name.
        const int bias = info.param.bias;
        return bias < 0 ? "biasMinus" + std::to_string(-bias) : "bias" + std::to_string(bias);
    });

TEST(TimeZoneValueBounds, ANameFillingAll32UnitsEndsThere) {
    platform::TimeZoneInfo info;
    info.bias = -60;
    // Leaves no room for a NUL, so the text has to stop at the array's length and not search for a
    // terminator.
    std::fill(std::begin(info.standardName), std::end(info.standardName), L'N');
    EXPECT_EQ(textOf(timeZoneValue(info)), L"GMT+01:00(" + std::wstring(32, L'N') + L")");
}

// The offset is formatted into a buffer of 10 units: the widest hh:mm it
// holds has 9 of them and a NUL.
TEST(TimeZoneValueBounds, TheWidestOffsetThatFitsTheBufferIsWhole) {
    platform::TimeZoneInfo info;
    // 59,999,999 minutes, which divide into 999999 hours and 59 minutes; negative, so the sign
    // shown is a plus.
    info.bias = -(999999 * 60 + 59);
    std::wcsncpy(info.standardName, L"Far", 32);
    EXPECT_EQ(textOf(timeZoneValue(info)), L"GMT+999999:59(Far)");
}

// Resets the fake machine before each test and places it in India. The member system refers to the
// shared fake state, so a test can change the machine between two export calls.
class Region : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        system.timeZone = zone(-330, L"India Standard Time");
        system.country = L"India";
    }
    fake::State& system = fake::state();
};

// The export tests rely on running in a fresh process each (ctest runs
// every test on its own), as after a fresh load of the DLL.

TEST_F(Region, ExportsQuoteTheirFieldAndKeepIt) {
    EXPECT_EQ(callExport(osTimezone), L"\"GMT+05:30(India Standard Time)\"");
    EXPECT_EQ(callExport(osCountry), L"\"India\"");
    // The machine changes after the first calls, so the old texts below can only come from the
    // kept record.
    system.timeZone = zone(0, L"GMT Standard Time");
    system.country = L"United Kingdom";
    EXPECT_EQ(callExport(osTimezone), L"\"GMT+05:30(India Standard Time)\"");
    EXPECT_EQ(callExport(osCountry), L"\"India\"");
    EXPECT_EQ(system.timeZoneCalls.load(), 1) << "a record with a country is kept";
}

TEST_F(Region, ACountryThatFailedIsAskedForAgain) {
    // The first gathering gets a zone but no country. osTimezone still answers from it, but the
    // record is not kept, so osCountry gathers again and finds Nepal; that makes two time zone
    // calls.
    system.countryFailures = 1;
    EXPECT_EQ(callExport(osTimezone), L"\"GMT+05:30(India Standard Time)\"");
    system.timeZone = zone(-345, L"Nepal Standard Time");
    system.country = L"Nepal";
    // The second export sees the record gathered later, and the zone text
    // was replaced, not appended to.
    EXPECT_EQ(callExport(osCountry), L"\"Nepal\"");
    EXPECT_EQ(textOf(takeRegionSnapshot().timeZone), L"GMT+05:45(Nepal Standard Time)");
    EXPECT_EQ(system.timeZoneCalls.load(), 2);
}

TEST_F(Region, ACountryThatKeepsFailingGivesEmptyQuotes) {
    // Far more failures than this test makes reads, so no call ever gets a country.
    system.countryFailures = 1000;
    EXPECT_EQ(callExport(osCountry), L"\"\"");
    EXPECT_EQ(textOf(takeRegionSnapshot().country), L"");
    EXPECT_EQ(textOf(takeRegionSnapshot().timeZone), L"GMT+05:30(India Standard Time)");
}

// The export itself keeps no empty country: each call asks again until one
// is read, which is then kept.
TEST_F(Region, OsCountryAsksAgainAfterAFailedFirstReadAndKeepsTheFirstCountry) {
    // Reads one and two fail and the third succeeds, hence the count of 3 below. Later calls of
    // either export must leave that count alone.
    system.countryFailures = 2;
    EXPECT_EQ(callExport(osCountry), L"\"\"");
    EXPECT_EQ(callExport(osCountry), L"\"\"");
    EXPECT_EQ(callExport(osCountry), L"\"India\"");
    const int reads = system.localeCalls.load();
    EXPECT_EQ(reads, 3);
    system.country = L"Nepal";
    EXPECT_EQ(callExport(osCountry), L"\"India\"");
    EXPECT_EQ(callExport(osTimezone), L"\"GMT+05:30(India Standard Time)\"");
    EXPECT_EQ(system.localeCalls.load(), reads) << "the record with a country is kept";
}

TEST_F(Region, AFailingTimeZoneCallStartsFromZeros) {
    // With nothing filled in, the bias is 0 and the name empty, which gives GMT-00:00().
    system.timeZoneFails = true;
    EXPECT_EQ(callExport(osTimezone), L"\"GMT-00:00()\"");
}

// As for the system snapshot: racing first callers wait for the one that
// gathers while it gets on, and take a held one's claim over.
TEST_F(Region, RacingFirstCallsWaitForTheOneThatGathers) {
    system.slowFirstCallMs = 50;
    constexpr int kThreads = 32;
    const std::vector<std::wstring> texts = raceFirstCalls({osTimezone, osCountry}, kThreads, FirstCaller::Live);
    EXPECT_LE(system.localeCalls.load(), 2) << "racing callers gathered instead of waiting for the first";
    // Even threads got osTimezone and odd ones osCountry, following the order of the list passed
    // in.
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(texts[i], i % 2 == 0 ? L"\"GMT+05:30(India Standard Time)\"" : L"\"India\"") << "thread " << i;
}

TEST_F(Region, RacingFirstCallsBehindAHeldCallerTakeItsClaimOver) {
    constexpr int kThreads = 32;
    const std::vector<std::wstring> texts = raceFirstCalls({osTimezone, osCountry}, kThreads);
    const int gathered = system.localeCalls.load();
    // One gathering belongs to the held caller and at least one to the thread that took over. A
    // count near 32 would mean that every thread gathered for itself.
    EXPECT_GE(gathered, 2) << "the others gathered while the first was held";
    EXPECT_LE(gathered, 3) << "the others gathered instead of one of them taking the claim over";
    // Called once more after the threads are done: the count must stay put, which shows that the
    // race left a complete record behind.
    callExport(osCountry);
    callExport(osTimezone);
    EXPECT_EQ(system.localeCalls.load(), gathered) << "kept after the race";
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(texts[i], i % 2 == 0 ? L"\"GMT+05:30(India Standard Time)\"" : L"\"India\"") << "thread " << i;
}

}  // namespace
}  // namespace sysfacts
