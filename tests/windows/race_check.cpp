// First-call races: on each fresh load, many threads released at once call
// all seven exports, each thread in its own order; every thread must get,
// for every export, the text a single thread got on a load of its own in
// this process before the races.
//   race_check LOADS THREADS
#include "harness.h"

#include <vector>

namespace {

constexpr int kExportCount = harness::kExportCount;

struct Run {
    HANDLE start;
    harness::Export calls[kExportCount];
};

struct Worker {
    Run* run;
    int rotation;
    std::wstring texts[kExportCount];
};

DWORD WINAPI work(void* parameter) {
    auto* worker = static_cast<Worker*>(parameter);
    WaitForSingleObject(worker->run->start, INFINITE);
    for (int i = 0; i < kExportCount; ++i) {
        // Forwards or backwards from a rotation of its own.
        const int k = worker->rotation % 2 == 0 ? (worker->rotation / 2 + i) % kExportCount
                                                : (kExportCount * 8 - worker->rotation / 2 - i) % kExportCount;
        wchar_t buffer[1024] = {};
        worker->run->calls[k](buffer, 1024);
        worker->texts[k] = buffer;
    }
    return 0;
}

// Every export's text from one thread, on a fresh load freed afterwards.
std::vector<std::wstring> singleThreadedTexts() {
    HMODULE dll = harness::loadSysfacts();
    std::vector<std::wstring> texts;
    for (const auto& e : harness::kExports) {
        harness::Export call = harness::resolveExport(dll, e.name);
        texts.push_back(call != nullptr ? harness::callText(call) : std::wstring());
        harness::ContextScope context("export %s", e.name);
        const std::wstring& text = texts.back();
        ok(text.size() >= 2 && text.front() == L'"' && text.back() == L'"',
           "single-threaded, not a quoted text: %s", harness::shown(text).c_str());
    }
    FreeLibrary(dll);
    return texts;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int loads = argc > 1 ? _wtoi(argv[1]) : 10;
    const int threads = argc > 2 ? _wtoi(argv[2]) : 64;
    const std::vector<std::wstring> expected = singleThreadedTexts();
    if (checkFailures() != 0) return finish();
    for (int load = 0; load < loads; ++load) {
        harness::ContextScope loadContext("load %d", load + 1);
        HMODULE dll = harness::loadSysfacts();
        Run run{};
        run.start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        for (int i = 0; i < kExportCount; ++i) run.calls[i] = harness::exportByName(dll, harness::kExports[i].name);
        std::vector<Worker> workers(static_cast<std::size_t>(threads));
        std::vector<HANDLE> handles;
        for (int t = 0; t < threads; ++t) {
            workers[t].run = &run;
            workers[t].rotation = t;
            HANDLE thread = CreateThread(nullptr, 0, work, &workers[t], 0, nullptr);
            if (ok(thread != nullptr, "thread %d could not start (error %lu)", t, GetLastError()))
                handles.push_back(thread);
        }
        SetEvent(run.start);
        for (HANDLE h : handles) {
            WaitForSingleObject(h, INFINITE);
            CloseHandle(h);
        }
        CloseHandle(run.start);
        for (int t = 0; t < static_cast<int>(handles.size()); ++t) {
            harness::ContextScope threadContext("thread %d", t);
            for (int i = 0; i < kExportCount; ++i) {
                const std::wstring& got = workers[t].texts[i];
                ok(got == expected[i], "export %s: got %s, single-threaded %s", harness::kExports[i].name,
                   harness::shown(got).c_str(), harness::shown(expected[i]).c_str());
            }
        }
        FreeLibrary(dll);
    }
    return finish();
}
