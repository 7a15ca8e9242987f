#include "region/region.h"

#include "exports/cached_text.h"
#include "sysfacts.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <iterator>

namespace sysfacts {
namespace {

// Text up to the first NUL, never past the end of the array: Windows does not
// promise a NUL within TIME_ZONE_INFORMATION's 32-unit StandardName.
template <std::size_t N>
std::wstring boundedText(const wchar_t (&units)[N]) {
    return std::wstring(units, std::find(units, units + N, L'\0'));
}

void gatherRegion(RegionSnapshot& snapshot) {
    snapshot.timeZone = timeZoneText(platform::getTimeZoneInformation());
    wchar_t country[260] = {};
    platform::getLocaleInfo(platform::kLocaleUserDefault, platform::kLocaleSEnglishCountry, country,
                            static_cast<int>(std::size(country)));
    snapshot.country = boundedText(country);
}

std::wstring osCountryValue() { return takeRegionSnapshot().country; }
std::wstring osTimezoneValue() { return takeRegionSnapshot().timeZone; }

}  // namespace

std::wstring timeZoneText(const platform::TimeZoneInfo& zone) {
    // Bias is UTC minus local time, in minutes: east of Greenwich is negative.
    const std::int64_t offset = -static_cast<std::int64_t>(zone.bias);
    const std::int64_t magnitude = offset < 0 ? -offset : offset;
    wchar_t hoursMinutes[10] = {};
    if (std::swprintf(hoursMinutes, 10, L"%02d:%02d", static_cast<int>(magnitude / 60),
                      static_cast<int>(magnitude % 60)) < 0)
        hoursMinutes[0] = L'\0';  // no Windows zone is that far off
    std::wstring text = L"GMT";
    text += offset > 0 ? L'+' : L'-';
    text += hoursMinutes;
    text += L'(';
    text += boundedText(zone.standardName);
    text += L')';
    return text;
}

RegionSnapshot takeRegionSnapshot() {
    static platform::Lock lock;
    static RegionSnapshot snapshot;
    platform::LockGuard guard(lock);
    if (snapshot.country.empty()) gatherRegion(snapshot);
    return snapshot;
}

}  // namespace sysfacts

int __cdecl osCountry(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText<sysfacts::osCountryValue>(buffer, capacity);
}

int __cdecl osTimezone(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText<sysfacts::osTimezoneValue>(buffer, capacity);
}
