#include "software/watched_report.h"

#include "exports/cached_text.h"
#include "software/uninstall_scan.h"
#include "sysfacts.h"

namespace sysfacts {

namespace {

std::vector<std::wstring> lowered(std::initializer_list<const wchar_t*> names) {
    std::vector<std::wstring> result;
    for (const wchar_t* name : names) result.push_back(lowerAscii(name));
    return result;
}

}  // namespace

// "Wondershare MobileTra" is cut short on purpose: it matches whatever
// follows it.
const std::vector<std::wstring> watchedProducts =
    lowered({L"AnyTrans", L"Wondershare Dr.fone", L"IOTransfer", L"Wondershare MobileTra", L"iTools",
             L"iTunes", L"Syncios"});

std::wstring lowerAscii(const std::wstring& text) {
    std::wstring result = text;
    for (wchar_t& unit : result) {
        if (unit >= L'A' && unit <= L'Z') unit = static_cast<wchar_t>(unit + 32);
    }
    return result;
}

std::wstring buildWatchedReport() {
    const std::wstring maker = lowerAscii(makerWord);
    std::wstring report;
    for (const std::wstring& name : collectInstalledNames()) {
        const std::wstring low = lowerAscii(name);
        bool matched = low.find(maker) != std::wstring::npos;
        for (auto product = watchedProducts.begin(); !matched && product != watchedProducts.end();
             ++product) {
            matched = low.find(*product) != std::wstring::npos;
        }
        if (matched) report += low + L", ";
    }
    return report;
}

}  // namespace sysfacts

int __cdecl getInstallSoft(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText<sysfacts::buildWatchedReport>(buffer, capacity);
}
