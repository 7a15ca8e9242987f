// A scriptable stand-in for the Windows calls of src/platform/platform.h.
// Tests set the fields before calling into the library; counters and logs
// show what the library asked for.
#pragma once

#include "platform/platform.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sysfacts::fake {

constexpr long kErrorSuccess = 0;
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorAccessDenied = 5;
constexpr long kErrorMoreData = 234;
constexpr long kErrorNoMoreItems = 259;

// One sub-key of an uninstall key.
struct RegEntry {
    std::wstring name;
    std::optional<std::wstring> parentKeyName;
    std::optional<std::wstring> displayName;
    bool openFails = false;
};

// An uninstall key with its sub-keys and failure switches.
struct UninstallKey {
    std::vector<RegEntry> entries;
    bool openFails = false;
    bool infoFails = false;
    std::set<std::uint32_t> enumFailsAt;  // RegEnumKeyExW fails at these indices
    // Values of the key itself, seen when a sub-key named "" is opened,
    // which Windows answers with the key itself.
    std::optional<std::wstring> ownDisplayName;
    // The last-write time RegQueryInfoKeyW reports.
    std::uint64_t lastWrite = 0;
    // Another process at work: called at the start of every RegEnumKeyExW
    // on this key, with the index asked for, so it can add or delete
    // entries (and move lastWrite) in the middle of a walk.
    std::function<void(UninstallKey&, std::uint32_t index)> duringWalk;
};

struct RegOpen {
    bool fromLocalMachine;  // else relative to an open key
    std::wstring path;
    std::uint32_t access;
};

struct State {
    // operating-system identity
    platform::VersionInfo version;
    bool getVersionExFails = false;
    bool ntdllMissing = false;
    bool ntEntryMissing = false;
    std::uint32_t ntMajor = 0, ntMinor = 0, ntBuild = 0;
    std::uint16_t architecture = 0;
    int serverR2 = 0;
    bool getSystemMetricsFails = false;  // every index answers 0, as on failure
    std::uint16_t uiLanguage = 0;

    // regional settings
    platform::TimeZoneInfo timeZone;
    bool timeZoneFails = false;
    std::wstring country;
    int countryFailures = 0;  // so many GetLocaleInfoW calls fail first
    // GetLocaleInfoW fills the whole buffer with the country, repeated,
    // without a NUL, and reports it all written.
    bool localeFillsBuffer = false;

    // installed software
    bool wow64 = false;
    bool isWow64ProcessMissing = false;
    // Uninstall keys by path, as opened with an access mask without
    // KEY_WOW64_64KEY (the process's own view: the 32-bit one for a 32-bit
    // process, the 64-bit one for a 64-bit process) and with it.
    std::map<std::wstring, UninstallKey> keysWithoutWow64_64Key;
    std::map<std::wstring, UninstallKey> keysWithWow64_64Key;
    // RegEnumKeyExW succeeds but fills the whole name buffer with the entry's
    // name, repeated, without a NUL.
    bool enumFillsName = false;
    bool queryValueFails = false;  // RegQueryValueExW denies every read
    // RegQueryValueExW succeeds but fills the whole offer with the value,
    // repeated, without a NUL.
    bool queryValueFillsBuffer = false;

    // display
    int screenWidth = 0, screenHeight = 0;
    int widthMm = 0, heightMm = 0;
    bool screenDcFails = false;
    bool deviceCapsFails = false;  // GetDeviceCaps answers 0

    // process heap: HeapAlloc/HeapReAlloc fail from the allocation with
    // this index on, counted from 0 since the last reset; never by default.
    int heapFailsFrom = INT_MAX;
    // First-call races: with latchThreads set to the number of racing
    // threads, the first call into this fake holds its caller until every
    // other thread has had its answer (callsAnswered), so they all meet the
    // library while the first one is still gathering, and a library that
    // made them wait for it is caught (after 5 seconds).
    int latchThreads = 0;
    std::atomic<bool> latchUsed{false};
    std::atomic<bool> latchSawAllAnswered{false};  // the held caller saw them all answered
    std::atomic<int> callsAnswered{0};             // counted by the racing threads
    // A first caller that never comes back: with stallFirstCall set, the
    // first call into this fake holds its caller (stalled turns true) until
    // releaseStall is set, as a thread that died or hangs inside the
    // library's first call.
    // A slow first caller: the first call into this fake takes so many
    // milliseconds, less than the bound a claim may go without a step.
    int slowFirstCallMs = 0;
    std::atomic<bool> slowUsed{false};
    std::atomic<bool> stallFirstCall{false};
    std::atomic<bool> stallUsed{false};
    std::atomic<bool> stalled{false};
    std::atomic<bool> releaseStall{false};

    // Waiting: GetTickCount reads the real clock in milliseconds unless
    // fixedClock is set; then it reads ticks, which only a test moves.
    // pauseHook, when set, runs on every Sleep(0) and Sleep(1) the library
    // makes (on the thread that makes it), in place of Sleep(1)'s sleep, so
    // a test can move the clock or another caller's work step by step.
    std::atomic<bool> fixedClock{false};
    std::atomic<std::uint32_t> ticks{0};
    std::function<void()> pauseHook;
    std::atomic<int> pauses{0};

    // what the library did
    std::atomic<int> heapAllocations{0};  // growths asked for, failed ones too
    std::atomic<int> heapBlocksHeld{0};
    std::atomic<int> getVersionExCalls{0};
    std::atomic<int> ntdllLoads{0};
    std::atomic<int> uiLanguageCalls{0};
    std::atomic<int> timeZoneCalls{0};
    std::atomic<int> localeCalls{0};
    std::atomic<int> screenDcsHeld{0};
    std::atomic<int> deviceCapsOnNull{0};
    std::vector<RegOpen> regOpens;
    std::atomic<int> regKeysHeld{0};
    std::atomic<int> regEnumKeyExCalls{0};
    std::atomic<int> parentKeyNameReads{0};  // RegQueryValueExW of "ParentKeyName"
    // The buffer sizes the library offered: GetLocaleInfoW's in units, the
    // largest RegEnumKeyExW name in units, the last RegQueryValueExW in bytes;
    // and the smallest and largest name and value offers of all.
    std::atomic<int> localeOfferUnits{0};
    std::atomic<std::uint32_t> nameOfferUnits{0};
    std::atomic<std::uint32_t> valueOfferBytes{0};
    std::atomic<std::uint32_t> nameOfferUnitsLeast{UINT32_MAX};
    std::atomic<std::uint32_t> valueOfferBytesLeast{UINT32_MAX};
    std::atomic<std::uint32_t> valueOfferBytesMost{0};
};

State& state();

// Back to a machine that reports nothing, with every counter at zero.
void reset();

// Named machines: a whole, plain machine for a test to start from, set on
// the state reset() left; the test then changes what it is about.
//   windows7: "Microsoft Windows 7 (6.1.7601)", a workstation reached
//   through GetVersionExW (no ntdll to ask), user interface language 1033.
void windows7(State& system);

// source repeated (or "?" when empty) to exactly units code units: what the
// fill switches write.
std::wstring repeated(const std::wstring& source, std::size_t units);

}  // namespace sysfacts::fake
