// The display exports per call against the bare Windows calls each makes:
// getScreenPixel two GetSystemMetrics, getScreenInch a screen DC for
// HORZSIZE and another for VERTSIZE. Rounds of the two alternate, in turn
// first, each long enough to read the counter well.
//   bench-display
// Prints per export: "EXPORT ours NS floor NS ratio R".
#include "display_floor.h"
#include "timing.h"

namespace {

constexpr int kRounds = 21;

double timeCalls(bench::Export call, int calls) {
    bench::Export volatile target = call;
    wchar_t buffer[64];
    int sum = 0;
    const long long start = bench::ticks();
    for (int i = 0; i < calls; ++i) sum += target(buffer, 64);
    const double ns = bench::ticksToNs(bench::ticks() - start) / calls;
    bench::keep(sum);
    return ns;
}

// Calls enough for about four milliseconds of the slower of the two.
int callsPerRound(bench::Export ours, bench::Export floor) {
    const double slower = std::max(timeCalls(ours, 200), timeCalls(floor, 200));
    return std::max(200, static_cast<int>(4e6 / std::max(slower, 1.0)));
}

}  // namespace

int wmain() {
    HMODULE dll = bench::load(bench::ownDirectory() + L"sysfacts.dll");
    const struct {
        const char* name;
        bench::Export floor;
    } rows[] = {{"getScreenPixel", bench::pixelFloor}, {"getScreenInch", bench::inchFloor}};
    for (const auto& row : rows) {
        const bench::Export ours = bench::exportOf(dll, row.name);
        const int calls = callsPerRound(ours, row.floor);
        std::vector<double> oursNs, floorNs, ratios;
        for (int r = 0; r < kRounds; ++r) {
            double o, f;
            if (r % 2 == 0) {
                o = timeCalls(ours, calls);
                f = timeCalls(row.floor, calls);
            } else {
                f = timeCalls(row.floor, calls);
                o = timeCalls(ours, calls);
            }
            oursNs.push_back(o);
            floorNs.push_back(f);
            ratios.push_back(o / f);
        }
        std::printf("%s ours %.3f floor %.3f ratio %.4f\n", row.name, bench::median(oursNs),
                    bench::median(floorNs), bench::median(ratios));
    }
    FreeLibrary(dll);
    return 0;
}
