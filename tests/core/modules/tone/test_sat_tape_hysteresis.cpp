#include "core/modules/tone/sat_tape_hysteresis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using zul::modules::sat_tape::dsp::Hysteresis;

// Drives the model with a sine of amplitude amp at freq for the given number
// of periods at its own step T; returns M per tick.
std::vector<double> drive(Hysteresis& h, double amp, double freq, int periods) {
    const int n = static_cast<int>(periods / (freq * h.T));
    std::vector<double> m(n);
    for (int i = 0; i < n; ++i) m[i] = h.tick(amp * std::sin(2.0 * std::numbers::pi * freq * i * h.T));
    return m;
}

TEST(Hysteresis, ConstantFieldKeepsTheMagnetisation) {
    Hysteresis h;
    drive(h, 0.8, 1000, 2);
    const double field = h.Hprev;
    const double m = h.M;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(h.tick(field), m);
}

TEST(Hysteresis, FieldsNearZeroStayFinite) {
    Hysteresis h;
    for (double f : {1e-12, -1e-12, 0.0, 2e-5, -2e-5}) EXPECT_TRUE(std::isfinite(h.tick(f))) << f;
    EXPECT_LT(std::abs(h.M), 1e-4);
}

TEST(Hysteresis, LargeDrivenLoopShowsRemanenceAndSaturation) {
    Hysteresis h;
    h.c = 0.5;  // a wide loop
    const double freq = 1000;
    const int perPeriod = static_cast<int>(1.0 / (freq * h.T));
    const auto m = drive(h, 5.0, freq, 4);
    // Last period: at the zero crossings of the field, the falling branch
    // keeps positive magnetisation and the rising branch negative.
    const int last = static_cast<int>(m.size()) - perPeriod;
    const double atFallingZero = m[last + perPeriod / 2];
    const double atRisingZero = m[last];
    EXPECT_GT(atFallingZero, 0.05);
    EXPECT_LT(atRisingZero, -0.05);
    double peak = 0.0;
    for (double v : m) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.7);
    EXPECT_LE(peak, 1.2);
}

TEST(Hysteresis, SmallSignalLoopSettlesToAStableGain) {
    Hysteresis h;  // a 0.5, k 0.2, c 0.9, alpha 0.002, T 1/96000
    const double freq = 1000;
    const int perPeriod = 96;
    const auto m = drive(h, 0.01, freq, 40);
    auto gain = [&](int period) {
        double sm = 0, sh = 0;
        for (int i = period * perPeriod; i < (period + 1) * perPeriod; ++i) {
            const double field = 0.01 * std::sin(2.0 * std::numbers::pi * freq * i * h.T);
            sm += m[i] * m[i];
            sh += field * field;
        }
        return std::sqrt(sm / sh);
    };
    const double g38 = gain(38), g39 = gain(39);
    EXPECT_NEAR(g38, g39, 0.01 * g39);
    // At least the reversible slope c / (3a) of the anhysteretic curve.
    EXPECT_GT(g39, 0.9 / 1.5 * 0.99);
    EXPECT_LT(g39, 10.0);
}

TEST(Hysteresis, RunawayStaysBounded) {
    Hysteresis h;
    h.k = 1e-9;
    h.c = 0.0;
    h.a = 0.01;
    for (int i = 0; i < 2000; ++i) {
        const double m = h.tick((i % 2 ? 1e6 : -1e6) * (i % 7));
        ASSERT_TRUE(std::isfinite(m));
        ASSERT_LE(std::abs(m), 1.2);
    }
}

// The tape core steps both channels through tickPair: it must give bit for
// bit what one tick per model gives, whatever substep counts the two fields
// ask for (a quiet channel beside one that needs all 16).
TEST(Hysteresis, PairedTicksMatchOneTickPerModel) {
    Hysteresis a, b, pa, pb;
    b.a = pb.a = 0.6;
    b.k = pb.k = 0.25;
    for (int i = 0; i < 4000; ++i) {
        double ha = 0.8 * std::sin(0.01 * i) + 0.2 * std::sin(1.7 * i);
        double hb = (i % 1000 < 500 ? 3.0 : 0.001) * std::sin(0.3 * i);
        const double ma = a.tick(ha);
        const double mb = b.tick(hb);
        Hysteresis::tickPair(pa, pb, ha, hb);
        ASSERT_EQ(ma, ha) << i;
        ASSERT_EQ(mb, hb) << i;
        ASSERT_EQ(pa.Hprev, a.Hprev);
        ASSERT_EQ(pb.Hprev, b.Hprev);
    }
}

}  // namespace
