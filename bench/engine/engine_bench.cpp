// The engine's own cost with an empty chain (gains, auto gain tracking, aligned
// mix, safety limiter, meters), per stereo sample at 48 kHz.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"

namespace {

constexpr unsigned kBlock = 512;

// Reported as "per_stereo_sample": time per frame of two channels (printed
// with its SI prefix, "40n" being 40 ns).
void perStereoSample(benchmark::State& state) {
    state.counters["per_stereo_sample"] = benchmark::Counter(
        static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// mix: MIX in percent (below 100 adds the aligned dry blend); autoGain: AUTO GAIN on.
void BM_EngineEmptyChain(benchmark::State& state) {
    zul::ChainSpec spec;
    spec.mix = static_cast<float>(state.range(0));
    spec.autoGain = state.range(1) != 0;
    zul::Engine engine;
    engine.build(spec, [](std::string_view) { return std::unique_ptr<zul::Module>(); });
    engine.prepare(48000.0, 4096, 2);
    std::vector<float> left(kBlock), right(kBlock);
    for (unsigned i = 0; i < kBlock; ++i) {
        left[i] = 0.5f * std::sin(0.031f * static_cast<float>(i));
        right[i] = 0.5f * std::cos(0.017f * static_cast<float>(i));
    }
    std::vector<float> l(kBlock), r(kBlock);
    float* io[2] = {l.data(), r.data()};
    for (auto _ : state) {
        l = left;
        r = right;
        const zul::FlushToZeroScope ftz;
        engine.process(io, io, 2, 2, kBlock);
        benchmark::DoNotOptimize(l.data());
    }
    perStereoSample(state);
}
BENCHMARK(BM_EngineEmptyChain)->ArgNames({"mix", "autogain"})->Args({100, 0})->Args({50, 1});

}  // namespace
