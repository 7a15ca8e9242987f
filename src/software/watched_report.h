// The report of installed programs that carry the maker's word or one of
// the watched product names.
#pragma once

#include "exports/fixed_text.h"
#include "platform/heap_array.h"
#include "platform/once.h"

#include <cstddef>
#include <string_view>

namespace sysfacts {

// A to Z become a to z; every other code unit stays as it is.
constexpr wchar_t lowerAscii(wchar_t unit) noexcept {
    return unit >= L'A' && unit <= L'Z' ? static_cast<wchar_t>(unit + 32) : unit;
}

// A name lowered at compile time: constant-initialised, no heap.
struct LoweredName {
    wchar_t units[32] = {};
    std::size_t length = 0;
    constexpr std::wstring_view view() const noexcept { return {units, length}; }
};

constexpr LoweredName lowered(const wchar_t* name) noexcept {
    LoweredName result;
    while (name[result.length] != L'\0' && result.length + 1 < sizeof result.units / sizeof(wchar_t)) {
        result.units[result.length] = lowerAscii(name[result.length]);
        ++result.length;
    }
    return result;
}

// Matched in any case.
constexpr const wchar_t* makerWord = L"Tovrel";

// Lowered product names, matched in this order. "Wondershare MobileTra" is
// cut short on purpose: it matches whatever follows it.
inline constexpr LoweredName watchedProducts[] = {
    lowered(L"AnyTrans"),    lowered(L"Wondershare Dr.fone"), lowered(L"IOTransfer"),
    lowered(L"Wondershare MobileTra"), lowered(L"iTools"), lowered(L"iTunes"),
    lowered(L"Syncios"),
};

// The maker word as the report matches it.
inline constexpr LoweredName loweredMakerWord = lowered(makerWord);

// Whether a lowered display name holds the maker word or one of the watched
// products, as a plain run of code units anywhere in it.
constexpr bool isWatchedName(std::wstring_view low) noexcept {
    if (contains(low, loweredMakerWord.view())) return true;
    for (const LoweredName& product : watchedProducts)
        if (contains(low, product.view())) return true;
    return false;
}

// Appends to report each matching display name, lowered and followed by
// ", ", in the order of the installed names; nothing when none matches.
// False when memory ran out; report then holds an unfinished text. settled,
// when given, says whether the uninstall keys held still during the scan
// (collectInstalledNames); progress is stepped as the scan goes.
bool buildWatchedReport(platform::HeapText& report, bool* settled = nullptr,
                        const platform::Progress& progress = {});

}  // namespace sysfacts
