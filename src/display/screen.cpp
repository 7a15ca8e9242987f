#include "display/screen.h"

#include "exports/cached_text.h"
#include "exports/fixed_text.h"
#include "platform/float_precision.h"
#include "platform/platform.h"
#include "sysfacts.h"

#include <cmath>

namespace sysfacts {
namespace {

constexpr double kInchesPerMm = 0.0393700787402;
// 10 to the power 1: one decimal, the precision the text is written with.
constexpr double kScale = 10.0;

// Two 32-bit numbers in decimal, "*" and the quotes: 25 units at most.
using PixelText = FixedText<32>;
// The tenths of any two int sizes stay below 2^31: 13 units with the quotes.
using InchText = FixedText<32>;

// Integers into a fixed buffer: decimal digits, no grouping, whatever
// locale the host set; no stream, no heap.
bool pixelValue(PixelText& text) {
    return appendDecimal(text, platform::getSystemMetrics(platform::kSmCxScreen)) &&
           text.append(L'*') &&
           appendDecimal(text, platform::getSystemMetrics(platform::kSmCyScreen));
}

bool inchValue(InchText& text) {
    // One device context per size, as the library has always asked for
    // them; callers see exactly these calls.
    int widthMm = 0, heightMm = 0;
    {
        platform::ScreenDC screen;
        widthMm = screen.caps(platform::kHorzSize);
    }
    {
        platform::ScreenDC screen;
        heightMm = screen.caps(platform::kVertSize);
    }
    // Rounded to tenths already, so the whole part and the one decimal are
    // written as integers: the text of fixed notation with precision 1.
    const std::int64_t tenths = diagonalTenthsOfInch(widthMm, heightMm);
    return appendDecimal(text, tenths / 10) && text.append(L'.') && appendDecimal(text, tenths % 10);
}

}  // namespace

std::int64_t diagonalTenthsOfInch(int widthMm, int heightMm) {
    platform::DoublePrecisionScope precision;
    double width = widthMm, height = heightMm;
    platform::floatingPointFence(width);
    platform::floatingPointFence(height);
    const double diagonalMm = std::sqrt(height * height + width * width);
    const double x = diagonalMm * kInchesPerMm * kScale;
    double f = std::floor(x);
    if (x - f >= 0.5) f += 1;  // half up
    std::int64_t tenths = static_cast<std::int64_t>(f);
    platform::floatingPointFence(tenths);
    return tenths;
}

}  // namespace sysfacts

int SYSFACTS_CALL getScreenPixel(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyFreshText(sysfacts::pixelValue, buffer, capacity);
}

int SYSFACTS_CALL getScreenInch(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyFreshText(sysfacts::inchValue, buffer, capacity);
}
