/*
 * Queries Windows for everything the --explain sections later interpret and returns it as one
 * ProbeFacts, together with the DLL's answers. Each area has its own gathering function, which
 * fills its part of the structure and records a failed call as a cleared flag or an empty value
 * instead of stopping. The operating system comes first, because its WOW64 result decides which
 * registry view the software part reads. Calls that older Windows lack are looked up at run time,
 * and those that are missing are noted in the shared facts. Registry keys, modules and the
 * screen's device context are held by owners that release them.
 */
#include "facts_windows.h"

#include "platform/unique_handle.h"
#include "software/uninstall_scan.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace probe {

namespace {

// A context from GetDC goes back through ReleaseDC with the same window, null here. The wrapper
// gives that call the one-argument form the owner takes.
void releaseScreenDC(HDC dc) { ReleaseDC(nullptr, dc); }

// The library's owner of handles, over the raw Win32 ones.
using OwnedKey = sysfacts::platform::UniqueHandle<HKEY, RegCloseKey>;
using OwnedModule = sysfacts::platform::UniqueHandle<HMODULE, FreeLibrary>;
using ScreenDC = sysfacts::platform::UniqueHandle<HDC, releaseScreenDC>;

// A path of the library's, for the report.
std::string ascii(const wchar_t* text) {
    // Narrows unit by unit without any conversion, so it suits paths of plain ASCII characters
    // only. The text must end in a NUL.
    std::string out;
    for (; *text != L'\0'; ++text) out += static_cast<char>(*text);
    return out;
}

// The search for the NUL stops at maxUnits, so a full buffer without one is still read within its
// bounds. maxUnits must not exceed the buffer's size.
std::u16string u16(const wchar_t* text, std::size_t maxUnits) {
    const wchar_t* end = std::find(text, text + maxUnits, L'\0');
    return std::u16string(text, end);
}

// The releases that brought the calls looked up at run time, with their
// version numbers.
struct Release {
    // Separate from the Release in explain_os.cpp: both live in unnamed namespaces, so the two
    // types do not clash.
    const char* name;
    std::uint32_t major, minor, build;
};
constexpr Release kVista{"Windows Vista", 6, 0, 6000};
constexpr Release kWindows81{"Windows 8.1", 6, 3, 9600};
constexpr Release kWindows10v1607{"Windows 10 1607", 10, 0, 14393};
constexpr Release kWindows10v1803{"Windows 10 1803", 10, 0, 17134};

// A function of a system DLL that older Windows lack; its absence is noted.
template <typename Function>
Function lookUp(HMODULE module, const char* name, const Release& since, ProbeFacts& facts) {
    // A null module, such as a DLL that did not load, is handled like a missing function: it is
    // noted and the result is null. Callers must test the pointer before they call it.
    FARPROC address = module ? GetProcAddress(module, name) : nullptr;
    if (address == nullptr)
        facts.missingCalls.push_back(MissingCall{name, since.name, since.major, since.minor, since.build});
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

// Fills the version from two sources without choosing between them; explainOs makes that choice.
// The registry values come last because the function returns early when their key does not open.
void gatherOs(OsFacts& os) {
    OSVERSIONINFOEXW info = {};
    // GetVersionExW reads this size to tell the extended structure from the shorter one, and
    // productType exists only in the extended one.
    info.dwOSVersionInfoSize = sizeof info;
    os.versionExOk = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
    if (os.versionExOk) {
        os.exMajor = info.dwMajorVersion;
        os.exMinor = info.dwMinorVersion;
        os.exBuild = info.dwBuildNumber;
        os.productType = info.wProductType;
    }
    // ntdll is in every process; the entry is undocumented, so it is looked up.
    using GetNumbers = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    // GetModuleHandleW adds no reference to the module, so the plain handle is kept here and must
    // not be freed.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto numbers = reinterpret_cast<GetNumbers>(
        reinterpret_cast<void*>(ntdll ? GetProcAddress(ntdll, "RtlGetNtVersionNumbers") : nullptr));
    if (numbers) {
        DWORD major = 0, minor = 0, build = 0;
        numbers(&major, &minor, &build);
        os.ntdllNumbers = true;
        os.ntMajor = major;
        os.ntMinor = minor;
        // Stored with its upper bits still set; explainOs masks them off and shows the raw value.
        os.ntBuild = build;
    }
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    os.architecture = system.wProcessorArchitecture;
    SYSTEM_INFO native = {};
    GetNativeSystemInfo(&native);
    os.nativeArchitecture = native.wProcessorArchitecture;
    BOOL wow64 = FALSE;
    // True only when the call succeeds and reports WOW64. gatherSoftware receives this result to
    // choose its second view.
    os.wow64 = IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
    os.serverR2 = GetSystemMetrics(SM_SERVERR2);

    // The 64-bit view, where the system keeps its own version values.
    OwnedKey key;
    // The flag asks for the 64-bit view even from a 32-bit process, which would otherwise be
    // redirected to the 32-bit branch.
    os.currentVersionOpened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                            0, KEY_READ | KEY_WOW64_64KEY, key.receive()) == ERROR_SUCCESS;
    if (!os.currentVersionOpened) return;
    wchar_t text[128] = {};
    // Offers 254 of the buffer's 256 bytes, so the last unit keeps the zero it was initialised
    // with.
    DWORD type = 0, bytes = sizeof text - sizeof(wchar_t);  // room for a NUL the value may lack
    // The type is tested after the call succeeded, because it is not meaningful otherwise. A value
    // of another type is treated as missing.
    if (RegQueryValueExW(key.get(), L"DisplayVersion", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
        os.haveDisplayVersion = true;
        // The call has replaced bytes with the size of the data: "23H2" with its NUL takes 10
        // bytes, so at most 5 units are searched and 4 are kept.
        os.displayVersion = u16(text, bytes / sizeof(wchar_t));
    }
    DWORD ubr = 0;
    // Must be set again, since the previous query left the size of its own data here.
    bytes = sizeof ubr;
    // Both the type and the size must match, so a value of another shape is not taken for a
    // number.
    if (RegQueryValueExW(key.get(), L"UBR", nullptr, &type, reinterpret_cast<BYTE*>(&ubr), &bytes) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && bytes == sizeof ubr) {
        os.haveUbr = true;
        os.ubr = ubr;
    }
}

// The screen as this process sees it; the probe has no DPI manifest, like
// most hosts of the library.
void gatherScreen(ScreenFacts& screen, ProbeFacts& facts) {
    // Works out the DPI awareness from the newest call to the oldest, each step running only while
    // the answer is still Unknown. The whole ProbeFacts is passed as well because lookUp records
    // missing calls there.
    screen.seenWidth = GetSystemMetrics(SM_CXSCREEN);
    screen.seenHeight = GetSystemMetrics(SM_CYSCREEN);
    DEVMODEW mode = {};
    // EnumDisplaySettingsW requires the structure's size to be set before the call.
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        screen.haveMode = true;
        screen.modeWidth = mode.dmPelsWidth;
        screen.modeHeight = mode.dmPelsHeight;
        screen.modeFrequency = mode.dmDisplayFrequency;
    }

    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using ForSystem = UINT(WINAPI*)();
    if (const auto forSystem = lookUp<ForSystem>(user32, "GetDpiForSystem", kWindows10v1607, facts)) {
        screen.haveSystemDpi = true;
        screen.systemDpi = forSystem();
    }
    using ContextForProcess = DPI_AWARENESS_CONTEXT(WINAPI*)(HANDLE);
    using AwarenessOf = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using ContextsEqual = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
    const auto contextForProcess =
        lookUp<ContextForProcess>(user32, "GetDpiAwarenessContextForProcess", kWindows10v1803, facts);
    const auto awarenessOf =
        lookUp<AwarenessOf>(user32, "GetAwarenessFromDpiAwarenessContext", kWindows10v1607, facts);
    const auto contextsEqual =
        lookUp<ContextsEqual>(user32, "AreDpiAwarenessContextsEqual", kWindows10v1607, facts);
    // Both functions are needed: one gives the process's context, the other turns it into an
    // awareness value. contextsEqual may be missing; then only the second version of per-monitor
    // awareness goes unrecognised.
    if (contextForProcess && awarenessOf) {
        const DPI_AWARENESS_CONTEXT context = contextForProcess(GetCurrentProcess());
        screen.awarenessCall = "GetDpiAwarenessContextForProcess";
        switch (awarenessOf(context)) {
        case DPI_AWARENESS_UNAWARE: screen.awareness = DpiAwareness::Unaware; break;
        case DPI_AWARENESS_SYSTEM_AWARE: screen.awareness = DpiAwareness::System; break;
        case DPI_AWARENESS_PER_MONITOR_AWARE:
            // Both per-monitor versions yield the same awareness value, so comparing the contexts
            // is what tells them apart.
            screen.awareness = contextsEqual && contextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)
                                   ? DpiAwareness::PerMonitorV2
                                   : DpiAwareness::PerMonitor;
            break;
        // An unexpected value leaves the awareness Unknown, so the older calls below get their
        // turn.
        default: break;
        }
    }
    // The shcore function is looked up only when needed, so its absence is not noted on systems
    // where the newer calls already answered.
    if (screen.awareness == DpiAwareness::Unknown) {
        // shcore.dll came with Windows 8.1; loaded from the system directory only.
        wchar_t path[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryW(path, MAX_PATH);
        OwnedModule shcore;
        // "\shcore.dll" has 11 characters and needs a NUL, hence 12. A length of 0 means failure,
        // and one at or above MAX_PATH means the buffer was too small. In either case shcore stays
        // empty and the lookup notes the call as missing.
        if (length > 0 && length < MAX_PATH - 12) {
            std::wstring file(path, length);
            file += L"\\shcore.dll";
            shcore.reset(LoadLibraryW(file.c_str()));
        }
        using ProcessAwareness = HRESULT(WINAPI*)(HANDLE, int*);
        if (const auto processAwareness =
                lookUp<ProcessAwareness>(shcore.get(), "GetProcessDpiAwareness", kWindows81, facts)) {
            // The function pointer is valid while shcore stays loaded, so the call is made inside
            // the block that holds the module. A null process handle means the current process.
            int value = -1;
            if (processAwareness(nullptr, &value) == S_OK) {
                screen.awarenessCall = "GetProcessDpiAwareness (shcore)";
                // Any other number stays Unknown, which lets the last fallback below run.
                screen.awareness = value == 0   ? DpiAwareness::Unaware
                                   : value == 1 ? DpiAwareness::System
                                   : value == 2 ? DpiAwareness::PerMonitor
                                                : DpiAwareness::Unknown;
            }
        }
    }
    if (screen.awareness == DpiAwareness::Unknown) {
        using IsAware = BOOL(WINAPI*)();
        if (const auto isAware = lookUp<IsAware>(user32, "IsProcessDPIAware", kVista, facts)) {
            screen.awarenessCall = "IsProcessDPIAware";
            // This call answers yes or no, so every kind of awareness is reported as System here.
            screen.awareness = isAware() ? DpiAwareness::System : DpiAwareness::Unaware;
        }
    }

    // One context serves all three measurements. If none could be had, the fields keep the values
    // they had before.
    const ScreenDC screenDc(GetDC(nullptr));
    if (screenDc) {
        screen.logPixels = GetDeviceCaps(screenDc.get(), LOGPIXELSX);
        screen.widthMm = GetDeviceCaps(screenDc.get(), HORZSIZE);
        screen.heightMm = GetDeviceCaps(screenDc.get(), VERTSIZE);
    }
}

