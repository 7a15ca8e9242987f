#include "software/uninstall_scan.h"

#include "exports/fixed_text.h"
#include "platform/platform.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace sysfacts {
namespace {

// The value's text up to its first NUL, in buffer; empty when the read did
// not succeed, since Windows leaves the buffer undefined then (a value too
// long for the offer gives ERROR_MORE_DATA).
std::wstring_view readValue(platform::RegKey key, const wchar_t* valueName,
                            wchar_t (&buffer)[kScanBufferUnits]) {
    std::fill(std::begin(buffer), std::end(buffer), L'\0');
    std::uint32_t bytes = kValueOfferBytes;
    if (platform::regQueryValueEx(key, valueName, buffer, &bytes) != 0) return {};
    return boundedText(buffer);
}

bool sameUnits(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Code units as unsigned numbers (the native build's wchar_t is signed and
// 32 bits wide), a prefix before the longer text.
bool unitsBefore(std::wstring_view a, std::wstring_view b) {
    using Unit = std::make_unsigned_t<wchar_t>;
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const Unit x = static_cast<Unit>(a[i]), y = static_cast<Unit>(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

}  // namespace

void DisplayNameSet::fail() noexcept {
    failed_ = true;
    units_.release();
    spans_.release();
    ordered_.release();
}

bool DisplayNameSet::insert(std::wstring_view name) noexcept {
    if (failed_) return false;
    const Span span{units_.size(), name.size()};
    if (!units_.append(name.data(), name.size()) || !spans_.push(span)) {
        fail();
        return false;
    }
    return true;
}

bool DisplayNameSet::finish() noexcept {
    if (failed_) return false;
    ordered_.clear();
    if (!ordered_.reserve(spans_.size())) {
        fail();
        return false;
    }
    for (const Span& span : spans_) ordered_.push(std::wstring_view(units_.data() + span.offset, span.length));
    spans_.release();
    std::sort(ordered_.begin(), ordered_.end(), unitsBefore);
    const std::wstring_view* last = std::unique(ordered_.begin(), ordered_.end(), sameUnits);
    ordered_.truncate(static_cast<std::size_t>(last - ordered_.begin()));
    return true;
}

bool scanUninstallKey(const wchar_t* path, std::uint32_t access, DisplayNameSet& set,
                      const platform::Progress& progress) {
    platform::UniqueKey uninstall;
    if (platform::regOpenKeyEx(platform::localMachineKey(), path, access, uninstall.receive()) != 0)
        return true;
    platform::KeyStamp before;
    if (platform::regQueryInfoKeyStamp(uninstall.get(), &before) != 0) return true;

    wchar_t name[kScanBufferUnits];
    wchar_t value[kScanBufferUnits];
    // From the last index down: an entry that another process deletes
    // meanwhile shifts only the entries after it, which this walk has seen
    // already, so no entry present throughout is skipped. (Walking up, each
    // deletion moved every later entry onto an index already passed.)
    for (std::uint32_t index = before.subKeys; index-- > 0;) {
        progress.step();
        std::fill(std::begin(name), std::end(name), L'\0');
        std::uint32_t nameLength = kScanBufferUnits;
        // A sub-key deleted meanwhile fails here; its empty name would
        // re-open the uninstall key itself.
        if (platform::regEnumKeyEx(uninstall.get(), index, name, &nameLength) != 0) continue;
        // Key names have at most 255 characters; a name that fills the whole
        // buffer without a NUL is no key name, and opening it would read on
        // past the buffer.
        if (name[kScanBufferUnits - 1] != L'\0') continue;
        platform::UniqueKey entry;
        if (platform::regOpenKeyEx(uninstall.get(), name, platform::kKeyRead, entry.receive()) != 0)
            continue;
        if (!readValue(entry.get(), L"ParentKeyName", value).empty()) continue;
        const std::wstring_view displayName = readValue(entry.get(), L"DisplayName", value);
        if (displayName.empty() || contains(displayName, excludedWord)) continue;
        if (!set.insert(displayName)) return true;
    }
    // Entries added meanwhile, or added and deleted, show in the count or
    // the last-write time.
    platform::KeyStamp after;
    if (platform::regQueryInfoKeyStamp(uninstall.get(), &after) != 0) return false;
    return after.subKeys == before.subKeys && after.lastWrite == before.lastWrite;
}

DisplayNameSet collectInstalledNames(bool* settled, const platform::Progress& progress) {
    // A 32-bit process on 64-bit Windows sees the 32-bit view by default and
    // reaches the 64-bit one with KEY_WOW64_64KEY; on 32-bit Windows the
    // Wow6432Node path does not exist and adds nothing.
    const bool wow64 = platform::isWow64Process();
    DisplayNameSet set;
    bool calm = false;
    // Both views again, from an empty set, while either changed during its
    // walk; a fixed number of times, so a registry that never settles still
    // gets an answer.
    for (int walk = 0; walk < kSurveyWalks && !calm; ++walk) {
        set = DisplayNameSet();
        const bool ownCalm = scanUninstallKey(kUninstallPath, platform::kKeyRead, set, progress);
        const bool otherCalm =
            wow64 ? scanUninstallKey(kUninstallPath, platform::kKeyRead | platform::kKeyWow64_64Key, set, progress)
                  : scanUninstallKey(kWow6432NodeUninstallPath, platform::kKeyRead, set, progress);
        calm = ownCalm && otherCalm;
        if (set.failed()) break;
    }
    set.finish();
    if (settled != nullptr) *settled = calm;
    return set;
}

}  // namespace sysfacts
