// Cost of the shared DSP primitives, per base-rate (input) sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/engine/dsp/biquad.h"
#include "core/engine/dsp/dry_aligner.h"
#include "core/engine/dsp/fir_oversampler.h"

namespace {

// This is both the length of the test signal and the sample count behind the per_sample counter. A
// loop that reports the counter must therefore run through the signal exactly once per iteration.
constexpr int kBlock = 4096;

std::vector<float> testSignal() {
    std::vector<float> x(kBlock);
    for (int i = 0; i < kBlock; ++i) x[static_cast<std::size_t>(i)] = 0.5f * std::sin(0.031f * static_cast<float>(i));
    return x;
}

// Reported as "per_sample": time per input sample of one channel (printed
// with its SI prefix, "224n" being 224 ns).
void perInputSample(benchmark::State& state) {
    // The library multiplies kBlock by the iterations and divides by the elapsed time, and kInvert
    // turns samples per second into seconds per sample. An iteration of 409.6 us gives 10 million
    // samples per second, printed as "100n".
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One channel through up, a trivial stage at the high rate, and down.
template <class O>
void BM_FirOversampler(benchmark::State& state) {
    O o;
    const int factor = static_cast<int>(state.range(0));
    o.design(factor);
    const auto x = testSignal();
    // Holds the high-rate samples of one input sample, so 8 is the largest factor that may be
    // registered below. A larger one would send the gain loop past the end.
    float high[8];
    float acc = 0.0f;
    for (auto _ : state) {
        for (float v : x) {
            o.up(v, high);
            for (int p = 0; p < factor; ++p) high[p] *= 0.9f;
            acc += o.down(high);
        }
        // Every output goes into acc, and handing acc over here keeps the compiler from dropping
        // the filtering as unused.
        benchmark::DoNotOptimize(acc);
    }
    perInputSample(state);
}
BENCHMARK_TEMPLATE(BM_FirOversampler, zul::dsp::FirOversamplerT<96, 945, 900>)->Arg(2);
BENCHMARK_TEMPLATE(BM_FirOversampler, zul::dsp::FirOversamplerT<32, 920, 900>)->Arg(4)->Arg(8);
BENCHMARK_TEMPLATE(BM_FirOversampler, zul::dsp::FirOversamplerT<32, 1005, 700>)->Arg(2)->Arg(4)->Arg(8);

// Two channels per frame, as a stereo module runs them: range(1) = 0 calls
// up/down per channel in turn, 1 uses upPair/downPair. Time per frame.
template <class O>
void BM_FirOversamplerStereo(benchmark::State& state) {
    O a;
    O b;
    const int factor = static_cast<int>(state.range(0));
    const bool paired = state.range(1) != 0;
    a.design(factor);
    b.design(factor);
    const auto x = testSignal();
    float highA[8];
    float highB[8];
    float acc = 0.0f;
    for (auto _ : state) {
        for (float v : x) {
            float ya;
            float yb;
            if (paired) {
                // The pair calls are static and take both objects, so each channel keeps its own
                // filter state in either mode.
                O::upPair(a, b, v, -v, highA, highB);
            } else {
                a.up(v, highA);
                b.up(-v, highB);
            }
            for (int p = 0; p < factor; ++p) {
                // The second channel is fed -v, so equal gains would let ya and yb cancel in acc.
                // With 0.9 and 0.8 about a tenth of the signal remains.
                highA[p] *= 0.9f;
                highB[p] *= 0.8f;
            }
            if (paired) {
                O::downPair(a, b, highA, highB, ya, yb);
            } else {
                ya = a.down(highA);
                yb = b.down(highB);
            }
            acc += ya + yb;
        }
        benchmark::DoNotOptimize(acc);
    }
    // kBlock counts frames here, so per_sample covers both channels. Halve it to compare with
    // BM_FirOversampler.
    perInputSample(state);
}
BENCHMARK_TEMPLATE(BM_FirOversamplerStereo, zul::dsp::FirOversamplerT<96, 945, 900>)->Args({2, 0})->Args({2, 1});
BENCHMARK_TEMPLATE(BM_FirOversamplerStereo, zul::dsp::FirOversamplerT<32, 920, 900>)
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({8, 0})
    ->Args({8, 1});

void BM_DryAligner(benchmark::State& state) {
    zul::dsp::DryAligner a;
    a.outStage.lpOn = true;
    a.outStage.lpGain = 0.4f;
    const auto x = testSignal();
    float acc = 0.0f;
    for (auto _ : state) {
        for (float v : x) acc += a.tick(v);
        benchmark::DoNotOptimize(acc);
    }
    perInputSample(state);
}
BENCHMARK(BM_DryAligner);

void BM_DesignMatched(benchmark::State& state) {
    const double w0 = 2.0 * std::numbers::pi * 1000.0;
    const zul::dsp::Analog2 proto = {1, 2.0 * w0, w0 * w0, 1, w0 / 2.0, w0 * w0};
    zul::dsp::Biquad b;
    double f = 1000.0;
    for (auto _ : state) {
        b.designMatched(proto, 48000.0, f);
        // Moving f gives each design a new argument, so no result can be reused. It climbs from
        // 1000 to 5000 in steps of 1, then starts again, while proto stays fixed. One iteration is
        // one design, hence no per_sample counter.
        f = f < 5000.0 ? f + 1.0 : 1000.0;
        benchmark::DoNotOptimize(b.b0);
    }
}
BENCHMARK(BM_DesignMatched);

}  // namespace
