#include "region/region.h"

#include "exports/cached_text.h"
#include "sysfacts.h"

#include <cstdint>

#if defined(SYSFACTS_TESTING)
#include "exports/reset_for_testing.h"
#endif

namespace sysfacts {
namespace {

// The exports' texts: each value and its two quotes.
using QuotedCountry = FixedText<CountryValue::capacity() + 2>;
using QuotedTimeZone = FixedText<TimeZoneValue::capacity() + 2>;

void gatherRegion(RegionSnapshot& record) {
    record.timeZone = timeZoneValue(platform::getTimeZoneInformation());
    wchar_t country[kCountryUnits] = {};
    platform::getLocaleInfo(platform::kLocaleUserDefault, platform::kLocaleSEnglishCountry, country,
                            static_cast<int>(kCountryUnits));
    record.country.assign(boundedText(country));
}

// An empty country is answered but not kept: the next call asks again.
Composed osCountryValue(QuotedCountry& text, const platform::Progress&) {
    const RegionSnapshot record = takeRegionSnapshot();
    if (!text.append(record.country.view())) return Composed::Failed;
    return record.country.empty() ? Composed::Temporary : Composed::Lasting;
}
Composed osTimezoneValue(QuotedTimeZone& text, const platform::Progress&) {
    return lastingIf(text.append(takeRegionSnapshot().timeZone.view()));
}

// Process-wide state, constant-initialised.
platform::OnceSlot<RegionSnapshot> region;
CachedText<QuotedCountry> countryCache;
CachedText<QuotedTimeZone> timeZoneCache;

}  // namespace

TimeZoneValue timeZoneValue(const platform::TimeZoneInfo& zone) {
    // Bias is UTC minus local time, in minutes: east of Greenwich is negative.
    const OffsetText offset = gmtOffsetText(-static_cast<std::int64_t>(zone.bias));
    TimeZoneValue text;
    const bool fits = text.append(offset.view()) && text.append(L'(') &&
                      text.append(boundedText(zone.standardName)) && text.append(L')');
    if (!fits) text.clear();  // cannot happen: 47 units at most
    return text;
}

RegionSnapshot takeRegionSnapshot() {
    if (const RegionSnapshot* kept = platform::publishedValue(region)) return *kept;
    // Racing first callers wait for the one that gathers it while it gets on
    // (platform/once.h).
    platform::FirstCall<RegionSnapshot> first(region);
    if (const RegionSnapshot* kept = first.published()) return *kept;
    RegionSnapshot gathered;
    gatherRegion(gathered);
    // A record without a country is not kept, so it is gathered again; the
    // callers waiting for this one then gather their own.
    if (gathered.country.empty()) return gathered;
    return first.keep(gathered);
}

#if defined(SYSFACTS_TESTING)
void resetRegionForTesting() noexcept {
    resetCachedText(timeZoneCache);
    resetCachedText(countryCache);
    platform::resetSlot(region);
    region.value = RegionSnapshot{};
}
#endif

}  // namespace sysfacts

int SYSFACTS_CALL osCountry(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText(sysfacts::countryCache, sysfacts::osCountryValue, buffer, capacity);
}

int SYSFACTS_CALL osTimezone(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText(sysfacts::timeZoneCache, sysfacts::osTimezoneValue, buffer,
                                    capacity);
}
