// Quoting and copying out the texts that every export returns.
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace sysfacts {

// What an export gives when its text cannot be composed.
inline constexpr std::wstring_view kEmptyQuoted = L"\"\"";

// text becomes the value that appendValue(text) appends, between two U+0022
// quote characters; false, with text empty, when that does not fit or the
// value cannot be composed. Text is a FixedText or a HeapText.
template <typename Text, typename AppendValue>
bool quoted(Text& text, AppendValue&& appendValue) noexcept {
    text.clear();
    if (text.append(L'"') && appendValue(text) && text.append(L'"')) return true;
    text.release();
    return false;
}

// Copies text and its NUL to buffer when capacity has room for both; writes
// a lone NUL when it has not; leaves a null buffer or a capacity below 1
// untouched. Returns the text's length in code units in every case, so a
// result not below the capacity tells the caller the buffer was short.
// Inline: after the first call this copy is all a cached export does.
[[gnu::always_inline]] inline int copyResult(std::wstring_view text, wchar_t* buffer, int capacity) noexcept {
    // Every text the library builds is short; clamp rather than wrap.
    const std::size_t units = text.size() < INT_MAX - 1 ? text.size() : INT_MAX - 1;
    const int length = static_cast<int>(units);
    if (buffer == nullptr || capacity <= 0) return length;
    if (capacity <= length) {
        buffer[0] = L'\0';
        return length;
    }
    if (units != 0) std::memcpy(buffer, text.data(), units * sizeof(wchar_t));
    buffer[units] = L'\0';
    return length;
}

}  // namespace sysfacts
