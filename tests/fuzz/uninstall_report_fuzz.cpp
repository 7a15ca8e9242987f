// The uninstall scan and the watched-product report over a fake registry
// decoded from the input: names and values of any code units and length,
// values present or absent, and the registry fake's failure switches.
//
// Whatever the registry holds, the report is the one the plain model of the
// survey gives (tests/software/survey_model.h: every entry, "ParentKeyName"
// read before "DisplayName", an ordered set, then the watched names
// lowered); the same registry gives the same report again, and every key
// opened is closed.
// When the process heap refuses to grow, the build says so, and gives back
// every block it took.
//
// Input, read byte by byte (missing bytes read as 0):
//   switches: bit 0 WOW64, 1 IsWow64Process missing, 2 RegQueryValueExW
//             fails, 3 RegEnumKeyExW fills the name unterminated,
//             4 RegQueryValueExW fills the offer unterminated,
//             5 the process heap fails from the growth given by the next
//               byte on (that byte is read only when the bit is set)
//   then three keys (the uninstall key of the 32-bit view, its Wow6432Node
//   twin, the uninstall key of the 64-bit view), each:
//     flags: bit 0 present, 1 open fails, 2 RegQueryInfoKeyW fails,
//            3 has a DisplayName of its own
//     enum failures: bit i makes RegEnumKeyExW fail at index i
//     [own display name], entry count (low 4 bits), then per entry:
//       flags: bit 0 has ParentKeyName, 1 has DisplayName, 2 open fails
//       name, [parent], [display name]
//   a text: a 16-bit length (mod 1100), a pattern size (low 5 bits, plus 1),
//   that many UTF-16 units (two bytes each), the pattern repeated to length.
#include "exports/texts.h"
#include "platform/fake_platform.h"
#include "software/uninstall_scan.h"
#include "software/survey_model.h"
#include "software/watched_report.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace sysfacts;

const std::wstring kUninstall = kUninstallPath;
const std::wstring kWow6432Node = kWow6432NodeUninstallPath;

void require(bool holds) {
    if (!holds) std::abort();
}

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

std::uint8_t byte(Input& in) { return in.at < in.size ? in.data[in.at++] : 0; }

std::wstring text(Input& in) {
    const std::size_t length = static_cast<std::size_t>(byte(in) | (byte(in) << 8)) % 1100;
    const std::size_t patternUnits = static_cast<std::size_t>(byte(in) & 31) + 1;
    std::wstring pattern;
    for (std::size_t i = 0; i < patternUnits; ++i)
        pattern += static_cast<wchar_t>(byte(in) | (byte(in) << 8));
    return length == 0 ? std::wstring() : fake::repeated(pattern, length);
}

void decodeKey(Input& in, fake::UninstallKey& key) {
    const std::uint8_t flags = byte(in);
    key.openFails = (flags & 2) != 0;
    key.infoFails = (flags & 4) != 0;
    const std::uint8_t enumFailures = byte(in);
    for (std::uint32_t i = 0; i < 8; ++i)
        if ((enumFailures >> i) & 1) key.enumFailsAt.insert(i);
    if ((flags & 8) != 0) key.ownDisplayName = text(in);
    const int entries = byte(in) & 15;
    for (int i = 0; i < entries; ++i) {
        const std::uint8_t entryFlags = byte(in);
        fake::RegEntry entry;
        entry.name = text(in);
        if ((entryFlags & 1) != 0) entry.parentKeyName = text(in);
        if ((entryFlags & 2) != 0) entry.displayName = text(in);
        entry.openFails = (entryFlags & 4) != 0;
        key.entries.push_back(std::move(entry));
    }
}

void decodeMachine(const std::uint8_t* data, std::size_t size) {
    fake::reset();
    fake::State& s = fake::state();
    Input in{data, size};
    const std::uint8_t switches = byte(in);
    s.wow64 = (switches & 1) != 0;
    s.isWow64ProcessMissing = (switches & 2) != 0;
    s.queryValueFails = (switches & 4) != 0;
    s.enumFillsName = (switches & 8) != 0;
    s.queryValueFillsBuffer = (switches & 16) != 0;
    if ((switches & 32) != 0) s.heapFailsFrom = byte(in);
    for (const auto& [view, path] : {std::pair{&s.keysWithoutWow64_64Key, &kUninstall},
                                     std::pair{&s.keysWithoutWow64_64Key, &kWow6432Node},
                                     std::pair{&s.keysWithWow64_64Key, &kUninstall}}) {
        if ((in.at < in.size ? in.data[in.at] : 0) & 1) {
            decodeKey(in, (*view)[*path]);
        } else {
            fake::UninstallKey ignored;
            decodeKey(in, ignored);  // consumes the same bytes, so a flipped bit changes one key only
        }
    }
}

// The report, or none when the heap refused to grow; either way, every
// block is given back afterwards.
std::optional<std::wstring> report() {
    std::optional<std::wstring> result;
    {
        platform::HeapText text;
        if (buildWatchedReport(text)) result = textOf(text);
        else require(fake::state().heapFailsFrom != INT_MAX);
    }
    require(fake::state().heapBlocksHeld.load() == 0);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decodeMachine(data, size);
    const std::optional<std::wstring> report = ::report();
    const fake::State& s = fake::state();
    require(s.regKeysHeld.load() == 0);
    if (report) {
        for (wchar_t unit : *report) require(unit < L'A' || unit > L'Z');
        require(*report == model::report(s));
    }

    decodeMachine(data, size);
    require(::report() == report);
    require(fake::state().regKeysHeld.load() == 0);
    return 0;
}
