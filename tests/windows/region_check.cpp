// Checks osTimezone and osCountry against what this process reads itself.
//   region_check OFFSET [COUNTRY]
// OFFSET is how the text must begin ("GMT+05:45"), COUNTRY the English name
// the locale must give; both prove that the prefix runs what the test set.
#include "harness.h"

#include <cstdlib>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::printf("usage: region_check OFFSET [COUNTRY]\n");
        return 2;
    }
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    // Bias is the minutes to add to local time to reach UTC, so its sign is turned: -345 becomes
    // 345, printed below as 05:45. Daylight bias is left out.
    const int offset = -zone.Bias;
    wchar_t hhmm[16] = {};
    // Both parts take the absolute value because the sign is written separately; -210 would
    // otherwise print as -03:-30.
    swprintf(hhmm, 16, L"%02d:%02d", std::abs(offset) / 60, std::abs(offset) % 60);
    // The length is capped at the array's 32 units, so a name without a terminator is not read
    // past its end.
    const std::wstring name(zone.StandardName, wcsnlen(zone.StandardName, 32));
    // Zero falls to the minus branch, so an offset of 0 is expected as GMT-00:00.
    const std::wstring expectedZone =
        std::wstring(L"GMT") + (offset > 0 ? L"+" : L"-") + hhmm + L"(" + name + L")";
    // Only as many characters as OFFSET has are compared, so the zone name need not be given.
    ok(expectedZone.compare(0, wcslen(argv[1]), argv[1]) == 0, "the prefix runs the time zone %s, not %s...",
       harness::shown(expectedZone).c_str(), harness::shown(argv[1]).c_str());

    wchar_t country[260] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, country, 260);
    if (argc > 2)
        ok(std::wstring(country) == argv[2], "the prefix runs the locale of %s, not of %s", harness::shown(country).c_str(),
           harness::shown(argv[2]).c_str());

    HMODULE dll = harness::loadSysfacts();
    harness::Export timezone = harness::resolveExport(dll, "osTimezone");
    harness::Export countryExport = harness::resolveExport(dll, "osCountry");
    if (timezone == nullptr || countryExport == nullptr) return finish();

    const std::wstring zoneText = L"\"" + expectedZone + L"\"";
    const std::wstring zoneAnswer = harness::callText(timezone);
    ok(zoneAnswer == zoneText, "osTimezone: got %s, expected %s", harness::shown(zoneAnswer).c_str(),
       harness::shown(zoneText).c_str());
    harness::checkBufferConvention(timezone, zoneText);
    // Built from this process's own locale, so osCountry is checked even when COUNTRY is omitted.
    const std::wstring countryText = L"\"" + std::wstring(country) + L"\"";
    const std::wstring countryAnswer = harness::callText(countryExport);
    ok(countryAnswer == countryText, "osCountry: got %s, expected %s", harness::shown(countryAnswer).c_str(),
       harness::shown(countryText).c_str());
    harness::checkBufferConvention(countryExport, countryText);
    FreeLibrary(dll);
    return finish();
}
