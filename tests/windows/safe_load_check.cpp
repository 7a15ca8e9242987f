// Safe loading: sysfacts.dll loads and answers from a directory whose path
// has spaces and non-ASCII characters, and a planted ntdll.dll in the
// application's directory and in the current directory is never used.
//   safe_load_check            copies itself, the DLL and the planted
//                              ntdll.dll to such directories and runs there
//   safe_load_check --inside   the run in the copied place
// Run it where Wine reports a version GetVersionExW understates (win10):
// only the real ntdll gives 10.0, so a planted one shows in osDetail.
#include "harness.h"

#include <tlhelp32.h>

namespace {

std::wstring realNtVersion() {
    using Function = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetNtVersionNumbers")));
    DWORD major = 0, minor = 0, build = 0;
    function(&major, &minor, &build);
    return std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(build & 0xFFFF);
}

std::wstring ownPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

bool contains(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

// Names the module where a crash happened, so a failure says where.
LONG WINAPI reportCrash(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) return EXCEPTION_CONTINUE_SEARCH;
    HMODULE module = nullptr;
    wchar_t name[MAX_PATH] = L"?";
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(info->ExceptionRecord->ExceptionAddress), &module);
    if (module != nullptr) GetModuleFileNameW(module, name, MAX_PATH);
    ok(false, "access violation at %p in %s", info->ExceptionRecord->ExceptionAddress, harness::utf8(name).c_str());
    return EXCEPTION_CONTINUE_SEARCH;
}

int inside() {
    AddVectoredExceptionHandler(1, reportCrash);
    HMODULE dll = harness::loadSysfacts();
    std::wstring detail;
    for (const auto& e : harness::kExports) {
        harness::Export call = harness::resolveExport(dll, e.name);
        if (call == nullptr) continue;
        const std::wstring text = harness::callText(call);
        ok(text.size() >= 2 && text.front() == L'"' && text.back() == L'"', "export %s: not a quoted text: %s",
           e.name, harness::shown(text).c_str());
        if (std::string(e.name) == "osDetail") detail = text;
    }
    ok(contains(detail, L"(" + realNtVersion() + L")"), "osDetail %s lacks the system ntdll's version %s",
       harness::shown(detail).c_str(), harness::utf8(realNtVersion()).c_str());
    std::printf("osDetail %s\n", harness::utf8(detail).c_str());

    // No module of this process comes from a planted file.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    MODULEENTRY32W module{};
    module.dwSize = sizeof(module);
    for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module)) {
        if (_wcsicmp(module.szModule, L"ntdll.dll") == 0)
            ok(!contains(module.szExePath, L"Pr\u00fcfung"), "ntdll was loaded from %s",
               harness::utf8(module.szExePath).c_str());
    }
    CloseHandle(snapshot);
    FreeLibrary(dll);
    return finish();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"--inside") return inside();

    const std::wstring from = harness::ownDirectory();
    // One layout per run: runs in other prefixes share this directory.
    const std::wstring base =
        from + L"safe load Pr\u00fcfung \u8a66\u9a13 " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    const std::wstring app = base + L"app dir\\";
    const std::wstring current = base + L"current dir\\";
    CreateDirectoryW(base.c_str(), nullptr);
    CreateDirectoryW(app.c_str(), nullptr);
    CreateDirectoryW(current.c_str(), nullptr);
    const std::wstring self = ownPath();
    const std::wstring exe = app + self.substr(self.find_last_of(L"\\/") + 1);
    // A real DLL, but not ntdll: it has no RtlGetNtVersionNumbers.
    const std::wstring dll = from + L"sysfacts.dll";
    const bool copied = CopyFileW(self.c_str(), exe.c_str(), FALSE) &&
                        CopyFileW(dll.c_str(), (app + L"sysfacts.dll").c_str(), FALSE) &&
                        CopyFileW(dll.c_str(), (app + L"ntdll.dll").c_str(), FALSE) &&
                        CopyFileW(dll.c_str(), (current + L"ntdll.dll").c_str(), FALSE);
    ok(copied, "the test could not lay out its directories (error %lu)", GetLastError());
    if (!copied) return finish();

    std::wstring commandLine = L"\"" + exe + L"\" --inside";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::fflush(stdout);
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                        current.c_str(), &startup, &process)) {
        ok(false, "the copied program does not start (error %lu)", GetLastError());
        return finish();
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ok(code == 0, "the copied program failed (exit code %lu; its FAIL lines are above)", code);
    for (const std::wstring& file : {exe, app + L"sysfacts.dll", app + L"ntdll.dll", current + L"ntdll.dll"})
        DeleteFileW(file.c_str());
    for (const std::wstring& dir : {app, current, base}) RemoveDirectoryW(dir.c_str());
    return finish();
}
