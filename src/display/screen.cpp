#include "display/screen.h"

#include "exports/cached_text.h"
#include "platform/platform.h"
#include "sysfacts.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace sysfacts {
namespace {

constexpr double kInchesPerMm = 0.0393700787402;
constexpr int kDecimals = 1;

// A stream of the call's own with the classic rules (decimal digits, no
// grouping), whatever global locale the host has set.
std::wostringstream classicStream() {
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

}  // namespace

std::int64_t diagonalTenthsOfInch(int widthMm, int heightMm) {
    const double scale = std::pow(10.0, kDecimals);
    const double width = widthMm, height = heightMm;
    const double diagonalMm = std::sqrt(height * height + width * width);
    const double x = diagonalMm * kInchesPerMm * scale;
    double f = std::floor(x);
    if (x - f >= 0.5) f += 1;
    return static_cast<std::int64_t>(f);
}

std::wstring screenPixelText() {
    std::wostringstream stream = classicStream();
    stream << L'"' << platform::getSystemMetrics(platform::kSmCxScreen) << L'*'
           << platform::getSystemMetrics(platform::kSmCyScreen) << L'"';
    return stream.str();
}

std::wstring screenInchText() {
    int widthMm = 0, heightMm = 0;
    {
        platform::ScreenDC screen;
        widthMm = screen.caps(platform::kHorzSize);
    }
    {
        platform::ScreenDC screen;
        heightMm = screen.caps(platform::kVertSize);
    }
    // The value is rounded to tenths already, so its whole part and its one
    // decimal are written as integers: the same text as fixed notation with
    // precision 1, without the floating-point path, which in MinGW's
    // libstdc++ switches the process's C locale (setlocale) while it formats.
    const std::int64_t tenths = diagonalTenthsOfInch(widthMm, heightMm);
    std::wostringstream stream = classicStream();
    stream << L'"' << tenths / 10 << L'.' << tenths % 10 << L'"';
    return stream.str();
}

}  // namespace sysfacts

int __cdecl getScreenPixel(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyFreshText(sysfacts::screenPixelText, buffer, capacity);
}

int __cdecl getScreenInch(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyFreshText(sysfacts::screenInchText, buffer, capacity);
}
