// Micro-benchmarks of the logic over the fake platform: the survey's scan
// and report over growing registries, copying a result out, lowering and
// matching a name. The fake's own share is measured too (the same registry
// calls without the library), so that it is seen not to dominate.
#include "logic_calls.h"
#include "platform/fake_platform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fake = sysfacts::fake;
namespace platform = sysfacts::platform;

const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// A busy machine's mix, as the Windows survey benchmark writes it: updates
// with a parent, Microsoft components, a few watched products, long names,
// entries without a display name; half the names in each view.
std::vector<fake::RegEntry> entries(std::size_t count, unsigned view) {
    std::vector<fake::RegEntry> result;
    result.reserve(count);
    unsigned long long random = 0x5EEDull + view;
    const wchar_t* watched[] = {L"iTunes ", L"AnyTrans ", L"Syncios Data Transfer ", L"Tovrel Helper "};
    for (std::size_t i = 0; i < count; ++i) {
        random = random * 6364136223846793005ULL + 1442695040888963407ULL;
        const unsigned kind = static_cast<unsigned>(random >> 33) % 1000;
        fake::RegEntry e;
        e.name = L"{5F" + std::to_wstring(1000000 + i) + L"-" + std::to_wstring(view) + L"-4000-8000-000000000000}";
        const std::wstring number = std::to_wstring(view * 10000000 + i);
        if (kind < 80) {
            e.parentKeyName = L"{parent}";
            e.displayName = L"Security Update for Component (KB" + number + L")";
        } else if (kind < 180) {
            e.displayName = L"Microsoft Visual C++ 2015-2022 Redistributable (x86) - " + number;
        } else if (kind < 185) {
            e.displayName = watched[i % 4] + number;
        } else if (kind < 235) {
            e.displayName = number + L" " + fake::repeated(L"Extended Edition with Long Title ", 200 + kind % 56);
        } else if (kind >= 285) {
            e.displayName = L"Vendor Product Runtime " + number;
        }
        result.push_back(std::move(e));
    }
    return result;
}

void fill(std::size_t names) {
    fake::reset();
    fake::state().wow64 = true;
    fake::state().keysWithoutWow64_64Key[kUninstall].entries = entries(names / 2, 0);
    fake::state().keysWithWow64_64Key[kUninstall].entries = entries(names - names / 2, 1);
}

// The fake's log of opened keys grows with every scan; emptied untimed.
void clearLog(benchmark::State& state) {
    state.PauseTiming();
    fake::state().regOpens.clear();
    fake::state().regOpens.shrink_to_fit();
    state.ResumeTiming();
}

void BM_SurveyScanAndReport(benchmark::State& state) {
    fill(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench_calls::scanAndReport());
        clearLog(state);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SurveyScanAndReport)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SurveyScan(benchmark::State& state) {
    fill(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench_calls::scan());
        clearLog(state);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SurveyScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same calls to the fake without the library: what the fake costs.
std::size_t fakeRegistryCalls(const std::wstring& path, std::uint32_t access) {
    std::size_t seen = 0;
    platform::RegKey key = nullptr;
    if (platform::regOpenKeyEx(platform::localMachineKey(), path.c_str(), access, &key) != 0) return 0;
    std::uint32_t subKeys = 0;
    platform::regQueryInfoKeySubKeyCount(key, &subKeys);
    wchar_t name[512], value[512];
    for (std::uint32_t i = 0; i < subKeys; ++i) {
        std::uint32_t length = 512;
        if (platform::regEnumKeyEx(key, i, name, &length) != 0) continue;
        platform::RegKey entry = nullptr;
        if (platform::regOpenKeyEx(key, name, platform::kKeyRead, &entry) != 0) continue;
        std::uint32_t bytes = 512;
        platform::regQueryValueEx(entry, L"ParentKeyName", value, &bytes);
        bytes = 512;
        if (platform::regQueryValueEx(entry, L"DisplayName", value, &bytes) == 0) ++seen;
        platform::regCloseKey(entry);
    }
    platform::regCloseKey(key);
    return seen;
}

void BM_FakeRegistryAlone(benchmark::State& state) {
    fill(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(fakeRegistryCalls(kUninstall, platform::kKeyRead) +
                                 fakeRegistryCalls(kUninstall, platform::kKeyRead | platform::kKeyWow64_64Key));
        clearLog(state);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FakeRegistryAlone)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CopyResult(benchmark::State& state) {
    const std::wstring text = L"\"" + std::wstring(static_cast<std::size_t>(state.range(0)) - 2, L'x') + L"\"";
    std::vector<wchar_t> buffer(text.size() + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench_calls::copy(text, buffer.data(), static_cast<int>(buffer.size())));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyResult)->Arg(2)->Arg(34)->Arg(1000);

const std::vector<std::wstring>& sampleNames() {
    static const std::vector<std::wstring> names = {
        L"Vendor Product Runtime 1234567", L"AnyTrans 8", L"Syncios Data Transfer 6.7",
        L"Security Update for Component (KB5012345)", L"Tovrel Helper 3",
        fake::repeated(L"Extended Edition with Long Title ", 240), L"iTunes", L"Google Chrome"};
    return names;
}

void BM_LowerAscii(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::wstring& name : sampleNames()) benchmark::DoNotOptimize(bench_calls::lower(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(sampleNames().size()));
}
BENCHMARK(BM_LowerAscii);

void BM_LowerAndMatch(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::wstring& name : sampleNames()) benchmark::DoNotOptimize(bench_calls::lowerAndMatch(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(sampleNames().size()));
}
BENCHMARK(BM_LowerAndMatch);

}  // namespace

// The logic's own speed: the fake's heap hands out plain C heap blocks here,
// not the tests' guarded ones (a mapping of their own each).
const bool onTheCHeap = (sysfacts::fake::guardedHeap() = false, true);

BENCHMARK_MAIN();
