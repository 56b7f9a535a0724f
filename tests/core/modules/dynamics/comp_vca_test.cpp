#include "core/modules/dynamics/comp_vca.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/engine/hosted.h"
#include "tests/core/modules/dynamics/meter_trace.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;

dynamics::ModuleRunner vca(unsigned block = 256) {
    dynamics::ModuleRunner r(zul::hosted<zul::modules::comp_vca::Dbqor>(), kFs, 2, block);
    r.set("AUTO GAIN", 0);
    r.set("ANALOG", 0);
    return r;
}

// Static curve: the RMS detector reads a sine at its peak level; OVEREASY
// rounds the curve 10 dB either side of the threshold.
TEST(Dbqor, StaticCurve) {
    struct Case {
        float compression, overEasy;
        double threshold, levelDb, expectedGr;
    };
    const Case cases[] = {
        {4, 0, -20, -8, -9.0},      // 12 dB over at 4:1, hard knee
        {4, 0, -20, -22, 0.0},      // below a hard knee
        {1, 0, -30, -6, 0.0},       // 1:1 never reduces
        {60, 0, -30, -10, -20.0},   // a limiter: every decibel over is removed
        {59.5f, 1, -30, 0, -30.0},  // 59.5 already limits; OVEREASY knee left behind
        {4, 1, -20, -20, -1.875},   // OVEREASY at the threshold: −S·10²/40
        {4, 1, -20, -31, 0.0},      // below the 10 dB half knee
        {2, 1, -30, -10, -10.0},    // 20 dB over, beyond the knee, at 2:1
    };
    for (const Case& c : cases) {
        auto r = vca();
        r.set("COMPRESSION", c.compression);
        r.set("OVEREASY", c.overEasy);
        r.set("THRESHOLD", float(c.threshold));
        auto x = dynamics::sineDb(1000.0, c.levelDb, kFs, 1.0);
        r.run(x);
        EXPECT_NEAR(r.get("GAIN REDUCTION"), c.expectedGr, 0.1 + 0.01 * std::abs(c.expectedGr))
            << c.compression << " " << c.overEasy << " " << c.levelDb;
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(x, 1000.0, kFs, 4800)), c.levelDb + c.expectedGr, 0.25)
            << c.compression << " " << c.overEasy << " " << c.levelDb;
        EXPECT_NEAR(r.get("ABOVE THRESHOLD"), std::clamp(c.levelDb - c.threshold, -30.0, 30.0), 0.2);
    }
}

// Recovery: a straight line of 120 dB/s with OVEREASY off (12 dB come back in
// 0.1 s); exponential with 150 ms under OVEREASY once the slower detector has
// left the wide knee.
TEST(Dbqor, RecoveryRate) {
    struct Case {
        float overEasy;
        int fromMs, toMs;  // reduction at toMs as a share of the reduction at fromMs (0: the burst's end)
        double expectedShare, tolerance;
    };
    const Case cases[] = {{0, 0, 25, 0.75, 0.03},
                          {0, 0, 50, 0.5, 0.03},
                          {0, 0, 100, 0.0, 0.01},
                          {1, 100, 250, std::exp(-1.0), 0.03},
                          {1, 100, 400, std::exp(-2.0), 0.03}};
    for (const Case& c : cases) {
        auto r = vca();
        r.set("COMPRESSION", 60);
        r.set("OVEREASY", c.overEasy);
        r.set("THRESHOLD", -22);
        auto loud = dynamics::sineDb(1000.0, -10, kFs, 0.5);
        r.run(loud);
        const float start = r.get("GAIN REDUCTION");
        ASSERT_NEAR(start, -12.0f, 0.3f);
        const auto trace =
            dynamics::meterTrace(r, std::vector<float>(std::size_t(c.toMs * 48), 0.0f), "GAIN REDUCTION");
        const double from = c.fromMs ? trace[std::size_t(c.fromMs - 1)] : start;
        EXPECT_NEAR(trace.back() / from, c.expectedShare, c.tolerance) << c.overEasy << " " << c.toMs;
    }
}

// The attack speeds up with the size of the jump: τ = 4 ms·(10 dB/jump)^1.6
// (the remaining gap), four times slower under OVEREASY. A square wave reads
// 3 dB above its peak, so the jumps here are 13 and 23 dB; the gain's first
// time constant bounds the time to 63 % of the final reduction from below.
TEST(Dbqor, ProgramDependentAttack) {
    struct Case {
        double levelDb;
        float overEasy;
        double firstTauMs;
    };
    const Case cases[] = {{-20, 0, 2.63}, {-10, 0, 1.05}, {-20, 1, 10.5}};
    double reached[3] = {};
    for (int k = 0; k < 3; ++k) {
        const Case& c = cases[k];
        auto r = vca(12);
        r.set("COMPRESSION", 60);
        r.set("OVEREASY", c.overEasy);
        r.set("THRESHOLD", -30);
        auto x = dynamics::square(48, std::pow(10.0, c.levelDb / 20.0), std::size_t(0.4 * kFs));
        const auto trace = dynamics::meterTrace(r, x, "GAIN REDUCTION", 12);
        EXPECT_NEAR(trace.back(), -(c.levelDb + 33.0), 0.2);  // a limiter at −30 dB
        for (std::size_t i = 0; i < trace.size() && !reached[k]; ++i)
            if (trace[i] <= trace.back() * (1 - std::exp(-1.0))) reached[k] = double(i + 1) * 0.25;
        EXPECT_GT(reached[k], c.firstTauMs) << c.levelDb << " " << c.overEasy;
    }
    EXPECT_LT(reached[1], 0.75 * reached[0]);  // the larger jump is caught sooner
    EXPECT_GT(reached[2], 3.0 * reached[0]);   // OVEREASY is slower
}

// METER: "Gain Change" reads the gain, "Output" the output (a −18 dBFS RMS
// sine reads 0), "Input" the input whatever the threshold and the gain.
TEST(Dbqor, MeterReadings) {
    struct Case {
        float meter;
        double threshold, rmsDb, expectedVu;
    };
    const Case cases[] = {
        {0, -40, -18, -18.75},  // peak −15, 25 dB over at 4:1
        {0, 0, -18, 0.0},      {1, 0, -18, 0.0}, {1, 0, -28, -10.0}, {2, -40, -18, 0.0}, {2, -40, -25, -7.0},
    };
    for (const Case& c : cases) {
        auto r = vca();
        r.set("METER", c.meter);
        r.set("THRESHOLD", float(c.threshold));
        r.set("OVEREASY", 0);
        auto x = dynamics::sine(1000.0, std::pow(10.0, c.rmsDb / 20.0) * std::sqrt(2.0), kFs, std::size_t(1.5 * kFs));
        r.run(x);
        EXPECT_NEAR(r.get("VU"), c.expectedVu, 0.2) << c.meter << " " << c.threshold << " " << c.rmsDb;
    }
}

// One gain for both channels: a tone in the left channel alone reduces the
// right channel's quiet tone by the same amount.
TEST(Dbqor, LinkedGain) {
    auto r = vca();
    r.set("OVEREASY", 0);
    r.set("THRESHOLD", -20);
    auto left = dynamics::sineDb(1000.0, -8, kFs, 1.0);
    auto right = dynamics::sineDb(300.0, -50, kFs, 1.0);
    r.run(left, &right);
    EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(left, 1000.0, kFs, 4800)), -17.0, 0.25);
    EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(right, 300.0, kFs, 4800)), -59.0, 0.25);
}

}  // namespace
