#include "core/modules/dynamics/limit_tube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/engine/hosted.h"
#include "tests/core/modules/dynamics/meter_trace.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;

dynamics::ModuleRunner limiter(unsigned block = 256) {
    dynamics::ModuleRunner r(zul::hosted<zul::modules::limit_tube::Fairqor>(), kFs, 2, block);
    r.set("AUTO GAIN", 0);
    r.set("ANALOG", 0);  // no colour, gentlest saturation
    r.set("AGC", 0);
    return r;
}

// The feedback loop settles where the output peak k·G (in units of the
// threshold) gives the reduction the gain computer asks for:
// 20·log10 G = −6·(k·G − 1), never below −30 dB.
double settledGainDb(double k) {
    if (k <= 1.0) return 0.0;
    double lo = 1e-6, hi = 1.0;  // f(G) = 20·log10 G + 6·(k·G − 1) rises with G
    for (int i = 0; i < 100; ++i) {
        const double g = 0.5 * (lo + hi);
        (20.0 * std::log10(g) + 6.0 * (k * g - 1.0) > 0.0 ? hi : lo) = g;
    }
    return std::max(20.0 * std::log10(lo), -30.0);
}

// Static curve of the feedback peak limiter. A peak at twice the threshold
// settles at −2.7 dB; the detector sees twice the threshold (a target of
// −6 dB) when the input peak is 3.99 times the threshold.
TEST(Fairqor, StaticCurve) {
    struct Case {
        double threshold;
        float agc, inputDb;
        double peakOverThreshold;  // input peak as a multiple of the threshold amplitude
    };
    const Case cases[] = {
        {-20, 0, 0, 2.0},    {-20, 0, 0, 3.9905}, {-10, 0, 0, 0.9},
        {-30, 0, 0, 10.0},   {-20, 1, 0, 2.0},  // "Lat/Vert" with one signal in both channels: the lateral channel acts
        {-40, 0, 20, 100.0},  // INPUT GAIN drives 1000 times the threshold: the reduction stops at 30 dB
    };
    for (const Case& c : cases) {
        auto r = limiter();
        r.set("THRESHOLD", float(c.threshold));
        r.set("AGC", c.agc);
        r.set("INPUT GAIN", c.inputDb);
        const double peak = c.peakOverThreshold * std::pow(10.0, c.threshold / 20.0);
        auto x = dynamics::sine(1000.0, peak, kFs, std::size_t(kFs));
        r.run(x);
        const double k = c.peakOverThreshold * std::pow(10.0, c.inputDb / 20.0);
        const double expected = settledGainDb(k);
        EXPECT_NEAR(r.get("GAIN REDUCTION"), expected, 0.15) << c.threshold << " " << k;
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(x, 1000.0, kFs, 4800) / peak), c.inputDb + expected, 0.2)
            << c.threshold << " " << k;
        EXPECT_NEAR(r.get("METER LEFT/LAT"), std::max(expected, -20.0), 0.2);
        EXPECT_NEAR(r.get("METER RIGHT/VERT"), c.agc == 1 ? 0.0 : std::max(expected, -20.0), 0.2);
    }
    EXPECT_NEAR(settledGainDb(3.9905), -6.0, 0.01);
}

// TIME CONSTANT programs, as the share of the reduction left after a pause.
// Programs 1 to 4 recover with one stage (0.3, 0.8, 2, 5 s to a tenth); 5 and 6
// keep the deeper of a fast stage and a slow one that builds up over 1.5 or
// 1 s and recovers over 10 s. A square wave holds the peak detector's target
// steady, so the slow stage builds up as its time constant says.
TEST(Fairqor, TimeConstants) {
    struct Case {
        int program;
        double burstS, afterS, expectedShare, tolerance;
    };
    const Case cases[] = {
        {0, 0.3, 0.3, 0.1, 0.01},     {1, 0.3, 0.8, 0.1, 0.01},   {3, 0.3, 1.0, 0.631, 0.02},
        {5, 0.05, 0.6, 0.0425, 0.01}, {5, 3.0, 0.6, 0.826, 0.03}, {4, 0.1, 2.0, 0.1, 0.01},
    };
    for (const Case& c : cases) {
        auto r = limiter();
        r.set("TIME CONSTANT", float(c.program));
        r.set("THRESHOLD", -30);
        const auto loud =
            dynamics::meterTrace(r, dynamics::square(48, 0.316, std::size_t(c.burstS * kFs)), "GAIN REDUCTION", 2400);
        ASSERT_LT(loud.back(), -6.0f);
        const auto quiet =
            dynamics::meterTrace(r, std::vector<float>(std::size_t(c.afterS * kFs), 0.0f), "GAIN REDUCTION", 4800);
        EXPECT_NEAR(quiet.back() / loud.back(), c.expectedShare, c.tolerance) << c.program << " " << c.burstS;
    }
}

// AGC FILTER takes the bass out of the detector only: a 50 Hz tone triggers
// less reduction with each higher setting, the reduction holds steady (the
// filter never turns the gain's own movement into more reduction), and the
// audio keeps its bass (only the reduction lowers it).
TEST(Fairqor, AgcFilter) {
    float previous = -100.0f;
    for (float filter : {0.0f, 1.0f, 2.0f, 3.0f}) {
        auto r = limiter();
        r.set("AGC FILTER", filter);
        r.set("THRESHOLD", -40);
        auto x = dynamics::sine(50.0, 0.9, kFs, std::size_t(kFs));
        const auto trace = dynamics::meterTrace(r, x, "GAIN REDUCTION", 960);
        x = dynamics::sine(50.0, 0.9, kFs, std::size_t(0.2 * kFs), 2 * M_PI * 50.0);
        r.run(x);
        const float gr = r.get("GAIN REDUCTION");
        const auto [lo, hi] = std::minmax_element(trace.end() - 25, trace.end());
        EXPECT_LT(*hi - *lo, 0.5f) << filter;
        EXPECT_GT(gr, previous + 2.0f) << filter;
        EXPECT_LT(gr, -1.0f) << filter;
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(x, 50.0, kFs, 9600) / 0.9), gr, 0.4) << filter;
        previous = gr;
    }
}

// With AUTO GAIN the makeup cancels INPUT GAIN and the reduction together: the
// output comes back to the input level.
TEST(Fairqor, AutoGainCompensatesInputGain) {
    auto r = limiter();
    r.set("AUTO GAIN", 1);
    r.set("INPUT GAIN", 20);
    r.set("THRESHOLD", -14);
    auto x = dynamics::sine(1000.0, 0.1, kFs, std::size_t(5 * kFs));
    r.run(x);
    const float gr = r.get("GAIN REDUCTION");
    EXPECT_LT(gr, -5.0f);
    EXPECT_NEAR(r.get("AUTO MAKEUP"), -(20.0f + gr), 0.5f);
    EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(x, 1000.0, kFs, 4800) / 0.1), 0.0, 0.5);
}

}  // namespace
