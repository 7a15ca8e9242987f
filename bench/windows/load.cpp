// LoadLibraryW + FreeLibrary of sysfacts.dll against the empty DLL with the
// same exports: alone, with one export called once per load (each in turn,
// to show where a load's cost goes), and with all seven called once. Rounds
// of the two DLLs alternate, in turn first. The empty DLL makes no Windows
// calls; the last row adds to its cycle the display exports' bare calls,
// the dearest of the calls the seven exports need.
//   bench-load
// Prints per variant: "VARIANT ours NS floor NS ratio R", ns per cycle.
#include "display_floor.h"
#include "timing.h"

namespace {

constexpr int kRounds = 11;
constexpr int kCyclesPerRound = 4;
constexpr int kWarmUpRounds = 5;
constexpr int kNone = -1;
constexpr int kAll = 7;
constexpr int kAllAgainstBareDisplay = 8;

double timeCycles(const std::wstring& path, int calls, bool withBareDisplay = false) {
    wchar_t buffer[4096];
    int sum = 0;
    const long long start = bench::ticks();
    for (int i = 0; i < kCyclesPerRound; ++i) {
        HMODULE dll = bench::load(path);
        for (int e = 0; e < 7; ++e) {
            if (calls >= kAll || calls == e) sum += bench::exportOf(dll, bench::kExportNames[e])(buffer, 4096);
        }
        FreeLibrary(dll);
        if (withBareDisplay) sum += bench::pixelFloor(buffer, 4096) + bench::inchFloor(buffer, 4096);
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
    // later ones; both DLLs are warmed up before timing.
    for (int i = 0; i < kWarmUpRounds; ++i) {
        for (int calls : {kNone, kAll}) {
            timeCycles(ours, calls);
            timeCycles(empty, calls);
        }
    }
    for (int calls = kNone; calls <= kAllAgainstBareDisplay; ++calls) {
        std::vector<double> oursNs, floorNs, ratios;
        for (int r = 0; r < kRounds; ++r) {
            double o, f;
            if (r % 2 == 0) {
                o = timeCycles(ours, calls);
                f = timeCycles(empty, calls, calls == kAllAgainstBareDisplay);
            } else {
                f = timeCycles(empty, calls, calls == kAllAgainstBareDisplay);
                o = timeCycles(ours, calls);
            }
            oursNs.push_back(o);
            floorNs.push_back(f);
            ratios.push_back(o / f);
        }
        const std::string name = calls == kNone  ? "alone"
                                 : calls == kAll ? "all-seven"
                                 : calls == kAllAgainstBareDisplay ? "all-seven-vs-empty-with-display-calls"
                                                 : std::string("with-") + bench::kExportNames[calls];
        std::printf("%s ours %.0f floor %.0f ratio %.4f\n", name.c_str(), bench::median(oursNs),
                    bench::median(floorNs), bench::median(ratios));
    }
    return 0;
}
