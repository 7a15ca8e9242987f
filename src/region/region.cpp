#include "region/region.h"

#include "exports/cached_text.h"
#include "sysfacts.h"

#include <cstdint>

#if defined(SYSFACTS_TESTING)
#include "exports/reset_for_testing.h"
#endif

namespace sysfacts {
namespace {

using CountryResult = FixedText<kCountryUnits + 3>;  // and the quotes
using TimeZoneResult = FixedText<64>;

void gatherRegion(RegionSnapshot& record) {
    record.timeZone = timeZoneText(platform::getTimeZoneInformation());
    wchar_t country[kCountryUnits] = {};
    platform::getLocaleInfo(platform::kLocaleUserDefault, platform::kLocaleSEnglishCountry, country,
                            static_cast<int>(kCountryUnits));
    record.country.assign(boundedText(country));
}

// An empty country is answered but not kept: the next call asks again.
Composed osCountryValue(CountryResult& text) {
    const RegionSnapshot record = takeRegionSnapshot();
    if (!text.append(record.country.view())) return Composed::Failed;
    return record.country.empty() ? Composed::Temporary : Composed::Lasting;
}
Composed osTimezoneValue(TimeZoneResult& text) {
    return lastingIf(text.append(takeRegionSnapshot().timeZone.view()));
}

// Process-wide state, constant-initialised.
platform::OnceSlot<RegionSnapshot> region;
CachedText<CountryResult> countryText;
CachedText<TimeZoneResult> timeZoneResult;

}  // namespace

TimeZoneText timeZoneText(const platform::TimeZoneInfo& zone) {
    // Bias is UTC minus local time, in minutes: east of Greenwich is negative.
    const std::int64_t offset = -static_cast<std::int64_t>(zone.bias);
    const std::int64_t magnitude = offset < 0 ? -offset : offset;
    // "%02d:%02d" into a zero-filled buffer of 10 units; what does not fit
    // (no Windows zone is that far off) is left out whole.
    FixedText<10> hoursMinutes;
    if (!(appendDecimal(hoursMinutes, magnitude / 60, 2) && hoursMinutes.append(L':') &&
          appendDecimal(hoursMinutes, magnitude % 60, 2)))
        hoursMinutes.clear();
    TimeZoneText text;
    // Callers rely on "-" for a zero offset: GMT-00:00.
    const bool fits = text.append(L"GMT") && text.append(offset > 0 ? L'+' : L'-') &&
                      text.append(hoursMinutes.view()) && text.append(L'(') &&
                      text.append(boundedText(zone.standardName)) && text.append(L')');
    if (!fits) text.clear();  // cannot happen: 47 units at most
    return text;
}

RegionSnapshot takeRegionSnapshot() {
    if (const RegionSnapshot* kept = platform::publishedValue(region)) return *kept;
    RegionSnapshot gathered;
    gatherRegion(gathered);
    // A record without a country is not kept, so it is gathered again.
    if (gathered.country.empty()) return gathered;
    return platform::publishValue(region, gathered);
}

#if defined(SYSFACTS_TESTING)
void resetRegionForTesting() noexcept {
    resetCachedText(timeZoneResult);
    resetCachedText(countryText);
    platform::resetSlot(region);
    region.value = RegionSnapshot{};
}
#endif

}  // namespace sysfacts

int SYSFACTS_CALL osCountry(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText(sysfacts::countryText, sysfacts::osCountryValue, buffer, capacity);
}

int SYSFACTS_CALL osTimezone(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText(sysfacts::timeZoneResult, sysfacts::osTimezoneValue, buffer,
                                    capacity);
}