// A value read the survey's way: the library's offer to a zeroed buffer of
// the library's size, the text up to its first NUL, empty when the read fails.
std::u16string readValueAsTheSurveyDoes(HKEY key, const wchar_t* name) {
    // Zeroed for each read, so short data that lacks its own NUL is still followed by one.
    wchar_t buffer[sysfacts::kScanBufferUnits] = {};
    DWORD bytes = sysfacts::kValueOfferBytes;
    // The type is not asked for, so a value of any type is taken as text. A value larger than the
    // offer makes the call fail and reads as empty, which countView then sees as no name or no
    // parent.
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
        return {};
    return u16(buffer, sysfacts::kScanBufferUnits);
}

// Reports through opened whether the key itself could be read; entries then receives one element
// for every subkey counted. The function appends and does not clear the list first.
void readEntries(HKEY root, const wchar_t* path, REGSAM access, bool& opened, std::vector<UninstallEntry>& entries) {
    OwnedKey key;
    opened = RegOpenKeyExW(root, path, 0, access, key.receive()) == ERROR_SUCCESS;
    if (!opened) return;
    DWORD subKeys = 0;
    // When the count cannot be had, opened stays true and the list stays empty.
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return;
    // The number of subkeys is taken once, before the loop. An index that can no longer be read
    // still adds an entry, marked as not opened, so the total matches that count.
    for (DWORD index = 0; index < subKeys; ++index) {
        UninstallEntry entry;
        wchar_t name[sysfacts::kScanBufferUnits] = {};
        // RegEnumKeyExW takes the buffer's size here and overwrites it with the name's length, so
        // it must start afresh for each entry.
        DWORD length = sysfacts::kScanBufferUnits;
        // Declared inside the loop so that each entry's key is closed before the next one is
        // opened.
        OwnedKey sub;
        // The order of the tests matters: the name is examined only after the enumeration
        // succeeded and used to open a key only after its last unit proved to be NUL.
        entry.opened = RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) ==
                           ERROR_SUCCESS &&
                       name[sysfacts::kScanBufferUnits - 1] == L'\0' && RegOpenKeyExW(key.get(), name, 0, KEY_READ, sub.receive()) == ERROR_SUCCESS;
        if (entry.opened) {
            entry.parentKeyName = readValueAsTheSurveyDoes(sub.get(), L"ParentKeyName");
            entry.displayName = readValueAsTheSurveyDoes(sub.get(), L"DisplayName");
        }
        entries.push_back(std::move(entry));
    }
}

