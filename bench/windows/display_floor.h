// The bare Windows calls of the display exports, with an export's form so
// that a benchmark calls them as it calls the export.
#pragma once

#include <windows.h>

namespace bench {

// getScreenPixel's calls.
inline int __cdecl pixelFloor(wchar_t*, int) {
    return GetSystemMetrics(SM_CXSCREEN) + GetSystemMetrics(SM_CYSCREEN);
}

// getScreenInch's calls: a screen DC for each of the two sizes.
inline int __cdecl inchFloor(wchar_t*, int) {
    HDC dc = GetDC(nullptr);
    const int width = GetDeviceCaps(dc, HORZSIZE);
    ReleaseDC(nullptr, dc);
    dc = GetDC(nullptr);
    const int height = GetDeviceCaps(dc, VERTSIZE);
    ReleaseDC(nullptr, dc);
    return width + height;
}

}  // namespace bench
