/*
 * Builds the text that getInstallSoft returns and decides how long it may be kept. The export
 * passes surveyText and installSoftValue to copyCachedText; installSoftValue has
 * buildWatchedReport scan and format the names, then grades the result by whether the scan
 * settled. The cached text and the count of unsettled surveys are shared across the process.
 */
#include "software/watched_report.h"

#include "exports/cached_text.h"
#include "exports/fixed_text.h"
#include "software/uninstall_scan.h"
#include "sysfacts.h"

#include <atomic>

#if defined(SYSFACTS_TESTING)
#include "exports/reset_for_testing.h"
#endif

namespace sysfacts {
namespace {

constexpr std::size_t unitsOf(const wchar_t* name) noexcept {
    std::size_t length = 0;
    while (name[length] != L'\0') ++length;
    return length;
}

// Lowered while compiling: a name cut short by LoweredName's room would
// fail here rather than match more than it should.
constexpr bool everyLoweredNameKeepsItsLength() noexcept {
    // lowered() stops at 31 units, so a 32-unit name would give 31 against 32 and stop the build.
    for (std::size_t i = 0; i < kWatchedProducts; ++i)
        if (watchedProducts[i].length != unitsOf(watchedProductNames[i])) return false;
    return loweredMakerWord.length == unitsOf(makerWord);
}
static_assert(everyLoweredNameKeepsItsLength(), "a watched name does not fit LoweredName");

// Surveys of this process that did not settle.
std::atomic<int> unsettledSurveys{0};

Composed installSoftValue(platform::HeapText& text, const platform::Progress& progress) {
    bool settled = false;
    if (!buildWatchedReport(text, &settled, progress)) return Composed::Failed;
    if (settled) return Composed::Lasting;
    // fetch_add returns the old count: the third unsettled survey sees 2, and 2 + 1 reaches
    // kUnsettledSurveys, so its answer is Lasting.
    const int before = unsettledSurveys.fetch_add(1, std::memory_order_relaxed);
    return before + 1 >= kUnsettledSurveys ? Composed::Lasting : Composed::Temporary;
}

// Released at unload; a call after that gets the empty quoted text.
CachedText<platform::HeapText> surveyText;

}  // namespace

bool buildWatchedReport(platform::HeapText& report, bool* settled, const platform::Progress& progress) {
    const DisplayNameSet set = collectInstalledNames(settled, isReportableName, progress);
    // A failed set is empty; without this test, exhausted memory would read as no matching
    // programs.
    if (set.failed()) return false;
    for (std::wstring_view name : set) {
        // Marks where this name begins, so lowering leaves earlier entries alone: after "itunes, "
        // in an empty report, start is 8.
        const std::size_t start = report.size();
        if (!report.append(name) || !report.append(L", ")) return false;
        wchar_t* low = report.unitsFrom(start);
        for (std::size_t i = 0; i < name.size(); ++i) low[i] = lowerAscii(low[i]);
    }
    return true;
}

#if defined(SYSFACTS_TESTING)
void resetSurveyForTesting() noexcept {
    resetCachedText(surveyText);
    // A leftover count would make a later test's unsettled answer Lasting too early.
    unsettledSurveys.store(0, std::memory_order_relaxed);
}
#endif

}  // namespace sysfacts

int SYSFACTS_CALL getInstallSoft(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText(sysfacts::surveyText, sysfacts::installSoftValue, buffer, capacity);
}