// Fills the two machine-wide views in the order the counting uses them, then the current user's
// list. The paths and access texts are stored beside the entries so that the report names what was
// really opened.
void gatherSoftware(SoftwareFacts& software, bool wow64) {
    const wchar_t* const kUninstall = sysfacts::kUninstallPath;
    const wchar_t* const kWow6432Node = sysfacts::kWow6432NodeUninstallPath;
    software.wow64 = wow64;
    UninstallView& first = software.views[0];
    first.path = ascii(kUninstall);
    first.access = "KEY_READ";
    readEntries(HKEY_LOCAL_MACHINE, kUninstall, KEY_READ, first.opened, first.entries);
    UninstallView& second = software.views[1];
    // Under WOW64 the plain path leads to the 32-bit branch, so the second view opens the same
    // path with the 64-bit flag. Otherwise the second view reaches the 32-bit branch by its own
    // path.
    if (wow64) {
        second.path = first.path;
        second.access = "KEY_READ | KEY_WOW64_64KEY";
        readEntries(HKEY_LOCAL_MACHINE, kUninstall, KEY_READ | KEY_WOW64_64KEY, second.opened, second.entries);
    } else {
        second.path = ascii(kWow6432Node);
        second.access = "KEY_READ";
        readEntries(HKEY_LOCAL_MACHINE, kWow6432Node, KEY_READ, second.opened, second.entries);
    }
    readEntries(HKEY_CURRENT_USER, kUninstall, KEY_READ, software.userOpened, software.userEntries);
}

