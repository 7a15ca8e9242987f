/*
 * Builds the offset text in two stages, so that hours and minutes are kept or dropped together.
 */
#include "region/gmt_offset.h"

namespace sysfacts {

OffsetText gmtOffsetText(std::int64_t minutesEastOfUtc) {
    // Dividing the magnitude keeps both parts non-negative: -330 gives 330, hence 5 and 30.
    const std::int64_t magnitude = minutesEastOfUtc < 0 ? -minutesEastOfUtc : minutesEastOfUtc;
    FixedText<10> hoursMinutes;
    if (!(appendDecimal(hoursMinutes, magnitude / 60, 2) && hoursMinutes.append(L':') &&
          appendDecimal(hoursMinutes, magnitude % 60, 2)))
        hoursMinutes.clear();
    OffsetText text;
    const bool fits = text.append(L"GMT") && text.append(minutesEastOfUtc > 0 ? L'+' : L'-') &&
                      text.append(hoursMinutes.view());
    if (!fits) text.clear();  // cannot happen: 13 units at most
    return text;
}

}  // namespace sysfacts
