// The platform layer over Win32.
#include "platform/platform.h"

#include <windows.h>

#include <cstring>

namespace sysfacts::platform {
namespace {

// GetVersionExW tells the structures apart by their size: five DWORDs (20), 128 UTF-16 units
// (256), three WORDs (6) and two bytes (2) make 284.
static_assert(sizeof(OSVERSIONINFOEXW) == 284, "OSVERSIONINFOEXW size");
// The wide buffers go to the W functions uncopied, and registry sizes count two bytes per unit.
static_assert(sizeof(wchar_t) == 2, "wchar_t must be a UTF-16 code unit");

// platform.h mirrors these values so that the library needs no <windows.h>.
static_assert(kVerNtWorkstation == VER_NT_WORKSTATION);
static_assert(kProcessorArchitectureAmd64 == PROCESSOR_ARCHITECTURE_AMD64);
static_assert(kSmCxScreen == SM_CXSCREEN);
static_assert(kSmCyScreen == SM_CYSCREEN);
static_assert(kSmServerR2 == SM_SERVERR2);
static_assert(kLocaleUserDefault == LOCALE_USER_DEFAULT);
static_assert(kLocaleSEnglishCountry == LOCALE_SENGCOUNTRY);
static_assert(kKeyRead == KEY_READ);
static_assert(kKeyWow64_64Key == KEY_WOW64_64KEY);
static_assert(kHorzSize == HORZSIZE);
static_assert(kVertSize == VERTSIZE);

using UniqueModule = UniqueHandle<HMODULE, FreeLibrary>;

// GetProcAddress returns FARPROC; the real signature is known only here.
template <typename Function>
Function procAddress(HMODULE module, const char* name) {
    FARPROC address = GetProcAddress(module, name);
    Function function;
    // The copy below moves the pointer's bits; with unequal sizes it would overrun one of the two.
    // A missing entry stays null, so callers test the result before calling it.
    static_assert(sizeof(function) == sizeof(address), "function pointer size");
    std::memcpy(&function, &address, sizeof(function));
    return function;
}

}  // namespace


void yieldThread() noexcept { Sleep(0); }
void sleepBriefly() noexcept { Sleep(1); }
// Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 is 0x20, 32 ms.
std::uint32_t tickCount() noexcept { return GetTickCount(); }

void* heapRealloc(void* block, std::size_t bytes) noexcept {
    HANDLE heap = GetProcessHeap();
    // HeapReAlloc takes no null block, so the first request goes to HeapAlloc. With flags 0 the
    // new bytes are not zeroed. On failure the old block is still the caller's, so its pointer
    // must not be overwritten before the result is checked.
    return block != nullptr ? HeapReAlloc(heap, 0, block, bytes) : HeapAlloc(heap, 0, bytes);
}

void heapFree(void* block) noexcept {
    if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}

VersionInfo getVersionEx() noexcept {
    OSVERSIONINFOEXW info{};
    // Must be set before the call, which fails on a size it does not know.
    info.dwOSVersionInfoSize = sizeof(info);
    VersionInfo result;
    // Since Windows 8.1 the version reported here depends on the executable's manifest, so it can
    // be lower than the one ntdll gives.
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) {
        result.major = info.dwMajorVersion;
        result.minor = info.dwMinorVersion;
        result.build = info.dwBuildNumber;
        result.productType = info.wProductType;
    }
    return result;
}

bool rtlGetNtVersionNumbers(std::uint32_t& major, std::uint32_t& minor,
                            std::uint32_t& build) noexcept {
    // ntdll is mapped into every process before any DLL, so loading it by
    // name always yields the system's own module, never a planted copy.
    UniqueModule ntdll(LoadLibraryW(L"ntdll.dll"));
    if (ntdll.get() == nullptr) return false;
    using Function = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    auto function = procAddress<Function>(ntdll.get(), "RtlGetNtVersionNumbers");
    if (function == nullptr) return false;
    // DWORD is unsigned long, a different type from std::uint32_t, so the references cannot be
    // passed directly. They are assigned only once both lookups have succeeded, which keeps them
    // untouched on false.
    DWORD ntMajor = 0, ntMinor = 0, ntBuild = 0;
    function(&ntMajor, &ntMinor, &ntBuild);
    major = ntMajor;
    minor = ntMinor;
    build = ntBuild;
    return true;
}

std::uint16_t processorArchitecture() noexcept {
    SYSTEM_INFO info{};
    // Under WOW64 this describes the emulated processor: a 32-bit process on x64 Windows gets the
    // x86 value, not AMD64.
    GetSystemInfo(&info);
    return info.wProcessorArchitecture;
}

