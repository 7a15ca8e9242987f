// --explain, screen: what the probe sees of the display beside
// getScreenPixel and getScreenInch.
#include "explain_sections.h"

#include "display/diagonal.h"

namespace probe {

using namespace sections;

namespace {

// Expects a value of zero or more: 238 reads "23.8" and 5 reads "0.5". A negative value would put
// a second minus sign after the point.
std::u16string tenths(long long value) { return number(value / 10) + u"." + number(value % 10); }

}  // namespace

namespace sections {

// Compares three sources: the DLL's answers, the metrics this process sees and the display mode.
// The differences between them become notes on scaling or on a change of screen.
void explainScreen(const ProbeFacts& facts, std::vector<Fact>& out) {
    const ScreenFacts& s = facts.screen;
    Facts f{out, "screen"};
    // Built in the same "width*height" form as the DLL's answer, because the two are compared as
    // text just below.
    const std::u16string seen = number(s.seenWidth) + u"*" + number(s.seenHeight);
    const std::u16string pixel = answerValue(facts, "getScreenPixel");
    f.add("getScreenPixel", text(pixel), "GetSystemMetrics(SM_CXSCREEN, SM_CYSCREEN) in the DLL",
          pixel == seen ? u"" : u"the probe itself now sees " + seen + u": the screen changed between the calls");

    const char16_t* awareness = u"unknown";
    // Unknown keeps the starting text, and the note further down treats it like Unaware.
    switch (s.awareness) {
    case DpiAwareness::Unknown: break;
    case DpiAwareness::Unaware: awareness = u"unaware"; break;
    case DpiAwareness::System: awareness = u"system aware"; break;
    case DpiAwareness::PerMonitor: awareness = u"per-monitor aware"; break;
    case DpiAwareness::PerMonitorV2: awareness = u"per-monitor aware (v2)"; break;
    }
    f.add("dpiAwareness", text(awareness), s.awarenessCall.empty() ? "none of the DPI calls" : s.awarenessCall,
          s.awareness == DpiAwareness::Unaware || s.awareness == DpiAwareness::Unknown
              ? u"the probe declares no DPI awareness, like a host without a DPI manifest, so it sees what "
                u"such a host sees"
              : u"the probe declares no DPI awareness, yet the system counts it as aware: a host that is not "
                u"DPI aware may see fewer pixels than the probe does");
    f.add("systemDpi", s.haveSystemDpi ? count(s.systemDpi) : absent(), "GetDpiForSystem",
          s.haveSystemDpi ? u"" : u"the call is missing (it came with Windows 10 1607)");
    f.add("logPixels", count(s.logPixels), "GetDeviceCaps(LOGPIXELSX) of the screen",
          u"a process that is not DPI aware is told 96 whatever the scale");

    // Zero means the scale could not be worked out, because the mode or the seen width is missing.
    // It is then shown as absent and starts no scaling note.
    long long scale = 0;
    if (s.haveMode) {
        f.add("displayMode",
              text(number(s.modeWidth) + u"*" + number(s.modeHeight) + u" at " + number(s.modeFrequency) + u" Hz"),
              "EnumDisplaySettingsW(ENUM_CURRENT_SETTINGS)");
        // Doubling the percentage, adding one and halving rounds to the nearest whole per cent. A
        // mode 2560 wide seen as 1707 gives 512000 / 1707 = 299, then 300 / 2 = 150; plain
        // division would give 149. The wide type keeps the product from overflowing, and the test
        // avoids dividing by zero.
        if (s.seenWidth > 0) scale = (static_cast<long long>(s.modeWidth) * 200 / s.seenWidth + 1) / 2;
    } else {
        f.add("displayMode", absent(), "EnumDisplaySettingsW(ENUM_CURRENT_SETTINGS)", u"the call failed");
    }
    std::u16string scaleNote;
    // Any scale other than 100 means this process sees a different width from the mode's.
    if (scale != 0 && scale != 100)
        scaleNote = u"Windows scales this process's desktop: the display runs at " + number(s.modeWidth) + u"*" +
                    number(s.modeHeight) + u", a host that is not DPI aware sees " + seen +
                    u", and getScreenPixel reports what the host sees";
    else if (s.haveSystemDpi && s.systemDpi != 96 && s.systemDpi != 0)
        scaleNote = u"the system is set to " + number((s.systemDpi * 100 + 48) / 96) + u"%; this process sees the full mode";
    f.add("effectiveScale", scale != 0 ? count(scale) : absent(), "display mode width / SM_CXSCREEN, in per cent",
          scaleNote);

    f.add("sizeMm", text(number(s.widthMm) + u"*" + number(s.heightMm)), "GetDeviceCaps(HORZSIZE, VERTSIZE)");
    // Recomputed from the probe's own millimetres and formatted with one decimal, so it can be
    // compared as text with the DLL's answer.
    const std::u16string diagonal = tenths(diagonalTenths(s.widthMm, s.heightMm));
    const std::u16string inch = answerValue(facts, "getScreenInch");
    f.add("diagonalInch", text(diagonal), "getScreenInch's arithmetic over HORZSIZE, VERTSIZE",
          inch == diagonal ? u"" : u"getScreenInch answered " + inch + u": the display changed between the calls");
    const std::u16string reason = placeholderReason(s.widthMm, s.heightMm);
    // The reference points into the vector of facts, so the warning must be set before another
    // add, which may move the elements.
    Fact& placeholder = f.add("placeholderSize", flag(!reason.empty()), "HORZSIZE, VERTSIZE", reason);
    placeholder.warning = !reason.empty();
}

}  // namespace sections

// Goes through the library's own function, so the diagonal shown follows the same arithmetic as
// the library and cannot drift from it.
long long diagonalTenths(int widthMm, int heightMm) {
    return sysfacts::diagonalTenthsOfInch(widthMm, heightMm);
}

// An empty result means the size looks real. The caller uses that both as the flag and as the
// warning, and the tests run from the most specific to the most general kind of bad size.
std::u16string placeholderReason(int widthMm, int heightMm) {
    const std::u16string size = number(widthMm) + u" by " + number(heightMm) + u" mm";
    // Must come before the 16:9 test, which zero by zero would also pass.
    if (widthMm == 0 && heightMm == 0)
        return u"the display reports no physical size (0 by 0 mm), so getScreenInch gives 0.0";
    // Catches a single zero or a negative side, so the ratio test below works on positive sizes.
    if (widthMm <= 0 || heightMm <= 0)
        return size + u" has no area: the display's size is not real, nor is getScreenInch";
    // Cross-multiplying keeps the ratio exact in integers: 160 by 90 gives 1440 on both sides and
    // is reported, while 520 by 290 gives 4680 against 4640 and passes as real.
    if (widthMm % 10 == 0 && heightMm % 10 == 0 && widthMm * 9 == heightMm * 16)
        return size + u" is exactly 16:9 in whole centimetres, a placeholder a virtual or remote display "
                      u"reports, not a measurement: getScreenInch is no real size";
    return {};
}

}  // namespace probe
