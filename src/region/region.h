// The machine's time zone and the country of the user's locale.
#pragma once

#include "exports/fixed_text.h"
#include "platform/platform.h"

namespace sysfacts {

// GetLocaleInfoW fills a zero-filled buffer of 260 units; a fill without a
// NUL is taken whole.
constexpr std::size_t kCountryUnits = 260;
using CountryValue = FixedText<kCountryUnits + 1>;
// "GMT", a sign, hh:mm (formatted into 10 units: 9 at most), the standard
// name (32 units at most) in parentheses: 47 units.
using TimeZoneValue = FixedText<48>;

struct RegionSnapshot {
    CountryValue country;
    TimeZoneValue timeZone;
};

// "GMT", the sign and hh:mm of the standard offset, then the standard name in
// parentheses: "GMT+08:00(China Standard Time)". An offset of zero is "-".
TimeZoneValue timeZoneValue(const platform::TimeZoneInfo& zone);

// A copy of the process-wide record, gathered again whenever its country is
// still empty.
RegionSnapshot takeRegionSnapshot();

}  // namespace sysfacts
