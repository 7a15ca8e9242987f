// Many first callers of getInstallSoft at once, and a first caller that
// never finishes, over a survey big enough to take a while. The program
// adds ENTRIES uninstall entries of its own for the time it runs, and counts
// the surveys sysfacts.dll makes by hooking its RegOpenKeyExW import (each
// survey opens the uninstall key of each of the two views).
//   claim_check herd ENTRIES       32 threads make a fresh load's first
//                                  call at once: they must start one survey
//                                  between them and all be done within 3
//                                  times one thread's first call (medians
//                                  of 3 interleaved rounds; a loaded
//                                  machine, which can hold the one surveyor
//                                  past the bound so that it is taken over,
//                                  gets up to 5 such sets)
//   claim_check records            32 threads make the first calls of
//                                  osDetail, osLanguage, osCountry and
//                                  osTimezone at once: each record is
//                                  gathered once, not once a thread
//   claim_check terminate ENTRIES  the first caller is ended
//   claim_check suspend ENTRIES    or suspended half way through its walk;
//                                  8 threads then call at once: they start
//                                  at most 2 surveys between them, none may
//                                  wait much longer than the bound of a
//                                  stalled claim plus its own survey (a
//                                  loaded machine gets up to 3 attempts at
//                                  these, each on a fresh copy of the
//                                  library), and later calls are kept
//                                  answers again (no survey, no wait, an
//                                  entry added meanwhile not in them: in
//                                  every attempt)
#include "harness.h"
#include "import_hook.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kUnits = 1 << 16;
const wchar_t* const kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const wchar_t* const kLaterKey = L"zz sysfacts claim iTunes Later";
// How long a claim may go without a step before another caller takes it
// over (src/platform/once.h), with room for a loaded machine, which holds
// a thread back for hundreds of milliseconds: a faulty library shows in the
// counts, or waits for ever, or for several bounds.
constexpr double kStallBoundMs = 200;
constexpr double kTakeoverSlackMs = 300;
constexpr double kSlackMs = 1000;
// How often a bound on surveys or times is tried before it counts as
// missed: a stopped first caller, and a set of herd rounds (whose 31
// waiters share the loaded machine with the one surveyor, so a set misses
// more often).
constexpr int kAttempts = 3;
constexpr int kHerdSets = 5;

std::wstring fillerName(int i) {
    wchar_t name[64];
    std::swprintf(name, 64, L"sysfacts claim filler %05d", i);
    return name;
}

bool addFillers(int count) {
    HKEY uninstall = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstall, 0, KEY_CREATE_SUB_KEY, &uninstall) != ERROR_SUCCESS)
        return false;
    bool added = true;
    for (int i = 0; i < count && added; ++i) {
        HKEY entry = nullptr;
        added = RegCreateKeyExW(uninstall, fillerName(i).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &entry,
                                nullptr) == ERROR_SUCCESS;
        if (!added) break;
        const std::wstring display = L"Claim Filler " + std::to_wstring(i);
        RegSetValueExW(entry, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(display.c_str()),
                       static_cast<DWORD>((display.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(entry);
    }
    RegCloseKey(uninstall);
    return added;
}

void deleteEntries(int count) {
    HKEY uninstall = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstall, 0, KEY_ALL_ACCESS, &uninstall) != ERROR_SUCCESS) return;
    for (int i = 0; i < count; ++i) RegDeleteKeyW(uninstall, fillerName(i).c_str());
    RegDeleteKeyW(uninstall, kLaterKey);
    RegCloseKey(uninstall);
}

double nowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The hooks on sysfacts.dll's imports: opens of an uninstall key counted,
// and one thread caught at its trapAt-th value read.
using RegOpenKeyExWFunction = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY);
using RegQueryValueExWFunction = LSTATUS(WINAPI*)(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
RegOpenKeyExWFunction realRegOpenKeyExW;
RegQueryValueExWFunction realRegQueryValueExW;
volatile LONG uninstallOpens = 0;
volatile LONG trapThread = 0;
volatile LONG trapReads = 0;
LONG trapAt = 0;
HANDLE trapEntered;
HANDLE trapProceed;

// When set, the time of the next survey's start (its first open).
volatile LONG watchFirstOpen = 0;
double firstOpenMs = 0;

// sysfacts.dll's Sleep import, counted: a caller waiting for another's
// claim is its only caller.
using SleepFunction = void(WINAPI*)(DWORD);
SleepFunction realSleep;
volatile LONG sleeps = 0;

void WINAPI countedSleep(DWORD milliseconds) {
    InterlockedIncrement(&sleeps);
    realSleep(milliseconds);
}

LSTATUS WINAPI countedRegOpenKeyExW(HKEY key, LPCWSTR path, DWORD options, REGSAM access, PHKEY result) {
    if (key == HKEY_LOCAL_MACHINE) {
        InterlockedIncrement(&uninstallOpens);
        if (InterlockedCompareExchange(&watchFirstOpen, 0, 1) == 1) firstOpenMs = nowMs();
    }
    return realRegOpenKeyExW(key, path, options, access, result);
}

LSTATUS WINAPI trappedRegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                       LPDWORD size) {
    if (static_cast<DWORD>(trapThread) == GetCurrentThreadId() && InterlockedIncrement(&trapReads) == trapAt) {
        SetEvent(trapEntered);
        WaitForSingleObject(trapProceed, INFINITE);
    }
    return realRegQueryValueExW(key, name, reserved, type, data, size);
}

// The system and region records' first Windows calls, counted.
using GetVersionExWFunction = BOOL(WINAPI*)(LPOSVERSIONINFOW);
using GetTimeZoneInformationFunction = DWORD(WINAPI*)(LPTIME_ZONE_INFORMATION);
GetVersionExWFunction realGetVersionExW;
GetTimeZoneInformationFunction realGetTimeZoneInformation;
volatile LONG versionReads = 0;
volatile LONG zoneReads = 0;

BOOL WINAPI countedGetVersionExW(LPOSVERSIONINFOW info) {
    InterlockedIncrement(&versionReads);
    return realGetVersionExW(info);
}
DWORD WINAPI countedGetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
    InterlockedIncrement(&zoneReads);
    return realGetTimeZoneInformation(info);
}

// A copy of sysfacts.dll of its own for attempt (from 2 on): a library
// whose first caller was ended cannot be unloaded, so a new attempt loads
// a module with fresh state. The path, or empty when it cannot be made.
std::wstring libraryCopy(int attempt) {
    wchar_t directory[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, directory);
    const std::wstring copy = std::wstring(directory) + L"sysfacts-claim-attempt-" + std::to_wstring(attempt) + L".dll";
    DeleteFileW(copy.c_str());  // left by an earlier run
    return CopyFileW((harness::ownDirectory() + L"sysfacts.dll").c_str(), copy.c_str(), FALSE) ? copy
                                                                                               : std::wstring();
}

// A fresh load (of path, or of sysfacts.dll itself) with the counting
// hooks (and the trap, when asked for).
HMODULE loadHooked(bool trap, const std::wstring& path = std::wstring()) {
    HMODULE dll = path.empty() ? harness::loadSysfacts() : LoadLibraryW(path.c_str());
    if (!ok(dll != nullptr, "cannot load %s (error %lu)", harness::utf8(path).c_str(), GetLastError())) {
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    void* open = harness::hookImport(dll, "advapi32.dll", "RegOpenKeyExW",
                                     reinterpret_cast<void*>(countedRegOpenKeyExW));
    if (!ok(open != nullptr, "sysfacts.dll does not import advapi32.dll!RegOpenKeyExW")) return dll;
    realRegOpenKeyExW = reinterpret_cast<RegOpenKeyExWFunction>(open);
    void* sleep = harness::hookImport(dll, "kernel32.dll", "Sleep", reinterpret_cast<void*>(countedSleep));
    if (ok(sleep != nullptr, "sysfacts.dll does not import kernel32.dll!Sleep"))
        realSleep = reinterpret_cast<SleepFunction>(sleep);
    if (trap) {
        void* query = harness::hookImport(dll, "advapi32.dll", "RegQueryValueExW",
                                          reinterpret_cast<void*>(trappedRegQueryValueExW));
        if (ok(query != nullptr, "sysfacts.dll does not import advapi32.dll!RegQueryValueExW"))
            realRegQueryValueExW = reinterpret_cast<RegQueryValueExWFunction>(query);
    }
    return dll;
}

struct Call {
    harness::Export survey;
    HANDLE go;
    wchar_t* text;
    int length;
    double start, end;
};

DWORD WINAPI callOnGo(void* parameter) {
    auto* call = static_cast<Call*>(parameter);
    if (call->go != nullptr) WaitForSingleObject(call->go, INFINITE);
    call->start = nowMs();
    call->length = call->survey(call->text, kUnits);
    call->end = nowMs();
    return 0;
}

// count threads released together into the survey; their answers and
// times. False when one was still inside after a minute.
struct Racing {
    std::vector<Call> calls;
    std::vector<std::wstring> texts;
    double wallMs = 0;
};

// Thread i calls exports[i % exports.size()].
bool race(const std::vector<harness::Export>& exports, int count, Racing& result) {
    static wchar_t buffers[32][kUnits];
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    result.calls.assign(static_cast<std::size_t>(count), Call{nullptr, go, nullptr, -1, 0, 0});
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i) {
        result.calls[i].survey = exports[static_cast<std::size_t>(i) % exports.size()];
        result.calls[i].text = buffers[i];
        buffers[i][0] = L'\0';
        threads.push_back(CreateThread(nullptr, 0, callOnGo, &result.calls[i], 0, nullptr));
    }
    Sleep(50);  // every thread at its wait
    const double start = nowMs();
    SetEvent(go);
    const bool done = WaitForMultipleObjects(static_cast<DWORD>(count), threads.data(), TRUE, 60000) == WAIT_OBJECT_0;
    result.wallMs = nowMs() - start;
    for (HANDLE thread : threads) CloseHandle(thread);
    CloseHandle(go);
    result.texts.clear();
    for (const Call& call : result.calls) result.texts.push_back(call.length >= 0 ? call.text : L"(no answer)");
    return done;
}

