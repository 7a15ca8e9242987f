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
    const int offset = -zone.Bias;
    wchar_t hhmm[16] = {};
    swprintf(hhmm, 16, L"%02d:%02d", std::abs(offset) / 60, std::abs(offset) % 60);
    const std::wstring name(zone.StandardName, wcsnlen(zone.StandardName, 32));
    const std::wstring expectedZone =
        std::wstring(L"GMT") + (offset > 0 ? L"+" : L"-") + hhmm + L"(" + name + L")";
    harness::check(expectedZone.compare(0, wcslen(argv[1]), argv[1]) == 0,
                   "the prefix runs the expected time zone");
    if (expectedZone.compare(0, wcslen(argv[1]), argv[1]) != 0)
        std::printf("  zone: %s\n", harness::utf8(expectedZone).c_str());

    wchar_t country[260] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, country, 260);
    if (argc > 2) harness::checkEqual(country, argv[2], "the prefix runs the expected locale");

    HMODULE dll = harness::loadSysfacts();
    harness::Export timezone = harness::resolveExport(dll, "osTimezone");
    harness::Export countryExport = harness::resolveExport(dll, "osCountry");
    if (timezone == nullptr || countryExport == nullptr) return harness::finish();

    const std::wstring zoneText = L"\"" + expectedZone + L"\"";
    harness::checkEqual(harness::callText(timezone), zoneText, "osTimezone");
    harness::checkBufferConvention(timezone, zoneText);
    const std::wstring countryText = L"\"" + std::wstring(country) + L"\"";
    harness::checkEqual(harness::callText(countryExport), countryText, "osCountry");
    harness::checkBufferConvention(countryExport, countryText);
    FreeLibrary(dll);
    return harness::finish();
}
