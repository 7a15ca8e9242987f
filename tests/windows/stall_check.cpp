// Threads that never come back from a kept export's first call, as a
// hostile host makes them: it replaces an import that the first call makes
// (hooking sysfacts.dll's import table) and holds or ends the thread there.
//   stall_check terminate   the thread is ended by TerminateThread inside
//                           each kept export's first call; every export
//                           must then answer fresh threads (within 5 s:
//                           the claim left behind is taken over after
//                           200 ms, and a loaded machine adds to that)
//   stall_check dllmain     a first call held, then let on into a call that
//                           waits for the loader lock, while another DLL's
//                           DllMain (holding it) calls the same export:
//                           both must finish
//   stall_check exit        a child process ends (ExitProcess) while
//                           threads are inside first calls, and a DLL
//                           detached after sysfacts.dll calls every export
//                           from its detach: the child must exit
#include "harness.h"
#include "import_hook.h"

#include <string>
#include <vector>

namespace {

constexpr int kUnits = 1024;

// The hooked imports' trap: a thread it catches sets entered and waits for
// proceed (for ever when null).
struct Trap {
    volatile LONG armed = 0;
    DWORD thread = 0;  // the thread it catches; 0: every thread but the main one
    DWORD mainThread = 0;
    HANDLE entered = nullptr;
    HANDLE proceed = nullptr;
    HANDLE never = nullptr;
    volatile LONG caught = 0;
};
Trap trap;

void caught() {
    if (trap.armed == 0) return;
    const DWORD self = GetCurrentThreadId();
    if (trap.thread != 0 ? self != trap.thread : self == trap.mainThread) return;
    InterlockedIncrement(&trap.caught);
    SetEvent(trap.entered);
    WaitForSingleObject(trap.proceed != nullptr ? trap.proceed : trap.never, INFINITE);
}

using GetVersionExWFunction = BOOL(WINAPI*)(LPOSVERSIONINFOW);
using GetTimeZoneInformationFunction = DWORD(WINAPI*)(LPTIME_ZONE_INFORMATION);
using RegOpenKeyExWFunction = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY);
using GetModuleHandleWFunction = HMODULE(WINAPI*)(LPCWSTR);
GetVersionExWFunction realGetVersionExW;
GetTimeZoneInformationFunction realGetTimeZoneInformation;
RegOpenKeyExWFunction realRegOpenKeyExW;
GetModuleHandleWFunction realGetModuleHandleW;

BOOL WINAPI trappedGetVersionExW(LPOSVERSIONINFOW info) {
    caught();
    return realGetVersionExW(info);
}
DWORD WINAPI trappedGetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
    caught();
    return realGetTimeZoneInformation(info);
}
LSTATUS WINAPI trappedRegOpenKeyExW(HKEY key, LPCWSTR path, DWORD options, REGSAM access, PHKEY result) {
    caught();
    return realRegOpenKeyExW(key, path, options, access, result);
}
HMODULE WINAPI trappedGetModuleHandleW(LPCWSTR name) {
    caught();
    return realGetModuleHandleW(name);
}

// Each import a kept export's first call makes inside its work.
struct Hook {
    const char* dll;
    const char* function;
    void* trapped;
    void** real;
};
const Hook kGetVersionExW{"kernel32.dll", "GetVersionExW", reinterpret_cast<void*>(trappedGetVersionExW),
                          reinterpret_cast<void**>(&realGetVersionExW)};
const Hook kGetTimeZoneInformation{"kernel32.dll", "GetTimeZoneInformation",
                                   reinterpret_cast<void*>(trappedGetTimeZoneInformation),
                                   reinterpret_cast<void**>(&realGetTimeZoneInformation)};
const Hook kRegOpenKeyExW{"advapi32.dll", "RegOpenKeyExW", reinterpret_cast<void*>(trappedRegOpenKeyExW),
                          reinterpret_cast<void**>(&realRegOpenKeyExW)};
const Hook kGetModuleHandleW{"kernel32.dll", "GetModuleHandleW", reinterpret_cast<void*>(trappedGetModuleHandleW),
                             reinterpret_cast<void**>(&realGetModuleHandleW)};

bool hook(HMODULE dll, const Hook& h) {
    void* real = harness::hookImport(dll, h.dll, h.function, h.trapped);
    if (!ok(real != nullptr, "sysfacts.dll does not import %s!%s", h.dll, h.function)) return false;
    *h.real = real;
    return true;
}

struct Call {
    harness::Export call;
    wchar_t text[kUnits];
    int length;
};

DWORD WINAPI idle(void*) { return 0; }

DWORD WINAPI callOnce(void* parameter) {
    auto* call = static_cast<Call*>(parameter);
    call->length = call->call(call->text, kUnits);
    return 0;
}

HANDLE startCall(Call& call, bool suspended) {
    call.length = -1;
    call.text[0] = L'\0';
    return CreateThread(nullptr, 0, callOnce, &call, suspended ? CREATE_SUSPENDED : 0, nullptr);
}

