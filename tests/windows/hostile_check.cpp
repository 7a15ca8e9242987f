// Hostile buffers: every export, with its buffer ending right at a page
// that may not be touched, so any write past the capacity faults and ends
// this program. Also a null buffer with a positive capacity, and a caller
// who scribbles over its copy of a kept text.
#include "harness.h"

#include <climits>
#include <vector>

namespace {

// Two pages: read-write, then no access at all.
struct GuardedPages {
    GuardedPages() {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        page = info.dwPageSize;
        base = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base + page, page, PAGE_NOACCESS, &old);
    }
    ~GuardedPages() { VirtualFree(base, 0, MEM_RELEASE); }
    // A buffer of capacity units that ends where the guard page begins; for
    // a capacity below 1, the guard page itself.
    wchar_t* bufferOf(int capacity) const {
        char* guard = base + page;
        if (capacity <= 0) return reinterpret_cast<wchar_t*>(guard);
        return reinterpret_cast<wchar_t*>(guard - static_cast<std::size_t>(capacity) * sizeof(wchar_t));
    }
    char* base = nullptr;
    DWORD page = 0;
};

}  // namespace

int wmain() {
    GuardedPages pages;
    HMODULE dll = harness::loadSysfacts();
    for (const auto& e : harness::kExports) {
        harness::ContextScope exportContext("export %s", e.name);
        harness::Export call = harness::exportByName(dll, e.name);
        if (!ok(call != nullptr, "not found by name")) continue;
        const std::wstring text = harness::callText(call);
        const int length = static_cast<int>(text.size());
        std::printf("%s: %d units\n", e.name, length);

        for (int capacity : {length + 1, length, length - 1, 1, 0, -1, INT_MIN}) {
            harness::ContextScope capacityContext("capacity %d", capacity);
            wchar_t* buffer = pages.bufferOf(capacity);
            if (capacity > 0) std::fill(buffer, buffer + capacity, L'\x2A2A');
            const int result = call(buffer, capacity);
            ok(result == length, "got %d, expected the full length %d", result, length);
            if (capacity == length + 1)
                ok(std::wstring(buffer) == text, "holds %s, expected the whole text %s",
                   harness::shown(std::wstring(buffer, wcsnlen(buffer, capacity))).c_str(),
                   harness::shown(text).c_str());
            else if (capacity > 0)
                ok(buffer[0] == L'\0', "a short buffer starts with 0x%04X, not NUL", unsigned(buffer[0]));
        }
        {
            harness::ContextScope capacityContext("null buffer, capacity 1000");
            const int result = call(nullptr, 1000);
            ok(result == length, "got %d, expected %d", result, length);
        }

        std::vector<wchar_t> copy(static_cast<std::size_t>(length) + 1);
        call(copy.data(), length + 1);
        std::fill(copy.begin(), copy.end(), L'X');
        const std::wstring again = harness::callText(call);
        ok(again == text, "after scribbling on a copy: got %s, expected %s", harness::shown(again).c_str(),
           harness::shown(text).c_str());
    }
    FreeLibrary(dll);
    return finish();
}
