// Cost of the tone modules on programme-like material: stereo pink noise at
// about -18 dBFS RMS, 512-frame blocks at 48 kHz, in place under
// flush-to-zero. The catalogue walk (module_cost_bench) feeds white noise
// instead, the worst case for the tape machine's hysteresis, whose substeps
// grow with the field's step from one sample to the next. Then the tape
// machine alone: per factory preset, per host rate, and a block in which its
// tape curves are redesigned (the machine switched every block).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/modules/registry.h"

namespace {

constexpr unsigned kBlock = 512;
constexpr unsigned kBlocks = 96;  // about one second at 48 kHz, looped

// Pink noise (Kellet's three-pole economy filter on xorshift32 white noise)
// scaled to an RMS of 0.125.
std::vector<float> pinkNoise(std::uint32_t seed) {
    std::vector<float> x(kBlock * kBlocks);
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, sum = 0.0;
    for (float& v : x) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const double w = static_cast<double>(seed) / 2147483648.0 - 1.0;
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        v = static_cast<float>(b0 + b1 + b2 + w * 0.1848);
        sum += static_cast<double>(v) * v;
    }
    const float scale = static_cast<float>(0.125 / std::sqrt(sum / static_cast<double>(x.size())));
    for (float& v : x) v *= scale;
    return x;
}

const std::vector<float>& programme(int channel) {
    static const std::vector<float> left = pinkNoise(0x2545F491u), right = pinkNoise(0x9E3779B9u);
    return channel == 0 ? left : right;
}

std::unique_ptr<zul::Module> makeTone(const std::string& key) {
    for (const zul::FactoryRow& row : zul::toneFactories())
        if (row.key == key) return row.make();
    return nullptr;
}

// Runs the prepared module over the looped programme. `beforeBlock` may touch
// the module between blocks; it runs inside the timed loop, so its cost is
// part of the figure.
template <class BeforeBlock>
void runProgramme(benchmark::State& state, zul::Module& module, BeforeBlock beforeBlock) {
    std::vector<float> l(kBlock), r(kBlock);
    float* io[2] = {l.data(), r.data()};
    unsigned block = 0;
    for (auto _ : state) {
        const std::size_t from = static_cast<std::size_t>(block) * kBlock;
        std::copy_n(programme(0).begin() + static_cast<std::ptrdiff_t>(from), kBlock, l.begin());
        std::copy_n(programme(1).begin() + static_cast<std::ptrdiff_t>(from), kBlock, r.begin());
        beforeBlock(block);
        const zul::FlushToZeroScope ftz;
        module.process(io, io, 2, kBlock);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
        block = (block + 1) % kBlocks;
    }
    // Time per frame of two channels ("420n" = 420 ns).
    state.counters["per_stereo_frame"] = benchmark::Counter(
        static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void toneAtDefaults(benchmark::State& state, const std::string& key) {
    const auto module = makeTone(key);
    module->prepare(48000.0, 4096, 2);
    runProgramme(state, *module, [](unsigned) {});
}

int paramIndex(const zul::Module& m, const char* name) {
    const auto& ps = m.params();
    for (std::size_t i = 0; i < ps.size(); ++i)
        if (ps[i].name == name && !ps[i].isMeter) return static_cast<int>(i);
    return -1;
}

void tapeAtPreset(benchmark::State& state, std::size_t preset) {
    const auto module = makeTone("SAT_TAPE");
    const auto& values = module->presets()[preset].values;
    for (std::size_t i = 0; i < values.size(); ++i) module->setParam(static_cast<int>(i), values[i]);
    module->prepare(48000.0, 4096, 2);
    runProgramme(state, *module, [](unsigned) {});
}

void tapeAtRate(benchmark::State& state, double rate) {
    const auto module = makeTone("SAT_TAPE");
    module->prepare(rate, 4096, 2);
    runProgramme(state, *module, [](unsigned) {});
}

// Every block switches MACHINE between "Studio" and "Master", so every block
// redesigns the tape curves and reruns the hysteresis calibration.
void tapeRedesigning(benchmark::State& state) {
    const auto module = makeTone("SAT_TAPE");
    module->prepare(48000.0, 4096, 2);
    zul::Module& m = *module;
    const int machine = paramIndex(m, "MACHINE");
    runProgramme(state, m, [&m, machine](unsigned block) { m.setParam(machine, static_cast<float>(block & 1u)); });
}

const bool registered = [] {
    for (const zul::FactoryRow& row : zul::toneFactories()) {
        const std::string key(row.key);
        benchmark::RegisterBenchmark(("BM_ToneProgramme/" + key).c_str(), toneAtDefaults, key);
    }
    const auto tape = makeTone("SAT_TAPE");
    if (!tape) return false;
    for (std::size_t i = 0; i < tape->presets().size(); ++i) {
        std::string name = tape->presets()[i].name;
        std::replace(name.begin(), name.end(), ' ', '_');
        benchmark::RegisterBenchmark(("BM_TapePreset/" + name).c_str(), tapeAtPreset, i);
    }
    for (const double rate : {44100.0, 96000.0})
        benchmark::RegisterBenchmark(("BM_TapeRate/" + std::to_string(static_cast<int>(rate))).c_str(), tapeAtRate,
                                     rate);
    benchmark::RegisterBenchmark("BM_TapeRedesignEveryBlock", tapeRedesigning);
    return true;
}();

}  // namespace
