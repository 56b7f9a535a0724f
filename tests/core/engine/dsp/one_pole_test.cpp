// First-order primitives: the follower coefficients against the time constant
// and corner they promise, the trapezoidal one-pole and the DC blocker
// against their frequency responses, measured on the filters themselves.
#include "core/engine/dsp/one_pole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "tests/core/engine/dsp/sine_fit.h"

namespace {

// Gain in dB a per-sample filter gives a cosine at `hz`, fitted after the
// filter has settled.
template <class Tick>
double firstOrderGainDb(double hz, double rate, Tick tick) {
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const std::size_t settle = static_cast<std::size_t>(rate);  // one second
    const std::size_t periods = std::max<std::size_t>(1, static_cast<std::size_t>(hz * 0.5));
    const std::size_t window = static_cast<std::size_t>(std::llround(static_cast<double>(periods) * rate / hz));
    const std::vector<float> x = zul::test::cosine(settle + window, w);
    std::vector<float> y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) y[n] = tick(x[n]);
    return zul::test::toDb(zul::test::fitSine(y, settle, window, w).amplitude);
}

TEST(OnePoleCoefficient, StepsReachTheirTimeConstant) {
    // After τ·fs steps toward 1 a follower stands at 1 − 1/e, whether it
    // steps every sample, by the decay form, or once every `frames` samples.
    struct Case {
        double seconds, rate;
        int frames;
    };
    const Case cases[] = {{0.0002, 48000.0, 1}, {0.02, 44100.0, 1}, {0.3, 96000.0, 32}, {3.0, 192000.0, 64}};
    const double target = 1.0 - std::exp(-1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.rate << " Hz, every " << c.frames);
        const double step = zul::dsp::onePoleCoefficient(c.seconds, c.rate / c.frames);
        const double over = zul::dsp::onePoleCoefficientOver(c.frames, c.seconds, c.rate);
        const double keep = zul::dsp::onePoleDecay(c.seconds, c.rate / c.frames);
        EXPECT_NEAR(step, over, 1e-12);
        EXPECT_NEAR(step + keep, 1.0, 1e-15);

        const long steps = std::lround(c.seconds * c.rate / c.frames);
        double y = 0.0, z = 0.0;
        for (long i = 0; i < steps; ++i) {
            y += (1.0 - y) * step;
            z = (z - 1.0) * keep + 1.0;
        }
        // Rounding τ·fs/frames to whole steps moves the end by at most half a step.
        const double slack = 0.5 * step * std::exp(-1.0) + 1e-9;
        EXPECT_NEAR(y, target, slack);
        EXPECT_NEAR(z, target, slack);
    }
}

TEST(OnePoleCoefficient, SinglePrecisionArgumentsStayInSinglePrecision) {
    // Cores tuned with float arithmetic keep their bits: float arguments give
    // the float formula's value, not the double one rounded.
    const float fs = 44100.0f;
    for (float seconds : {0.001f, 0.02f, 0.3f, 1.5f}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(zul::dsp::onePoleCoefficient(seconds, fs), 1.0f - std::exp(-1.0f / (seconds * fs)));
        EXPECT_EQ(zul::dsp::onePoleCoefficient(double(seconds), fs), 1.0 - std::exp(-1.0 / (double(seconds) * fs)));
        EXPECT_EQ(zul::dsp::onePoleDecay(seconds, fs), std::exp(-1.0f / (seconds * fs)));
    }
    for (float hz : {5.0f, 300.0f, 9000.0f}) {
        SCOPED_TRACE(hz);
        EXPECT_EQ(zul::dsp::onePoleCoefficientAtHz(hz, fs), 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * hz / fs));
        EXPECT_EQ(zul::dsp::dcBlockerPole(hz, fs), 1.0f - 2.0f * std::numbers::pi_v<float> * hz / fs);
    }
}

TEST(OnePoleCoefficient, CornerFormHasItsCornerWhereAsked) {
    // The follower y += (x − y)·c with c for a corner fc is 3 dB down at fc
    // while fc is small against the rate.
    for (double hz : {10.0, 100.0, 1000.0}) {
        SCOPED_TRACE(hz);
        const float c = zul::dsp::onePoleCoefficientAtHz(static_cast<float>(hz), 48000.0f);
        float y = 0.0f;
        const double db = firstOrderGainDb(hz, 48000.0, [&](float x) { return y += (x - y) * c; });
        EXPECT_NEAR(db, -3.0103, hz < 500.0 ? 0.02 : 0.1);
    }
}

