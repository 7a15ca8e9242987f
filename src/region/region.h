// The machine's time zone and the country of the user's locale.
#pragma once

#include "exports/fixed_text.h"
#include "platform/platform.h"
#include "region/gmt_offset.h"

namespace sysfacts {

// GetLocaleInfoW fills a zero-filled buffer of 260 units; a fill without a
// NUL is taken whole.
constexpr std::size_t kCountryUnits = 260;
using CountryValue = FixedText<kCountryUnits + 1>;
// The offset, then the standard name (32 units at most) in parentheses: 47
// units.
using TimeZoneValue = FixedText<48>;

struct RegionSnapshot {
    CountryValue country;
    TimeZoneValue timeZone;
};

// The standard offset, then the standard name in parentheses:
// "GMT+08:00(China Standard Time)".
TimeZoneValue timeZoneValue(const platform::TimeZoneInfo& zone);

// A copy of the process-wide record, gathered again whenever its country is
// still empty.
RegionSnapshot takeRegionSnapshot();

}  // namespace sysfacts