// One survey on a fresh load of path (sysfacts.dll itself when empty)
// without hooks: the answer and its time. A module whose first caller was
// ended is never unloaded, so each attempt has its own path.
std::wstring reference(double& ms, const std::wstring& path = std::wstring()) {
    HMODULE dll = path.empty() ? harness::loadSysfacts() : LoadLibraryW(path.c_str());
    if (!ok(dll != nullptr, "cannot load %s (error %lu)", harness::utf8(path).c_str(), GetLastError())) {
        ms = 0;
        return L"(no answer)";
    }
    Racing one;
    race({harness::exportByName(dll, "getInstallSoft")}, 1, one);
    FreeLibrary(dll);
    ms = one.wallMs;
    return one.texts[0];
}

// Sets of 3 interleaved rounds, one thread's first call and then 32
// threads', each on a fresh load. A set meets the goal when its median
// round made one survey (two at most), none more than 4 (a loaded machine
// holds a surveyor past the bound now and then, and it is taken over), and
// its medians of time are within 3 times; one that misses is made again,
// up to 5 sets, each reported. The faulty
// library (a survey a caller) misses in every set. The answers must agree
// in every round.
void herd(int entries) {
    constexpr int kThreads = 32;
    constexpr int kRounds = 3;
    std::string ratios;
    for (int set = 1; set <= kHerdSets; ++set) {
        std::vector<double> single, many, surveys;
        bool answersHeld = true;
        std::string missed;
        int roundsTakenOver = 0;
        for (int round = 1; round <= kRounds; ++round) {
            harness::ContextScope context("export getInstallSoft, %d entries, set %d of %d, round %d of %d", entries,
                                          set, kHerdSets, round, kRounds);
            for (const int threads : {1, kThreads}) {
                HMODULE dll = loadHooked(false);
                InterlockedExchange(&uninstallOpens, 0);
                Racing racing;
                const bool done = race({harness::exportByName(dll, "getInstallSoft")}, threads, racing);
                if (!ok(done, "%d first callers were still inside after a minute", threads)) {
                    std::fflush(stdout);
                    TerminateProcess(GetCurrentProcess(), 1);
                }
                (threads == 1 ? single : many).push_back(racing.wallMs);
                const LONG opens = uninstallOpens;
                std::printf("set %d, round %d: %d first callers took %.0f ms, %ld uninstall-key opens\n", set, round,
                            threads, racing.wallMs, opens);
                for (int i = 1; i < threads; ++i)
                    answersHeld &= ok(racing.texts[i] == racing.texts[0], "thread %d got %s, thread 0 %s", i,
                                      harness::shown(racing.texts[i]).c_str(), harness::shown(racing.texts[0]).c_str());
                if (threads == kThreads) surveys.push_back((opens + 1) / 2);
                if (threads == kThreads && opens > 4) {
                    ++roundsTakenOver;
                    char line[120];
                    std::snprintf(line, sizeof line, "round %d: %ld uninstall-key opens, %ld surveys; ", round, opens,
                                  (opens + 1) / 2);
                    missed += line;
                }
                FreeLibrary(dll);
            }
        }
        const double one = median(single), all = median(many);
        std::printf("set %d: median first call: one thread %.0f ms, %d threads %.0f ms (%.2f times)\n", set, one,
                    kThreads, all, all / one);
        const bool fewSurveys = median(surveys) <= 2 && *std::max_element(surveys.begin(), surveys.end()) <= 4;
        if (fewSurveys && all <= 3 * one) return;
        char ratio[96];
        std::snprintf(ratio, sizeof ratio, "medians %.0f against %.0f ms (%.2f times)", all, one, all / one);
        ratios += (ratios.empty() ? "set " : "; set ") + std::to_string(set) + ": " + missed + ratio;
        std::printf("set %d missed: %s%s\n", set, missed.c_str(), ratio);
        // The answers show a fault already; or every round made surveys
        // of their own, which a loaded machine does now and then, while the
        // faulty library does it every time.
        if (!answersHeld || roundsTakenOver == kRounds) break;
    }
    ok(false, "export getInstallSoft, %d entries: %d racing first callers made more than one survey between them "
              "(two at most in the median round, 4 in any) or took more than 3 times one caller's first call in every set of %d rounds (%s)",
       entries, kThreads, kRounds, ratios.c_str());
}

