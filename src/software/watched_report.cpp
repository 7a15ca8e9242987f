#include "software/watched_report.h"

#include "exports/cached_text.h"
#include "exports/fixed_text.h"
#include "software/uninstall_scan.h"
#include "sysfacts.h"

#if defined(SYSFACTS_TESTING)
#include "exports/reset_for_testing.h"
#endif

namespace sysfacts {
namespace {

// Lowered while compiling: a name cut short by LoweredName's room would
// fail here rather than match more than it should.
static_assert(loweredMakerWord.view() == L"tovrel");
static_assert(watchedProducts[0].view() == L"anytrans");
static_assert(watchedProducts[1].view() == L"wondershare dr.fone");
static_assert(watchedProducts[2].view() == L"iotransfer");
static_assert(watchedProducts[3].view() == L"wondershare mobiletra");
static_assert(watchedProducts[4].view() == L"itools");
static_assert(watchedProducts[5].view() == L"itunes");
static_assert(watchedProducts[6].view() == L"syncios");
static_assert(sizeof watchedProducts / sizeof watchedProducts[0] == 7);

// A report from a scan that never settled (the uninstall keys kept
// changing) is answered but not kept, so a later call scans again.
Composed installSoftValue(platform::HeapText& text, const platform::Progress& progress) {
    bool settled = false;
    if (!buildWatchedReport(text, &settled, progress)) return Composed::Failed;
    return settled ? Composed::Lasting : Composed::Temporary;
}

// Released at unload; a call after that gets the empty quoted text.
CachedText<platform::HeapText> surveyText;

}  // namespace

bool buildWatchedReport(platform::HeapText& report, bool* settled, const platform::Progress& progress) {
    const DisplayNameSet set = collectInstalledNames(settled, progress);
    if (set.failed()) return false;
    for (std::wstring_view name : set) {
        // Lowered in place at the report's end, and taken back unless it
        // matches: one name at most is held beyond the report.
        const std::size_t start = report.size();
        if (!report.append(name)) return false;
        wchar_t* low = report.unitsFrom(start);
        for (std::size_t i = 0; i < name.size(); ++i) low[i] = lowerAscii(low[i]);
        if (!isWatchedName(std::wstring_view(low, name.size()))) {
            report.truncate(start);
            continue;
        }
        if (!report.append(L", ")) return false;
    }
    return true;
}

#if defined(SYSFACTS_TESTING)
void resetSurveyForTesting() noexcept { resetCachedText(surveyText); }
#endif

}  // namespace sysfacts

int SYSFACTS_CALL getInstallSoft(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText(sysfacts::surveyText, sysfacts::installSoftValue, buffer, capacity);
}
