// Cost of whole designs in the engine, as the designer previews them: the
// design's chain built with the catalogue's factories, prepared for 48 kHz,
// blocks of up to 4096 frames and two channels, running 512-frame blocks of
// noise in place under flush-to-zero.
//   BM_Design/blank   a new blank design (no slots: the engine alone)
//   BM_Design/default the design a first start opens, the "VOCAL CHAIN"
//                     template: cut filter, FET and opto compressors,
//                     de-esser, air and plate reverb
//   BM_Design/default_song the same with the host's song position (a rolling
//                     song at 120 bpm) handed to the engine before every block,
//                     as an exported plug-in does when its host sends one
//   BM_Design/default_transport_call one such hand-over alone (time per call),
//                     the difference between the two above without their noise
//   BM_DesignSlot/<key> each module of the default design alone, at the
//                     design's values and on the signal that reaches it
// Counters: per_stereo_sample, time per two-channel frame ("150n" = 150 ns);
// core_percent, the share of one core that real-time playback takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/modules/bench_noise.h"
#include "core/document/qt/design_new.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

namespace {

namespace bench = zul::bench;

constexpr double kRate = 48000.0;
constexpr unsigned kBlock = 512;

// The first template as the designer makes it: a blank design, its look,
// then one new slot per module with the template's title and starting values.
zul::Json defaultDesign() {
    zul::Json design = zul::blankDesign("VOCAL CHAIN", "EFFECT CHAIN");
    design["skin"] = "ORIGINAL LOOK";
    design["layout"] = "LUNCHBOX";
    const struct {
        const char* key;
        const char* title;
        zul::Json values;
    } slots[] = {
        {"FILTER", "CLEAN UP", {{"LOW CUT", 90}}},   {"COMP_FET", "GRAB", {{"INPUT", 14}}},
        {"COMP_OPTO", "LEVEL", zul::Json::object()}, {"DEESSER", "DE-ESS", zul::Json::object()},
        {"ENH_AIR", "AIR", zul::Json::object()},     {"REV_PLATE", "PLATE", {{"MIX", 18}}},
    };
    for (const auto& s : slots)
        if (std::optional<zul::Json> slot = zul::makeSlot(design, s.key, s.values, s.title))
            design["slots"].push_back(std::move(*slot));
    return design;
}

// Reports time per stereo frame and per cent of one core; `seconds` is the
// wall time of the timed loop.
void report(benchmark::State& state, double seconds) {
    state.counters["per_stereo_sample"] = benchmark::Counter(
        static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const double played = static_cast<double>(state.iterations()) * kBlock / kRate;
    state.counters["core_percent"] = played > 0.0 ? 100.0 * seconds / played : 0.0;
}

// Two channels of consecutive 512-frame blocks.
struct Signal {
    std::vector<float> left, right;
    unsigned blocks() const { return static_cast<unsigned>(left.size() / kBlock); }
};

// One block of noise, played over and over.
Signal noiseSignal() {
    return {bench::noise(kBlock, 1), bench::noise(kBlock, 2)};
}

// Runs the blocks of `signal`, cycling, through `process` (in place, two channels).
template <class Process>
void runBlocks(benchmark::State& state, const Signal& signal, Process process) {
    std::vector<float> l(kBlock), r(kBlock);
    float* io[2] = {l.data(), r.data()};
    unsigned next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::copy_n(signal.left.begin() + next * kBlock, kBlock, l.begin());
        std::copy_n(signal.right.begin() + next * kBlock, kBlock, r.begin());
        next = next + 1 == signal.blocks() ? 0 : next + 1;
        const zul::FlushToZeroScope ftz;
        process(io);
        benchmark::DoNotOptimize(l.data());
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// `beforeBlock(engine)` runs ahead of every block.
template <class BeforeBlock>
void runDesign(benchmark::State& state, const zul::Json& design, BeforeBlock beforeBlock) {
    zul::Engine engine;
    engine.build(zul::chainFromDesign(design), zul::makeModule);
    engine.prepare(kRate, 4096, 2);
    runBlocks(state, noiseSignal(), [&](float* const* io) {
        beforeBlock(engine);
        engine.process(io, io, 2, 2, kBlock);
    });
    state.counters["slots"] = static_cast<double>(engine.slots().size());
}
void runDesign(benchmark::State& state, const zul::Json& design) {
    runDesign(state, design, [](zul::Engine&) {});
}

// One module of the default design alone, with the design's values, fed
// what the slots before it make of the noise over a second, so that it works
// as hard as in the chain (a compressor compresses, a de-esser finds sibilance).
void runDesignSlot(benchmark::State& state, std::size_t slotIndex) {
    zul::ChainSetup setup = zul::chainFromDesign(defaultDesign());
    const zul::SlotSetup slot = setup.slots[slotIndex];
    setup.slots.resize(slotIndex);
    zul::Engine before;
    before.build(setup, zul::makeModule);
    before.prepare(kRate, 4096, 2);
    Signal input;
    const Signal source = noiseSignal();
    for (unsigned b = 0; b < 94; ++b) {
        std::vector<float> l = source.left, r = source.right;
        float* io[2] = {l.data(), r.data()};
        const zul::FlushToZeroScope ftz;
        before.process(io, io, 2, 2, kBlock);
        input.left.insert(input.left.end(), l.begin(), l.end());
        input.right.insert(input.right.end(), r.begin(), r.end());
    }

    std::unique_ptr<zul::Module> module = zul::makeModule(slot.key);
    const std::vector<zul::ParamInfo>& params = module->params();
    for (const auto& [name, value] : slot.values)
        for (std::size_t j = 0; j < params.size(); ++j)
            if (params[j].name == name && !params[j].isMeter) module->setParam(static_cast<int>(j), value);
    module->prepare(kRate, 4096, 2);
    runBlocks(state, input, [&module](float* const* io) { module->process(io, io, 2, kBlock); });
}

void BM_DesignBlank(benchmark::State& state) {
    runDesign(state, zul::blankDesign("MY EFFECT", "1U RACK"));
}
BENCHMARK(BM_DesignBlank)->Name("BM_Design/blank");

void BM_DesignDefault(benchmark::State& state) {
    runDesign(state, defaultDesign());
}
BENCHMARK(BM_DesignDefault)->Name("BM_Design/default");

// A rolling song at 120 bpm that moves on by one block per call.
struct RollingSong {
    zul::Transport at{120.0, 1.0, 0.0, 0.0, 4.0, 4.0, true};
    void next() {
        at.barBeat += kBlock * at.bpm / 60.0 / kRate;
        if (at.barBeat >= at.beatsPerBar) {
            at.barBeat -= at.beatsPerBar;
            at.bar += 1.0;
        }
    }
};

void BM_DesignDefaultSong(benchmark::State& state) {
    RollingSong song;
    runDesign(state, defaultDesign(), [&](zul::Engine& engine) {
        engine.setTransport(song.at);
        song.next();
    });
}
BENCHMARK(BM_DesignDefaultSong)->Name("BM_Design/default_song");

void BM_DesignDefaultTransportCall(benchmark::State& state) {
    zul::Engine engine;
    engine.build(zul::chainFromDesign(defaultDesign()), zul::makeModule);
    engine.prepare(kRate, 4096, 2);
    RollingSong song;
    for (auto _ : state) {
        engine.setTransport(song.at);
        song.next();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DesignDefaultTransportCall)->Name("BM_Design/default_transport_call");

const bool slotsRegistered = [] {
    const zul::ChainSetup setup = zul::chainFromDesign(defaultDesign());
    for (std::size_t i = 0; i < setup.slots.size(); ++i)
        benchmark::RegisterBenchmark(("BM_DesignSlot/" + setup.slots[i].key).c_str(), runDesignSlot, i);
    return true;
}();

}  // namespace