// 32 threads make the first calls of the four exports that share the
// system and region records, at once, on each of 10 fresh loads: each
// record is gathered once a load (twice, now and then, when the machine
// held its gatherer past the bound), not once for each of several threads.
void records() {
    const char* names[] = {"osDetail", "osLanguage", "osCountry", "osTimezone"};
    std::vector<std::wstring> expected;
    {
        HMODULE dll = harness::loadSysfacts();
        for (const char* name : names) expected.push_back(harness::callText(harness::exportByName(dll, name)));
        FreeLibrary(dll);
    }
    constexpr int kLoads = 10;
    LONG versionTotal = 0, zoneTotal = 0;
    for (int load = 1; load <= kLoads; ++load) {
        harness::ContextScope context("load %d of %d, 32 threads", load, kLoads);
        HMODULE dll = harness::loadSysfacts();
        void* version = harness::hookImport(dll, "kernel32.dll", "GetVersionExW",
                                            reinterpret_cast<void*>(countedGetVersionExW));
        void* zone = harness::hookImport(dll, "kernel32.dll", "GetTimeZoneInformation",
                                         reinterpret_cast<void*>(countedGetTimeZoneInformation));
        if (!ok(version != nullptr && zone != nullptr, "sysfacts.dll does not import GetVersionExW and "
                                                       "GetTimeZoneInformation"))
            return;
        realGetVersionExW = reinterpret_cast<GetVersionExWFunction>(version);
        realGetTimeZoneInformation = reinterpret_cast<GetTimeZoneInformationFunction>(zone);
        InterlockedExchange(&versionReads, 0);
        InterlockedExchange(&zoneReads, 0);
        std::vector<harness::Export> exports;
        for (const char* name : names) exports.push_back(harness::exportByName(dll, name));
        Racing racing;
        if (!ok(race(exports, 32, racing), "first calls were still inside after a minute")) {
            std::fflush(stdout);
            TerminateProcess(GetCurrentProcess(), 1);
        }
        for (std::size_t i = 0; i < racing.texts.size(); ++i)
            ok(racing.texts[i] == expected[i % 4], "export %s, thread %u: got %s, a fresh load gives %s", names[i % 4],
               static_cast<unsigned>(i), harness::shown(racing.texts[i]).c_str(),
               harness::shown(expected[i % 4]).c_str());
        versionTotal += versionReads;
        zoneTotal += zoneReads;
        std::printf("load %d: system record gathered %ld times, region record %ld times\n", load, versionReads,
                    zoneReads);
        FreeLibrary(dll);
    }
    ok(versionTotal <= kLoads + 2, "over %d loads the system record was gathered %ld times: its racing first "
                                   "callers gathered it instead of waiting", kLoads, versionTotal);
    ok(zoneTotal <= kLoads + 2, "over %d loads the region record was gathered %ld times: its racing first "
                                "callers gathered it instead of waiting", kLoads, zoneTotal);
}

