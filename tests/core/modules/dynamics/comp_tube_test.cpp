#include "core/modules/dynamics/comp_tube.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/engine/hosted.h"
#include "tests/core/modules/dynamics/meter_trace.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;

enum Mode { kFixed, kManual, kFixedManual };

dynamics::ModuleRunner tube(unsigned block = 256) {
    dynamics::ModuleRunner r(zul::hosted<zul::modules::comp_tube::Tubqor>(), kFs, 2, block);
    r.set("AUTO GAIN", 0);
    r.set("ANALOG", 0);
    return r;
}

// Static curve: a fixed 8 dB knee whatever the ratio; RATIO 10 is exactly 10:1.
TEST(Tubqor, StaticCurve) {
    struct Case {
        float ratio;
        double threshold, levelDb, expectedGr;
    };
    const Case cases[] = {
        {3, -20, -8, -8.0},      // 12 dB over at 3:1
        {3, -20, -20, -0.667},   // at the threshold: −S·4²/16
        {3, -20, -24, 0.0},      // at the knee's lower end
        {10, -30, -10, -18.0},   // 20 dB over at 10:1
        {2, -30, -20, -5.0},     // 10 dB over at 2:1
        {10, -20, -17, -2.756},  // 3 dB over, inside the knee: −0.9·(3 + 4)²/16
    };
    for (const Case& c : cases) {
        auto r = tube();
        r.set("ATTACK/RELEASE", kManual);
        r.set("RATIO", c.ratio);
        r.set("THRESHOLD", float(c.threshold));
        auto x = dynamics::sineDb(1000.0, c.levelDb, kFs, 1.0);
        r.run(x);
        EXPECT_NEAR(r.get("GAIN REDUCTION"), c.expectedGr, 0.1 + 0.01 * std::abs(c.expectedGr))
            << c.ratio << " " << c.levelDb;
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(x, 1000.0, kFs, 4800)), c.levelDb + c.expectedGr, 0.25)
            << c.ratio << " " << c.levelDb;
    }
}

// Recovery after 18 dB of reduction, as the share of the reduction left. In
// "Fixed" a short burst recovers with the fast stage (75 ms); after a long
// passage the slow stage holds 40 % and lets go over 0.4 s + 2.6 s·M. "Manual"
// follows RELEASE (a time to a tenth; 10 s at its maximum). "Fixed + Manual"
// puts the manual stage in place of the fast one.
TEST(Tubqor, ReleaseStages) {
    struct Case {
        int mode;
        float releaseS;
        double burstS, afterS, expectedShare, tolerance;
    };
    const Case cases[] = {
        {kFixed, 0.8f, 0.2, 0.3, 0.056, 0.03}, {kFixed, 0.8f, 3.0, 0.3, 0.31, 0.04},
        {kFixed, 0.8f, 3.0, 1.0, 0.144, 0.03}, {kManual, 10.0f, 0.3, 1.0, 0.794, 0.02},
        {kManual, 1.0f, 0.3, 1.0, 0.1, 0.02},  {kFixedManual, 0.05f, 3.0, 0.3, 0.29, 0.05},
    };
    for (const Case& c : cases) {
        auto r = tube();
        r.set("ATTACK/RELEASE", float(c.mode));
        r.set("ATTACK", 0.5f);
        r.set("RELEASE", c.releaseS);
        r.set("RATIO", 10);
        r.set("THRESHOLD", -30);
        const auto loud = dynamics::meterTrace(r, dynamics::sineDb(1000.0, -10, kFs, c.burstS), "GAIN REDUCTION", 4800);
        ASSERT_NEAR(loud.back(), -18.0f, 0.3f);
        const auto quiet =
            dynamics::meterTrace(r, std::vector<float>(std::size_t(c.afterS * kFs), 0.0f), "GAIN REDUCTION", 480);
        EXPECT_NEAR(quiet.back() / loud.back(), c.expectedShare, c.tolerance)
            << c.mode << " " << c.burstS << " " << c.afterS;
    }
}

// ANALOG 0 still passes both low-band stages and the saturator: a bass-heavy
// hot signal picks up a little even distortion, much more at ANALOG 100.
TEST(Tubqor, AnalogStages) {
    double h2[2];
    for (int i = 0; i < 2; ++i) {
        auto r = tube();
        r.set("THRESHOLD", 0);
        r.set("ANALOG", i ? 100.0f : 0.0f);
        auto x = dynamics::sine(60.0, 0.9, kFs, 48000);
        r.run(x);
        h2[i] = dynamics::toneAmplitude(x, 120.0, kFs, 24000) / dynamics::toneAmplitude(x, 60.0, kFs, 24000);
    }
    EXPECT_GT(h2[0], 1e-4);
    EXPECT_GT(h2[1], 5 * h2[0]);
}

}  // namespace
