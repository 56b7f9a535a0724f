#include "core/modules/dynamics/transient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;
const double kCap = std::pow(10.0, 18.0 / 20.0);  // the ±18 dB limit of the shaping gain

dynamics::ModuleRunner shaper() {
    return dynamics::ModuleRunner(std::make_unique<zul::modules::Transient>(), kFs, 2, 256);
}

TEST(Transient, Definitions) {
    zul::modules::Transient t;
    const auto& ps = t.params();
    ASSERT_EQ(ps.size(), 5u);
    const char* names[] = {"ATTACK", "SUSTAIN", "OUTPUT", "MIX", "LEVEL"};
    const float defs[] = {40, 0, 0, 100, -60};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ps[i].name, names[i]);
        EXPECT_EQ(ps[i].def, defs[i]);
        EXPECT_EQ(ps[i].isMeter, i == 4);
    }
    EXPECT_EQ(ps[0].min, -100.0f);
    EXPECT_EQ(ps[2].unit, zul::Unit::Decibels);
    EXPECT_EQ(ps[3].unit, zul::Unit::Percent);
    ASSERT_EQ(t.presets().size(), 4u);
    EXPECT_EQ(t.presets()[2].name, "Room Bring-Out");
    EXPECT_EQ(t.presets()[2].values, (std::vector<float>{0, 70, -2, 100}));
    EXPECT_EQ(t.latencySeconds(), 0.0);
}

// A square wave has a constant rectified level, so every follower settles to
// it and the gain returns to unity; at its onset the fast follower leads, and
// after a 40 dB drop the long follower trails: both raise (or lower) the gain
// by at most 18 dB.
TEST(Transient, GainShapesAndCap) {
    enum Signal { kOnset, kDrop };
    struct Case {
        float attack, sustain, output, mix;
        Signal signal;
        double maxGain, minGain, endGain;
    };
    const Case cases[] = {
        {0, 0, 0, 100, kOnset, 1.0, 1.0, 1.0},            // no shaping: unity
        {100, 0, 0, 100, kOnset, kCap, 1.0, 1.0},         // the onset raised to the cap, then back to unity
        {-100, 0, 0, 100, kOnset, 1.0, 1.0 / kCap, 1.0},  // the onset lowered by at most 18 dB
        {0, 100, 0, 100, kDrop, kCap, 1.0, 1.0},          // the tail after the drop raised to the cap
        {0, -100, 0, 100, kDrop, 1.0, 1.0 / kCap, 1.0},   // the tail shortened
        {100, 0, -6, 0, kOnset, 0.501, 0.501, 0.501},     // MIX 0: the dry input at the OUTPUT gain
    };
    for (const Case& c : cases) {
        auto r = shaper();
        r.set("ATTACK", c.attack);
        r.set("SUSTAIN", c.sustain);
        r.set("OUTPUT", c.output);
        r.set("MIX", c.mix);
        r.m->reset();  // OUTPUT and MIX start at their values
        std::vector<float> x;
        const std::size_t start = 4800;
        if (c.signal == kOnset) {
            x.assign(start, 0.0f);
            const auto sq = dynamics::square(48, 0.5, 48000);
            x.insert(x.end(), sq.begin(), sq.end());
        } else {
            x = dynamics::square(48, 0.5, start);
            const auto sq = dynamics::square(48, 0.005, 240000);  // 5 s: the 400 ms follower settles
            x.insert(x.end(), sq.begin(), sq.end());
        }
        const auto in = x;
        r.run(x);
        double hi = 0.0, lo = 1e9;
        for (std::size_t i = start; i < x.size(); ++i) {
            const double g = x[i] / in[i];
            hi = std::max(hi, g);
            lo = std::min(lo, g);
        }
        EXPECT_NEAR(hi, c.maxGain, 2e-3 * c.maxGain) << c.attack << " " << c.sustain;
        EXPECT_NEAR(lo, c.minGain, 2e-3 * c.minGain) << c.attack << " " << c.sustain;
        EXPECT_NEAR(x.back() / in.back(), c.endGain, 2e-3) << c.attack << " " << c.sustain;
    }
}

}  // namespace
