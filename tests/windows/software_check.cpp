// Checks getInstallSoft against the registry fixtures this prefix was made
// with: the hand-written expected text is the reference. An entry added
// while the library is loaded shows only after it is loaded again.
//   software_check EXPECTED.txt
#include "harness.h"

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::printf("usage: software_check EXPECTED.txt\n");
        return 2;
    }
    const std::wstring expected = L"\"" + harness::readUtf8File(argv[1]) + L"\"";

    HMODULE dll = harness::loadSysfacts();
    harness::Export call = harness::resolveExport(dll, "getInstallSoft");
    if (call == nullptr) return finish();
    const std::wstring first = harness::callText(call);
    ok(first == expected, "getInstallSoft over the fixtures: got %s, expected %s", harness::shown(first).c_str(),
       harness::shown(expected).c_str());
    harness::checkBufferConvention(call, first);

    // A program installed after the first call does not show in this process.
    const wchar_t* const key = L"sysfacts-added";
    if (!ok(harness::addUninstallEntry(key, L"AnyTrans Added Later"), "the test could not add an uninstall entry")) {
        FreeLibrary(dll);
        return finish();
    }
    const std::wstring afterInstall = harness::callText(call);
    ok(afterInstall == first, "after an install the report became %s, not kept as %s",
       harness::shown(afterInstall).c_str(), harness::shown(first).c_str());

    // A fresh load of the library reads the registry anew. The names sort by
    // code unit: "AnyTrans Added Later" comes right after "AnyTrans 8.9.1"
    // (' ', then 'A' above '8').
    FreeLibrary(dll);
    dll = harness::loadSysfacts();
    std::wstring reloaded = expected;
    const std::size_t before = reloaded.find(L"anytrans 8.9.1, ");
    ok(before != std::wstring::npos, "the expected text has no \"anytrans 8.9.1, \" to add the entry after");
    if (before != std::wstring::npos)
        reloaded.insert(before + std::wcslen(L"anytrans 8.9.1, "), L"anytrans added later, ");
    const std::wstring afterReload = harness::callText(harness::resolveExport(dll, "getInstallSoft"));
    ok(afterReload == reloaded, "after a reload: got %s, expected the new install in %s",
       harness::shown(afterReload).c_str(), harness::shown(reloaded).c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE,
                  (L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::wstring(key)).c_str());
    FreeLibrary(dll);
    return finish();
}
