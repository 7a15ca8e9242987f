// Micro-benchmarks of the logic over the fake platform: copying a result
// out, lowering and matching a name. The survey itself is measured under
// Wine against the real registry server (bench/windows/survey.cpp): over
// the fake it would time the fake's registry.
#include "logic_calls.h"
#include "platform/fake_platform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fake = sysfacts::fake;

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
