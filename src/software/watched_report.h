// The report of installed programs that carry the maker's word or one of
// the watched product names.
#pragma once

#include <string>
#include <vector>

namespace sysfacts {

// Lowered product names, matched in this order; built when the library loads.
extern const std::vector<std::wstring> watchedProducts;

// Matched in any case.
constexpr const wchar_t* makerWord = L"Tovrel";

// A to Z become a to z; every other code unit stays as it is.
std::wstring lowerAscii(const std::wstring& text);

// Each matching display name, lowered and followed by ", ", in the order of
// the installed names; empty when none matches.
std::wstring buildWatchedReport();

}  // namespace sysfacts
