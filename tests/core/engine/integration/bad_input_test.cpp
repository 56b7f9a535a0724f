// A host, a synth or a sample-rate converter upstream now and then sends a
// NaN, an infinity or a wild value. Every catalogue module alone, and the
// chain of the design a first start opens, must keep every output sample
// finite and sound as before 50 ms after the last such sample (plus the
// chain's latency): in each 20 ms window from there on, the level of each
// channel is within 1 dB of the same render without the bad samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

namespace {

constexpr double kRate = 48000.0;
constexpr unsigned kFrames = 24000;  // 0.5 s
constexpr unsigned kBlock = 512;
constexpr unsigned kFirstBad = 9600;  // 0.2 s in: dynamics and makeups have settled
constexpr unsigned kRecovery = 2400;  // 50 ms
constexpr unsigned kWindow = 960;     // 20 ms
constexpr double kToleranceDb = 1.0;

using Stereo = std::vector<std::vector<float>>;

// A sung-like tone (220 Hz, four partials) under noise, at a steady level, so
// that every window of a clean render has a level to compare with.
Stereo programme() {
    Stereo x(2, std::vector<float>(kFrames));
    std::uint32_t seed = 0x2545F491u;
    for (unsigned i = 0; i < kFrames; ++i) {
        double tone = 0.0;
        for (int k = 1; k <= 4; ++k) tone += std::sin(2.0 * std::numbers::pi * 220.0 * k * i / kRate) / k;
        for (auto& channel : x) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const double noise = static_cast<double>(seed) / 2147483648.0 - 1.0;
            channel[i] = static_cast<float>(0.15 * tone + 0.03 * noise);
        }
    }
    return x;
}

struct BadSample {
    unsigned channel;  // 2: both
    unsigned frame;
    float value;
};

struct BadRun {
    const char* name;
    std::vector<BadSample> samples;
};

const std::vector<BadRun>& badRuns() {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    static const std::vector<BadRun> runs = {
        {"NaN left, +inf right", {{0, kFirstBad, nan}, {1, kFirstBad + 37, inf}}},
        {"-inf, then 1e30 on both", {{2, kFirstBad, -inf}, {2, kFirstBad + 480, 1e30f}}},
    };
    return runs;
}

unsigned lastBadFrame(const BadRun& run) {
    unsigned last = 0;
    for (const BadSample& s : run.samples) last = std::max(last, s.frame);
    return last;
}

// Renders `x` in place through the chain in 512-frame blocks; returns the
// chain's latency in frames.
unsigned render(const zul::ChainSetup& setup, Stereo& x) {
    zul::Engine engine;
    engine.setTempo(120.0);
    engine.build(setup, zul::makeModule);
    engine.prepare(kRate, 4096, 2);
    const zul::FlushToZeroScope ftz;
    for (unsigned done = 0; done < kFrames; done += kBlock) {
        const unsigned n = std::min(kBlock, kFrames - done);
        float* io[2] = {x[0].data() + done, x[1].data() + done};
        engine.process(io, io, 2, 2, n);
    }
    double latency = 0.0;
    for (const zul::Engine::Slot& slot : engine.slots()) latency += slot.module->latencySeconds();
    return static_cast<unsigned>(std::lround(latency * kRate));
}

double levelDb(const std::vector<float>& x, unsigned from, unsigned to) {
    double sum = 0.0;
    for (unsigned i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return 10.0 * std::log10(std::max(sum / (to - from), 1e-10));  // -100 dB floor
}

// The first fault of one bad run against the clean render, or empty.
std::string compare(const Stereo& clean, const Stereo& bad, unsigned from) {
    if (from + 4 * kWindow > kFrames) return "too little left after the bad samples to compare";
    for (unsigned c = 0; c < 2; ++c)
        for (unsigned i = 0; i < kFrames; ++i)
            if (!std::isfinite(bad[c][i]))
                return "channel " + std::to_string(c) + " frame " + std::to_string(i) + " not finite";
    for (unsigned c = 0; c < 2; ++c)
        for (unsigned w = from; w + kWindow <= kFrames; w += kWindow) {
            const double want = levelDb(clean[c], w, w + kWindow), got = levelDb(bad[c], w, w + kWindow);
            if (!(std::fabs(got - want) <= kToleranceDb))
                return "channel " + std::to_string(c) + " at " + std::to_string(1000.0 * w / kRate) +
                       " ms: " + std::to_string(got) + " dB, clean " + std::to_string(want) + " dB";
        }
    return {};
}

zul::ChainSetup chainOf(const std::vector<zul::SlotSetup>& slots) {
    zul::ChainSetup setup;
    setup.slots = slots;
    return setup;
}

TEST(BadInput, EveryModuleAndTheFirstDesignStayFiniteAndRecoverWithin50ms) {
    std::vector<std::pair<std::string, zul::ChainSetup>> chains;
    for (const zul::ModuleType& type : zul::moduleTypes())
        if (zul::makeModule(type.key)) chains.emplace_back(type.key, chainOf({{type.key, "", true, {}}}));
    ASSERT_GE(chains.size(), 92u);
    // The design a first start opens: cut filter, FET and opto compressors,
    // de-esser, air and plate reverb, at its starting values.
    chains.emplace_back("first design", chainOf({{"FILTER", "", true, {{"LOW CUT", 90.0f}}},
                                                 {"COMP_FET", "", true, {{"INPUT", 14.0f}}},
                                                 {"COMP_OPTO", "", true, {}},
                                                 {"DEESSER", "", true, {}},
                                                 {"ENH_AIR", "", true, {}},
                                                 {"REV_PLATE", "", true, {{"MIX", 18.0f}}}}));

    const Stereo input = programme();
    std::vector<std::vector<std::string>> faults(chains.size(), std::vector<std::string>(badRuns().size()));
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < chains.size();) {
            Stereo clean = input;
            const unsigned latency = render(chains[i].second, clean);
            for (std::size_t r = 0; r < badRuns().size(); ++r) {
                const BadRun& run = badRuns()[r];
                Stereo bad = input;
                for (const BadSample& s : run.samples)
                    for (unsigned c = 0; c < 2; ++c)
                        if (s.channel == c || s.channel == 2) bad[c][s.frame] = s.value;
                render(chains[i].second, bad);
                faults[i][r] = compare(clean, bad, lastBadFrame(run) + kRecovery + latency);
            }
        }
    };
    std::vector<std::thread> workers;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();

    for (std::size_t i = 0; i < chains.size(); ++i)
        for (std::size_t r = 0; r < badRuns().size(); ++r)
            EXPECT_TRUE(faults[i][r].empty()) << chains[i].first << ", " << badRuns()[r].name << ": " << faults[i][r];
}

}  // namespace
