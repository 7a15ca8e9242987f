// Checks getScreenPixel and getScreenInch on a screen the test set up,
// against the answers written down for it.
//   display_check WIDTH*HEIGHT INCHES
// WIDTH*HEIGHT is the screen the test set up, INCHES the diagonal Wine's
// display reports for it (headless 1024*768: 271 x 203 mm, "13.3").
#include "harness.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("usage: display_check WIDTH*HEIGHT INCHES\n");
        return 2;
    }
    const std::wstring pixels = std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L"*" +
                                std::to_wstring(GetSystemMetrics(SM_CYSCREEN));
    ok(pixels == argv[1], "the screen is %s, not the size the test set up, %s", harness::shown(pixels).c_str(),
       harness::shown(argv[1]).c_str());

    // Shown to tell a changed display from a changed library.
    HDC dc = GetDC(nullptr);
    const int widthMm = GetDeviceCaps(dc, HORZSIZE), heightMm = GetDeviceCaps(dc, VERTSIZE);
    ReleaseDC(nullptr, dc);
    std::printf("screen %s, %d x %d mm\n", harness::utf8(pixels).c_str(), widthMm, heightMm);

    HMODULE dll = harness::loadSysfacts();
    harness::Export pixel = harness::resolveExport(dll, "getScreenPixel");
    harness::Export inch = harness::resolveExport(dll, "getScreenInch");
    if (pixel == nullptr || inch == nullptr) return finish();

    const std::wstring pixelText = L"\"" + std::wstring(argv[1]) + L"\"";
    const std::wstring inchText = L"\"" + std::wstring(argv[2]) + L"\"";
    const std::wstring pixelAnswer = harness::callText(pixel);
    ok(pixelAnswer == pixelText, "getScreenPixel: got %s, expected %s", harness::shown(pixelAnswer).c_str(),
       harness::shown(pixelText).c_str());
    harness::checkBufferConvention(pixel, pixelText);
    const std::wstring inchAnswer = harness::callText(inch);
    ok(inchAnswer == inchText, "getScreenInch: got %s, expected %s", harness::shown(inchAnswer).c_str(),
       harness::shown(inchText).c_str());
    harness::checkBufferConvention(inch, inchText);
    FreeLibrary(dll);
    return finish();
}
