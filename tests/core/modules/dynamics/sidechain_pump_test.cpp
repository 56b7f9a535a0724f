#include "core/modules/dynamics/sidechain_pump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;

dynamics::ModuleRunner pump() {
    return dynamics::ModuleRunner(std::make_unique<zul::modules::SidechainPump>(), kFs, 2, 256);
}

TEST(SidechainPump, Definitions) {
    zul::modules::SidechainPump p;
    const auto& ps = p.params();
    ASSERT_EQ(ps.size(), 5u);
    EXPECT_EQ(ps[0].name, "RATE");
    EXPECT_EQ(ps[0].labels, (std::vector<std::string>{"1/1", "1/2", "1/4", "1/8", "1/16"}));
    EXPECT_EQ(ps[0].def, 2.0f);
    EXPECT_EQ(ps[1].name, "CURVE");
    EXPECT_EQ(ps[1].labels, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(ps[1].def, 1.0f);
    EXPECT_EQ(ps[2].name, "DEPTH");
    EXPECT_EQ(ps[2].unit, zul::Unit::Percent);
    EXPECT_EQ(ps[3].name, "LEVEL");
    EXPECT_EQ(ps[4].name, "GAIN REDUCTION");
    EXPECT_TRUE(ps[3].isMeter && ps[4].isMeter);
    ASSERT_EQ(p.presets().size(), 4u);
    EXPECT_EQ(p.presets()[3].name, "Sixteenth Gate");
    EXPECT_EQ(p.presets()[3].values, (std::vector<float>{4, 3, 100}));
    EXPECT_EQ(p.latencySeconds(), 0.0);
}

// On a steady input the output is the gain envelope. Each cycle ducks within
// its first 1.5 ms, so the falling crossings of 3/4 gain are one cycle apart:
// at 120 bpm and 48 kHz a quarter note is 24000 samples. Probes read the
// release shape at fractions of the cycle.
TEST(SidechainPump, PeriodAndShape) {
    struct Probe {
        double p, gain;
    };
    struct Case {
        float rate, curve, depth;
        double bpm, period;
        Probe probes[2];
    };
    const Case cases[] = {
        {2, 0, 100, 120, 24000, {{0.32, 1.0}, {0.16, std::pow(0.5, 1.8)}}},
        {3, 1, 100, 120, 12000, {{0.02, 0.0}, {0.3, std::pow(0.5, 2.2)}}},
        {0, 2, 100, 120, 96000, {{0.06, 0.0}, {0.88, 1.0}}},
        {2, 3, 100, 90, 32000, {{0.37, 0.0}, {0.42, 0.5}}},                   // CURVE "4": held, then linear
        {2, 3, 50, 120, 24000, {{0.2, 0.5}, {0.5, 1.0}}},                     // DEPTH 50: half the duck
        {2.5f, 1, 100, 120, 12000, {{0.3, std::pow(0.5, 2.2)}, {0.7, 1.0}}},  // 2.5 rounds to "1/8"
        {2.4f, 1, 0, 120, 0, {{0.01, 1.0}, {0.5, 1.0}}},                      // DEPTH 0: unchanged
    };
    for (const Case& c : cases) {
        auto r = pump();
        r.m->setTempo(c.bpm);
        r.set("RATE", c.rate);
        r.set("CURVE", c.curve);
        r.set("DEPTH", c.depth);
        r.m->reset();
        const double cycle = c.period > 0 ? c.period : 24000;
        std::vector<float> x(std::size_t(3 * cycle) + 10, 1.0f);
        r.run(x);

        std::vector<std::size_t> ducks;
        for (std::size_t i = 1; i < x.size(); ++i)
            if (x[i - 1] >= 0.75f && x[i] < 0.75f) ducks.push_back(i);
        if (c.period > 0) {
            ASSERT_EQ(ducks.size(), 3u) << c.rate;
            EXPECT_NEAR(double(ducks[1] - ducks[0]), c.period, 1.0) << c.rate;
            EXPECT_NEAR(double(ducks[2] - ducks[1]), c.period, 1.0) << c.rate;
            EXPECT_LT(double(ducks[0]), 0.0015 * kFs) << c.rate;  // in within 1.5 ms
        } else {
            EXPECT_TRUE(ducks.empty());
        }
        for (const Probe& p : c.probes)
            EXPECT_NEAR(x[std::size_t(cycle + p.p * cycle)], p.gain, 2e-3) << c.rate << " " << p.p;
    }
}

// A tempo change takes effect at the next block and the phase carries on;
// the meter shows the gain of the block's last frame.
TEST(SidechainPump, TempoChangeKeepsPhase) {
    auto r = pump();
    r.set("CURVE", 3);
    std::vector<float> x(12000, 1.0f);  // half a beat at 120 bpm: p = 0.5, past CURVE "4"'s release
    r.run(x);
    EXPECT_NEAR(x.back(), 1.0f, 1e-6f);
    EXPECT_EQ(r.get("GAIN REDUCTION"), 0.0f);
    r.m->setTempo(60);  // the rest of the beat now lasts 24000 samples
    std::vector<float> y(24000, 1.0f);
    r.run(y);
    EXPECT_NEAR(y[23990], 1.0f, 1e-6f);
    std::vector<float> z(256, 1.0f);
    r.run(z);  // the next beat's duck
    EXPECT_NEAR(z.back(), 0.0f, 1e-6f);
    EXPECT_EQ(r.get("GAIN REDUCTION"), -30.0f);
}

}  // namespace
