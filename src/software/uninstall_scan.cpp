#include "software/uninstall_scan.h"

#include "exports/fixed_text.h"
#include "platform/platform.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace sysfacts {
namespace {

constexpr long kErrorNoMoreItems = 259;  // ERROR_NO_MORE_ITEMS
// Indices an upward walk tries past twice the count it started with.
constexpr std::uint64_t kUpwardSlack = 64;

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

// The sub-key at index, opened: false when it is gone or cannot be opened.
// ERROR_NO_MORE_ITEMS past the last sub-key is reported in ended.
bool openEntry(platform::RegKey uninstall, std::uint32_t index, wchar_t (&name)[kScanBufferUnits],
               platform::UniqueKey& entry, bool& ended) {
    std::fill(std::begin(name), std::end(name), L'\0');
    std::uint32_t nameLength = kScanBufferUnits;
    const long status = platform::regEnumKeyEx(uninstall, index, name, &nameLength);
    ended = status == kErrorNoMoreItems;
    // A sub-key deleted meanwhile fails here; its empty name would re-open
    // the uninstall key itself.
    if (status != 0) return false;
    // Key names have at most 255 characters; a name that fills the whole
    // buffer without a NUL is no key name, and opening it would read on past
    // the buffer.
    if (name[kScanBufferUnits - 1] != L'\0') return false;
    return platform::regOpenKeyEx(uninstall, name, platform::kKeyRead, entry.receive()) == 0;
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

KeyChange scanUninstallKey(const wchar_t* path, std::uint32_t access, WalkOrder order, NameFilter wanted,
                           DisplayNameSet& set, const platform::Progress& progress) {
    platform::UniqueKey uninstall;
    if (platform::regOpenKeyEx(platform::localMachineKey(), path, access, uninstall.receive()) != 0)
        return KeyChange::None;
    platform::KeyStamp before;
    if (platform::regQueryInfoKeyStamp(uninstall.get(), &before) != 0) return KeyChange::None;

    wchar_t name[kScanBufferUnits];
    wchar_t value[kScanBufferUnits];
    // Upward, entries added meanwhile push the last ones past the count read
    // before: the walk goes on past it until the key has no more sub-keys,
    // within a bound, so a key that grows as fast as it is walked still ends.
    const std::uint64_t upwardEnd = 2 * static_cast<std::uint64_t>(before.subKeys) + kUpwardSlack;
    const bool upward = order == WalkOrder::Upward;
    for (std::uint64_t step = 0; upward ? step < upwardEnd : step < before.subKeys; ++step) {
        const auto index = static_cast<std::uint32_t>(upward ? step : before.subKeys - 1 - step);
        progress.step();
        platform::UniqueKey entry;
        bool ended = false;
        if (!openEntry(uninstall.get(), index, name, entry, ended)) {
            if (upward && ended && step >= before.subKeys) break;
            continue;
        }
        // "DisplayName" first: it alone decides for every name the caller
        // does not want, and "ParentKeyName" is read only for the rest, into
        // the name's buffer, which the open no longer needs.
        const std::wstring_view displayName = readValue(entry.get(), L"DisplayName", value);
        if (displayName.empty() || contains(displayName, excludedWord)) continue;
        if (wanted != nullptr && !wanted(displayName)) continue;
        if (!readValue(entry.get(), L"ParentKeyName", name).empty()) continue;
        if (!set.insert(displayName)) return KeyChange::None;
    }
    // Entries added meanwhile, or added and deleted, show in the count or
    // the last-write time.
    platform::KeyStamp after;
    if (platform::regQueryInfoKeyStamp(uninstall.get(), &after) != 0) return KeyChange::Other;
    if (after.subKeys > before.subKeys) return KeyChange::Grew;
    return after.subKeys == before.subKeys && after.lastWrite == before.lastWrite ? KeyChange::None
                                                                                  : KeyChange::Other;
}

DisplayNameSet collectInstalledNames(bool* settled, NameFilter wanted, const platform::Progress& progress) {
    // A 32-bit process on 64-bit Windows sees the 32-bit view by default and
    // reaches the 64-bit one with KEY_WOW64_64KEY; on 32-bit Windows the
    // Wow6432Node path does not exist and adds nothing.
    const bool wow64 = platform::isWow64Process();
    const wchar_t* const otherPath = wow64 ? kUninstallPath : kWow6432NodeUninstallPath;
    const std::uint32_t otherAccess = wow64 ? platform::kKeyRead | platform::kKeyWow64_64Key : platform::kKeyRead;
    DisplayNameSet set;
    bool calm = false;
    WalkOrder ownOrder = WalkOrder::Downward, otherOrder = WalkOrder::Downward;
    // Both views again, from an empty set, while either changed during its
    // walk; a fixed number of times, so a registry that never settles still
    // gets an answer. A view that grew is walked upward next, one that
    // shrank or changed otherwise downward.
    for (int walk = 0; walk < kSurveyWalks && !calm; ++walk) {
        set = DisplayNameSet();
        const KeyChange own = scanUninstallKey(kUninstallPath, platform::kKeyRead, ownOrder, wanted, set, progress);
        const KeyChange other = scanUninstallKey(otherPath, otherAccess, otherOrder, wanted, set, progress);
        calm = own == KeyChange::None && other == KeyChange::None;
        if (set.failed()) break;
        if (own != KeyChange::None) ownOrder = own == KeyChange::Grew ? WalkOrder::Upward : WalkOrder::Downward;
        if (other != KeyChange::None)
            otherOrder = other == KeyChange::Grew ? WalkOrder::Upward : WalkOrder::Downward;
    }
    set.finish();
    if (settled != nullptr) *settled = calm;
    return set;
}

}  // namespace sysfacts
