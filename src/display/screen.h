// The primary screen's size in pixels and its diagonal in inches, read
// afresh on every call.
#pragma once

#include <cstdint>
#include <string>

namespace sysfacts {

// The diagonal of a width by height millimetre screen in tenths of an inch,
// rounded half up: 344 by 194 mm gives 155 (15.5 inches).
std::int64_t diagonalTenthsOfInch(int widthMm, int heightMm);

// "\"1920*1080\"": the quotes are part of the composed text.
std::wstring screenPixelText();
// "\"15.5\"", always with one decimal.
std::wstring screenInchText();

}  // namespace sysfacts
