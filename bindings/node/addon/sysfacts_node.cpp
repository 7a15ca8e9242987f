// sysfacts.node: the library's seven exports as Node-API functions, with the
// library's code linked in. For each export NAME the module has NAME(),
// the text between the quotes, and quoted.NAME(), the whole quoted text,
// both exactly as the export gives them; getInstallSoftAsync() and
// allAsync() give getInstallSoft() and the seven as Promises, worked out on
// Node's thread pool. The module keeps no JavaScript value between calls,
// so it serves any number of workers and contexts; the library's own
// once-only guards keep the cached texts, and the module stays loaded once
// Node has loaded it, so they are kept for the whole process. version,
// package and arch name the release, the npm package and the processor.
#include "exports/export_list.h"
#include "node_api_table.h"

#include <sysfacts.h>

#include <windows.h>

#include <array>
#include <climits>
#include <cstddef>
#include <new>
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

constexpr std::size_t kExportCount = sizeof kExports / sizeof kExports[0];

// The survey's place in the table.
std::size_t installSoftIndex() noexcept {
    std::size_t index = 0;
    while (index < kExportCount && lstrcmpA(kExports[index].name, "getInstallSoft") != 0) ++index;
    return index;
}

// Why an export gave no text: each said as it happened.
enum class Failure { none, negativeLength, tooLong, noMemory };

// One export's whole answer: in the caller's buffer when it fitted, else in
// a block of the process heap that it owns.
struct Text {
    const wchar_t* units = nullptr;
    int length = 0;  // on a failure, the length the export answered
    Failure failure = Failure::none;
    wchar_t* heap = nullptr;

    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() { release(); }
    void release() noexcept {
        if (heap != nullptr) HeapFree(GetProcessHeap(), 0, heap);
        heap = nullptr;
    }
};

// Asks the export with the buffer given; while its answer does not fit,
// again with twice the room that answer needs, so an answer that grows
// between two calls (a survey while programs are installed) is caught up
// with in a few rounds; the first complete answer is taken. The room more
// than doubles each round, so the rounds end at the largest capacity.
void fetch(ExportFunction function, wchar_t* local, int localUnits, Text& text) noexcept {
    wchar_t* buffer = local;
    int capacity = localUnits;
    for (;;) {
        const int length = function(buffer, capacity);
        text.length = length;
        if (length < 0) {
            text.failure = Failure::negativeLength;
            return;
        }
        if (length < capacity) {
            text.units = buffer;
            return;
        }
        if (capacity == INT_MAX) {
            text.failure = Failure::tooLong;
            return;
        }
        const long long wanted = 2LL * (static_cast<long long>(length) + 1);
        capacity = wanted > INT_MAX ? INT_MAX : static_cast<int>(wanted);
        text.release();
        const unsigned long long bytes = static_cast<unsigned long long>(capacity) * sizeof(wchar_t);
        if (bytes <= static_cast<SIZE_T>(-1))
            text.heap = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(bytes)));
        if (text.heap == nullptr) {
            text.failure = Failure::noMemory;
            return;
        }
        buffer = text.heap;
    }
}

