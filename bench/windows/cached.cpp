// Cached exports after their first call, on THREADS threads at once,
// against the floor: copying the same text from a static buffer through an
// out-of-line function. Rounds of the two alternate, in turn first.
//   bench-cached THREADS [EXPORT...]     (all five when none is named)
// Prints per export: "EXPORT ours NS floor NS ratio R", ns per call and
// the median of the rounds' ratios.
#include "timing.h"

namespace {

constexpr int kRounds = 31;
constexpr int kCallsPerThread = 200000;

struct Round {
    bench::Export call;
    volatile LONG ready;
    volatile LONG go;
};

struct Worker {
    Round* round;
    double nsPerCall;
};

DWORD WINAPI work(void* parameter) {
    auto* worker = static_cast<Worker*>(parameter);
    Round& round = *worker->round;
    wchar_t buffer[4096];
    InterlockedIncrement(&round.ready);
    while (round.go == 0) YieldProcessor();
    int sum = 0;
    const long long start = bench::ticks();
    bench::Export volatile call = round.call;
    for (int i = 0; i < kCallsPerThread; ++i) sum += call(buffer, 4096);
    worker->nsPerCall = bench::ticksToNs(bench::ticks() - start) / kCallsPerThread;
    bench::keep(sum + buffer[1]);
    return 0;
}

// Mean ns per call over the threads of one round.
double timeRound(bench::Export call, int threads) {
    Round round{call, 0, 0};
    std::vector<Worker> workers(static_cast<std::size_t>(threads), Worker{&round, 0});
    std::vector<HANDLE> handles;
    for (auto& w : workers) handles.push_back(CreateThread(nullptr, 0, work, &w, 0, nullptr));
    while (round.ready < threads) Sleep(0);
    InterlockedExchange(&round.go, 1);
    double total = 0;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        WaitForSingleObject(handles[i], INFINITE);
        CloseHandle(handles[i]);
        total += workers[i].nsPerCall;
    }
    return total / threads;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int threads = argc > 1 ? _wtoi(argv[1]) : 1;
    HMODULE dll = bench::load(bench::ownDirectory() + L"sysfacts.dll");
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) names.push_back(std::string(argv[i], argv[i] + wcslen(argv[i])));
    if (names.empty()) names = {"osDetail", "osLanguage", "osCountry", "osTimezone", "getInstallSoft"};
    for (const std::string& exportName : names) {
        const char* name = exportName.c_str();
        const bench::Export ours = bench::exportOf(dll, name);
        bench::floorText.length = ours(bench::floorText.units, 4096);  // the first call, untimed
        if (bench::floorText.length >= 4096) {
            std::fprintf(stderr, "bench-cached: %s answers more than the floor holds\n", name);
            return 2;
        }
        std::vector<double> oursNs, floorNs, ratios;
        for (int r = 0; r < kRounds; ++r) {
            double o, f;
            if (r % 2 == 0) {
                o = timeRound(ours, threads);
                f = timeRound(bench::floorExport, threads);
            } else {
                f = timeRound(bench::floorExport, threads);
                o = timeRound(ours, threads);
            }
            oursNs.push_back(o);
            floorNs.push_back(f);
            ratios.push_back(o / f);
        }
        std::printf("%s ours %.3f floor %.3f ratio %.4f\n", name, bench::median(oursNs),
                    bench::median(floorNs), bench::median(ratios));
    }
    FreeLibrary(dll);
    return 0;
}
