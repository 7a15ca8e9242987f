// The offset part of osTimezone's text. A source of its own, free of
// Windows, so that the probe writes an offset with the library's own rule.
#pragma once

#include "exports/fixed_text.h"

#include <cstdint>

namespace sysfacts {

// "GMT", a sign and hh:mm, formatted into 10 units: 13 units at most.
using OffsetText = FixedText<16>;

// "GMT", then "+" east of Greenwich and "-" otherwise (so an offset of zero
// reads "GMT-00:00"), then the offset's whole hours and its minutes with
// "%02d:%02d": "GMT+05:30". Hours and minutes that do not fit the 10 units
// they are formatted into (no Windows zone is that far off) are left out
// whole: "GMT+".
OffsetText gmtOffsetText(std::int64_t minutesEastOfUtc);

}  // namespace sysfacts
