// The engine's own cost (gains, auto gain tracking, aligned mix, safety
// limiter, meters, per-slot bookkeeping), per stereo sample at 48 kHz.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/engine/signal_guard.h"

namespace {

constexpr unsigned kBlock = 512;

// Reported as "per_stereo_sample": time per frame of two channels (printed
// with its SI prefix, "40n" being 40 ns).
void perStereoSample(benchmark::State& state) {
    state.counters["per_stereo_sample"] = benchmark::Counter(
        static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A module that leaves its block as it is: what remains is the engine's
// cost for one slot (control push, bypass history, meter read-back).
class PassThrough final : public zul::Module {
public:
    const std::vector<zul::ParamInfo>& params() const override { return infos; }
    const std::vector<zul::PresetInfo>& presets() const override { return none; }
    void setParam(int index, float value) override {
        if (index >= 0 && index < 8) values[index] = value;
    }
    float param(int index) const override { return index >= 0 && index < 8 ? values[index] : 0.0f; }
    void prepare(double, unsigned, unsigned) override {}
    void reset() override {}
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames) override {
        for (unsigned c = 0; c < channels; ++c)
            if (in[c] != out[c]) std::copy_n(in[c], frames, out[c]);
    }
    double latencySeconds() const override { return 0.0; }
    double tailSeconds() const override { return 0.0; }
    void setTempo(double) override {}
    void setOffline(bool) override {}
    int lockTarget() const override { return -1; }
    int lockSwitch() const override { return -1; }

private:
    // Seven controls and a meter, a typical module's list.
    const std::vector<zul::ParamInfo> infos = [] {
        std::vector<zul::ParamInfo> list;
        for (int i = 0; i < 7; ++i) list.push_back({"P" + std::to_string(i), 0.0f, 1.0f, 0.5f});
        list.push_back({"LEVEL", -60.0f, 6.0f, -60.0f, zul::Unit::Decibels, {}, true});
        return list;
    }();
    const std::vector<zul::PresetInfo> none{};
    float values[8] = {};
};

// Runs blocks of a sine pair through an engine built from `setup`; `each`
// runs before every block (to move controls).
template <class EachBlock>
void runEngine(benchmark::State& state, const zul::ChainSetup& setup, EachBlock each) {
    zul::Engine engine;
    engine.build(setup, [](std::string_view) { return std::make_unique<PassThrough>(); });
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
        each(engine);
        const zul::FlushToZeroScope ftz;
        engine.process(io, io, 2, 2, kBlock);
        benchmark::DoNotOptimize(l.data());
    }
    perStereoSample(state);
}

// mix: MIX in percent (below 100 adds the aligned dry blend); autoGain: AUTO GAIN on.
void BM_EngineEmptyChain(benchmark::State& state) {
    zul::ChainSetup setup;
    setup.mix = static_cast<float>(state.range(0));
    setup.autoGain = state.range(1) != 0;
    runEngine(state, setup, [](zul::Engine&) {});
}
BENCHMARK(BM_EngineEmptyChain)->ArgNames({"mix", "autogain"})->Args({100, 0})->Args({50, 1});

// INPUT moving every block, so the input gain glides through every frame.
void BM_EngineGlidingInput(benchmark::State& state) {
    zul::ChainSetup setup;
    setup.mix = 50.0f;
    setup.autoGain = true;
    bool up = false;
    runEngine(state, setup, [&up](zul::Engine& engine) {
        up = !up;
        engine.setValue(zul::kGlobalInput, up ? 0.0f : -6.0f);
    });
}
BENCHMARK(BM_EngineGlidingInput);

// A chain of slots whose modules pass their input through.
void BM_EnginePassThroughChain(benchmark::State& state) {
    zul::ChainSetup setup;
    for (int i = 0; i < state.range(0); ++i) {
        zul::SlotSetup slot;
        slot.key = "PASS";
        slot.title = "PASS " + std::to_string(i + 1);
        slot.on = true;
        setup.slots.push_back(slot);
    }
    runEngine(state, setup, [](zul::Engine&) {});
}
BENCHMARK(BM_EnginePassThroughChain)->ArgName("slots")->Arg(6)->Arg(12);

// The signal guard alone for a chain of `slots` modules: the input
// admitted, then each slot's output checked, on one 512-frame stereo block of
// clean noise (what it costs on every block; a fault costs more, once).
void BM_SignalGuard(benchmark::State& state) {
    const auto slots = static_cast<unsigned>(state.range(0));
    std::vector<float> in[2], work[2];
    for (unsigned c = 0; c < 2; ++c) {
        in[c].resize(kBlock);
        work[c].resize(kBlock);
        for (unsigned i = 0; i < kBlock; ++i) in[c][i] = std::sin(0.37f * static_cast<float>(i + 97 * c));
    }
    float* wk[2] = {work[0].data(), work[1].data()};
    for (auto _ : state) {
        for (unsigned c = 0; c < 2; ++c) zul::guard::admit(wk[c], in[c].data(), kBlock, zul::guard::kInputLimit);
        bool reset = false;
        for (unsigned s = 0; s < slots; ++s) reset = zul::guard::scrub(wk, 2, kBlock, zul::guard::kSlotLimit) || reset;
        benchmark::DoNotOptimize(reset);
        benchmark::DoNotOptimize(work[0].data());
    }
    perStereoSample(state);
}
BENCHMARK(BM_SignalGuard)->ArgName("slots")->Arg(6)->Arg(12);

}  // namespace
