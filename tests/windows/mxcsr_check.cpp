// getScreenInch under the host's SSE state (MXCSR): exceptions unmasked,
// as a host that traps the inexact result does (0x0F80), and every
// rounding mode. The answer must be the same each time, nothing may trap,
// and the host's MXCSR must be as it left it after the call.
//   mxcsr_check EXPECTED-INCHES
#include "harness.h"

namespace {

unsigned int mxcsr() {
    unsigned int value = 0;
    __asm__ __volatile__("stmxcsr %0" : "=m"(value));
    return value;
}

void setMxcsr(unsigned int value) { __asm__ __volatile__("ldmxcsr %0" : : "m"(value)); }

const char* current = "";
unsigned int currentState = 0;

// An exception the call let through ends the process; say which call.
LONG WINAPI unhandled(EXCEPTION_POINTERS* info) {
    ok(false, "export getScreenInch, capacity 32, MXCSR 0x%04X (%s): exception 0x%08lX", currentState, current,
       info->ExceptionRecord->ExceptionCode);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(finish()));
    return EXCEPTION_EXECUTE_HANDLER;
}

struct State {
    const char* what;
    unsigned int mxcsr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::printf("usage: mxcsr_check EXPECTED-INCHES\n");
        return 2;
    }
    SetUnhandledExceptionFilter(unhandled);
    const std::wstring expected = L"\"" + std::wstring(argv[1]) + L"\"";
    HMODULE dll = harness::loadSysfacts();
    harness::Export inch = harness::resolveExport(dll, "getScreenInch");
    if (inch == nullptr) return finish();

    const unsigned int original = mxcsr();
    const State states[] = {
        {"the default", 0x1F80},
        {"inexact unmasked", 0x0F80},
        {"every exception unmasked", 0x0000},
        {"round down", 0x3F80},
        {"round up", 0x5F80},
        {"round toward zero", 0x7F80},
        {"flush to zero, denormals are zero", 0x9FC0},
    };
    for (const State& s : states) {
        harness::ContextScope context("export getScreenInch, capacity 32, MXCSR 0x%04X (%s)", s.mxcsr, s.what);
        current = s.what;
        currentState = s.mxcsr;
        wchar_t buffer[32] = {};
        setMxcsr(s.mxcsr);
        const int length = inch(buffer, 32);
        const unsigned int after = mxcsr();
        setMxcsr(original);
        std::printf("MXCSR 0x%04X (%s): %s\n", s.mxcsr, s.what, harness::utf8(buffer).c_str());
        ok(std::wstring(buffer) == expected, "got %s, expected %s", harness::shown(buffer).c_str(),
           harness::shown(expected).c_str());
        ok(length == static_cast<int>(expected.size()), "returned %d, expected %d", length,
           static_cast<int>(expected.size()));
        ok(after == s.mxcsr, "the host's MXCSR is 0x%04X afterwards", after);
    }
    FreeLibrary(dll);
    return finish();
}
