#include "core/modules/dynamics/comp_bus.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/engine/hosted.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;

dynamics::ModuleRunner bus(unsigned block = 256) {
    dynamics::ModuleRunner r(zul::hosted<zul::modules::comp_bus::Busqor>(), kFs, 2, block);
    r.set("AUTO GAIN", 0);
    r.set("ANALOG", 0);
    return r;
}

// Static curve: the mean-square detector reads a sine's peak level against
// THRESHOLD, with a fixed 4 dB knee.
TEST(Busqor, StaticCurve) {
    struct Case {
        int ratio;
        double threshold, levelDb, expectedGr;
    };
    const Case cases[] = {
        {0, -18, -18, -0.25},                      // at the threshold, inside the knee: 0.5·slope
        {2, -18, -18, -0.45}, {1, -20, -8, -9.0},  // 12 dB over at 4:1
        {0, -30, -10, -10.0},                      // 20 dB over at 2:1
        {2, -30, -10, -18.0}, {1, -18, -28, 0.0},  // below the knee
    };
    for (const Case& c : cases) {
        auto r = bus();
        r.set("RATIO", float(c.ratio));
        r.set("THRESHOLD", float(c.threshold));
        auto x = dynamics::sineDb(1000.0, c.levelDb, kFs, 1.0);
        r.run(x);
        EXPECT_NEAR(r.get("GAIN REDUCTION"), c.expectedGr, 0.05 + 0.02 * std::abs(c.expectedGr))
            << c.ratio << " " << c.levelDb;
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(x, 1000.0, kFs, 4800)), c.levelDb + c.expectedGr, 0.3);
    }
}

// Milliseconds of silence until the reduction has recovered to a tenth.
double recoveryMs(dynamics::ModuleRunner& r) {
    const double start = r.get("GAIN REDUCTION");
    for (int ms = 1; ms < 5000; ++ms) {
        std::vector<float> silence(48, 0.0f);
        r.run(silence);
        if (r.get("GAIN REDUCTION") >= 0.1 * start) return ms;
    }
    return 5000;
}

// RELEASE "Auto": a short burst recovers with the fast state (0.1 s to 90 %),
// a held passage with the slow one (1.2 s); a fixed release ignores history.
TEST(Busqor, ReleaseTimes) {
    struct Case {
        int release;
        double burstSeconds, expectedMs, tolerance;
    };
    const Case cases[] = {{4, 0.05, 100, 15}, {4, 4.0, 1200, 150}, {0, 4.0, 100, 15}, {3, 0.5, 1200, 60}};
    for (const Case& c : cases) {
        auto r = bus(48);
        r.set("RELEASE", float(c.release));
        r.set("ATTACK", 0);
        r.set("THRESHOLD", -30);
        auto x = dynamics::sineDb(1000.0, -10, kFs, c.burstSeconds);
        r.run(x);
        ASSERT_LT(r.get("GAIN REDUCTION"), -10.0f);
        EXPECT_NEAR(recoveryMs(r), c.expectedMs, c.tolerance) << c.release << " " << c.burstSeconds;
    }
}

// ATTACK choices are time constants of the gain state.
TEST(Busqor, AttackTimes) {
    for (auto [choice, ms] : {std::pair{4, 10.0}, std::pair{5, 30.0}}) {
        auto r = bus(48);
        r.set("ATTACK", float(choice));
        r.set("THRESHOLD", -30);
        r.set("RATIO", 0);
        const double target = -10.0 * (1.0 - std::exp(-1.0));
        double reached = -1;
        auto x = dynamics::sineDb(1000.0, -10, kFs, 0.2);
        for (std::size_t pos = 0; pos < x.size() && reached < 0; pos += 48) {
            std::vector<float> chunk(x.begin() + long(pos), x.begin() + long(pos + 48));
            r.run(chunk);
            if (r.get("GAIN REDUCTION") <= target) reached = double(pos + 48) / 48.0;
        }
        EXPECT_NEAR(reached, ms + 2.0, 0.15 * ms) << choice;  // plus the 2 ms detector
    }
}

// SC HPF keeps low frequencies from driving the detector while the gain
// still acts on the full band.
TEST(Busqor, SidechainHighPass) {
    auto grFor = [](float hpf) {
        auto r = bus();
        r.set("SC HPF", hpf);
        r.set("THRESHOLD", -20);
        auto x = dynamics::sineDb(40.0, -6, kFs, 1.5);
        r.run(x);
        return r.get("GAIN REDUCTION");
    };
    EXPECT_LT(grFor(0), -8.0f);
    EXPECT_GT(grFor(4), -0.5f);
}

// "Output +10" reads with +8 dB of scale: a −8 dBFS RMS sine sits at 0 VU.
// ANALOG 100 saturates much harder than ANALOG 0.
TEST(Busqor, MeterAndAnalog) {
    auto r = bus();
    r.set("METER", 2);
    r.set("THRESHOLD", 0);
    auto x = dynamics::sineDb(1000.0, -8 + 3.0103, kFs, 2.0);
    r.run(x);
    EXPECT_NEAR(r.get("GAIN REDUCTION"), 0.0f, 0.01f);
    EXPECT_NEAR(r.get("VU"), 0.0f, 0.2f);

    double h3[2];
    for (int i = 0; i < 2; ++i) {
        auto s = bus();
        s.set("THRESHOLD", 0);
        s.set("ANALOG", i ? 100.0f : 0.0f);
        auto y = dynamics::sineDb(1000.0, -1, kFs, 0.5);
        s.run(y);
        h3[i] = dynamics::toneAmplitude(y, 3000.0, kFs, 9600);
    }
    EXPECT_GT(h3[1], 20 * h3[0]);
}

}  // namespace
