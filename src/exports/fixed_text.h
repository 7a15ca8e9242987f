// Texts of bounded length held in place: zero-filled arrays of known size,
// trivially destructible, so they need no heap and stay valid after the
// library's own process-exit detach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sysfacts {

// At most Capacity - 1 code units and a NUL. Every append is all or
// nothing: a text that does not fit is refused, never cut short.
template <std::size_t Capacity>
struct FixedText {
    static_assert(Capacity > 0, "room for the NUL");

    wchar_t units[Capacity] = {};
    std::size_t length = 0;

    static constexpr std::size_t capacity() noexcept { return Capacity; }
    constexpr std::size_t size() const noexcept { return length; }
    constexpr bool empty() const noexcept { return length == 0; }
    constexpr const wchar_t* data() const noexcept { return units; }
    constexpr std::wstring_view view() const noexcept { return {units, length}; }

    // Back to the zero-filled start.
    void clear() noexcept {
        for (wchar_t& unit : units) unit = L'\0';
        length = 0;
    }
    void release() noexcept { clear(); }

    bool append(std::wstring_view text) noexcept {
        if (text.size() >= Capacity - length) return false;
        for (wchar_t unit : text) units[length++] = unit;
        units[length] = L'\0';
        return true;
    }
    bool append(wchar_t unit) noexcept { return append(std::wstring_view(&unit, 1)); }
    bool assign(std::wstring_view text) noexcept {
        clear();
        return append(text);
    }
};

// value in decimal, with a "-" when negative, padded with zeros to at least
// minDigits digits: what "%d" and "%02d" write.
template <typename Text>
bool appendDecimal(Text& text, std::int64_t value, int minDigits = 1) noexcept {
    wchar_t digits[24];
    std::size_t at = sizeof digits / sizeof digits[0];
    const std::size_t end = at;
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[--at] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
        --minDigits;
    } while ((magnitude != 0 || minDigits > 0) && at > 1);
    if (value < 0) digits[--at] = L'-';
    return text.append(std::wstring_view(digits + at, end - at));
}

// Text up to the first NUL, never past the end of the array: Windows does
// not promise a NUL within a fixed field it fills.
template <std::size_t N>
constexpr std::wstring_view boundedText(const wchar_t (&units)[N]) noexcept {
    std::size_t length = 0;
    while (length < N && units[length] != L'\0') ++length;
    return {units, length};
}

// Whether part occurs in text as an exact run of code units.
constexpr bool contains(std::wstring_view text, std::wstring_view part) noexcept {
    if (part.size() > text.size()) return false;
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < part.size() && text[at + i] == part[i]) ++i;
        if (i == part.size()) return true;
    }
    return false;
}

}  // namespace sysfacts