// "sysfacts: NAME " followed by what happened, with the length answered.
void describe(const char* name, const Text& text, char (&message)[160]) noexcept {
    char number[16];
    int at = static_cast<int>(sizeof number) - 1;
    number[at] = '\0';
    long long value = text.length < 0 ? -static_cast<long long>(text.length) : text.length;
    do {
        number[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (text.length < 0) number[--at] = '-';
    lstrcpyA(message, "sysfacts: ");
    lstrcatA(message, name);
    switch (text.failure) {
    case Failure::negativeLength:
        lstrcatA(message, " answered the length ");
        lstrcatA(message, number + at);
        lstrcatA(message, ", which no text has");
        break;
    case Failure::tooLong:
        lstrcatA(message, " answered a text of ");
        lstrcatA(message, number + at);
        lstrcatA(message, " units, more than any buffer holds");
        break;
    default:
        lstrcatA(message, ": no memory for its answer of ");
        lstrcatA(message, number + at);
        lstrcatA(message, " units");
        break;
    }
}

const char* failureCode(Failure failure) noexcept {
    return failure == Failure::noMemory ? "ENOMEM" : "SYSFACTS_BAD_ANSWER";
}

napi_value makeString(napi_env env, const Text& text, bool withQuotes) noexcept {
    // Every answer is quoted; the value is what lies between the quotes.
    const wchar_t* start = text.units;
    std::size_t units = static_cast<std::size_t>(text.length);
    if (!withQuotes) {
        if (text.length >= 2) {
            start += 1;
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
    Text text;
    fetch(entry.function, local, kLocalUnits, text);
    if (text.failure == Failure::none) return makeString(env, text, withQuotes);
    char message[160];
    describe(entry.name, text, message);
    api.napi_throw_error(env, failureCode(text.failure), message);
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

constexpr auto kCallbacks = makeCallbacks(std::make_index_sequence<kExportCount>{});

// A Promise's work: the answers of exports first to first + count - 1,
// fetched on a thread of Node's pool (no JavaScript there), then made
// strings on the JavaScript thread. One block of the process heap.
struct Job {
    napi_async_work work = nullptr;
    napi_deferred deferred = nullptr;
    std::size_t first = 0;
    std::size_t count = 0;
    wchar_t local[kExportCount][kLocalUnits];
    Text texts[kExportCount];
};

void freeJob(Job* job) noexcept {
    job->~Job();
    HeapFree(GetProcessHeap(), 0, job);
}

void runJob(napi_env, void* data) noexcept {
    Job& job = *static_cast<Job*>(data);
    for (std::size_t index = job.first; index < job.first + job.count; ++index)
        fetch(kExports[index].function, job.local[index], kLocalUnits, job.texts[index]);
}

napi_value makeError(napi_env env, const char* code, const char* message) noexcept {
    napi_value codeValue = nullptr, messageValue = nullptr, error = nullptr;
    if (api.napi_create_string_utf8(env, code, NAPI_AUTO_LENGTH, &codeValue) != napi_ok ||
        api.napi_create_string_utf8(env, message, NAPI_AUTO_LENGTH, &messageValue) != napi_ok ||
        api.napi_create_error(env, codeValue, messageValue, &error) != napi_ok)
        return nullptr;
    return error;
}

// The Promise's value: the one answer, or for all seven an object keyed
// by the exports' names in all()'s order; or the Error of the first export
// that gave no text.
napi_value jobValue(napi_env env, const Job& job, bool& failed) noexcept {
    for (std::size_t index = job.first; index < job.first + job.count; ++index) {
        const Text& text = job.texts[index];
        if (text.failure == Failure::none) continue;
        char message[160];
        describe(kExports[index].name, text, message);
        failed = true;
        return makeError(env, failureCode(text.failure), message);
    }
    failed = false;
    if (job.count == 1) return makeString(env, job.texts[job.first], false);
    napi_value facts = nullptr;
    if (api.napi_create_object(env, &facts) != napi_ok) return nullptr;
    for (std::size_t index = job.first; index < job.first + job.count; ++index) {
        const napi_value value = makeString(env, job.texts[index], false);
        if (value == nullptr || api.napi_set_named_property(env, facts, kExports[index].name, value) != napi_ok)
            return nullptr;
    }
    return facts;
}

void finishJob(napi_env env, napi_status status, void* data) noexcept {
    Job* job = static_cast<Job*>(data);
    bool failed = true;
    napi_value value = status == napi_ok ? jobValue(env, *job, failed)
                                         : makeError(env, "SYSFACTS_CANCELLED", "sysfacts: the work was cancelled");
    if (value == nullptr) {
        failed = true;
        value = makeError(env, "SYSFACTS_NO_VALUE", "sysfacts: Node could not make the answer's value");
    }
    if (failed)
        api.napi_reject_deferred(env, job->deferred, value);
    else
        api.napi_resolve_deferred(env, job->deferred, value);
    api.napi_delete_async_work(env, job->work);
    freeJob(job);
}

napi_value startJob(napi_env env, std::size_t first, std::size_t count, const char* name) noexcept {
    if (first + count > kExportCount) return nullptr;
    void* memory = HeapAlloc(GetProcessHeap(), 0, sizeof(Job));
    if (memory == nullptr) {
        api.napi_throw_error(env, "ENOMEM", "sysfacts: out of memory for the work");
        return nullptr;
    }
    Job* job = new (memory) Job();
    job->first = first;
    job->count = count;
    napi_value promise = nullptr, resourceName = nullptr;
    if (api.napi_create_promise(env, &job->deferred, &promise) != napi_ok) {
        freeJob(job);
        return nullptr;
    }
    if (api.napi_create_string_utf8(env, name, NAPI_AUTO_LENGTH, &resourceName) != napi_ok ||
        api.napi_create_async_work(env, nullptr, resourceName, runJob, finishJob, job, &job->work) != napi_ok) {
        api.napi_reject_deferred(env, job->deferred,
                                 makeError(env, "SYSFACTS_NO_WORK", "sysfacts: Node could not start the work"));
        freeJob(job);
        return promise;
    }
    if (api.napi_queue_async_work(env, job->work) != napi_ok) {
        api.napi_reject_deferred(env, job->deferred,
                                 makeError(env, "SYSFACTS_NO_WORK", "sysfacts: Node could not start the work"));
        api.napi_delete_async_work(env, job->work);
        freeJob(job);
    }
    return promise;
}

napi_value installSoftAsync(napi_env env, napi_callback_info) noexcept {
    return startJob(env, installSoftIndex(), 1, "sysfacts.getInstallSoftAsync");
}

napi_value allAsync(napi_env env, napi_callback_info) noexcept {
    return startJob(env, 0, kExportCount, "sysfacts.allAsync");
}

bool addFunction(napi_env env, napi_value object, const char* name, napi_callback callback) noexcept {
    napi_value function = nullptr;
    return api.napi_create_function(env, name, NAPI_AUTO_LENGTH, callback, nullptr, &function) == napi_ok &&
           api.napi_set_named_property(env, object, name, function) == napi_ok;
}

bool addText(napi_env env, napi_value object, const char* name, const char* text) noexcept {
    napi_value value = nullptr;
    return api.napi_create_string_utf8(env, text, NAPI_AUTO_LENGTH, &value) == napi_ok &&
           api.napi_set_named_property(env, object, name, value) == napi_ok;
}

napi_value start(napi_env env, napi_value exports) noexcept {
    // Node unloads an addon when the last context that loaded it ends (a
    // group of workers, say); pinned, the library's kept answers live as
    // long as the process, as they would in any other host.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&start)), &self);
    napi_value quoted = nullptr;
    if (api.napi_create_object(env, &quoted) != napi_ok) return nullptr;
    for (std::size_t index = 0; index < kExportCount; ++index) {
        const char* name = kExports[index].name;
        if (!addFunction(env, exports, name, kCallbacks[index][0]) || !addFunction(env, quoted, name, kCallbacks[index][1]))
            return nullptr;
    }
    // The loader checks that it and the addon come from one release, and
    // that the addon is the package and processor it looked for.
    if (!addFunction(env, exports, "getInstallSoftAsync", installSoftAsync) ||
        !addFunction(env, exports, "allAsync", allAsync) ||
        api.napi_set_named_property(env, exports, "quoted", quoted) != napi_ok ||
        !addText(env, exports, "version", SYSFACTS_VERSION) || !addText(env, exports, "package", SYSFACTS_NODE_PACKAGE) ||
        !addText(env, exports, "arch", SYSFACTS_NODE_CPU))
        return nullptr;
    return exports;
}

}  // namespace
}  // namespace sysfacts::node

SYSFACTS_NODE_MODULE(sysfacts::node::start)

