/*
 * Compares digital filter coefficients with the analog responses they are designed from. Small
 * builders make second-order prototypes, the design call under test turns them into coefficients,
 * and two evaluators take the magnitude at s = jw and at z = e^(jw) so both sides meet at the same
 * frequency. Most checks read the coefficients directly. Two run the filter sample by sample, to
 * show that the processing step realises the same transfer function. Frequencies are in rad/s on
 * the analog side and rad/sample on the digital side, a factor of fs apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "core/engine/dsp/biquad.h"
#include "core/engine/dsp/shelf1.h"
#include "tests/core/engine/dsp/sine_fit.h"
#include "tests/support/alloc_counter.h"

namespace {

using cplx = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// w is in rad/s, so callers holding a digital frequency multiply it by fs first. At w = 0 this
// reduces to num0 / den0, which is why den0 must not be zero.
double analogMag(const zul::dsp::Analog2& p, double w) {
    const cplx s(0.0, w);
    return std::abs((p.num2 * s * s + p.num1 * s + p.num0) / (p.den2 * s * s + p.den1 * s + p.den0));
}

// z1 stands for one sample of delay, z^-1, and the denominator's leading coefficient is taken as
// 1. At w = 0 the delay is 1 and at w = pi it is -1.
double digitalMag(const zul::dsp::Biquad& b, double w) {  // w in rad/sample
    const cplx z1 = std::polar(1.0, -w);
    return std::abs((b.b0 + b.b1 * z1 + b.b2 * z1 * z1) / (1.0 + b.a1 * z1 + b.a2 * z1 * z1));
}

// Widening the coefficients before the arithmetic leaves their own float rounding as the main
// error, hence the 1e-5 tolerances for this type against 1e-9 for Biquad.
double digitalMag(const zul::dsp::Shelf1& f, double w) {
    const cplx z1 = std::polar(1.0, -w);
    return std::abs((double(f.b0) + double(f.b1) * z1) / (1.0 + double(f.a1) * z1));
}

// Standard second-order prototypes with corner w0 (rad/s) and quality q.
zul::dsp::Analog2 lowPass(double w0, double q) { return {0, 0, w0 * w0, 1, w0 / q, w0 * w0}; }
// The initialisers are positional: numerator from s^2 down to the constant, then the denominator
// in the same order.
zul::dsp::Analog2 highPass(double w0, double q) { return {1, 0, 0, 1, w0 / q, w0 * w0}; }
zul::dsp::Analog2 bandPass(double w0, double q) { return {0, w0 / q, 0, 1, w0 / q, w0 * w0}; }
// At s = j*w0 the s^2 and constant terms cancel, leaving (a*w0/q) / (w0/(a*q)) = a^2. So a is the
// square root of the linear gain, hence 40 and not 20: for +6 dB a is about 1.413 and a^2 about
// 1.995.
zul::dsp::Analog2 peak(double w0, double q, double gainDb) {
    const double a = std::pow(10.0, gainDb / 40.0);
    return {1, a * w0 / q, w0 * w0, 1, w0 / (a * q), w0 * w0};
}

TEST(DesignMatched, MatchesTheAnalogMagnitudeAtDcNyquistAndMatchFrequency) {
    constexpr double fs = 48000.0;
    struct Case {
        const char* what;
        zul::dsp::Analog2 proto;
        // Usually the prototype's own corner or centre; the last row separates them, with a centre
        // at 2 kHz matched at 7 kHz.
        double matchHz;
    };
    const double w = 2.0 * kPi;
    const Case cases[] = {
        {"peak +6 dB 1 kHz", peak(w * 1000, 1.0, 6.0), 1000},
        {"peak -12 dB 12 kHz", peak(w * 12000, 2.0, -12.0), 12000},
        {"resonant low-pass 5 kHz", lowPass(w * 5000, 2.0), 5000},
        {"low-pass 15 kHz", lowPass(w * 15000, 0.7071), 15000},
        {"high-pass 100 Hz", highPass(w * 100, 0.7071), 100},
        {"band-pass 3 kHz", bandPass(w * 3000, 4.0), 3000},
        {"loudness weighting 1681 Hz", peak(w * 1681.974, 0.7072, 3.9998), 1681.974},
        {"weighting high-pass 38 Hz", highPass(w * 38.135, 0.5003), 38.135},
        {"peak matched off its centre", peak(w * 2000, 0.5, 9.0), 7000},
    };
    for (const auto& c : cases) {
        zul::dsp::Biquad b;
        b.designMatched(c.proto, fs, c.matchHz);
        const double wm = 2.0 * kPi * c.matchHz / fs;
        // Compared as a difference, because the high-pass and band-pass rows have a gain of 0 here
        // and a ratio would divide by it.
        EXPECT_NEAR(digitalMag(b, 0.0), analogMag(c.proto, 0.0), 1e-9) << c.what;
        // Nyquist is compared with the analog gain at pi*fs, the same real frequency, not with the
        // gain at infinity that a bilinear transform would put there.
        EXPECT_NEAR(digitalMag(b, kPi), analogMag(c.proto, kPi * fs), 1e-9) << c.what;
        EXPECT_NEAR(digitalMag(b, wm) / analogMag(c.proto, wm * fs), 1.0, 1e-5) << c.what;
        // Stable poles.
        EXPECT_LT(std::abs(b.a2), 1.0) << c.what;
        // Together with |a2| < 1 this is the stability triangle of z^2 + a1*z + a2: both roots lie
        // inside the unit circle.
        EXPECT_LT(std::abs(b.a1), 1.0 + b.a2) << c.what;
    }
}

TEST(DesignMatched, RunningFilterGivesTheAnalogGainAtTheMatchFrequency) {
    constexpr double fs = 44100.0;
    const zul::dsp::Analog2 proto = peak(2.0 * kPi * 2500.0, 1.5, 8.0);
    zul::dsp::Biquad b;
    b.designMatched(proto, fs, 2500.0);
    const double w = 2.0 * kPi * 2500.0 / fs;
    const auto x = zul::test::cosine(8820, w);
    std::vector<float> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = static_cast<float>(b.tick(x[i]));
    // The first 4410 samples are left out so that the start-up transient has died away before the
    // fit.
    const auto fit = zul::test::fitSine(y, 4410, 4410, w);  // 250 whole periods
    EXPECT_NEAR(zul::test::toDb(fit.amplitude), 8.0, 0.01);
}

TEST(DesignMatched, PrototypeEqualToItsDenominatorIsUnityAtDcAndNyquist) {
    const zul::dsp::Analog2 den = {1, 2000, 4e8, 1, 2000, 4e8};
    zul::dsp::Biquad b;
    b.designMatched(den, 48000.0, 3000.0);
    // These sums are numerator and denominator at z = 1, and the alternating ones below at z = -1.
    // Comparing them signed also rules out a gain of -1, which a magnitude test would accept.
    EXPECT_NEAR(b.b0 + b.b1 + b.b2, 1.0 + b.a1 + b.a2, 1e-12);
    EXPECT_NEAR(b.b0 - b.b1 + b.b2, 1.0 - b.a1 + b.a2, 1e-12);
}

TEST(DesignMatched, PolePlacement) {
    constexpr double fs = 48000.0, t = 1.0 / fs;
    struct Case {
        const char* what;
        double w0, zeta, poleW;  // poleW: the frequency the poles are placed at
    };
    // Equals 22.8 kHz at this rate, so the 30 kHz row expects its poles there with the damping
    // unchanged.
    const double capped = 0.95 * kPi * fs;
    const Case cases[] = {
        {"underdamped", 2.0 * kPi * 3000.0, 0.3, 2.0 * kPi * 3000.0},
        {"critically damped", 2.0 * kPi * 3000.0, 1.0, 2.0 * kPi * 3000.0},
        {"overdamped", 2.0 * kPi * 500.0, 2.0, 2.0 * kPi * 500.0},
        {"above 0.95 of Nyquist", 2.0 * kPi * 30000.0, 0.5, capped},
    };
    for (const auto& c : cases) {
        const zul::dsp::Analog2 proto = {0, 0, 1, 1, 2.0 * c.zeta * c.w0, c.w0 * c.w0};
        zul::dsp::Biquad b;
        b.designMatched(proto, fs, 1000.0);
        // Expected poles of the s-plane pair at poleW with damping zeta, mapped by z = e^(sT).
        const cplx root = std::sqrt(cplx(c.zeta * c.zeta - 1.0, 0.0));
        // The complex root covers all three dampings: a conjugate pair below 1, a double pole at
        // 1, two real poles above. Expanding (z - p1)(z - p2) gives a1 = -(p1 + p2) and a2 =
        // p1*p2.
        const cplx p1 = std::exp((-c.zeta + root) * c.poleW * t);
        const cplx p2 = std::exp((-c.zeta - root) * c.poleW * t);
        EXPECT_NEAR(b.a1, -(p1 + p2).real(), 1e-12) << c.what;
        EXPECT_NEAR(b.a2, (p1 * p2).real(), 1e-12) << c.what;
    }
}

TEST(DesignMatched, MatchFrequencyIsClamped) {
    constexpr double fs = 48000.0;
    const zul::dsp::Analog2 proto = peak(2.0 * kPi * 4000.0, 1.0, 6.0);
    auto coefficients = [&](double matchHz) {
        zul::dsp::Biquad b;
        b.designMatched(proto, fs, matchHz);
        return std::array<double, 5>{b.b0, b.b1, b.b2, b.a1, b.a2};
    };
    // The limits are float constants widened to double, 96 Hz here. Writing 0.002 as a double
    // would give a slightly different frequency and break the exact comparison.
    EXPECT_EQ(coefficients(0.0), coefficients(static_cast<double>(0.002f) * fs));
    EXPECT_EQ(coefficients(-50.0), coefficients(0.0));
    EXPECT_EQ(coefficients(23000.0), coefficients(static_cast<double>(0.46f) * fs));
    // NaN has to land on the lower limit; if it reached the coefficients, they would not even
    // equal themselves.
    EXPECT_EQ(coefficients(std::nan("")), coefficients(0.0));
}

TEST(DesignMatched, ZeroNumeratorAndRedesignKeepsState) {
    zul::dsp::Biquad b;
    b.z1 = 0.25;
    b.z2 = -0.5;
    b.designMatched({0, 0, 0, 1, 1000, 1e8}, 48000.0, 1000.0);
    EXPECT_EQ(b.b0, 0.0);
    EXPECT_EQ(b.b1, 0.0);
    EXPECT_EQ(b.b2, 0.0);
    EXPECT_EQ(b.z1, 0.25);
    EXPECT_EQ(b.z2, -0.5);
    b.clear();
    EXPECT_EQ(b.z1, 0.0);
    EXPECT_EQ(b.z2, 0.0);
}

TEST(Shelf1Design, MatchesTheAnalogShelfAtDcAndNyquist) {
    struct Case {
        bool low;
        double fc, gainDb, leak, fs;
    };
    const Case cases[] = {
        {true, 41.4, 4.0, 0.015, 48000},  {true, 83.3, -3.0, 0.03, 48000}, {false, 11624, 2.5, 0, 48000},
        {false, 11624, -6.0, 0, 44100},   {true, 200, 12, 0, 96000},       {true, 500, -12, 0.1, 44100},
        {false, 3000, 9, 0, 48000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.low ? "low " : "high ") << c.fc << " Hz " << c.gainDb << " dB");
        zul::dsp::Shelf1 f;
        f.design(c.low, c.fc, c.gainDb, c.leak, c.fs);
        const double a = std::pow(10.0, c.gainDb / 20.0);
        const double wc = 2.0 * kPi * c.fc;
        // p is 1 at DC for a low shelf and falls towards leak above the corner; for a high shelf
        // it rises from 0 towards 1. A cut is the reciprocal of the opposite boost.
        auto shelf = [&](double w) {
            const cplx s(0.0, w);
            const cplx p = c.low ? (1.0 - c.leak) * wc / (s + wc) + c.leak : s / (s + wc);
            return std::abs(c.gainDb >= 0 ? 1.0 + (a - 1.0) * p : 1.0 / (1.0 + (1.0 / a - 1.0) * p));
        };
        EXPECT_NEAR(digitalMag(f, 0.0) / shelf(0.0), 1.0, 1e-5);
        EXPECT_NEAR(digitalMag(f, kPi) / shelf(kPi * c.fs), 1.0, 1e-5);
        EXPECT_LT(std::abs(f.a1), 1.0f);
    }
}

TEST(Shelf1Design, ZeroGainIsAPassThroughAndCutMirrorsBoost) {
    zul::dsp::Shelf1 flat;
    flat.s = 0.5f;
    flat.design(true, 100.0, 0.0, 0.02, 48000.0);
    const float p = static_cast<float>(std::exp(-2.0 * kPi * 100.0 / 48000.0));
    EXPECT_FLOAT_EQ(flat.b0, 1.0f);
    // With b0 = 1 and b1 = a1 the zero sits on the pole, so they cancel and the signal passes
    // unchanged.
    EXPECT_FLOAT_EQ(flat.b1, -p);
    EXPECT_FLOAT_EQ(flat.a1, -p);
    EXPECT_EQ(flat.s, 0.5f);  // state left alone

    for (bool low : {true, false}) {
        zul::dsp::Shelf1 boost, cut;
        boost.design(low, 300.0, 6.0, 0.0, 48000.0);
        cut.design(low, 300.0, -6.0, 0.0, 48000.0);
        EXPECT_NEAR(digitalMag(boost, 0.0) * digitalMag(cut, 0.0), 1.0, 1e-5);
        EXPECT_NEAR(digitalMag(boost, kPi) * digitalMag(cut, kPi), 1.0, 1e-5);
    }
}

TEST(Shelf1Design, TickRunsTheSectionAndDesignsAllocateNothing) {
    zul::dsp::Shelf1 f;
    zul::dsp::Biquad b;
    // Opened after both filters exist and read before the loop, so the count covers just the two
    // designs and the prototype.
    zul::test::AllocationScope scope;
    f.design(true, 100.0, 6.0, 0.0, 48000.0);
    b.designMatched(peak(2.0 * kPi * 1000.0, 1.0, 3.0), 48000.0, 1000.0);
    EXPECT_EQ(scope.count(), 0u);
    // Step response settles at the DC gain (+6 dB).
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i) y = f.tick(1.0f);
    EXPECT_NEAR(y, std::pow(10.0f, 6.0f / 20.0f), 1e-3f);
    f.clear();
    EXPECT_EQ(f.s, 0.0f);
}

}  // namespace
