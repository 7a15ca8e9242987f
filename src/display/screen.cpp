#include "display/screen.h"

#include "exports/cached_text.h"
#include "exports/fixed_text.h"
#include "platform/platform.h"
#include "sysfacts.h"

namespace sysfacts {
namespace {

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

// A capability of the screen from a device context of its own, released
// again at once; 0 when there is no context.
int screenCaps(int index) {
    const platform::ScreenDC screen(platform::getScreenDC());
    return screen ? platform::getDeviceCaps(screen.get(), index) : 0;
}

bool inchValue(InchText& text) {
    // One device context per size, as the library has always asked for
    // them: GetDC, GetDeviceCaps, ReleaseDC for the width, then again for
    // the height.
    const int widthMm = screenCaps(platform::kHorzSize);
    const int heightMm = screenCaps(platform::kVertSize);
    // Rounded to tenths already, so the whole part and the one decimal are
    // written as integers: the text of fixed notation with precision 1.
    const std::int64_t tenths = diagonalTenthsOfInch(widthMm, heightMm);
    return appendDecimal(text, tenths / 10) && text.append(L'.') && appendDecimal(text, tenths % 10);
}

}  // namespace

}  // namespace sysfacts

int SYSFACTS_CALL getScreenPixel(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyFreshText(sysfacts::pixelValue, buffer, capacity);
}

int SYSFACTS_CALL getScreenInch(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyFreshText(sysfacts::inchValue, buffer, capacity);
}
