#include "core/modules/dynamics/loudness_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/modules/registry.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/support/alloc_counter.h"

namespace {

namespace dynamics = zul::test::dynamics;

using zul::modules::LoudnessMeter;

dynamics::ModuleRunner meter(double fs = 48000.0, unsigned channels = 2, unsigned block = 480) {
    for (const auto& row : zul::dynamicsFactories())
        if (row.key == "MST_LOUDNESS") return dynamics::ModuleRunner(row.make(), fs, channels, block);
    ADD_FAILURE() << "MST_LOUDNESS is not in the dynamics factory table";
    return dynamics::ModuleRunner(std::make_unique<LoudnessMeter>(), fs, channels, block);
}

// Runs `seconds` of a 1 kHz sine of the given peak on every channel.
void runSine(dynamics::ModuleRunner& r, double peak, double seconds) {
    zul::FlushToZeroScope ftz;
    r.runGen(std::size_t(seconds * r.fs),
             [&](std::size_t i) { return peak * std::sin(2 * M_PI * 1000.0 * double(i) / r.fs); });
}

TEST(LoudnessMeter, Definitions) {
    LoudnessMeter m;
    const auto& ps = m.params();
    ASSERT_EQ(ps.size(), 10u);
    const char* names[] = {"TARGET",     "GAIN",       "MATCH", "RESET", "MOMENTARY",
                           "SHORT TERM", "INTEGRATED", "PEAK",  "DIFF",  "LEVEL"};
    const float mins[] = {0, -24, 0, 0, -70, -70, -70, -70, -48, -60};
    const float maxs[] = {3, 24, 1, 1, 0, 0, 0, 6, 48, 6};
    const float defs[] = {1, 0, 0, 0, -70, -70, -70, -70, 0, -60};
    for (std::size_t i = 0; i < ps.size(); ++i) {
        EXPECT_EQ(ps[i].name, names[i]);
        EXPECT_EQ(ps[i].min, mins[i]) << names[i];
        EXPECT_EQ(ps[i].max, maxs[i]) << names[i];
        EXPECT_EQ(ps[i].def, defs[i]) << names[i];
        EXPECT_EQ(ps[i].isMeter, i >= 4) << names[i];
        EXPECT_EQ(ps[i].unit, i == 0 || i == 2 || i == 3 ? zul::Unit::List : zul::Unit::Decibels) << names[i];
    }
    EXPECT_EQ(ps[0].labels, (std::vector<std::string>{"-9", "-14", "-16", "-23"}));
    EXPECT_EQ(ps[2].labels, (std::vector<std::string>{"Off", "On"}));
    const auto& presets = m.presets();
    ASSERT_EQ(presets.size(), 4u);
    const char* presetNames[] = {"Default", "Club / CD -9", "Apple Music -16", "EBU R128 -23"};
    const float targets[] = {1, 0, 2, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(presets[i].name, presetNames[i]);
        EXPECT_EQ(presets[i].values, (std::vector<float>{targets[i], 0, 0, 0}));
    }
    EXPECT_EQ(m.latencySeconds(), 0.0);
}

// A steady 1 kHz sine at −20 dBFS reads −20.0 LUFS on two channels and −23.0
// on one, on all three meters once their windows are full.
TEST(LoudnessMeter, SteadySineReadings) {
    struct Case {
        double rate;
        unsigned channels;
        double peakDb, lufs;
    };
    const Case cases[] = {{48000, 2, -20, -20.0},
                          {48000, 1, -20, -23.0},
                          {44100, 2, -20, -20.0},
                          {44100, 1, -10, -13.0},
                          {96000, 2, -30, -30.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.peakDb << " dBFS");
        auto r = meter(c.rate, c.channels);
        runSine(r, std::pow(10.0, c.peakDb / 20.0), 3.5);
        for (const char* name : {"MOMENTARY", "SHORT TERM", "INTEGRATED"})
            EXPECT_NEAR(r.get(name), c.lufs, 0.1) << name;
        EXPECT_NEAR(r.get("PEAK"), c.peakDb, 0.01);
        EXPECT_NEAR(r.get("DIFF"), c.lufs + 14.0, 0.1);  // TARGET "-14"
        EXPECT_NEAR(r.get("LEVEL"), c.peakDb, 0.01);
    }
}

// A block is 100 ms: MOMENTARY is defined after the first block, INTEGRATED
// after the fourth.
TEST(LoudnessMeter, BlocksAndWindows) {
    for (const double rate : {48000.0, 44100.0}) {
        auto r = meter(rate, 2, 1);
        const std::size_t block = rate == 48000.0 ? 4800 : 4410;
        std::size_t done = 0;
        const auto advance = [&](std::size_t frames) {
            std::vector<float> x(frames);
            for (std::size_t i = 0; i < frames; ++i)
                x[i] = float(0.1 * std::sin(2 * M_PI * 1000.0 * double(done + i) / rate));
            done += frames;
            r.run(x);
        };
        advance(block - 1);
        EXPECT_EQ(r.get("MOMENTARY"), -70.0f) << rate;
        advance(1);
        EXPECT_NEAR(r.get("MOMENTARY"), -20.0f, 0.3f) << rate;  // one block, with the filters' start
        advance(2 * block);
        EXPECT_EQ(r.get("INTEGRATED"), -70.0f) << rate;
        EXPECT_EQ(r.get("DIFF"), 0.0f);
        advance(block);
        EXPECT_NEAR(r.get("INTEGRATED"), -20.0f, 0.2f) << rate;
    }
}

// The gates: silence does not pull the integrated value down (absolute gate
// at −70 LUFS), nor does a passage 20 LU down (relative gate 10 LU below).
// Only the three 400 ms windows that straddle the fall still count.
TEST(LoudnessMeter, GatingIgnoresQuietPassages) {
    auto r = meter();
    runSine(r, 0.1, 3.0);
    EXPECT_NEAR(r.get("INTEGRATED"), -20.0f, 0.1f);
    runSine(r, 0.0, 0.5);
    const float loud = r.get("INTEGRATED");
    EXPECT_NEAR(loud, -20.2f, 0.1f);
    runSine(r, 0.0, 3.0);
    EXPECT_EQ(r.get("INTEGRATED"), loud);
    EXPECT_EQ(r.get("MOMENTARY"), -70.0f);
    runSine(r, 0.01, 3.0);  // −40 LUFS
    EXPECT_EQ(r.get("INTEGRATED"), loud);
    EXPECT_NEAR(r.get("SHORT TERM"), -40.0f, 0.1f);
    runSine(r, 0.05, 6.0);  // −26 LUFS passes the relative gate and counts
    EXPECT_LT(r.get("INTEGRATED"), loud - 1.0f);
    EXPECT_GT(r.get("INTEGRATED"), -26.0f);
}

// MATCH moves GAIN by target minus integrated loudness (rounded to 0.1 dB,
// within ±24 dB) and restarts the measurement; it always returns to Off.
TEST(LoudnessMeter, MatchSetsTheGain) {
    struct Case {
        float target;  // TARGET index
        float gain;    // GAIN before MATCH
        double peak;   // sine peak on two channels
        float expectedGain;
        bool restarts;
    };
    const Case cases[] = {
        {1, 0, 0.1, 6.0f, true},           // −20 LUFS toward −14
        {3, 0, 0.1, -3.0f, true},          // toward −23
        {0, 2, 0.1, 11.0f, true},          // from +2 dB: −18 LUFS toward −9
        {2, 0, 0.1 * 1.1614, 2.7f, true},  // −18.7 LUFS toward −16
        {1, 0, 0.1 * 1.995, 0.0f, false},  // −14.0 LUFS: under 0.1 dB, nothing moves
        {0, 24, 0.001, 24.0f, true},       // −36 LUFS toward −9: held at +24 dB
        {3, -24, 1.585, -24.0f, true},     // −20 LUFS toward −23: −27 becomes −24
        {1, 5, 0.0, 5.0f, false},          // nothing measured: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << ", gain " << c.gain << ", peak " << c.peak);
        auto r = meter();
        r.set("TARGET", c.target);
        r.set("GAIN", c.gain);
        runSine(r, c.peak, 1.0);
        const float before = r.get("INTEGRATED");
        r.set("MATCH", 1);
        runSine(r, c.peak, 0.01);
        EXPECT_EQ(r.get("MATCH"), 0.0f);
        EXPECT_NEAR(r.get("GAIN"), c.expectedGain, 1e-4f);
        if (c.restarts)
            EXPECT_EQ(r.get("INTEGRATED"), -70.0f);
        else
            EXPECT_EQ(r.get("INTEGRATED"), before);
    }

    // After the match the integrated loudness lands on the target.
    auto r = meter();
    runSine(r, 0.1, 1.0);
    r.set("MATCH", 1);
    runSine(r, 0.1, 3.0);
    EXPECT_NEAR(r.get("INTEGRATED"), -14.0f, 0.1f);
    EXPECT_NEAR(r.get("DIFF"), 0.0f, 0.1f);
}

TEST(LoudnessMeter, ResetRestartsAndProcessingAllocatesNothing) {
    auto r = meter();
    runSine(r, 0.3, 1.0);
    EXPECT_GT(r.get("PEAK"), -11.0f);
    r.set("RESET", 1);
    {
        zul::test::AllocationScope scope;
        runSine(r, 0.0, 0.01);
        EXPECT_EQ(r.get("RESET"), 0.0f);
        for (const char* name : {"MOMENTARY", "SHORT TERM", "INTEGRATED", "PEAK"})
            EXPECT_EQ(r.get(name), -70.0f) << name;
        EXPECT_EQ(r.get("DIFF"), 0.0f);
        r.m->reset();
    }
    // GAIN is applied with a 20 ms glide; reset starts it at its value.
    r.set("GAIN", -6);
    r.m->reset();
    std::vector<float> x(480, 0.5f);
    r.run(x);
    EXPECT_NEAR(x.front(), 0.5f * std::pow(10.0f, -6.0f / 20.0f), 1e-6f);
}

}  // namespace
