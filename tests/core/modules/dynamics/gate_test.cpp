/*
 * Checks the gate by feeding it constant levels instead of tones, so the gain at a sample is
 * simply output over input and can be compared with closed-form exponentials. Each signal test
 * takes a fresh runner from gate(), sets parameters by name and runs a buffer that is overwritten
 * with the output, then reads the gain from the samples or the reduction from the meters. State
 * carries over between runs on one runner, which the attack test needs: silence first closes the
 * gate, then a burst opens it.
 */
#include "core/modules/dynamics/gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;

dynamics::ModuleRunner gate() {
    return dynamics::ModuleRunner(std::make_unique<zul::modules::Gate>(), kFs, 2, 256);
}

// The order of the rows matters as much as their content, because preset values go by position:
// "Gated Snare" reads as THRESHOLD −20, RANGE 80, ATTACK 0.1, HOLD 120, RELEASE 30. The two meters
// come last and have no preset value.
TEST(Gate, Definitions) {
    zul::modules::Gate g;
    const auto& ps = g.params();
    ASSERT_EQ(ps.size(), 7u);
    struct Row {
        const char* name;
        float min, max, def;
        zul::Unit unit;
        bool meter;
    };
    const Row rows[] = {
        {"THRESHOLD", -80, 0, -45, zul::Unit::Decibels, false},
        {"RANGE", 0, 80, 60, zul::Unit::Decibels, false},
        {"ATTACK", 0.1f, 50, 1, zul::Unit::Milliseconds, false},
        {"HOLD", 0, 500, 40, zul::Unit::Milliseconds, false},
        {"RELEASE", 5, 2000, 150, zul::Unit::Milliseconds, false},
        {"GAIN REDUCTION", -30, 0, 0, zul::Unit::Decibels, true},
        {"INPUT LEVEL", -80, 6, -80, zul::Unit::Decibels, true},
    };
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(ps[i].name, rows[i].name);
        EXPECT_EQ(ps[i].min, rows[i].min) << rows[i].name;
        EXPECT_EQ(ps[i].max, rows[i].max) << rows[i].name;
        EXPECT_EQ(ps[i].def, rows[i].def) << rows[i].name;
        EXPECT_EQ(ps[i].unit, rows[i].unit) << rows[i].name;
        EXPECT_EQ(ps[i].isMeter, rows[i].meter) << rows[i].name;
        // A new module must already hold the listed default, not just announce it.
        EXPECT_EQ(g.param(int(i)), rows[i].def) << rows[i].name;
    }
    ASSERT_EQ(g.presets().size(), 4u);
    EXPECT_EQ(g.presets()[3].name, "Gated Snare");
    EXPECT_EQ(g.presets()[3].values, (std::vector<float>{-20, 80, 0.1f, 120, 30}));
    EXPECT_EQ(g.presets()[1].values, (std::vector<float>{-30, 80, 0.2f, 20, 60}));
    EXPECT_EQ(g.latencySeconds(), 0.0);
}

