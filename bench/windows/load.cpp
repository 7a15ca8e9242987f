// LoadLibraryW + FreeLibrary of sysfacts.dll against the empty DLL with the
// same exports: alone, with one export called once per load (each in turn,
// to show where a load's cost goes), and with all seven called once. Two
// more rows point at the causes: the empty DLL padded with constant data to
// sysfacts.dll's size (what the size alone costs), and the empty DLL's
// cycle with the display exports' bare Windows calls added (the dearest of
// the calls the seven need, which the empty DLL never makes). The fairest
// floor is the last row's: the empty DLL making every Windows call the
// seven first answers make, in the same order (same_calls.h), so the ratio
// is the library's own cost alone. Rounds of ours and the floor alternate,
// in turn first.
//   bench-load
// Prints per row: "ROW ours NS floor NS ratio R", ns per cycle.
#include "display_floor.h"
#include "timing.h"

namespace {

constexpr int kRounds = 11;
constexpr int kCyclesPerRound = 4;
constexpr int kWarmUpRounds = 5;
constexpr int kNone = -1;
constexpr int kAll = 7;

struct Cycle {
    std::wstring path;
    int calls;  // kNone, an export's index, or kAll
    bool bareDisplayCalls;
};

double timeCycles(const Cycle& cycle) {
    wchar_t buffer[4096];
    int sum = 0;
    const long long start = bench::ticks();
    for (int i = 0; i < kCyclesPerRound; ++i) {
        HMODULE dll = bench::load(cycle.path);
        for (int e = 0; e < 7; ++e) {
            if (cycle.calls == kAll || cycle.calls == e)
                sum += bench::exportOf(dll, bench::kExportNames[e])(buffer, 4096);
        }
        FreeLibrary(dll);
        if (cycle.bareDisplayCalls) sum += bench::pixelFloor(buffer, 4096) + bench::inchFloor(buffer, 4096);
    }
    const double ns = bench::ticksToNs(bench::ticks() - start) / kCyclesPerRound;
    bench::keep(sum);
    return ns;
}

}  // namespace

int wmain() {
    const std::wstring dir = bench::ownDirectory();
    const std::wstring ours = dir + L"sysfacts.dll";
    const std::wstring empty = dir + L"empty\\sysfacts.dll";
    const std::wstring padded = dir + L"padded\\sysfacts.dll";
    const std::wstring sameCalls = dir + L"same-calls\\sysfacts.dll";
    struct Row {
        std::string name;
        Cycle ours, floor;
    };
    std::vector<Row> rows = {{"alone", {ours, kNone, false}, {empty, kNone, false}}};
    for (int e = 0; e < 7; ++e)
        rows.push_back({std::string("with-") + bench::kExportNames[e], {ours, e, false}, {empty, e, false}});
    rows.push_back({"all-seven", {ours, kAll, false}, {empty, kAll, false}});
    rows.push_back({"alone-vs-padded-empty", {ours, kNone, false}, {padded, kNone, false}});
    rows.push_back({"all-seven-vs-empty-with-display-calls", {ours, kAll, false}, {empty, kAll, true}});
    rows.push_back({"all-seven-vs-same-calls", {ours, kAll, false}, {sameCalls, kAll, false}});

    // Wine's first few dozen loads of a DLL in a process cost more than the
    // later ones; every DLL is warmed up before timing.
    for (int i = 0; i < kWarmUpRounds; ++i) {
        for (const std::wstring& path : {ours, empty, padded, sameCalls}) {
            timeCycles({path, kNone, false});
            timeCycles({path, kAll, false});
        }
    }
    for (const Row& row : rows) {
        std::vector<double> oursNs, floorNs, ratios;
        for (int r = 0; r < kRounds; ++r) {
            double o, f;
            if (r % 2 == 0) {
                o = timeCycles(row.ours);
                f = timeCycles(row.floor);
            } else {
                f = timeCycles(row.floor);
                o = timeCycles(row.ours);
            }
            oursNs.push_back(o);
            floorNs.push_back(f);
            ratios.push_back(o / f);
        }
        std::printf("%s ours %.0f floor %.0f ratio %.4f\n", row.name.c_str(), bench::median(oursNs),
                    bench::median(floorNs), bench::median(ratios));
    }
    return 0;
}
