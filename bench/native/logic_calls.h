// The one place where the micro-benchmarks call the library's logic: when
// a signature changes, only this file follows it.
#pragma once

#include "exports/result.h"
#include "platform/heap_array.h"
#include "software/watched_report.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace bench_calls {

inline int copy(const std::wstring& text, wchar_t* buffer, int capacity) {
    return sysfacts::copyResult(text, buffer, capacity);
}

// A name lowered into a buffer of the caller's, as the report does.
inline std::size_t lowerInto(std::wstring_view name, wchar_t* out) {
    for (std::size_t i = 0; i < name.size(); ++i) out[i] = sysfacts::lowerAscii(name[i]);
    return name.size();
}

inline std::size_t lower(const std::wstring& name) {
    wchar_t low[512];
    return lowerInto(std::wstring_view(name).substr(0, 512), low);
}

// The report's test of one name: lowered, then the library's match.
inline bool lowerAndMatch(const std::wstring& name) {
    wchar_t units[512];
    const std::wstring_view low(units, lowerInto(std::wstring_view(name).substr(0, 512), units));
    return sysfacts::isWatchedName(low);
}

}  // namespace bench_calls