TEST(OnePole, LowAndHighPassSplitAtTheCorner) {
    // The trapezoidal low-pass is exactly 3 dB down at its corner at any
    // rate, passes DC, and the high-pass is what it leaves; a corner past
    // 0.49·fs is held there and the filter stays stable.
    struct Case {
        double hz, rate;
        zul::dsp::DesignArithmetic arithmetic;
    };
    const Case cases[] = {{7.0, 44100.0, zul::dsp::DesignArithmetic::Double},
                          {1800.0, 48000.0, zul::dsp::DesignArithmetic::Double},
                          {2500.0, 96000.0, zul::dsp::DesignArithmetic::Single},
                          {30000.0, 192000.0, zul::dsp::DesignArithmetic::Single}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.rate);
        zul::dsp::OnePole lp, hp;
        lp.design(c.hz, c.rate, c.arithmetic);
        hp.design(c.hz, c.rate, c.arithmetic);
        EXPECT_NEAR(firstOrderGainDb(c.hz, c.rate, [&](float x) { return lp.lp(x); }), -3.0103, 0.01);
        EXPECT_NEAR(firstOrderGainDb(c.hz, c.rate, [&](float x) { return hp.hp(x); }), -3.0103, 0.01);

        lp.clear();
        float y = 0.0f;
        for (int i = 0; i < static_cast<int>(c.rate); ++i) y = lp.lp(1.0f);
        // In float the state stops short where a step (1 − s)·g rounds away: within ε/g.
        EXPECT_NEAR(y, 1.0f, 2.0f * std::numeric_limits<float>::epsilon() / lp.g);
    }

    // Either arithmetic gives the same filter to float rounding.
    zul::dsp::OnePole d, s;
    d.design(2500.0, 96000.0, zul::dsp::DesignArithmetic::Double);
    s.design(2500.0, 96000.0, zul::dsp::DesignArithmetic::Single);
    EXPECT_NEAR(d.g, s.g, 4.0f * std::numeric_limits<float>::epsilon() * d.g);

    // Past 0.49·fs: the gain of a corner at 0.49·fs, and the output settles.
    zul::dsp::OnePole high, held;
    high.design(40000.0, 48000.0);
    held.design(0.49 * 48000.0, 48000.0);
    EXPECT_EQ(high.g, held.g);
    EXPECT_LT(high.g, 1.0f);
    float last = 0.0f;
    for (int i = 0; i < 4800; ++i) last = high.lp(i % 2 == 0 ? 1.0f : -1.0f);
    EXPECT_TRUE(std::isfinite(last));
    EXPECT_LT(std::fabs(last), 1.0f);
}

TEST(DcBlocker, RemovesDcAndPassesTheBandAbove) {
    // Pole 1 − 2π·fc/fs: a step's DC is gone after a second, its corner is
    // 3 dB down, a tone a decade above passes within 0.05 dB; clear forgets
    // the signal but keeps the pole.
    for (double rate : {44100.0, 96000.0}) {
        for (double hz : {5.0, 7.0, 20.0}) {
            SCOPED_TRACE(testing::Message() << hz << " Hz at " << rate);
            zul::dsp::DcBlocker dc;
            dc.design(hz, rate);
            EXPECT_FLOAT_EQ(dc.r, static_cast<float>(1.0 - 2.0 * std::numbers::pi * hz / rate));
            float y = 1.0f;
            for (int i = 0; i < static_cast<int>(rate); ++i) y = dc.tick(1.0f);
            EXPECT_LT(std::fabs(y), 1e-3f);

            dc.clear();
            EXPECT_EQ(dc.tick(0.5f), 0.5f);  // nothing of the step is left
            dc.clear();
            EXPECT_NEAR(firstOrderGainDb(hz, rate, [&](float x) { return dc.tick(x); }), -3.0103, 0.05);
            dc.clear();
            EXPECT_NEAR(firstOrderGainDb(10.0 * hz, rate, [&](float x) { return dc.tick(x); }), -0.0432, 0.05);
        }
    }
}

TEST(DcBlocker, StepOnTheCallersStateMatchesTheBlocker) {
    // dcBlock, the step cores run on state they keep elsewhere, is the
    // blocker's own step bit for bit.
    zul::dsp::DcBlocker dc;
    dc.design(5.0, 48000.0, zul::dsp::DesignArithmetic::Single);
    float x1 = 0.0f, y1 = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        const float x = std::sin(0.01f * static_cast<float>(i)) + 0.25f;
        ASSERT_EQ(dc.tick(x), zul::dsp::dcBlock(x, x1, y1, dc.r)) << i;
    }
}

}  // namespace
