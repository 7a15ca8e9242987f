// The library's only door to the operating system: one plain function per
// Windows call it makes. src/platform/windows.cpp implements them over Win32;
// the native test build links a scriptable fake in their place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/unique_handle.h"

namespace sysfacts::platform {

// ---- threads -------------------------------------------------------------

// The library holds no lock; a caller waits only for another that makes
// progress, and only by looking again (once.h).
// Sleep(0): gives the rest of this thread's time slice to another thread.
void yieldThread() noexcept;
// Sleep(1): lets this thread sleep until the next clock tick.
void sleepBriefly() noexcept;
// GetTickCount: milliseconds since the system started, wrapping after
// about 49.7 days (compare differences only).
std::uint32_t tickCount() noexcept;

// ---- process heap ---------------------------------------------------------

// HeapReAlloc (HeapAlloc for a null block) on the process heap: the grown
// block, or null with the old block untouched when the heap refuses.
void* heapRealloc(void* block, std::size_t bytes) noexcept;
// HeapFree; a null block is ignored.
void heapFree(void* block) noexcept;

// ---- operating-system identity ------------------------------------------

struct VersionInfo {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::uint8_t productType = 0;
};

// GetVersionExW with an OSVERSIONINFOEXW; all zeros when the call fails.
VersionInfo getVersionEx() noexcept;

// RtlGetNtVersionNumbers from "ntdll.dll" (loaded by name and freed again).
// False, with the arguments untouched, when the module or the entry is missing.
bool rtlGetNtVersionNumbers(std::uint32_t& major, std::uint32_t& minor,
                            std::uint32_t& build) noexcept;

constexpr std::uint8_t kVerNtWorkstation = 1;               // VersionInfo::productType
constexpr std::uint16_t kProcessorArchitectureAmd64 = 9;

// SYSTEM_INFO::wProcessorArchitecture from GetSystemInfo.
std::uint16_t processorArchitecture() noexcept;

constexpr int kSmCxScreen = 0;
constexpr int kSmCyScreen = 1;
constexpr int kSmServerR2 = 89;
int getSystemMetrics(int index) noexcept;

std::uint16_t getSystemDefaultUILanguage() noexcept;

// ---- regional settings ---------------------------------------------------

struct TimeZoneInfo {
    std::int32_t bias = 0;
    // Not promised to hold a NUL within its 32 units.
    wchar_t standardName[32] = {};
};

// GetTimeZoneInformation; all zeros when the call fails.
TimeZoneInfo getTimeZoneInformation() noexcept;

constexpr std::uint32_t kLocaleUserDefault = 0x0400;
constexpr std::uint32_t kLocaleSEnglishCountry = 0x1002;
// GetLocaleInfoW: characters written including the NUL, 0 on failure.
int getLocaleInfo(std::uint32_t locale, std::uint32_t type, wchar_t* buffer,
                  int capacity) noexcept;

// ---- installed software --------------------------------------------------

// IsWow64Process, looked up in the loaded kernel32 at run time, for the
// current process; false when the entry is missing or the call fails.
bool isWow64Process() noexcept;

// An HKEY; the predefined HKEY_LOCAL_MACHINE is localMachineKey(). The
// handle types are distinct opaque pointers, so a key cannot be passed where
// a device context is expected, without <windows.h> here.
struct RegKeyTag;
using RegKey = RegKeyTag*;
constexpr std::uint32_t kKeyRead = 0x20019;
constexpr std::uint32_t kKeyWow64_64Key = 0x0100;

RegKey localMachineKey() noexcept;
// Each returns a Win32 status code, 0 for success.
long regOpenKeyEx(RegKey parent, const wchar_t* subKey, std::uint32_t access,
                  RegKey* result) noexcept;
// A key's sub-key count and last-write time (a FILETIME as one number):
// adding or deleting a sub-key changes at least one of them.
struct KeyStamp {
    std::uint32_t subKeys = 0;
    std::uint64_t lastWrite = 0;
};
// RegQueryInfoKeyW for both; all zeros when it fails.
long regQueryInfoKeyStamp(RegKey key, KeyStamp* stamp) noexcept;
// nameLength: in code units, the buffer's size on entry.
long regEnumKeyEx(RegKey key, std::uint32_t index, wchar_t* name,
                  std::uint32_t* nameLength) noexcept;
// dataBytes: the size offered in bytes of UTF-16 (two per code unit), as
// Windows counts it. The value's type is read but not reported.
long regQueryValueEx(RegKey key, const wchar_t* valueName, wchar_t* data,
                     std::uint32_t* dataBytes) noexcept;
long regCloseKey(RegKey key) noexcept;

// Closes the key it holds on every path out of a scope.
using UniqueKey = UniqueHandle<RegKey, regCloseKey>;

// ---- display ---------------------------------------------------------------

struct DeviceContextTag;
using DeviceContext = DeviceContextTag*;  // an HDC
constexpr int kHorzSize = 4;
constexpr int kVertSize = 6;

DeviceContext getScreenDC() noexcept;  // GetDC(nullptr); null on failure
int getDeviceCaps(DeviceContext dc, int index) noexcept;
void releaseScreenDC(DeviceContext dc) noexcept;

// Releases the screen's device context on every path out of a scope.
using ScreenDC = UniqueHandle<DeviceContext, releaseScreenDC>;

}  // namespace sysfacts::platform
