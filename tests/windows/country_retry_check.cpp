// osCountry after its first read of the country failed: the host hooks the
// library's GetLocaleInfoW to fail, as a locale being set up or a failing
// NLS lookup does. The export answers "" while it fails, asks again on each
// later call, and keeps the first country it reads.
#include "harness.h"
#include "import_hook.h"

namespace {

using GetLocaleInfoWFunction = int(WINAPI*)(LCID, LCTYPE, LPWSTR, int);
GetLocaleInfoWFunction realGetLocaleInfoW;
volatile LONG failing = 1;
volatile LONG reads = 0;

int WINAPI failingGetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int units) {
    InterlockedIncrement(&reads);
    if (failing != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return realGetLocaleInfoW(locale, type, data, units);
}

}  // namespace

int wmain() {
    wchar_t country[260] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, country, 260);
    const std::wstring expected = L"\"" + std::wstring(country) + L"\"";

    HMODULE dll = harness::loadSysfacts();
    harness::Export call = harness::resolveExport(dll, "osCountry");
    realGetLocaleInfoW = reinterpret_cast<GetLocaleInfoWFunction>(harness::hookImport(
        dll, "kernel32.dll", "GetLocaleInfoW", reinterpret_cast<void*>(failingGetLocaleInfoW)));
    if (!ok(call != nullptr && realGetLocaleInfoW != nullptr, "no osCountry, or it does not import GetLocaleInfoW")) {
        FreeLibrary(dll);
        return finish();
    }
    harness::ContextScope context("export osCountry, capacity 260");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        wchar_t buffer[260] = {};
        call(buffer, 260);
        ok(std::wstring(buffer) == L"\"\"", "call %d while the country cannot be read: got %s", attempt,
           harness::shown(buffer).c_str());
    }
    ok(reads >= 2, "the country was read %ld times in two calls", reads);
    InterlockedExchange(&failing, 0);
    wchar_t buffer[260] = {};
    call(buffer, 260);
    ok(std::wstring(buffer) == expected, "once it can be read: got %s, expected %s", harness::shown(buffer).c_str(),
       harness::shown(expected).c_str());
    InterlockedExchange(&failing, 1);
    const LONG readsBefore = reads;
    call(buffer, 260);
    ok(std::wstring(buffer) == expected, "kept although reads fail again: got %s", harness::shown(buffer).c_str());
    ok(reads == readsBefore, "read again after a country was kept");
    FreeLibrary(dll);
    return finish();
}
