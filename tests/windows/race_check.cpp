// First-call races: on each fresh load, many threads released at once call
// all seven exports, each thread in its own order; every thread must get
// the same text per export.
//   race_check LOADS THREADS
#include "harness.h"

#include <vector>

namespace {

constexpr int kExportCount = 7;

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int loads = argc > 1 ? _wtoi(argv[1]) : 10;
    const int threads = argc > 2 ? _wtoi(argv[2]) : 64;
    for (int load = 0; load < loads; ++load) {
        HMODULE dll = harness::loadSysfacts();
        Run run{};
        run.start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        for (int i = 0; i < kExportCount; ++i) run.calls[i] = harness::exportByName(dll, harness::kExports[i].name);
        std::vector<Worker> workers(static_cast<std::size_t>(threads));
        std::vector<HANDLE> handles;
        for (int t = 0; t < threads; ++t) {
            workers[t].run = &run;
            workers[t].rotation = t;
            handles.push_back(CreateThread(nullptr, 0, work, &workers[t], 0, nullptr));
        }
        SetEvent(run.start);
        for (HANDLE h : handles) {
            WaitForSingleObject(h, INFINITE);
            CloseHandle(h);
        }
        CloseHandle(run.start);
        bool same = true;
        for (int i = 0; i < kExportCount; ++i) {
            const std::wstring& first = workers[0].texts[i];
            if (first.size() < 2 || first.front() != L'"' || first.back() != L'"') same = false;
            for (const Worker& w : workers) same = same && w.texts[i] == first;
        }
        harness::check(same, "every thread got the same quoted text per export");
        FreeLibrary(dll);
    }
    return harness::finish();
}
