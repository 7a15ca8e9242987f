// LoadLibraryW + FreeLibrary of sysfacts.dll against the empty DLL with the
// same exports, alone and with each of the seven exports called once per
// load. Rounds of the two alternate, in turn first.
//   bench-load
// Prints per variant: "VARIANT ours NS floor NS ratio R", ns per cycle.
#include "timing.h"

namespace {

constexpr int kRounds = 15;
constexpr int kCyclesPerRound = 4;
constexpr int kWarmUpRounds = 5;

double timeCycles(const std::wstring& path, bool callAll) {
    wchar_t buffer[4096];
    int sum = 0;
    const long long start = bench::ticks();
    for (int i = 0; i < kCyclesPerRound; ++i) {
        HMODULE dll = bench::load(path);
        if (callAll) {
            for (const char* name : bench::kExportNames) sum += bench::exportOf(dll, name)(buffer, 4096);
        }
        FreeLibrary(dll);
    }
    const double ns = bench::ticksToNs(bench::ticks() - start) / kCyclesPerRound;
    bench::keep(sum);
    return ns;
}

}  // namespace

int wmain() {
    const std::wstring ours = bench::ownDirectory() + L"sysfacts.dll";
    const std::wstring empty = bench::ownDirectory() + L"empty\\sysfacts.dll";
    // Wine's first few dozen loads of a DLL in a process cost more than the
    // later ones; both DLLs and both variants are warmed up before timing.
    for (int i = 0; i < kWarmUpRounds; ++i) {
        for (bool callAll : {false, true}) {
            timeCycles(ours, callAll);
            timeCycles(empty, callAll);
        }
    }
    for (bool callAll : {false, true}) {
        std::vector<double> oursNs, floorNs, ratios;
        for (int r = 0; r < kRounds; ++r) {
            double o, f;
            if (r % 2 == 0) {
                o = timeCycles(ours, callAll);
                f = timeCycles(empty, callAll);
            } else {
                f = timeCycles(empty, callAll);
                o = timeCycles(ours, callAll);
            }
            oursNs.push_back(o);
            floorNs.push_back(f);
            ratios.push_back(o / f);
        }
        std::printf("%s ours %.0f floor %.0f ratio %.4f\n", callAll ? "all-seven" : "alone",
                    bench::median(oursNs), bench::median(floorNs), bench::median(ratios));
    }
    return 0;
}
