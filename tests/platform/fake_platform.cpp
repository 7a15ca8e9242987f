/*
 * Answers the library's platform calls from one process-wide State, so tests decide what the
 * system looks like and which calls fail. A test resets the State, fills it, runs library code,
 * then reads the counters that the calls left behind: calls made, sizes offered, and keys, heap
 * blocks and screen contexts still held. Open registry keys are small heap objects pointing into
 * the State's key tables, which must therefore outlive them. Many calls first pass through
 * holdFirstCaller, which can delay one thread so that races between first callers can be staged.
 */
#include "platform/fake_platform.h"

#include "platform/guarded_memory.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <new>
#include <mutex>
#include <thread>

namespace sysfacts::fake {
namespace {

// Built on first use, so it is ready even for calls made during static initialisation.
State& current() {
    static State s;
    return s;
}

// An open registry key: an uninstall key, or one of its entries.
struct OpenKey {
    UninstallKey* key;
    // Points into key->entries, so that container must not drop or move its elements while an
    // entry is open.
    const RegEntry* entry;  // null for the uninstall key itself
};

std::mutex registryMutex;  // the registry fake is shared by racing threads
// Its address alone serves as the root key handle; the value is not read.
int localMachineToken;

// Returns a pointer into the State, or null when the value is absent. An empty but present value
// gives a non-null pointer to an empty string, so the two cases stay apart.
const std::wstring* valueOf(const OpenKey& open, const wchar_t* name) {
    // Compared in place: a copy of the name would allocate on every read.
    const bool displayName = std::wcscmp(name, L"DisplayName") == 0;
    if (open.entry == nullptr) {
        return displayName && open.key->ownDisplayName ? &*open.key->ownDisplayName : nullptr;
    }
    const std::optional<std::wstring>* value = displayName ? &open.entry->displayName
                                               : std::wcscmp(name, L"ParentKeyName") == 0 ? &open.entry->parentKeyName
                                                                                         : nullptr;
    return value != nullptr && value->has_value() ? &**value : nullptr;
}

// Compares exactly, including case, unlike the Windows registry. Of several entries with the same
// name the first is found, so the later ones can be enumerated but not opened.
const RegEntry* findEntry(const UninstallKey& key, const wchar_t* name) {
    const auto& entries = key.entries;
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const RegEntry& e) { return e.name == name; });
    return found == entries.end() ? nullptr : &*found;
}

// The latch of State::latchThreads, at the start of every platform call
// that gathers a fact.
void holdFirstCaller() {
    // Three independent holds follow, each used up by the first thread that exchanges its flag.
    // The setting is tested before the exchange, so calls made while a hold is switched off do not
    // spend it.
    State& s = current();
    if (s.slowFirstCallMs > 0 && !s.slowUsed.exchange(true))
        std::this_thread::sleep_for(std::chrono::milliseconds(s.slowFirstCallMs));
    if (s.stallFirstCall.load() && !s.stallUsed.exchange(true)) {
        // Set before waiting, so a test can tell that a thread is now held. This wait has no time
        // limit: it ends when the test sets releaseStall.
        s.stalled = true;
        while (!s.releaseStall.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (s.latchThreads <= 1 || s.latchUsed.exchange(true)) return;
    // The limit keeps a library that makes the other callers wait for this one from hanging the
    // test. With 32 latch threads the loop waits for 31 answers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (s.callsAnswered.load() < s.latchThreads - 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Counted again after the loop, to tell that the others really answered from the deadline
    // having passed.
    s.latchSawAllAnswered = s.callsAnswered.load() >= s.latchThreads - 1;
}

}  // namespace

State& state() { return current(); }

std::wstring repeated(const std::wstring& source, std::size_t units) {
    // An empty source would never reach the wanted size and the loop would not end, so a question
    // mark stands in.
    const std::wstring unit = source.empty() ? L"?" : source;
    std::wstring text;
    while (text.size() < units) text += unit;
    // The last repetition may overshoot: "ab" for 5 units grows to "ababab" and is cut to "ababa".
    text.resize(units);
    return text;
}

// In place, so references that tests hold stay valid.
void reset() {
    State& s = current();
    // Destroyed and built again because the atomics inside cannot be assigned. No other thread may
    // be using the State, and keys and blocks should be given back first: the held counters
    // restart at zero, so a later release would take them below it.
    s.~State();
    new (&s) State();
}

void windows7(State& system) {
    system.version = {6, 1, 7601, 1};
    // Leaves getVersionEx as the one source of version numbers.
    system.ntdllMissing = true;
    system.uiLanguage = 1033;
}

}  // namespace sysfacts::fake

