// sysfacts.node: the library's seven exports as Node-API functions, with the
// library's code linked in. For each export NAME the module has NAME(),
// the text between the quotes, and quoted.NAME(), the whole quoted text,
// both exactly as the export gives them. The module keeps no JavaScript
// value between calls, so it serves any number of workers and contexts;
// the library's own once-only guards keep the cached texts. version is the
// library's version.
#include "exports/export_list.h"
#include "node_api_table.h"

#include <sysfacts.h>

#include <windows.h>

#include <array>
#include <cstddef>
#include <utility>

namespace sysfacts::node {
namespace {

using ExportFunction = int(SYSFACTS_CALL*)(wchar_t*, int) noexcept;

struct Export {
    const char* name;
    ExportFunction function;
};

// In the order all() lists them: the library's own.
#define SYSFACTS_NODE_EXPORT(name, ordinal, kept) {#name, name},
const Export kExports[] = {SYSFACTS_EXPORTS_SHOWN(SYSFACTS_NODE_EXPORT)};
#undef SYSFACTS_NODE_EXPORT

// Room for every answer but a long survey report, on the stack.
constexpr int kLocalUnits = 512;

// A text of the process heap, released on every path.
struct HeapUnits {
    wchar_t* units = nullptr;
    explicit HeapUnits(int count) noexcept
        : units(static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(count) * sizeof(wchar_t)))) {}
    ~HeapUnits() {
        if (units != nullptr) HeapFree(GetProcessHeap(), 0, units);
    }
    HeapUnits(const HeapUnits&) = delete;
    HeapUnits& operator=(const HeapUnits&) = delete;
};

napi_value makeString(napi_env env, const wchar_t* text, int length, bool withQuotes) noexcept {
    // Every answer is quoted; the value is what lies between the quotes.
    const wchar_t* start = text;
    std::size_t units = static_cast<std::size_t>(length);
    if (!withQuotes) {
        if (length >= 2) {
            start = text + 1;
            units -= 2;
        } else {
            units = 0;
        }
    }
    napi_value result = nullptr;
    if (api.napi_create_string_utf16(env, reinterpret_cast<const char16_t*>(start), units, &result) != napi_ok)
        return nullptr;
    return result;
}

napi_value answer(napi_env env, const Export& entry, bool withQuotes) noexcept {
    wchar_t local[kLocalUnits];
    int length = entry.function(local, kLocalUnits);
    if (length >= 0 && length < kLocalUnits) return makeString(env, local, length, withQuotes);
    // A longer answer (a survey of many products): ask again with room for
    // it. A per-call answer may grow between two calls, so a few rounds.
    for (int round = 0; round < 4 && length >= 0 && length < 0x7FFFFFFF; ++round) {
        const int capacity = length + 1;
        HeapUnits buffer(capacity);
        if (buffer.units == nullptr) {
            api.napi_throw_error(env, "ENOMEM", "sysfacts: out of memory for the answer");
            return nullptr;
        }
        length = entry.function(buffer.units, capacity);
        if (length >= 0 && length < capacity) return makeString(env, buffer.units, length, withQuotes);
    }
    api.napi_throw_error(env, nullptr, "sysfacts: the answer kept changing its length");
    return nullptr;
}

// One callback per export and form, so a call asks Node-API nothing but
// the new string (no napi_get_cb_info for the export it stands for).
template <std::size_t Index, bool WithQuotes>
napi_value exportCallback(napi_env env, napi_callback_info) noexcept {
    return answer(env, kExports[Index], WithQuotes);
}

template <std::size_t... Indexes>
constexpr std::array<std::array<napi_callback, 2>, sizeof...(Indexes)> makeCallbacks(std::index_sequence<Indexes...>) {
    return {{{exportCallback<Indexes, false>, exportCallback<Indexes, true>}...}};
}

constexpr std::size_t kExportCount = sizeof kExports / sizeof kExports[0];
constexpr auto kCallbacks = makeCallbacks(std::make_index_sequence<kExportCount>{});

bool addFunction(napi_env env, napi_value object, const char* name, napi_callback callback) noexcept {
    napi_value function = nullptr;
    return api.napi_create_function(env, name, NAPI_AUTO_LENGTH, callback, nullptr, &function) == napi_ok &&
           api.napi_set_named_property(env, object, name, function) == napi_ok;
}

napi_value start(napi_env env, napi_value exports) noexcept {
    napi_value quoted = nullptr;
    if (api.napi_create_object(env, &quoted) != napi_ok) return nullptr;
    for (std::size_t index = 0; index < kExportCount; ++index) {
        const char* name = kExports[index].name;
        if (!addFunction(env, exports, name, kCallbacks[index][0]) || !addFunction(env, quoted, name, kCallbacks[index][1]))
            return nullptr;
    }
    // The loader checks that it and the addon come from one release.
    napi_value version = nullptr;
    if (api.napi_set_named_property(env, exports, "quoted", quoted) != napi_ok ||
        api.napi_create_string_utf8(env, SYSFACTS_VERSION, NAPI_AUTO_LENGTH, &version) != napi_ok ||
        api.napi_set_named_property(env, exports, "version", version) != napi_ok)
        return nullptr;
    return exports;
}

}  // namespace
}  // namespace sysfacts::node

SYSFACTS_NODE_MODULE(sysfacts::node::start)

