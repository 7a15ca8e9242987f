// Checks getScreenPixel and getScreenInch against the screen's metrics and
// device capabilities as this process reads them.
//   display_check WIDTH*HEIGHT
// WIDTH*HEIGHT is the screen the test set up.
#include "harness.h"

#include <cmath>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::printf("usage: display_check WIDTH*HEIGHT\n");
        return 2;
    }
    const std::wstring pixels = std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L"*" +
                                std::to_wstring(GetSystemMetrics(SM_CYSCREEN));
    harness::checkEqual(pixels, argv[1], "the screen has the size the test set up");

    HDC dc = GetDC(nullptr);
    const int widthMm = GetDeviceCaps(dc, HORZSIZE), heightMm = GetDeviceCaps(dc, VERTSIZE);
    ReleaseDC(nullptr, dc);
    // Tenths of an inch, rounded half up.
    const double tenths =
        std::floor(std::sqrt(double(widthMm) * widthMm + double(heightMm) * heightMm) / 2.54 + 0.5);
    const long long t = static_cast<long long>(tenths);
    const std::wstring inches = std::to_wstring(t / 10) + L"." + std::to_wstring(t % 10);
    std::printf("screen %s, %d x %d mm\n", harness::utf8(pixels).c_str(), widthMm, heightMm);

    HMODULE dll = harness::loadSysfacts();
    harness::Export pixel = harness::resolveExport(dll, "getScreenPixel");
    harness::Export inch = harness::resolveExport(dll, "getScreenInch");
    if (pixel == nullptr || inch == nullptr) return harness::finish();

    harness::checkEqual(harness::callText(pixel), L"\"" + pixels + L"\"", "getScreenPixel");
    harness::checkBufferConvention(pixel, L"\"" + pixels + L"\"");
    harness::checkEqual(harness::callText(inch), L"\"" + inches + L"\"", "getScreenInch");
    harness::checkBufferConvention(inch, L"\"" + inches + L"\"");
    FreeLibrary(dll);
    return harness::finish();
}
