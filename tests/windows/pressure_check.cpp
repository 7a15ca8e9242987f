// A host near the end of its memory: the address space reserved to the
// last 64 KiB, then the heaps filled down to single bytes, before the first
// call of every export. Each answer must be well formed (the full quoted
// text or ""), the process must not end (a throw on the DLL's runtime
// would abort() with exit code 3), and the survey, which alone needs the
// heap, must be retried once memory is back. Then CYCLES loads, each with
// pressure, calls and an unload, must leave the next TLS index in place.
//   pressure_check CYCLES
#include "harness.h"

#include <cstdlib>
#include <cwchar>

namespace {

constexpr int kExportCount = sizeof harness::kExports / sizeof harness::kExports[0];
constexpr int kUnits = 1024;

// Everything this program holds while memory is short lives in blocks
// committed beforehand: under pressure it allocates nothing itself.
struct Pressure {
    static constexpr std::size_t kMaxBlocks = 1 << 21;
    static constexpr std::size_t kMaxReservations = 1 << 16;

    Pressure() {
        blocks = static_cast<void**>(VirtualAlloc(nullptr, kMaxBlocks * sizeof(void*),
                                                  MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        reservations = static_cast<void**>(VirtualAlloc(nullptr, kMaxReservations * sizeof(void*),
                                                        MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (blocks == nullptr || reservations == nullptr) {
            ok(false, "cannot commit the bookkeeping blocks (error %lu)", GetLastError());
            std::exit(finish());
        }
    }

    void apply() {
        for (SIZE_T size = SIZE_T(256) << 20; size >= 64 * 1024; size /= 2) {
            while (reserved < kMaxReservations) {
                void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
                if (p == nullptr) break;
                reservations[reserved++] = p;
            }
        }
        // Both the C runtime's heap and the process heap, from 64 KiB
        // blocks down to single bytes.
        HANDLE heap = GetProcessHeap();
        for (std::size_t size = 64 * 1024; size >= 1; size /= 2) {
            while (heapBlocks + crtBlocks < kMaxBlocks) {
                void* p = HeapAlloc(heap, 0, size);
                if (p == nullptr) break;
                blocks[kMaxBlocks - 1 - heapBlocks++] = p;
            }
            while (heapBlocks + crtBlocks < kMaxBlocks) {
                void* p = std::malloc(size);
                if (p == nullptr) break;
                blocks[crtBlocks++] = p;
            }
        }
    }

    void release() {
        for (std::size_t i = 0; i < crtBlocks; ++i) std::free(blocks[i]);
        for (std::size_t i = 0; i < heapBlocks; ++i) HeapFree(GetProcessHeap(), 0, blocks[kMaxBlocks - 1 - i]);
        for (std::size_t i = 0; i < reserved; ++i) VirtualFree(reservations[i], 0, MEM_RELEASE);
        crtBlocks = heapBlocks = reserved = 0;
    }

    void** blocks = nullptr;
    void** reservations = nullptr;
    std::size_t crtBlocks = 0, heapBlocks = 0, reserved = 0;
};

struct Answers {
    wchar_t text[kExportCount][kUnits];
    int length[kExportCount];
};

// Allocates nothing: fixed buffers only.
void callAll(HMODULE dll, Answers& answers) {
    for (int i = 0; i < kExportCount; ++i) {
        harness::Export call = harness::exportByName(dll, harness::kExports[i].name);
        std::wmemset(answers.text[i], L'\x2A2A', kUnits);
        answers.length[i] = call != nullptr ? call(answers.text[i], kUnits) : -1;
    }
}

// The full quoted text: its length as returned, quotes at both ends, no
// NUL inside, a NUL after.
bool wellFormed(const Answers& answers, int i) {
    const int length = answers.length[i];
    if (length < 2 || length >= kUnits) return false;
    const wchar_t* text = answers.text[i];
    return text[0] == L'"' && text[length - 1] == L'"' && text[length] == L'\0' &&
           static_cast<int>(std::wcslen(text)) == length;
}

std::wstring textOf(const Answers& answers, int i) {
    return std::wstring(answers.text[i], answers.length[i] > 0 && answers.length[i] < kUnits ? answers.length[i] : 0);
}

// Whether the library works the answer out once and keeps it.
bool isKept(int i) {
#define PRESSURE_KEPT(export_name, export_ordinal, kept) \
    if (harness::kExports[i].ordinal == export_ordinal) return kept != 0;
    SYSFACTS_EXPORTS_SHOWN(PRESSURE_KEPT)
#undef PRESSURE_KEPT
    return false;
}
bool isSurvey(int i) { return std::string(harness::kExports[i].name) == "getInstallSoft"; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int cycles = argc > 1 ? _wtoi(argv[1]) : 300;
    static Pressure pressure;
    static Answers reference, pressed, later;

    HMODULE dll = harness::loadSysfacts();
    callAll(dll, reference);
    FreeLibrary(dll);
    for (int i = 0; i < kExportCount; ++i) {
        ok(wellFormed(reference, i), "export %s without pressure: a malformed text of %d units",
           harness::kExports[i].name, reference.length[i]);
        std::printf("%s: %s\n", harness::kExports[i].name, harness::utf8(textOf(reference, i)).c_str());
    }

    dll = harness::loadSysfacts();
    pressure.apply();
    std::printf("pressure: %u reservations, %u heap and %u C runtime blocks\n",
                unsigned(pressure.reserved), unsigned(pressure.heapBlocks), unsigned(pressure.crtBlocks));
    callAll(dll, pressed);
    pressure.release();
    callAll(dll, later);
    FreeLibrary(dll);

    for (int i = 0; i < kExportCount; ++i) {
        const char* name = harness::kExports[i].name;
        const std::wstring text = textOf(pressed, i);
        std::printf("%s under pressure: %s\n", name, harness::utf8(text).c_str());
        harness::ContextScope context("export %s under pressure", name);
        if (!ok(wellFormed(pressed, i), "a malformed text of %d units", pressed.length[i])) continue;
        // A Windows call that itself runs out of memory may leave an answer
        // worked out on every call at zero; every kept one is the full text
        // or "".
        if (isKept(i))
            ok(text == textOf(reference, i) || text == L"\"\"", "got %s, neither the full text %s nor \"\"",
               harness::shown(text).c_str(), harness::shown(textOf(reference, i)).c_str());
        if (isSurvey(i))
            ok(textOf(later, i) == textOf(reference, i),
               "once memory is back, the survey is %s, not composed again as %s",
               harness::shown(textOf(later, i)).c_str(), harness::shown(textOf(reference, i)).c_str());
    }

    const DWORD tlsBefore = harness::nextTlsIndex();
    int malformed = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        dll = harness::loadSysfacts();
        pressure.apply();
        callAll(dll, pressed);
        pressure.release();
        FreeLibrary(dll);
        for (int i = 0; i < kExportCount; ++i) malformed += wellFormed(pressed, i) ? 0 : 1;
    }
    ok(malformed == 0, "%d answers of the %d cycles are malformed", malformed, cycles);
    const DWORD tlsAfter = harness::nextTlsIndex();
    ok(tlsAfter == tlsBefore, "the next TLS index moved over the cycles from %lu to %lu", tlsBefore, tlsAfter);
    return finish();
}
