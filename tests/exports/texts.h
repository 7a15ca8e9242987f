// The library's texts as std::wstring, for comparing and printing in tests.
#pragma once

#include "software/watched_report.h"

#include <string>
#include <string_view>

namespace sysfacts {

// A FixedText, a HeapText or a view.
template <typename Text>
std::wstring textOf(const Text& text) {
    return std::wstring(text.view());
}
inline std::wstring textOf(std::wstring_view text) { return std::wstring(text); }

// A to Z lowered, as the report lowers display names.
inline std::wstring loweredText(std::wstring text) {
    for (wchar_t& unit : text) unit = lowerAscii(unit);
    return text;
}

}  // namespace sysfacts
