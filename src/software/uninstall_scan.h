// Display names of the programs installed for the machine, from the
// uninstall keys of both registry views.
#pragma once

#include "platform/heap_array.h"
#include "platform/once.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sysfacts {

// An ordered set of unique display names, in storage of its own on the
// process heap: the standard containers can report a failed allocation only
// by throwing, which the library must never do. Names are gathered first and
// ordered once by finish() (n log n, the same result as inserting into an
// ordered set): by UTF-16 code units compared as unsigned numbers, a prefix
// first, case-sensitive, so "Syncios" sorts before "iTunes". A failed
// growth marks the set failed; it then holds nothing.
class DisplayNameSet {
public:
    DisplayNameSet() = default;
    DisplayNameSet(DisplayNameSet&&) = default;
    DisplayNameSet& operator=(DisplayNameSet&&) = default;

    // False when memory ran out (the set is failed from then on).
    bool insert(std::wstring_view name) noexcept;
    // Orders the names and drops repeats; false when memory ran out.
    bool finish() noexcept;
    bool failed() const noexcept { return failed_; }

    // After finish(): the names in order, each once.
    const std::wstring_view* begin() const noexcept { return ordered_.begin(); }
    const std::wstring_view* end() const noexcept { return ordered_.end(); }
    std::size_t size() const noexcept { return ordered_.size(); }

private:
    struct Span {
        std::size_t offset;
        std::size_t length;
    };
    void fail() noexcept;

    platform::HeapArray<wchar_t> units_;  // every name, one after another
    platform::HeapArray<Span> spans_;
    platform::HeapArray<std::wstring_view> ordered_;
    bool failed_ = false;
};

// The uninstall key of the process's own view, and the one where 64-bit
// Windows keeps the 32-bit view's entries.
inline constexpr const wchar_t* kUninstallPath = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const wchar_t* kWow6432NodeUninstallPath =
    L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The scan's two working buffers, a sub-key name and a value, in code units;
// each is zero-filled before every use.
inline constexpr std::size_t kScanBufferUnits = 512;
// The size offered to RegQueryValueExW for a value, which Windows counts in
// bytes: 512 bytes are half the value buffer, room for 255 characters and a
// NUL, so a display name of 256 characters or more is read as absent and
// never listed. The survey has always read its values so.
inline constexpr std::uint32_t kValueOfferBytes = 512;

// Display names holding this word (exact case) are never collected.
inline constexpr std::wstring_view excludedWord = L"Microsoft";

// Which display names a survey keeps, asked of each name before its entry's
// "ParentKeyName" is read: an entry whose name would be refused anyway needs
// no fourth registry call. Null keeps every name.
using NameFilter = bool (*)(std::wstring_view displayName) noexcept;

// The direction of one walk over a key's sub-keys. Another process's changes
// shift the indices of the entries after them: downward, a deletion moves
// only entries already seen, so none present throughout is skipped; upward,
// the same holds for an insertion. Either way, an entry may be seen twice.
enum class WalkOrder : unsigned char { Downward, Upward };

// What a walk saw of its key between its start and its end.
enum class KeyChange : unsigned char {
    None,   // the same sub-key count and last-write time (or no key to read)
    Grew,   // more sub-keys: entries were added meanwhile
    Other,  // fewer sub-keys, or entries replaced (only the time moved)
};

// Adds the display names of the sub-keys of HKEY_LOCAL_MACHINE\path, opened
// with access, walking in order, leaving out entries without a
// "DisplayName", names that contain "Microsoft", names that wanted refuses
// and entries with a "ParentKeyName". Stops when the set fails. Steps
// progress once per entry walked.
KeyChange scanUninstallKey(const wchar_t* path, std::uint32_t access, WalkOrder order, NameFilter wanted,
                           DisplayNameSet& set, const platform::Progress& progress = {});

// How many times one survey walks both views at most while they change.
inline constexpr int kSurveyWalks = 3;

// Both views: the process's own, then the other one; walked again from an
// empty set while either changed during its walk, at most kSurveyWalks
// times, each view in the direction its last change calls for (upward after
// it grew, downward otherwise). Finished, or failed when memory ran out.
// settled, when given, says whether the last walk saw both views unchanged.
// progress: as for scanUninstallKey.
DisplayNameSet collectInstalledNames(bool* settled = nullptr, NameFilter wanted = nullptr,
                                     const platform::Progress& progress = {});

}  // namespace sysfacts