std::vector<std::wstring> referenceTexts() {
    HMODULE dll = harness::loadSysfacts();
    std::vector<std::wstring> texts;
    for (const auto& e : harness::kExports) {
        harness::Export call = harness::resolveExport(dll, e.name);
        texts.push_back(call != nullptr ? harness::callText(call) : std::wstring());
    }
    FreeLibrary(dll);
    return texts;
}

int exportIndex(const char* name) {
    for (int i = 0; i < harness::kExportCount; ++i)
        if (std::strcmp(harness::kExports[i].name, name) == 0) return i;
    return 0;
}

// A kept export and the import its first call makes inside its work.
struct FirstCall {
    const char* name;
    const Hook* hook;
};

// A failure that left a thread blocked inside the library, or the loader
// lock held for ever: nothing more can be loaded or unloaded, nor can the
// process end normally.
[[noreturn]] void endStuck() {
    finish();
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 1);
    for (;;) Sleep(INFINITE);
}

void terminated(const std::vector<std::wstring>& expected) {
    const FirstCall cases[] = {{"osDetail", &kGetVersionExW},
                               {"osLanguage", &kGetVersionExW},
                               {"osCountry", &kGetTimeZoneInformation},
                               {"osTimezone", &kGetTimeZoneInformation},
                               {"getInstallSoft", &kRegOpenKeyExW}};
    bool stuck = false;
    for (const FirstCall& c : cases) {
        harness::ContextScope context("thread ended inside %s's first call", c.name);
        HMODULE dll = harness::loadSysfacts();
        if (!hook(dll, *c.hook)) {
            FreeLibrary(dll);
            continue;
        }
        Call victim{harness::exportByName(dll, c.name), {}, 0};
        HANDLE thread = startCall(victim, true);
        trap.thread = GetThreadId(thread);
        trap.proceed = nullptr;
        ResetEvent(trap.entered);
        InterlockedExchange(&trap.armed, 1);
        ResumeThread(thread);
        const bool entered = WaitForSingleObject(trap.entered, 5000) == WAIT_OBJECT_0;
        ok(entered, "the first call never reached %s", c.hook->function);
        TerminateThread(thread, 1);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        InterlockedExchange(&trap.armed, 0);

        for (int i = 0; i < harness::kExportCount; ++i) {
            harness::ContextScope exportContext("export %s, capacity %d", harness::kExports[i].name, kUnits);
            Call call{harness::exportByName(dll, harness::kExports[i].name), {}, 0};
            HANDLE fresh = startCall(call, false);
            const DWORD start = GetTickCount();
            const bool answered = WaitForSingleObject(fresh, 5000) == WAIT_OBJECT_0;
            if (!ok(answered, "no answer within 5 s")) {
                stuck = true;  // left blocked; the library cannot be unloaded under it
                continue;
            }
            CloseHandle(fresh);
            ok(call.length >= 0 && std::wstring(call.text) == expected[i], "got %s in %lu ms, a fresh load gives %s",
               harness::shown(call.text).c_str(), GetTickCount() - start, harness::shown(expected[i]).c_str());
        }
        if (stuck) endStuck();
        FreeLibrary(dll);
    }
}

void besideDllMain(const std::vector<std::wstring>& expected) {
    HMODULE helper = LoadLibraryW((harness::ownDirectory() + L"dllmain-caller.dll").c_str());
    if (!ok(helper != nullptr, "cannot load dllmain-caller.dll (error %lu)", GetLastError())) return;
    using Arm = void(__cdecl*)(harness::Export, DWORD, HANDLE, wchar_t*, int);
    auto arm = reinterpret_cast<Arm>(reinterpret_cast<void*>(GetProcAddress(helper, "armThreadAttachCall")));
    if (!ok(arm != nullptr, "dllmain-caller.dll has no armThreadAttachCall")) return;

    // The survey's first loader-lock call is its WOW64 check; the snapshot's
    // is the ntdll version after GetVersionExW.
    const FirstCall cases[] = {{"osDetail", &kGetVersionExW},
                               {"osLanguage", &kGetVersionExW},
                               {"getInstallSoft", &kGetModuleHandleW},
                               {"osCountry", &kGetTimeZoneInformation},
                               {"osTimezone", &kGetTimeZoneInformation}};
    HANDLE inDllMain = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    for (const FirstCall& c : cases) {
        harness::ContextScope context("export %s, capacity %d, first call beside a DllMain caller", c.name, kUnits);
        HMODULE dll = harness::loadSysfacts();
        if (!hook(dll, *c.hook)) {
            FreeLibrary(dll);
            continue;
        }
        const harness::Export call = harness::exportByName(dll, c.name);
        Call first{call, {}, 0};
        HANDLE firstThread = startCall(first, true);
        ResetEvent(inDllMain);
        ResetEvent(trap.entered);
        trap.thread = GetThreadId(firstThread);
        trap.proceed = inDllMain;  // on into the loader lock once the DllMain caller holds it
        InterlockedExchange(&trap.armed, 1);
        ResumeThread(firstThread);
        ok(WaitForSingleObject(trap.entered, 5000) == WAIT_OBJECT_0, "the first call never reached %s",
           c.hook->function);

        wchar_t fromDllMain[kUnits] = {};
        HANDLE second = CreateThread(nullptr, 0, idle, nullptr, CREATE_SUSPENDED, nullptr);
        arm(call, GetThreadId(second), inDllMain, fromDllMain, kUnits);
        ResumeThread(second);
        HANDLE both[] = {firstThread, second};
        const bool finished = WaitForMultipleObjects(2, both, TRUE, 10000) == WAIT_OBJECT_0;
        if (!ok(finished, "the first call and the DllMain caller were still waiting after 10 s")) endStuck();
        InterlockedExchange(&trap.armed, 0);
        CloseHandle(firstThread);
        CloseHandle(second);
        const std::wstring& want = expected[exportIndex(c.name)];
        ok(std::wstring(first.text) == want, "the first call got %s, a fresh load gives %s",
           harness::shown(first.text).c_str(), harness::shown(want).c_str());
        ok(std::wstring(fromDllMain) == want, "the DllMain caller got %s, a fresh load gives %s",
           harness::shown(fromDllMain).c_str(), harness::shown(want).c_str());
        FreeLibrary(dll);
    }
    CloseHandle(inDllMain);
}

