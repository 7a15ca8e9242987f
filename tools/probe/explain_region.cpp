// --explain, region: the time zone and the locale behind osTimezone,
// osCountry and osLanguage.
#include "explain_sections.h"

#include "region/gmt_offset.h"

namespace probe {

using namespace sections;

namespace sections {

// Shows the standard offset that osTimezone uses beside the offset in force now, so a reader can
// see why the two differ in summer.
void explainRegion(const ProbeFacts& facts, std::vector<Fact>& out) {
    const RegionFacts& r = facts.region;
    Facts f{out, "region"};
    f.add("standardName", text(r.standardName), "GetTimeZoneInformation StandardName",
          u"in the system's display language; osTimezone shows it as it comes");
    f.add("daylightName", text(r.daylightName), "GetTimeZoneInformation DaylightName");
    // A failed call shows as absent, not as an empty name.
    f.add("zoneKey", r.haveKeyName ? text(r.keyName) : absent(), "GetDynamicTimeZoneInformation TimeZoneKeyName",
          r.haveKeyName ? u"the zone's registry name, the same in every language" : u"the call failed");
    // Windows counts Bias as the minutes to add to local time to reach UTC, while gmtOffset wants
    // minutes east, hence the sign change. A Bias of -60 becomes 60. Widening comes before the
    // negation because the lowest 32-bit value has no positive counterpart.
    f.add("standardOffset", text(gmtOffset(-static_cast<long long>(r.bias))), "GetTimeZoneInformation Bias",
          u"osTimezone shows this offset and StandardName all year");
    // These starting values stand for any result other than 0, 1 or 2: the state reads "failed"
    // and the offset rests on Bias alone.
    const char16_t* state = u"failed";
    const char* sum = "Bias";
    const long long bias = r.bias;  // the sums below leave 32 bits for a hostile zone
    long long current = -bias;
    // In cases 1 and 2 the seasonal bias is added before the sign changes: Bias -60 with
    // DaylightBias -60 gives -(-120), or 120 minutes east. The sum text changes along with it, so
    // the source shown names the fields really used.
    switch (r.zoneId) {
    case 0: state = u"no daylight saving time"; break;
    case 1: state = u"standard time"; sum = "Bias + StandardBias"; current = -(bias + r.standardBias); break;
    case 2: state = u"daylight saving time"; sum = "Bias + DaylightBias"; current = -(bias + r.daylightBias); break;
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
    // The id is shown in decimal, so US English, 0x0409, appears as 1033.
    f.add("uiLanguage", count(r.uiLanguage), "GetSystemDefaultUILanguage",
          u"osLanguage: the system's display language id in decimal");
    f.add("uiLanguageName", text(r.uiLanguageName), "LCIDToLocaleName");
    f.add("userUiLanguage", count(r.userUiLanguage), "GetUserDefaultUILanguage",
          r.userUiLanguage != r.uiLanguage
              ? u"this user's display language differs from the system's; osLanguage reports the system's"
              : u"");
}

}  // namespace sections

// The view is copied into the returned string within the same expression, while the text object it
// looks into still exists.
std::u16string gmtOffset(long long minutesEastOfUtc) {
    return asUtf16(sysfacts::gmtOffsetText(minutesEastOfUtc).view());
}

}  // namespace probe