namespace sysfacts::platform {

using fake::state;

void yieldThread() noexcept {
    ++state().pauses;
    // Here the hook runs in addition to the yield; in sleepBriefly it takes the place of the
    // sleep, so a test with a hook spends no real time there.
    if (state().pauseHook) state().pauseHook();
    std::this_thread::yield();
}

void sleepBriefly() noexcept {
    ++state().pauses;
    if (state().pauseHook)
        state().pauseHook();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::uint32_t tickCount() noexcept {
    if (state().fixedClock.load()) return state().ticks.load();
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days' worth of
    // milliseconds. The start is arbitrary; elapsed time has to be taken as an unsigned
    // difference.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Every block ends at a guard page (guarded_memory.h): a read or write one
// unit past a heap text that fills its block faults in the test that did it.
void* heapRealloc(void* block, std::size_t bytes) noexcept {
    // Fresh blocks and growths share this count: with heapFailsFrom at 2, two calls succeed and
    // the third fails. As with realloc, a failure leaves the old block intact and still owned by
    // the caller.
    if (state().heapAllocations++ >= state().heapFailsFrom) return nullptr;
    // Growing moves the text to a new block every time, so a caller that keeps using the old
    // pointer is caught.
    void* grown = fake::guardedAllocate(bytes);
    if (grown != nullptr && block != nullptr) {
        // The smaller of the two sizes, so shrinking does not write past the new block.
        const std::size_t kept = std::min(fake::guardedSize(block), bytes);
        if (kept != 0) std::memcpy(grown, block, kept);
        fake::guardedFree(block);
    }
    // A growth swaps one block for another, so only a block that starts from null adds to the
    // balance.
    if (grown != nullptr && block == nullptr) ++state().heapBlocksHeld;
    return grown;
}

void heapFree(void* block) noexcept {
    if (block == nullptr) return;
    fake::guardedFree(block);
    --state().heapBlocksHeld;
}

VersionInfo getVersionEx() noexcept {
    fake::holdFirstCaller();
    ++state().getVersionExCalls;
    return state().getVersionExFails ? VersionInfo{} : state().version;
}

bool rtlGetNtVersionNumbers(std::uint32_t& major, std::uint32_t& minor,
                            std::uint32_t& build) noexcept {
    fake::holdFirstCaller();
    // The two failures differ in the load counter: a missing module is not counted as loaded, a
    // missing entry is. Both leave the three outputs untouched.
    if (state().ntdllMissing) return false;
    ++state().ntdllLoads;
    if (state().ntEntryMissing) return false;
    major = state().ntMajor;
    minor = state().ntMinor;
    build = state().ntBuild;
    return true;
}

std::uint16_t processorArchitecture() noexcept { return state().architecture; }

int getSystemMetrics(int index) noexcept {
    // Zero is also the answer for an unknown index, so a caller cannot tell failure from a metric
    // that is zero.
    if (state().getSystemMetricsFails) return 0;
    switch (index) {
    case kSmServerR2: return state().serverR2;
    case kSmCxScreen: return state().screenWidth;
    case kSmCyScreen: return state().screenHeight;
    default: return 0;
    }
}

std::uint16_t getSystemDefaultUILanguage() noexcept {
    fake::holdFirstCaller();
    ++state().uiLanguageCalls;
    return state().uiLanguage;
}

TimeZoneInfo getTimeZoneInformation() noexcept {
    fake::holdFirstCaller();
    ++state().timeZoneCalls;
    return state().timeZoneFails ? TimeZoneInfo{} : state().timeZone;
}

int getLocaleInfo(std::uint32_t locale, std::uint32_t type, wchar_t* buffer,
                  int capacity) noexcept {
    fake::holdFirstCaller();
    ++state().localeCalls;
    if (locale != kLocaleUserDefault || type != kLocaleSEnglishCountry) return 0;
    // Counts down, so the call fails that many times and then recovers; a test can check that a
    // failed answer is not kept.
    if (state().countryFailures > 0) {
        --state().countryFailures;
        return 0;
    }
    const std::wstring& country = state().country;
    state().localeOfferUnits = capacity;
    // Fills the whole buffer with no NUL and reports success, which checks that the caller does
    // not rely on a terminator.
    if (state().localeFillsBuffer) {
        if (capacity <= 0) return 0;
        const std::wstring fill = fake::repeated(country, static_cast<std::size_t>(capacity));
        std::copy(fill.begin(), fill.end(), buffer);
        return capacity;
    }
    // The return value and the capacity both count the NUL: a country of 7 units needs 8 and
    // returns 8.
    if (static_cast<int>(country.size()) + 1 > capacity) return 0;
    std::copy(country.begin(), country.end(), buffer);
    buffer[country.size()] = L'\0';
    return static_cast<int>(country.size()) + 1;
}

bool isWow64Process() noexcept {
    fake::holdFirstCaller();
    return !state().isWow64ProcessMissing && state().wow64;
}

RegKey localMachineKey() noexcept { return reinterpret_cast<RegKey>(&fake::localMachineToken); }

long regOpenKeyEx(RegKey parent, const wchar_t* subKey, std::uint32_t access,
                  RegKey* result) noexcept {
    fake::holdFirstCaller();
    // Needed because regOpens grows on each call and racing threads would otherwise append to it
    // at once.
    std::lock_guard<std::mutex> lock(fake::registryMutex);
    *result = nullptr;
    const bool fromLocalMachine = parent == localMachineKey();
    // Recorded before the outcome is known, so failed opens appear in the list as well.
    state().regOpens.push_back({fromLocalMachine, subKey, access});
    fake::OpenKey opened{};
    if (fromLocalMachine) {
        // The table depends on the access flag alone, and the path must match its key exactly.
        auto& view = (access & kKeyWow64_64Key) != 0 ? state().keysWithWow64_64Key
                                                     : state().keysWithoutWow64_64Key;
        auto found = view.find(subKey);
        if (found == view.end()) return fake::kErrorFileNotFound;
        if (found->second.openFails) return fake::kErrorAccessDenied;
        opened.key = &found->second;
    } else {
        const auto* open = reinterpret_cast<fake::OpenKey*>(parent);
        if (*subKey == L'\0') {
            opened = *open;  // Windows opens the key itself again
        } else {
            // The tree has two levels: entries have no subkeys of their own.
            if (open->entry != nullptr) return fake::kErrorFileNotFound;
            const fake::RegEntry* found = fake::findEntry(*open->key, subKey);
            if (found == nullptr) return fake::kErrorFileNotFound;
            if (found->openFails) return fake::kErrorAccessDenied;
            opened = {open->key, found};
        }
    }
    // The plain operator new, which a test may replace together with delete;
    // the nothrow form would pair a runtime's allocation with its delete.
    try {
        *result = reinterpret_cast<RegKey>(new fake::OpenKey(opened));
    } catch (const std::bad_alloc&) {
        return 14;  // ERROR_OUTOFMEMORY
    }
    // Reached on success alone, so a failed open must not be followed by a close.
    ++state().regKeysHeld;
    return fake::kErrorSuccess;
}

long regQueryInfoKeyStamp(RegKey key, KeyStamp* stamp) noexcept {
    const auto* open = reinterpret_cast<fake::OpenKey*>(key);
    *stamp = KeyStamp{};
    // An entry gives a zeroed stamp and success, which differs from the infoFails case, where the
    // stamp is zero too but an error is returned.
    if (open->entry != nullptr) return fake::kErrorSuccess;
    if (open->key->infoFails) return fake::kErrorAccessDenied;
    stamp->subKeys = static_cast<std::uint32_t>(open->key->entries.size());
    stamp->lastWrite = open->key->lastWrite;
    return fake::kErrorSuccess;
}

long regEnumKeyEx(RegKey key, std::uint32_t index, wchar_t* name,
                  std::uint32_t* nameLength) noexcept {
    const auto* open = reinterpret_cast<fake::OpenKey*>(key);
    ++state().regEnumKeyExCalls;
    // Runs before the entries are looked at, so a change the hook makes at an index already
    // affects the answer for that index.
    if (open->entry == nullptr && open->key->duringWalk) open->key->duringWalk(*open->key, index);
    const auto& entries = open->key->entries;
    if (open->entry != nullptr || index >= entries.size()) return fake::kErrorNoMoreItems;
    // Reported as the end of the list although later entries may exist, so a walk that stops at
    // this code misses them.
    if (open->key->enumFailsAt.count(index) != 0) return fake::kErrorNoMoreItems;
    const std::wstring& entryName = entries[index].name;
    // Keeps the largest and smallest offers, so a test can check the buffer size across a whole
    // walk.
    if (*nameLength > state().nameOfferUnits) state().nameOfferUnits = *nameLength;
    if (*nameLength < state().nameOfferUnitsLeast) state().nameOfferUnitsLeast = *nameLength;
    if (state().enumFillsName) {
        const std::wstring fill = fake::repeated(entryName, *nameLength);
        std::copy(fill.begin(), fill.end(), name);
        return fake::kErrorSuccess;  // *nameLength already counts every unit written
    }
    // On the way in the length counts the NUL, on the way out it does not: a name of 255 units
    // needs 256 and reports 255. When the name does not fit, the length stays as it was.
    if (entryName.size() + 1 > *nameLength) return fake::kErrorMoreData;
    std::copy(entryName.begin(), entryName.end(), name);
    name[entryName.size()] = L'\0';
    *nameLength = static_cast<std::uint32_t>(entryName.size());
    return fake::kErrorSuccess;
}

long regQueryValueEx(RegKey key, const wchar_t* valueName, wchar_t* data,
                     std::uint32_t* dataBytes) noexcept {
    const auto* open = reinterpret_cast<fake::OpenKey*>(key);
    // Counted before the lookup, so reads of an absent value are included.
    if (std::wcscmp(valueName, L"ParentKeyName") == 0) ++state().parentKeyNameReads;
    const std::wstring* value = fake::valueOf(*open, valueName);
    // Checked ahead of the failure switch: an absent value is reported as not found even when
    // queries are set to fail.
    if (value == nullptr) return fake::kErrorFileNotFound;
    if (state().queryValueFails) return fake::kErrorAccessDenied;
    state().valueOfferBytes = *dataBytes;
    if (*dataBytes < state().valueOfferBytesLeast) state().valueOfferBytesLeast = *dataBytes;
    if (*dataBytes > state().valueOfferBytesMost) state().valueOfferBytesMost = *dataBytes;
    if (state().queryValueFillsBuffer) {
        const std::wstring fill = fake::repeated(*value, *dataBytes / 2);
        std::copy(fill.begin(), fill.end(), data);
        *dataBytes = static_cast<std::uint32_t>(fill.size() * 2);
        return fake::kErrorSuccess;
    }
    // Sizes count bytes of UTF-16, whatever the host's wchar_t.
    const std::size_t offeredUnits = *dataBytes / 2;
    // The NUL is included: "abc" needs 4 units, so an offer of 6 bytes fails and reports 8. An odd
    // byte in the offer is ignored.
    const std::size_t neededUnits = value->size() + 1;
    *dataBytes = static_cast<std::uint32_t>(neededUnits * 2);
    if (neededUnits > offeredUnits) {
        // Windows leaves the buffer's contents undefined here; write the
        // head of the value without a terminator, as the worst of them.
        std::copy_n(value->begin(), offeredUnits, data);
        return fake::kErrorMoreData;
    }
    std::copy(value->begin(), value->end(), data);
    data[value->size()] = L'\0';
    return fake::kErrorSuccess;
}

long regCloseKey(RegKey key) noexcept {
    delete reinterpret_cast<fake::OpenKey*>(key);
    --state().regKeysHeld;
    return fake::kErrorSuccess;
}

DeviceContext getScreenDC() noexcept {
    if (state().screenDcFails) return nullptr;
    // Paired with releaseScreenDC. A release after a failed get would take the balance below zero,
    // so it shows up just as a leak does.
    ++state().screenDcsHeld;
    return reinterpret_cast<DeviceContext>(&state());
}

int getDeviceCaps(DeviceContext dc, int index) noexcept {
    if (dc == nullptr) {
        // Counted apart from ordinary failures, so a test can tell that the caller went on without
        // a context.
        ++state().deviceCapsOnNull;
        return 0;
    }
    if (state().deviceCapsFails) return 0;
    switch (index) {
    case kHorzSize: return state().widthMm;
    case kVertSize: return state().heightMm;
    default: return 0;
    }
}

void releaseScreenDC(DeviceContext) noexcept { --state().screenDcsHeld; }

}  // namespace sysfacts::platform
