// Cost of the two pitch modules, the heaviest of the catalogue: a sung-like
// tone (sawtooth-like partials, 5.5 Hz vibrato) through the module at 48 kHz,
// stereo, in host blocks of 1, 64 and 4096 frames (the argument); every
// iteration takes 4096 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "core/modules/factories.h"

namespace {

constexpr double kRate = 48000.0;
constexpr unsigned kBlock = 4096;
constexpr unsigned kBlocks = 12;  // about one second, looped

std::vector<float> sungTone() {
    std::vector<float> x(kBlock * kBlocks);
    double phase = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double note = 57.3 + 0.3 * std::sin(2.0 * std::numbers::pi * 5.5 * t);
        phase += 440.0 * std::exp2((note - 69.0) / 12.0) / kRate;
        double v = 0.0;
        for (int k = 1; k <= 8; ++k) v += std::sin(2.0 * std::numbers::pi * k * phase) / k;
        x[i] = static_cast<float>(0.3 * v);
    }
    return x;
}

// Reported as "per_frame": time per stereo frame ("1.2u" being 1.2 us).
void BM_PitchModule(benchmark::State& state, const char* key) {
    const auto module = zul::makeModule(key);
    if (!module) {
        state.SkipWithError("no factory");
        return;
    }
    module->prepare(kRate, kBlock, 2);
    module->reset();
    const auto input = sungTone();
    std::vector<float> left(kBlock), right(kBlock);
    float* channels[2] = {left.data(), right.data()};
    const auto hostBlock = static_cast<unsigned>(state.range(0));
    unsigned block = 0;
    for (auto _ : state) {
        const float* from = input.data() + static_cast<std::size_t>(block) * kBlock;
        std::copy(from, from + kBlock, left.begin());
        std::copy(from, from + kBlock, right.begin());
        for (unsigned done = 0; done < kBlock; done += hostBlock) {
            float* part[2] = {channels[0] + done, channels[1] + done};
            module->process(part, part, 2, std::min(hostBlock, kBlock - done));
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        block = (block + 1) % kBlocks;
    }
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_PitchModule, PitchCorrect, "CR_PITCHCORRECT")->Arg(1)->Arg(64)->Arg(4096);
BENCHMARK_CAPTURE(BM_PitchModule, VoiceHarmony, "CR_HARMONY")->Arg(1)->Arg(64)->Arg(4096);

}  // namespace
