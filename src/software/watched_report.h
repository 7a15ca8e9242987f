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

// The products watched for, matched in this order. "Wondershare MobileTra"
// is cut short on purpose: it matches whatever follows it.
inline constexpr const wchar_t* watchedProductNames[] = {
    L"AnyTrans", L"Wondershare Dr.fone", L"IOTransfer", L"Wondershare MobileTra", L"iTools", L"iTunes",
    L"Syncios",
};
inline constexpr std::size_t kWatchedProducts = sizeof watchedProductNames / sizeof watchedProductNames[0];

// The product names lowered, in the same order.
struct LoweredList {
    LoweredName names[kWatchedProducts];
    constexpr const LoweredName* begin() const noexcept { return names; }
    constexpr const LoweredName* end() const noexcept { return names + kWatchedProducts; }
    constexpr const LoweredName& operator[](std::size_t i) const noexcept { return names[i]; }
};
constexpr LoweredList loweredProducts() noexcept {
    LoweredList list{};
    for (std::size_t i = 0; i < kWatchedProducts; ++i) list.names[i] = lowered(watchedProductNames[i]);
    return list;
}
inline constexpr LoweredList watchedProducts = loweredProducts();

// The maker word as the report matches it.
inline constexpr LoweredName loweredMakerWord = lowered(makerWord);

// Whether low, once lowered, holds part (itself lowered) as a plain run of
// code units anywhere: contains(lowered text, part) without the copy.
constexpr bool containsLowered(std::wstring_view text, std::wstring_view part) noexcept {
    if (part.size() > text.size()) return false;
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < part.size() && lowerAscii(text[at + i]) == part[i]) ++i;
        if (i == part.size()) return true;
    }
    return false;
}

// Whether a lowered display name holds the maker word or one of the watched
// products, as a plain run of code units anywhere in it.
constexpr bool isWatchedName(std::wstring_view low) noexcept {
    if (contains(low, loweredMakerWord.view())) return true;
    for (const LoweredName& product : watchedProducts)
        if (contains(low, product.view())) return true;
    return false;
}

// The same test on a display name as found, before lowering: the names the
// report lists, and so the only ones the survey needs to keep.
constexpr bool isReportableName(std::wstring_view name) noexcept {
    if (containsLowered(name, loweredMakerWord.view())) return true;
    for (const LoweredName& product : watchedProducts)
        if (containsLowered(name, product.view())) return true;
    return false;
}

// A survey that did not settle (the uninstall keys changed through every
// walk) is answered but not kept, so a later call surveys again; the
// process's kUnsettledSurveys-th such answer is kept, so a registry that
// never settles costs at most kUnsettledSurveys surveys of kSurveyWalks
// walks in a process rather than as many on every call.
inline constexpr int kUnsettledSurveys = 3;

// Appends to report each matching display name, lowered and followed by
// ", ", in the order of the installed names; nothing when none matches. The
// survey keeps only the names that match (isReportableName).
// False when memory ran out; report then holds an unfinished text. settled,
// when given, says whether the uninstall keys held still during the scan
// (collectInstalledNames); progress is stepped as the scan goes.
bool buildWatchedReport(platform::HeapText& report, bool* settled = nullptr,
                        const platform::Progress& progress = {});

}  // namespace sysfacts