// The child: late-caller.dll first, sysfacts.dll after it; three threads
// held for ever inside first calls that share every kept record; then the
// process ends with them there.
int exitChild() {
    HMODULE late = LoadLibraryW((harness::ownDirectory() + L"late-caller.dll").c_str());
    if (!ok(late != nullptr, "cannot load late-caller.dll (error %lu)", GetLastError())) return finish();
    using Keep = int(__cdecl*)(const char*, harness::Export);
    using AtExit = void(__cdecl*)();
    auto keep = reinterpret_cast<Keep>(reinterpret_cast<void*>(GetProcAddress(late, "keepExportUncalled")));
    auto atExit = reinterpret_cast<AtExit>(reinterpret_cast<void*>(GetProcAddress(late, "callAtProcessExit")));
    if (!ok(keep != nullptr && atExit != nullptr, "late-caller.dll lacks its exports")) return finish();

    HMODULE dll = harness::loadSysfacts();
    if (!hook(dll, kGetVersionExW) || !hook(dll, kGetTimeZoneInformation) || !hook(dll, kRegOpenKeyExW))
        return finish();
    trap.thread = 0;  // every thread but this one
    trap.proceed = nullptr;
    InterlockedExchange(&trap.armed, 1);
    static Call held[3];
    const char* names[] = {"osDetail", "osCountry", "getInstallSoft"};
    for (int i = 0; i < 3; ++i) {
        held[i].call = harness::exportByName(dll, names[i]);
        CloseHandle(startCall(held[i], false));
    }
    const DWORD deadline = GetTickCount() + 5000;
    while (trap.caught < 3 && GetTickCount() < deadline) Sleep(10);
    ok(trap.caught == 3, "%ld of the 3 first calls reached their hooked import", trap.caught);
    for (const auto& e : harness::kExports)
        ok(keep(e.name, harness::exportByName(dll, e.name)) == 1, "late-caller.dll does not keep %s", e.name);
    atExit();
    std::printf("ending the process with 3 threads inside first calls\n");
    std::fflush(stdout);
    return finish();
}

void exitsWithThreadsInside() {
    wchar_t directory[MAX_PATH] = {}, output[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, directory);
    GetTempFileNameW(directory, L"stl", 0, output);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(output, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" exit-child";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = file;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION child{};
    if (!ok(CreateProcessW(self, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child),
            "cannot start the child (error %lu)", GetLastError())) {
        CloseHandle(file);
        return;
    }
    CloseHandle(file);
    const bool exited = WaitForSingleObject(child.hProcess, 30000) == WAIT_OBJECT_0;
    if (!exited) TerminateProcess(child.hProcess, 1);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    const std::wstring text = harness::readUtf8File(output);
    DeleteFileW(output);
    std::printf("child said:\n%s", harness::utf8(text).c_str());
    harness::ContextScope context("process exit with threads inside first calls");
    ok(exited, "the child was still running after 30 s: a late caller waits for a thread that is gone");
    ok(code == 0, "the child's exit code is %lu", code);
    ok(text.find(L"late calls checked: 7") != std::wstring::npos, "the late caller did not check all seven exports");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    trap.mainThread = GetCurrentThreadId();
    trap.entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    trap.never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (mode == L"exit-child") return exitChild();
    if (mode == L"exit") {
        exitsWithThreadsInside();
        return finish();
    }
    const std::vector<std::wstring> expected = referenceTexts();
    if (checkFailures() != 0) return finish();
    if (mode == L"terminate")
        terminated(expected);
    else if (mode == L"dllmain")
        besideDllMain(expected);
    else
        ok(false, "usage: stall_check terminate|dllmain|exit");
    return finish();
}
