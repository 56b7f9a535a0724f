// Trapezoidal state-variable filter: its three outputs against the analog
// prototype at the corner, their sum, and the vector lanes against the
// scalar filter.
#include "core/engine/dsp/tpt_svf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "core/engine/block_math.h"
#include "tests/core/engine/dsp/sine_fit.h"

namespace {

struct SvfOutputs {
    double lowDb, bandDb, highDb;
};

// Gains of the three outputs for a cosine at `hz`, after a second of settling.
SvfOutputs svfGainsAt(zul::dsp::TptSvf f, double hz, double rate) {
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const std::size_t settle = static_cast<std::size_t>(rate);
    const std::size_t window = static_cast<std::size_t>(std::llround(std::floor(hz) * rate / hz));
    const std::vector<float> x = zul::test::cosine(settle + window, w);
    std::vector<float> low(x.size()), band(x.size()), high(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        f.step(x[n], band[n], low[n]);
        high[n] = x[n] - f.k * band[n] - low[n];
    }
    const auto db = [&](const std::vector<float>& y) {
        return zul::test::toDb(zul::test::fitSine(y, settle, window, w).amplitude);
    };
    return {db(low), db(band), db(high)};
}

TEST(TptSvf, OutputsAtTheCornerFollowTheAnalogPrototype) {
    // At fc all three outputs have gain 1/k = Q (-3 dB at Q 0.7071); an
    // octave below, each has the analog prototype's gain at the warped
    // frequency W: 1, W and W² over |1 − W² + jkW|.
    struct Case {
        double hz, q, rate;
    };
    const Case cases[] = {{100.0, 0.7071, 44100.0}, {1000.0, 0.7071, 48000.0}, {3000.0, 4.0, 96000.0},
                          {15000.0, 0.5, 48000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, Q " << c.q << " at " << c.rate);
        zul::dsp::TptSvf f;
        const float k = static_cast<float>(1.0 / c.q);
        f.design(static_cast<float>(std::tan(std::numbers::pi * c.hz / c.rate)), k);
        const double atCorner = zul::test::toDb(c.q);
        const SvfOutputs o = svfGainsAt(f, c.hz, c.rate);
        EXPECT_NEAR(o.lowDb, atCorner, 0.02);
        EXPECT_NEAR(o.bandDb, atCorner, 0.02);
        EXPECT_NEAR(o.highDb, atCorner, 0.02);

        // An octave below, in warped frequency: W = tan(π f/fs)/tan(π fc/fs).
        const double below = 0.5 * c.hz;
        const double W = std::tan(std::numbers::pi * below / c.rate) / std::tan(std::numbers::pi * c.hz / c.rate);
        const double den = std::hypot(1.0 - W * W, k * W);
        const SvfOutputs b = svfGainsAt(f, below, c.rate);
        EXPECT_NEAR(b.lowDb, zul::test::toDb(1.0 / den), 0.02);
        EXPECT_NEAR(b.bandDb, zul::test::toDb(W / den), 0.02);
        EXPECT_NEAR(b.highDb, zul::test::toDb(W * W / den), 0.02);
    }
}

TEST(TptSvf, DefaultDampingIsButterworthAndLanesMatchTheScalarFilter) {
    // design(t) without a damping gives Q 0.7071: -3.01 dB at the corner.
    zul::dsp::TptSvf f;
    f.design(static_cast<float>(std::tan(std::numbers::pi * 2000.0 / 48000.0)));
    EXPECT_NEAR(svfGainsAt(f, 2000.0, 48000.0).lowDb, -3.0103, 0.01);

    // Each lane of a vector filter runs the float filter's operations: the
    // same bits, lane by lane, for two channels with different corners.
    using zul::block::Float4;
    zul::dsp::TptSvf l, r;
    l.design(0.05f);
    r.design(0.7f, 0.3f);
    zul::dsp::BasicTptSvf<Float4> lanes;
    lanes.a1 = Float4{l.a1, r.a1, l.a1, r.a1};
    lanes.a2 = Float4{l.a2, r.a2, l.a2, r.a2};
    lanes.a3 = Float4{l.a3, r.a3, l.a3, r.a3};
    std::uint32_t seed = 7;
    for (int n = 0; n < 4000; ++n) {
        seed = seed * 1664525u + 1013904223u;
        const float xl = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        const float xr = -0.5f * xl;
        const Float4 y = lanes.low(Float4{xl, xr, xl, xr});
        ASSERT_EQ(y[0], l.low(xl)) << n;
        ASSERT_EQ(y[1], r.low(xr)) << n;
    }
}

}  // namespace
