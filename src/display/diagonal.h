// The screen's diagonal from the millimetres the display reports.
#pragma once

#include <cstdint>

namespace sysfacts {

// The diagonal of a width by height millimetre screen in tenths of an inch,
// rounded half up: 344 by 194 mm gives 155 (15.5 inches). Computed in double
// precision whatever the caller's floating-point control word says.
std::int64_t diagonalTenthsOfInch(int widthMm, int heightMm);

}  // namespace sysfacts