// What one attempt at a stopped first caller showed: whether the answers
// and the kept value held (they must, every time) and whether it met the
// bounds on surveys and times.
struct Attempt {
    bool alwaysHeld = true;
    bool met = true;
    std::string missed;  // the bounds it missed
};

// The first caller stopped half way through its walk: ended, or suspended
// and let go again at the end; on a fresh load of path (sysfacts.dll
// itself when empty).
Attempt stopFirstCaller(int entries, bool suspend, int attempt, const std::wstring& path) {
    harness::ContextScope context("export getInstallSoft, %d entries, first caller %s mid-survey, attempt %d of %d",
                                  entries, suspend ? "suspended" : "ended", attempt, kAttempts);
    Attempt result;
    // Timed here, beside the attempt, so both see the same machine.
    double referenceMs = 0;
    const std::wstring expected = reference(referenceMs, path);
    std::printf("attempt %d: one survey on a fresh load: %.0f ms\n", attempt, referenceMs);

    HMODULE dll = loadHooked(true, path);
    const harness::Export survey = harness::exportByName(dll, "getInstallSoft");
    trapEntered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    trapProceed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static wchar_t victimText[kUnits];
    Call victim{survey, nullptr, victimText, -1, 0, 0};
    HANDLE victimThread = CreateThread(nullptr, 0, callOnGo, &victim, CREATE_SUSPENDED, nullptr);
    trapAt = entries;  // two reads an entry: half way through the walk of its own view
    InterlockedExchange(&trapReads, 0);
    InterlockedExchange(&trapThread, static_cast<LONG>(GetThreadId(victimThread)));
    ResumeThread(victimThread);
    if (!ok(WaitForSingleObject(trapEntered, 30000) == WAIT_OBJECT_0, "the first call never reached its %ld-th read",
            trapAt)) {
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    if (suspend) {
        SuspendThread(victimThread);
        SetEvent(trapProceed);  // goes on from its read once resumed
    } else {
        TerminateThread(victimThread, 1);
        WaitForSingleObject(victimThread, INFINITE);
    }
    const LONG opensBefore = uninstallOpens;

    Racing fresh;
    InterlockedExchange(&watchFirstOpen, 1);
    const bool done = race({survey}, 8, fresh);
    if (!ok(done, "8 callers after the stopped first caller were still waiting after a minute")) {
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    const LONG surveys = (uninstallOpens - opensBefore + 1) / 2;
    std::printf("attempt %d: 8 callers after it: %.0f ms, %ld surveys\n", attempt, fresh.wallMs, surveys);
    char line[200];
    if (surveys > 2) {
        std::snprintf(line, sizeof line, "8 callers after the stopped first caller made %ld surveys: it was not "
                                         "taken over", surveys);
        result.missed += line;
    }
    result.alwaysHeld &= ok(watchFirstOpen == 0, "none of the 8 callers after the stopped first caller surveyed");
    for (std::size_t i = 0; i < fresh.calls.size(); ++i)
        result.alwaysHeld &= ok(fresh.texts[i] == expected, "caller %u got %s, a fresh load gives %s",
                                static_cast<unsigned>(i), harness::shown(fresh.texts[i]).c_str(),
                                harness::shown(expected).c_str());

    // How long the callers waited behind the stopped one: from their start
    // to the first survey of their own; and how long each took.
    double firstStart = fresh.calls[0].start;
    for (const Call& call : fresh.calls) firstStart = std::min(firstStart, call.start);
    const double waited = watchFirstOpen == 0 ? firstOpenMs - firstStart : 0;
    std::printf("attempt %d: the first survey after it began %.0f ms after the callers\n", attempt, waited);
    if (waited > kStallBoundMs + kTakeoverSlackMs) {
        std::snprintf(line, sizeof line, "%sthe callers waited %.0f ms behind the stopped first caller (the bound is "
                                         "%.0f ms)", result.missed.empty() ? "" : "; ", waited, kStallBoundMs);
        result.missed += line;
    }
    const double limit = kStallBoundMs + 2 * referenceMs + kSlackMs;
    double slowest = 0;
    unsigned slowestCaller = 0;
    for (std::size_t i = 0; i < fresh.calls.size(); ++i) {
        const double took = fresh.calls[i].end - fresh.calls[i].start;
        if (took > slowest) {
            slowest = took;
            slowestCaller = static_cast<unsigned>(i);
        }
    }
    if (slowest > limit) {
        std::snprintf(line, sizeof line, "%scaller %u took %.0f ms: more than the bound (%.0f ms), two surveys "
                                         "(%.0f ms each) and slack", result.missed.empty() ? "" : "; ", slowestCaller,
                      slowest, kStallBoundMs, referenceMs);
        result.missed += line;
    }
    result.met = result.missed.empty();

    // Kept again: no survey, no wait, and an entry added now is not in the
    // answer.
    harness::addUninstallEntry(kLaterKey, L"iTunes Later");
    const LONG opensKept = uninstallOpens, sleepsKept = sleeps;
    for (int i = 0; i < 3; ++i) {
        Racing later;
        race({survey}, 1, later);
        std::printf("attempt %d: later call %d: %.1f ms\n", attempt, i, later.wallMs);
        result.alwaysHeld &= ok(later.texts[0] == expected, "later call %d got %s, the kept answer is %s", i,
                                harness::shown(later.texts[0]).c_str(), harness::shown(expected).c_str());
    }
    result.alwaysHeld &= ok(uninstallOpens == opensKept, "later calls surveyed again (%ld uninstall-key opens): "
                                                         "nothing was kept", uninstallOpens - opensKept);
    result.alwaysHeld &= ok(sleeps == sleepsKept, "later calls waited (%ld Sleep calls): nothing was kept",
                            sleeps - sleepsKept);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(kUninstall) + L"\\" + kLaterKey).c_str());

    if (suspend) {
        // Let go, the old claimer finishes its survey and answers the value
        // published meanwhile; it writes nothing over it.
        ResumeThread(victimThread);
        result.alwaysHeld &= ok(WaitForSingleObject(victimThread, 30000) == WAIT_OBJECT_0,
                                "the resumed first caller did not finish");
        result.alwaysHeld &= ok(victim.length >= 0 && std::wstring(victimText) == expected,
                                "the resumed first caller got %s, kept is %s", harness::shown(victimText).c_str(),
                                harness::shown(expected).c_str());
        const std::wstring after = harness::callText(survey);
        result.alwaysHeld &= ok(after == expected, "after the resumed first caller the answer is %s",
                                harness::shown(after).c_str());
    }
    CloseHandle(victimThread);
    CloseHandle(trapEntered);
    CloseHandle(trapProceed);
    InterlockedExchange(&trapThread, 0);
    // The ended thread left its keys open and its claim behind: the
    // library's state is not for unloading under a test's hooks.
    if (suspend) FreeLibrary(dll);
    return result;
}

