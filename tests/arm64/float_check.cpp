// The caller's floating-point control register on ARM64: the diagonal, and
// getScreenInch of the real DLL, must give the same answer whatever
// rounding mode or flush-to-zero the host set, and leave the host's FPCR
// and cumulative status flags (FPSR) as they were.
//   float_check
// The diagonal's cases (tests/display/diagonal_cases.h) include 1244021720 x
// 400725387 mm, where a fused multiply-add gives 51455516.2 inches, not .3.
#include "harness.h"

#include "display/diagonal.h"
#include "display/diagonal_cases.h"

namespace {

struct Mode {
    const char* name;
    unsigned long long fpcr;
};

// RMode is FPCR bits 22-23, FZ bit 24, DN bit 25.
constexpr Mode kModes[] = {
    {"Windows' default", 0},
    {"rounding toward zero", 3ull << 22},
    {"flush to zero", 1ull << 24},
    {"rounding toward zero, flush to zero", (3ull << 22) | (1ull << 24)},
    {"rounding toward plus infinity", 1ull << 22},
    {"rounding toward minus infinity, default NaN", (2ull << 22) | (1ull << 25)},
};

// Cumulative flags the host has raised, which must survive: invalid
// operation and inexact (IXC, which the diagonal itself raises), and
// invalid operation alone, which shows an FPSR left unrestored.
constexpr unsigned long long kHostFlags[] = {0x11, 0x01};

}  // namespace

extern "C" int checkMain(int, wchar_t**) {
    HMODULE dll = loadSysfacts();
    Export inch = resolveExport(dll, "getScreenInch");
    if (inch == nullptr) return finish();
    static wchar_t reference[64], answer[64];
    static char shown[1000], wanted[1000];
    inch(reference, 64);
    HDC dc = GetDC(nullptr);
    say("screen %d x %d mm: %s\n", GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE), utf8(reference, shown));
    ReleaseDC(nullptr, dc);

    const unsigned long long original = readFpcr();
    for (const unsigned long long flags : kHostFlags) {
        for (const Mode& mode : kModes) {
            for (const auto& d : sysfacts::testing::kDiagonalCases) {
                setContext("FPSR 0x%llx, FPCR %s (0x%llx), %d x %d mm", flags, mode.name, mode.fpcr, d.widthMm,
                           d.heightMm);
                writeFpsr(flags);
                writeFpcr(mode.fpcr);
                const long long tenths = sysfacts::diagonalTenthsOfInch(d.widthMm, d.heightMm);
                const unsigned long long control = readFpcr(), status = readFpsr();
                writeFpcr(original);
                ok(tenths == d.tenths, "%lld tenths of an inch, expected %lld", tenths, d.tenths);
                ok(control == mode.fpcr, "the FPCR became 0x%llx", control);
                ok(status == flags, "the FPSR became 0x%llx", status);
            }
            setContext("FPSR 0x%llx, FPCR %s (0x%llx), getScreenInch", flags, mode.name, mode.fpcr);
            writeFpsr(flags);
            writeFpcr(mode.fpcr);
            const int length = inch(answer, 64);
            const unsigned long long control = readFpcr(), status = readFpsr();
            writeFpcr(original);
            ok(textEqual(answer, reference) && length == lstrlenW(reference), "got %s, expected %s",
               utf8(answer, shown), utf8(reference, wanted));
            ok(control == mode.fpcr, "the FPCR became 0x%llx", control);
            ok(status == flags, "the FPSR became 0x%llx", status);
        }
    }
    clearContext();
    FreeLibrary(dll);
    return finish();
}