// Each value comes from its own call, so one failure leaves the others usable. Only the key name
// has a flag for failure; a locale text that could not be read keeps the value it had before.
void gatherRegion(RegionFacts& region) {
    TIME_ZONE_INFORMATION zone = {};
    // The result is kept as it comes, because explainRegion needs it to tell which seasonal bias
    // applies.
    region.zoneId = GetTimeZoneInformation(&zone);
    region.bias = zone.Bias;
    region.standardBias = zone.StandardBias;
    region.daylightBias = zone.DaylightBias;
    // The limits 32 and 128 are the array sizes in the Windows structures, so a name that fills
    // its array is not read past the end.
    region.standardName = u16(zone.StandardName, 32);
    region.daylightName = u16(zone.DaylightName, 32);
    DYNAMIC_TIME_ZONE_INFORMATION dynamic = {};
    if (GetDynamicTimeZoneInformation(&dynamic) != TIME_ZONE_ID_INVALID) {
        region.haveKeyName = true;
        region.keyName = u16(dynamic.TimeZoneKeyName, 128);
    }
    region.userLcid = GetUserDefaultLCID();
    wchar_t text[260] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNAME, text, 260) > 0) region.localeName = u16(text, 260);
    // The buffer is shared by three calls, so it is cleared between them to keep one text from
    // showing in the next.
    std::fill(std::begin(text), std::end(text), L'\0');
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, text, 260) > 0) region.englishCountry = u16(text, 260);
    region.uiLanguage = GetSystemDefaultUILanguage();
    std::fill(std::begin(text), std::end(text), L'\0');
    // Needs uiLanguage from the line above. The limit is 85 units, well within the 260 of the
    // buffer.
    if (LCIDToLocaleName(MAKELCID(region.uiLanguage, SORT_DEFAULT), text, LOCALE_NAME_MAX_LENGTH, 0) > 0)
        region.uiLanguageName = u16(text, LOCALE_NAME_MAX_LENGTH);
    region.userUiLanguage = GetUserDefaultUILanguage();
}

}  // namespace

// Takes the DLL's answers by value and moves them in, so they travel with the facts they are
// compared with.
ProbeFacts gatherFacts(std::vector<Answer> answers) {
    ProbeFacts facts;
    facts.answers = std::move(answers);
    // The size of a pointer shows how the probe itself was built, whatever Windows it runs on.
    facts.probeIs64Bit = sizeof(void*) == 8;
    gatherOs(facts.os);
    // Passes the screen part and the whole structure that contains it: the function writes its
    // results to the first and the missing calls to the second.
    gatherScreen(facts.screen, facts);
    // Must follow gatherOs, which sets wow64.
    gatherSoftware(facts.software, facts.os.wow64);
    gatherRegion(facts.region);
    return facts;
}

}  // namespace probe
