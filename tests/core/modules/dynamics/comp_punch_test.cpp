#include "core/modules/dynamics/comp_punch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/engine/hosted.h"
#include "tests/core/modules/dynamics/meter_trace.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;

// THRUST "Norm" detects the signal itself; no auto gain, gentlest saturation.
dynamics::ModuleRunner punch(unsigned block = 256) {
    dynamics::ModuleRunner r(zul::hosted<zul::modules::comp_punch::Apqor>(), kFs, 2, block);
    r.set("AUTO GAIN", 0);
    r.set("ANALOG", 0);
    r.set("THRUST", 0);
    return r;
}

// Static curve: the RMS detector reads a sine at its peak level. In feedback
// mode the slope ρ − 1 on the output gives the same ratio ρ:1 at the output;
// "Inf:1" there is 15:1.
TEST(Apqor, StaticCurve) {
    struct Case {
        int ratio, knee, type;
        double threshold, levelDb, expectedGr;
    };
    const Case cases[] = {
        {3, 0, 0, -20, -8, -9.0},      // 4:1 hard, 12 dB over
        {3, 0, 0, -20, -23, 0.0},      // below a hard knee
        {3, 2, 0, -20, -20, -1.125},   // "Soft" at the threshold: −S·6²/24
        {3, 1, 0, -20, -20, -0.5625},  // "Med": −S·3²/12
        {3, 2, 0, -20, -27, 0.0},      // below the soft knee's 6 dB
        {6, 0, 0, -30, -10, -19.98},   // "Inf:1" feed-forward: slope 0.999
        {3, 0, 1, -20, -8, -9.0},      // 4:1 feedback
        {6, 0, 1, -30, -10, -18.667},  // "Inf:1" feedback: 15:1 at the output
        {0, 0, 1, -20, -8, -4.0},      // "1.5:1" feedback: slope 0.5
    };
    for (const Case& c : cases) {
        auto r = punch();
        r.set("RATIO", float(c.ratio));
        r.set("KNEE", float(c.knee));
        r.set("TYPE", float(c.type));
        r.set("THRESHOLD", float(c.threshold));
        auto x = dynamics::sineDb(3000.0, c.levelDb, kFs, 1.0);
        r.run(x);
        EXPECT_NEAR(r.get("GAIN REDUCTION"), c.expectedGr, 0.1 + 0.01 * std::abs(c.expectedGr))
            << c.ratio << " " << c.knee << " " << c.type << " " << c.levelDb;
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(x, 3000.0, kFs, 4800)), c.levelDb + c.expectedGr, 0.25)
            << c.ratio << " " << c.knee << " " << c.type << " " << c.levelDb;
    }
}

// Release choices are times to recover to a tenth of the reduction.
TEST(Apqor, ReleaseTimes) {
    struct Case {
        int release;
        double expectedMs;
    };
    for (const Case& c : {Case{0, 50}, Case{2, 200}, Case{3, 500}}) {
        auto r = punch();
        r.set("RELEASE", float(c.release));
        r.set("ATTACK", 0);
        r.set("KNEE", 0);
        r.set("THRESHOLD", -30);
        auto loud = dynamics::sineDb(3000.0, -10, kFs, 0.3);
        r.run(loud);
        const float start = r.get("GAIN REDUCTION");
        ASSERT_LT(start, -10.0f);
        const std::vector<float> silence(std::size_t(1.5 * c.expectedMs * 48 + 2400), 0.0f);
        const auto trace = dynamics::meterTrace(r, silence, "GAIN REDUCTION");
        EXPECT_NEAR(double(dynamics::firstAtOrAbove(trace, 0.1 * start) + 1), c.expectedMs, 0.06 * c.expectedMs + 4)
            << c.release;
    }
}

// L/R LINK: a tone in the left channel only reduces the right channel's quiet
// tone by the same amount when linked, and leaves it alone when unlinked; half
// linked, the right detector reads the left level 3 dB lower.
TEST(Apqor, StereoLink) {
    struct Case {
        float link;
        double rightChangeDb;
    };
    for (const Case& c : {Case{100, -9.0}, Case{0, 0.0}, Case{50, -6.74}}) {
        auto r = punch();
        r.set("L/R LINK", c.link);
        r.set("KNEE", 0);
        r.set("THRESHOLD", -20);
        auto left = dynamics::sineDb(3000.0, -8, kFs, 1.0);
        auto right = dynamics::sineDb(500.0, -50, kFs, 1.0);
        r.run(left, &right);
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(left, 3000.0, kFs, 4800)), -17.0, 0.25) << c.link;
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(right, 500.0, kFs, 4800)), -50.0 + c.rightChangeDb, 0.3)
            << c.link;
    }
}

// THRUST tilts the detector away from the bass: a 50 Hz tone is detected
// lower with "Med" and much lower with "Loud"; a 5 kHz tone is not lowered.
TEST(Apqor, ThrustTiltsTheDetector) {
    const auto grFor = [](double freq, float thrust) {
        auto r = punch();
        r.set("THRUST", thrust);
        r.set("KNEE", 0);
        r.set("THRESHOLD", -30);
        auto x = dynamics::sineDb(freq, -10, kFs, 1.0);
        r.run(x);
        return r.get("GAIN REDUCTION");
    };
    const float norm = grFor(50.0, 0), med = grFor(50.0, 1), loud = grFor(50.0, 2);
    EXPECT_LT(norm, -14.0f);  // 4:1, 20 dB over a hard knee (and the detector ripples on bass)
    EXPECT_GT(med, norm + 1.0f);
    EXPECT_GT(loud, med + 5.0f);
    EXPECT_LE(grFor(5000.0, 2), grFor(5000.0, 0) + 0.1f);
}

}  // namespace
