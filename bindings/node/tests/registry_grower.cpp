// Installs watched programs one after another while Node asks for the
// survey: first 1,000 programs nobody watches (so that each walk of the
// uninstall key takes a while) and enough watched ones for an answer past
// the addon's room on the stack, then one more every few milliseconds,
// so that every walk sees the answer grow. Stops adding at 1,500; when
// DIR\stop appears (or after two minutes) removes every entry it added.
//   registry-grower DIR     (DIR\ready: the first entries are in; DIR\done:
//                            the entries are gone, and how many were added)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

const wchar_t* const kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr int kFillers = 1000;
constexpr int kFirst = 60;
constexpr int kMost = 1500;

std::wstring keyName(int i, bool watched = true) {
    wchar_t name[64];
    std::swprintf(name, 64, watched ? L"sysfacts-node-grow-%05d" : L"sysfacts-node-grow-filler-%05d", i);
    return name;
}

bool add(HKEY uninstall, int i, bool watched = true) {
    HKEY entry = nullptr;
    if (RegCreateKeyExW(uninstall, keyName(i, watched).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &entry,
                        nullptr) != ERROR_SUCCESS)
        return false;
    wchar_t display[64];
    std::swprintf(display, 64, watched ? L"iTunes Grow %05d" : L"Grow Filler %05d", i);
    const LONG status = RegSetValueExW(entry, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(display),
                                       static_cast<DWORD>((std::wcslen(display) + 1) * sizeof(wchar_t)));
    RegCloseKey(entry);
    return status == ERROR_SUCCESS;
}

bool exists(const std::wstring& file) { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fwprintf(stderr, L"usage: registry-grower DIR\n");
        return 2;
    }
    const std::wstring dir = argv[1];
    HKEY uninstall = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstall, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &uninstall, nullptr) !=
        ERROR_SUCCESS) {
        std::fwprintf(stderr, L"registry-grower: cannot open the uninstall key\n");
        return 1;
    }
    int fillers = 0;
    while (fillers < kFillers && add(uninstall, fillers, false)) ++fillers;
    int added = 0;
    while (added < kFirst && add(uninstall, added)) ++added;
    HANDLE ready = CreateFileW((dir + L"\\ready").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
    const ULONGLONG end = GetTickCount64() + 120000;
    while (GetTickCount64() < end && !exists(dir + L"\\stop")) {
        if (added < kMost && add(uninstall, added)) ++added;
        Sleep(5);
    }
    for (int i = 0; i < added; ++i) RegDeleteKeyW(uninstall, keyName(i).c_str());
    for (int i = 0; i < fillers; ++i) RegDeleteKeyW(uninstall, keyName(i, false).c_str());
    RegCloseKey(uninstall);
    // DIR\done: how many watched programs it added, as decimal digits.
    HANDLE done = CreateFileW((dir + L"\\done").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (done != INVALID_HANDLE_VALUE) {
        char count[16];
        const int length = std::snprintf(count, sizeof count, "%d", added);
        DWORD written = 0;
        WriteFile(done, count, static_cast<DWORD>(length), &written, nullptr);
        CloseHandle(done);
    }
    std::wprintf(L"registry-grower: added and removed %d watched entries and %d others\n", added, fillers);
    return 0;
}
