// getScreenInch under the host's x87 precision: 24 bits (what Direct3D 9
// sets), 53 and 64, set with _controlfp and with fldcw directly. The answer
// must be the same each time, and the host's control word must be as it
// left it after the call.
//   precision_check EXPECTED-INCHES
// For a 664 x 366 mm screen (Xvfb at 2510x1383) the answer is "29.8";
// rounding at 24 bits would give "29.9".
#include "harness.h"

#include <float.h>
#include <locale.h>

namespace {

unsigned short controlWord() {
    unsigned short word = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

void setControlWord(unsigned short word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }

struct Precision {
    const char* how;
    bool direct;              // fldcw instead of _controlfp
    unsigned int controlfp;   // _PC_24, _PC_53 or _PC_64
    unsigned short control;   // for fldcw: precision (bits 8-9) and rounding (10-11)
    unsigned short unmasked;  // for fldcw: exception masks (bits 0-5) cleared
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::printf("usage: precision_check EXPECTED-INCHES\n");
        return 2;
    }
    const std::wstring expected = L"\"" + std::wstring(argv[1]) + L"\"";
    HDC dc = GetDC(nullptr);
    std::printf("screen %d x %d mm\n", GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE));
    ReleaseDC(nullptr, dc);

    HMODULE dll = harness::loadSysfacts();
    harness::Export inch = harness::resolveExport(dll, "getScreenInch");
    if (inch == nullptr) return finish();

    const unsigned short original = controlWord();
    const Precision precisions[] = {
        {"_controlfp(_PC_24)", false, _PC_24, 0, 0},
        {"_controlfp(_PC_53)", false, _PC_53, 0, 0},
        {"_controlfp(_PC_64)", false, _PC_64, 0, 0},
        {"fldcw 24 bits", true, 0, 0x0000, 0},
        {"fldcw 53 bits", true, 0, 0x0200, 0},
        {"fldcw 64 bits", true, 0, 0x0300, 0},
        // As some runtimes leave it: 24 bits, rounding toward zero, invalid
        // operation and division by zero unmasked.
        {"fldcw 24 bits, toward zero, invalid and zero-divide unmasked", true, 0, 0x0C00, 0x0005},
    };
    for (const Precision& p : precisions) {
        if (p.direct) {
            setControlWord(static_cast<unsigned short>(((original & ~0x0F00) | p.control) & ~p.unmasked));
        } else {
            _controlfp(p.controlfp, _MCW_PC);
        }
        const unsigned short before = controlWord();
        wchar_t buffer[32] = {};
        const int length = inch(buffer, 32);
        const unsigned short after = controlWord();
        setControlWord(original);

        std::printf("%s (control word 0x%04x): %s\n", p.how, before, harness::utf8(buffer).c_str());
        pushContext("%s", p.how);
        ok(std::wstring(buffer) == expected, "got %s, expected %s", harness::shown(buffer).c_str(),
           harness::shown(expected).c_str());
        ok(length == static_cast<int>(expected.size()), "the answer's length is %d, expected %d", length,
           static_cast<int>(expected.size()));
        ok(after == before, "the host's control word became 0x%04x, not left as it was (0x%04x)", after, before);
        popContext();
    }

    // A host with a C locale of its own: the answers keep "." and no
    // grouping, and the host's locale is left as it set it.
    const char* german = setlocale(LC_ALL, "German_Germany.1252");
    if (german == nullptr) {
        skip("no German C locale here: the answers under a host's C locale are not checked");
    } else {
        const std::string hostLocale = german;
        harness::Export pixel = harness::resolveExport(dll, "getScreenPixel");
        const std::wstring inchText = harness::callText(inch);
        ok(inchText == expected, "getScreenInch under a German C locale: got %s, expected %s",
           harness::shown(inchText).c_str(), harness::shown(expected).c_str());
        if (pixel != nullptr) {
            const std::wstring pixels = harness::callText(pixel);
            ok(pixels.find_first_of(L".,") == std::wstring::npos,
               "getScreenPixel under a German C locale has a grouping: %s", harness::shown(pixels).c_str());
        }
        const std::string after = setlocale(LC_ALL, nullptr);
        ok(hostLocale == after, "the host's C locale became %s, not left as it was (%s)", after.c_str(),
           hostLocale.c_str());
        setlocale(LC_ALL, "C");
    }
    FreeLibrary(dll);
    return finish();
}