int getSystemMetrics(int index) noexcept { return GetSystemMetrics(index); }

std::uint16_t getSystemDefaultUILanguage() noexcept { return GetSystemDefaultUILanguage(); }

TimeZoneInfo getTimeZoneInformation() noexcept {
    TIME_ZONE_INFORMATION info{};
    TimeZoneInfo result;
    // TIME_ZONE_ID_UNKNOWN is a success too: it marks a zone without daylight saving time.
    if (GetTimeZoneInformation(&info) != TIME_ZONE_ID_INVALID) {
        // Bias alone, without the daylight adjustment, so the value stays the same in summer:
        // UTC+8 gives -480.
        result.bias = info.Bias;
        static_assert(sizeof(result.standardName) == sizeof(info.StandardName), "StandardName");
        std::memcpy(result.standardName, info.StandardName, sizeof(result.standardName));
    }
    return result;
}

int getLocaleInfo(std::uint32_t locale, std::uint32_t type, wchar_t* buffer,
                  int capacity) noexcept {
    return GetLocaleInfoW(locale, type, buffer, capacity);
}

bool isWow64Process() noexcept {
    // This takes no reference on the module, so the handle must not go into a UniqueModule, which
    // would free it.
    HMODULE kernel32 = GetModuleHandleW(L"kernel32");
    if (kernel32 == nullptr) return false;
    using Function = BOOL(WINAPI*)(HANDLE, BOOL*);
    auto function = procAddress<Function>(kernel32, "IsWow64Process");
    if (function == nullptr) return false;
    BOOL flag = FALSE;
    if (!function(GetCurrentProcess(), &flag)) return false;
    return flag != FALSE;
}

RegKey localMachineKey() noexcept { return reinterpret_cast<RegKey>(HKEY_LOCAL_MACHINE); }

long regOpenKeyEx(RegKey parent, const wchar_t* subKey, std::uint32_t access,
                  RegKey* result) noexcept {
    // A failed open hands back null, so a UniqueKey receiving it has nothing to close.
    HKEY key = nullptr;
    LONG status = RegOpenKeyExW(reinterpret_cast<HKEY>(parent), subKey, 0, access, &key);
    *result = status == ERROR_SUCCESS ? reinterpret_cast<RegKey>(key) : nullptr;
    return status;
}

long regQueryInfoKeyStamp(RegKey key, KeyStamp* stamp) noexcept {
    DWORD count = 0;
    FILETIME written{};
    LONG status = RegQueryInfoKeyW(reinterpret_cast<HKEY>(key), nullptr, nullptr, nullptr, &count,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &written);
    *stamp = KeyStamp{};
    if (status == ERROR_SUCCESS) {
        stamp->subKeys = count;
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined: high 1 and
        // low 5 give 0x100000005.
        stamp->lastWrite = (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    }
    return status;
}

long regEnumKeyEx(RegKey key, std::uint32_t index, wchar_t* name,
                  std::uint32_t* nameLength) noexcept {
    // On entry the length includes room for the NUL; after success it excludes it.
    DWORD length = *nameLength;
    LONG status = RegEnumKeyExW(reinterpret_cast<HKEY>(key), index, name, &length, nullptr, nullptr,
                                nullptr, nullptr);
    *nameLength = length;
    return status;
}

long regQueryValueEx(RegKey key, const wchar_t* valueName, wchar_t* data,
                     std::uint32_t* dataBytes) noexcept {
    DWORD type = 0;
    // Bytes, not units: a buffer of 260 units is offered as 520. Stored text need not end in a
    // NUL.
    DWORD bytes = *dataBytes;
    LONG status = RegQueryValueExW(reinterpret_cast<HKEY>(key), valueName, nullptr, &type,
                                   reinterpret_cast<BYTE*>(data), &bytes);
    *dataBytes = bytes;
    return status;
}

long regCloseKey(RegKey key) noexcept { return RegCloseKey(reinterpret_cast<HKEY>(key)); }

DeviceContext getScreenDC() noexcept { return reinterpret_cast<DeviceContext>(GetDC(nullptr)); }

int getDeviceCaps(DeviceContext dc, int index) noexcept {
    return GetDeviceCaps(reinterpret_cast<HDC>(dc), index);
}

// The null window must match the one given to GetDC, and the release belongs on the same thread.
void releaseScreenDC(DeviceContext dc) noexcept { ReleaseDC(nullptr, reinterpret_cast<HDC>(dc)); }

}  // namespace sysfacts::platform
