/*
 * Wraps a value in quote characters, and copies a finished text to a caller's buffer whole or not
 * at all.
 */
#include "exports/result.h"

#include <algorithm>
#include <limits>

namespace sysfacts {

std::wstring quoted(const std::wstring& value) {
    std::wstring text;
    // Room for both quotes, so the appends need no reallocation.
    text.reserve(value.size() + 2);
    text += L'"';
    text += value;
    text += L'"';
    return text;
}

int copyResult(std::wstring_view text, wchar_t* buffer, int capacity) noexcept {
    // Every text the library builds is short; clamp rather than wrap.
    const int length = static_cast<int>(
        std::min<std::size_t>(text.size(), std::numeric_limits<int>::max() - 1));
    if (buffer == nullptr || capacity <= 0) return length;
    // The clamp above keeps length + 1 from overflowing; six units need capacity 7.
    if (capacity < length + 1) {
        buffer[0] = L'\0';
        return length;
    }
    std::copy_n(text.data(), length, buffer);
    // The view need not end in a NUL.
    buffer[length] = L'\0';
    return length;
}

}  // namespace sysfacts