// A loud DC step (0.5) followed by a quiet one (q) below the threshold: the
// detector falls with 30 ms and crosses the threshold; the gain holds 1 for
// HOLD, then falls toward 10^(−RANGE/20) with RELEASE as its time constant.
TEST(Gate, HoldAndRange) {
    struct Case {
        float threshold, range, hold, release;
    };
    const Case cases[] = {{-40, 60, 40, 150}, {-40, 20, 0, 50}, {-30, 80, 200, 300}, {-40, 0, 40, 150}};
    for (const Case& c : cases) {
        auto r = gate();
        r.set("THRESHOLD", c.threshold);
        r.set("RANGE", c.range);
        r.set("HOLD", c.hold);
        r.set("RELEASE", c.release);
        const double q = 0.001, loud = 0.5;
        const std::size_t loudFrames = 2400;
        // The 0.4 s outlasts the detector's fall plus HOLD, at most about 0.28 s here (84 ms + 200
        // ms); the further twelve release times let the gain settle on its floor.
        std::vector<float> x(loudFrames + std::size_t(kFs * (0.4 + 0.012 * c.release)), float(q));
        std::fill(x.begin(), x.begin() + long(loudFrames), float(loud));
        const auto in = x;
        r.run(x);

        const double threshold = std::pow(10.0, c.threshold / 20.0), floor = std::pow(10.0, -c.range / 20.0);
        // Solves q + (loud − q)·e^(−t/30 ms) = threshold for t. At −40 dB that is 30 ms ·
        // ln(0.499/0.009), about 120 ms, so with HOLD 40 the gain starts to fall 160 ms after the
        // step.
        const double crossing = 0.03 * kFs * std::log((loud - q) / (threshold - q));
        const double closeStart = double(loudFrames) + crossing + 0.001 * c.hold * kFs;
        const auto gain = [&](std::size_t i) { return double(x[i]) / in[i]; };
        std::size_t firstBelow = x.size();
        // The search starts at sample 0, so a gate that began closed would fail here too.
        for (std::size_t i = 0; i < x.size() && firstBelow == x.size(); ++i)
            if (gain(i) < 0.9999) firstBelow = i;
        if (c.range == 0) {
            EXPECT_EQ(firstBelow, x.size());  // RANGE 0: the gate does nothing
            EXPECT_EQ(r.get("GAIN REDUCTION"), 0.0f);
            continue;
        }
        EXPECT_NEAR(double(firstBelow), closeStart, 3.0) << c.hold;
        const double atRelease = gain(std::size_t(closeStart + 0.001 * c.release * kFs));
        EXPECT_NEAR(atRelease, floor + (1 - floor) * std::exp(-1.0), 0.01) << c.hold;
        EXPECT_NEAR(gain(x.size() - 1), floor, 0.02 * floor + 1e-4) << c.range;
        // The meter ends at −30 dB: RANGE 60 reads −30, RANGE 20 reads −20.
        EXPECT_NEAR(r.get("GAIN REDUCTION"), std::max(-c.range, -30.0f), 0.2) << c.range;
        EXPECT_NEAR(r.get("INPUT LEVEL"), -60.0, 0.5);  // the quiet step's level
    }
}

// The threshold test is strict: a level exactly at THRESHOLD counts as below
// it and the gate closes; a hair above keeps it open.
TEST(Gate, StrictThreshold) {
    struct Case {
        float level;
        double expectedGain;
    };
    // 0.1 is the floor for RANGE 20, 10^(−20/20).
    for (const Case& c : {Case{1.0f, 0.1}, Case{1.001f, 1.0}}) {
        auto r = gate();
        r.set("THRESHOLD", 0);  // exactly 1.0
        r.set("RANGE", 20);
        r.set("HOLD", 0);
        r.set("RELEASE", 5);
        std::vector<float> x(24000, c.level);
        r.run(x);
        EXPECT_NEAR(x.back() / c.level, c.expectedGain, 1e-4) << c.level;
    }
}

// From closed, a burst opens the gate with ATTACK as its time constant.
TEST(Gate, AttackOpens) {
    auto r = gate();
    r.set("ATTACK", 5);
    r.set("RANGE", 40);
    std::vector<float> silence(48000, 0.0f);
    r.run(silence);
    EXPECT_NEAR(r.get("GAIN REDUCTION"), -30.0f, 1e-3f);  // 40 dB down, shown at the meter's end
    std::vector<float> x(2400, 0.5f);
    r.run(x);
    // Sample 240 is 5 ms at 48 kHz, one ATTACK: the gain has covered 63 % of the way from 0.01 to
    // 1, about 0.64.
    const double at5ms = x[240] / 0.5;
    EXPECT_NEAR(at5ms, 0.01 + 0.99 * (1 - std::exp(-1.0)), 0.02);
    EXPECT_NEAR(x.back() / 0.5, 1.0, 1e-3);
}

}  // namespace
