// The engine under a host's song: tempo, position, offline flag and the
// master bypass, all handed over between blocks on the render thread.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "tests/core/engine/probe_module.h"
#include "tests/support/alloc_counter.h"

namespace zul::test::engine_song {
namespace {

using zul::ChainSetup;
using zul::Engine;
using zul::Transport;
using zul::test::probeAt;
using zul::test::probeMaker;
using zul::test::slotSpec;

using Signal = std::vector<float>;

constexpr int kLimiterDelay48k = 71;

Signal sine(std::size_t n, double hz, float amp, double rate = 48000.0) {
    Signal s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = amp * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return s;
}

ChainSetup twoProbes() {
    ChainSetup setup;
    setup.slots = {slotSpec("A", "A", true, {{"DELAY", 40.0f}, {"GAIN", 0.25f}}), slotSpec("B", "B", true)};
    return setup;
}

// Runs `in` (both channels) through the engine in blocks of `block`, calling
// before(b) ahead of block b; returns the left output.
template <class Hook>
Signal render(Engine& engine, const Signal& in, unsigned block, Hook before) {
    Signal left = in, right = in;
    std::size_t b = 0;
    for (std::size_t done = 0; done < in.size(); done += block, ++b) {
        before(b);
        const auto n = static_cast<unsigned>(std::min<std::size_t>(block, in.size() - done));
        float* io[2] = {left.data() + done, right.data() + done};
        const zul::FlushToZeroScope ftz;
        engine.process(io, io, 2, 2, n);
    }
    return left;
}

TEST(EngineSong, TempoOfflineAndPositionReachEveryModuleOnceThePreparedEngineRuns) {
    Engine engine;
    engine.build(twoProbes(), probeMaker());
    engine.setTempo(96.0);   // before prepare: kept for prepare
    engine.setOffline(true);
    EXPECT_EQ(probeAt(engine, 0).tempo, -1.0);
    engine.prepare(48000.0, 256, 2);
    for (std::size_t s : {0u, 1u}) {
        EXPECT_EQ(probeAt(engine, s).tempo, 96.0);
        EXPECT_TRUE(probeAt(engine, s).offline);
    }

    // Values that are no tempo leave the one in effect alone.
    for (double bad : {0.0, -120.0, std::nan(""), static_cast<double>(INFINITY)}) {
        engine.setTempo(bad);
        EXPECT_EQ(probeAt(engine, 1).tempo, 96.0) << bad;
    }
    engine.setTempo(90.0);
    engine.setOffline(false);
    for (std::size_t s : {0u, 1u}) {
        EXPECT_EQ(probeAt(engine, s).tempo, 90.0);
        EXPECT_FALSE(probeAt(engine, s).offline);
    }

    Transport t;
    t.bpm = 140.0;
    t.speed = 1.0;
    t.bar = 3.0;
    t.barBeat = 1.5;
    t.hasPosition = true;
    engine.setTransport(t);
    // Each slot hears where its own output will be heard: both are followed
    // by the safety limiter's 71 frames (the first slot's own 40 come before
    // its output).
    const double limiterBeats = kLimiterDelay48k * 140.0 / 60.0 / 48000.0;
    for (std::size_t s : {0u, 1u}) {
        EXPECT_EQ(probeAt(engine, s).tempo, 140.0);
        EXPECT_EQ(probeAt(engine, s).transports, 1);
        EXPECT_EQ(probeAt(engine, s).transport.bar, 3.0);
        EXPECT_NEAR(probeAt(engine, s).transport.barBeat, 1.5 + limiterBeats, 1e-12);
    }
    // The same place again without a tempo keeps the tempo, and tells the
    // modules nothing: they are there already.
    t.bpm = 0.0;
    engine.setTransport(t);
    EXPECT_EQ(probeAt(engine, 0).tempo, 140.0);
    EXPECT_EQ(probeAt(engine, 0).transports, 1);
    // Tempi beyond what hosts use are held to their range.
    engine.setTempo(1.7e308);
    EXPECT_EQ(probeAt(engine, 0).tempo, Engine::kMaxTempo);
    engine.setTempo(1e-300);
    EXPECT_EQ(probeAt(engine, 0).tempo, Engine::kMinTempo);
}

TEST(EngineSong, SongCallsBetweenBlocksAllocateNothing) {
    Engine engine;
    engine.build(twoProbes(), probeMaker());
    engine.prepare(48000.0, 512, 2);
    Signal left(512, 0.1f), right(512, -0.1f);
    float* io[2] = {left.data(), right.data()};
    Transport t;
    t.speed = 1.0;
    t.hasPosition = true;
    const zul::test::AllocationScope scope;
    for (int k = 0; k < 64; ++k) {
        t.bpm = 80.0 + k;
        t.barBeat = 0.25 * k;
        engine.setTransport(t);
        engine.setOffline(k % 8 < 4);
        engine.setBypassed(k % 16 >= 8);
        const zul::FlushToZeroScope ftz;
        engine.process(io, io, 2, 2, 64 + static_cast<unsigned>(k));
    }
    EXPECT_EQ(scope.count(), 0u);
}

// The master bypass fades to the input delayed by the whole latency (the
// chain's 40 samples and the safety limiter's 71), so the latency a host
// compensates for holds, and there is no step on the way.
TEST(EngineSong, BypassCrossfadesToTheLatencyAlignedInputWithoutAStep) {
    Engine engine;
    engine.build(twoProbes(), probeMaker());
    engine.prepare(48000.0, 256, 2);
    const Signal in = sine(24000, 1000.0, 0.5f);
    const unsigned block = 100;
    const std::size_t onAt = 40 * block, offAt = 140 * block;
    const Signal out = render(engine, in, block, [&](std::size_t b) {
        if (b == 40) engine.setBypassed(true);
        if (b == 140) engine.setBypassed(false);
    });
    const std::size_t lag = 40 + kLimiterDelay48k;
    // A sine of 0.5 at 1 kHz moves at most 0.0655 per sample; the fade adds
    // at most 0.75 × 0.5 / 960 to it.
    float step = 0.0f;
    for (std::size_t t = lag + 1; t < out.size(); ++t) step = std::max(step, std::fabs(out[t] - out[t - 1]));
    EXPECT_LT(step, 0.0660f);
    for (std::size_t t = lag; t < out.size(); ++t) {
        const float dry = in[t - lag];
        if (t < onAt) {
            ASSERT_NEAR(out[t], 0.25f * dry, 1e-6f) << t;
        } else if (t >= onAt + Engine::kFadeLength && t < offAt) {
            ASSERT_EQ(out[t], dry) << t;
        } else if (t >= offAt + Engine::kFadeLength) {
            ASSERT_NEAR(out[t], 0.25f * dry, 1e-6f) << t;
        } else {
            // Mid-fade: between the two, a straight line in gain.
            ASSERT_LE(std::fabs(out[t]), std::fabs(dry) + 1e-6f) << t;
            ASSERT_GE(std::fabs(out[t]), 0.25f * std::fabs(dry) - 1e-6f) << t;
        }
    }
    // The out meter reads what leaves: a bypassed 0.5 sine, not the chain's 0.125.
    engine.setBypassed(true);
    render(engine, in, block, [](std::size_t) {});
    EXPECT_NEAR(engine.value(zul::kGlobalOutLevel), 20.0f * std::log10(0.5f), 0.05f);
}

TEST(EngineSong, ResetWhileBypassedStartsBypassedWithoutAFade) {
    Engine engine;
    engine.build(twoProbes(), probeMaker());
    engine.prepare(48000.0, 256, 2);
    engine.setBypassed(true);
    engine.reset();
    const Signal in = sine(2000, 300.0, 0.5f);
    const Signal out = render(engine, in, 128, [](std::size_t) {});
    const std::size_t lag = 40 + kLimiterDelay48k;
    for (std::size_t t = lag; t < out.size(); ++t) ASSERT_EQ(out[t], in[t - lag]) << t;
    EXPECT_TRUE(engine.bypassed());
}

}  // namespace
}  // namespace zul::test::engine_song
