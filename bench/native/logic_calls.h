// The one place where the micro-benchmarks call the library's logic: when
// a signature changes, only this file follows it.
#pragma once

#include "exports/result.h"
#include "software/uninstall_scan.h"
#include "software/watched_report.h"

#include <cstddef>
#include <string>

namespace bench_calls {

// The scan of both views; returns the number of names collected.
inline std::size_t scan() { return sysfacts::collectInstalledNames().size(); }

// The scan and the report; returns the report's length.
inline std::size_t scanAndReport() { return sysfacts::buildWatchedReport().size(); }

inline int copy(const std::wstring& text, wchar_t* buffer, int capacity) {
    return sysfacts::copyResult(text, buffer, capacity);
}

inline std::size_t lower(const std::wstring& name) { return sysfacts::lowerAscii(name).size(); }

// The report's test of one name: lowered, then the maker word or the first
// watched product it contains.
inline bool lowerAndMatch(const std::wstring& name) {
    const std::wstring low = sysfacts::lowerAscii(name);
    if (low.find(sysfacts::lowerAscii(sysfacts::makerWord)) != std::wstring::npos) return true;
    for (const std::wstring& product : sysfacts::watchedProducts) {
        if (low.find(product) != std::wstring::npos) return true;
    }
    return false;
}

}  // namespace bench_calls