// Attempts until one meets the bounds, 3 at most; each is reported, and
// the answers and the kept value must hold in each.
void deadClaimer(int entries, bool suspend) {
    std::string missed;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const std::wstring path = attempt == 1 ? std::wstring() : libraryCopy(attempt);
        if (!ok(attempt == 1 || !path.empty(), "cannot copy sysfacts.dll for attempt %d (error %lu)", attempt,
                GetLastError()))
            break;
        const Attempt result = stopFirstCaller(entries, suspend, attempt, path);
        if (result.met) return;
        std::printf("attempt %d missed: %s\n", attempt, result.missed.c_str());
        missed += (missed.empty() ? "attempt " : "; attempt ") + std::to_string(attempt) + ": " + result.missed;
        if (!result.alwaysHeld) break;  // the answers show a fault already
    }
    ok(false, "export getInstallSoft, %d entries, first caller %s mid-survey: no attempt met the bounds (%s)", entries,
       suspend ? "suspended" : "ended", missed.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    nowMs();  // the counter's frequency, read once before any thread starts
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"records") {
        records();
        return finish();
    }
    const int entries = argc > 2 ? _wtoi(argv[2]) : 0;
    if ((mode != L"herd" && mode != L"terminate" && mode != L"suspend") || entries <= 0) {
        std::printf("FAIL: usage: claim_check records | herd|terminate|suspend ENTRIES\n");
        return 2;
    }
    deleteEntries(entries);  // left by a run that was ended
    if (!ok(addFillers(entries), "could not add %d uninstall entries", entries)) {
        deleteEntries(entries);
        return finish();
    }
    harness::addUninstallEntry(L"zz sysfacts claim iTunes", L"iTunes");
    if (mode == L"herd")
        herd(entries);
    else
        deadClaimer(entries, mode == L"suspend");
    deleteEntries(entries);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(kUninstall) + L"\\zz sysfacts claim iTunes").c_str());
    return finish();
}
