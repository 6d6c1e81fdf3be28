// Markup of long typed texts: bodies with n pause markers, long polyphone markers and the
// cutting of a long body into requests. Every one must grow linearly with n (the time per
// marker stays flat across the range). Run: see README.md, "Benchmarks".

#include <benchmark/benchmark.h>

#include <string>

#include "engine/SpeechRequestSplitter.h"
#include "engine/SsmlMarkup.h"

namespace {

std::wstring Repeat(const std::wstring& piece, int64_t times) {
    std::wstring text;
    // Reserving up front keeps building the input linear in times.
    text.reserve(piece.size() * times);
    for (int64_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct CountingSink : ISpeechRequestSink {
    int64_t requests = 0;
    // requests starts at 0 and is incremented before the test, so every request returns true and
    // splitting never stops early.
    bool SendRequest(const std::wstring&, double) override { return ++requests > 0; }
    bool IsStopped() const override { return false; }
};

void BM_PauseMarkers(benchmark::State& state) {
    const std::wstring text = Repeat(L"[2s]", state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildSsmlBody(text, 1, 1));
    // Counting n items per iteration makes the reported rate per marker, which stays flat when the
    // cost is linear.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// With a multiplier of 10, n takes the values 1000, 10000 and 100000.
BENCHMARK(BM_PauseMarkers)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

void BM_DistinctPauseMarkers(benchmark::State& state) {
    std::wstring text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += L"字[" + std::to_wstring(i % 10) + L"." + std::to_wstring(i) + L"s]";
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildSsmlBody(text, 0, 0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DistinctPauseMarkers)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

void BM_UnclosedPolyphoneMarkers(benchmark::State& state) {
    // Each piece opens a polyphone marker that is never closed.
    const std::wstring text = Repeat(L"字[=", state.range(0));
    for (auto _ : state) {
        // StripMarkup gets a fresh copy in every iteration, so each pass starts from the
        // unstripped text. The copy is inside the timing.
        std::wstring stripped = text;
        benchmark::DoNotOptimize(BuildSsmlBody(text, 0, 0));
        benchmark::DoNotOptimize(StripMarkup(stripped));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnclosedPolyphoneMarkers)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

void BM_SplitBody(benchmark::State& state) {
    const std::wstring body =
        BuildSsmlBody(Repeat(L"你好，世界[1s]行[=hang2]<break time='", state.range(0)), 0, 0).text;
    for (auto _ : state) {
        CountingSink sink;
        SplitSegmentIntoRequests(body, L"", sink);
        // The budget is declared inside the loop, so every call starts from 30.
        int budget = 30;
        benchmark::DoNotOptimize(CutToBudget(body, budget));
        benchmark::DoNotOptimize(sink.requests);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitBody)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
