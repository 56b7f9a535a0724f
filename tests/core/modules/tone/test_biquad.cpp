/*
 * Checks the coefficients that design returns against the analog transfer functions they
 * discretise. The main test sweeps a table of shapes, computing the expected gain from the
 * prototype at the warped frequency and the actual gain from the coefficients. The others pin
 * single properties: a sine run through the filter state, shelf ends, notch depth, unity band-pass
 * centre, and the clamping of out-of-range arguments.
 */
#include "core/modules/tone/biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "tone_test_util.h"

namespace {

using zul::modules::BT;
using zul::modules::Co;
using zul::modules::design;
using cd = std::complex<double>;

// The analog prototype of each shape at s = jW, W normalised to the
// (pre-warped) design frequency.
double analogMagnitude(BT type, double W, double q, double gainDb) {
    // A is the square root of the linear gain, because numerator and denominator each carry one
    // factor of it. For a 6 dB Peak, A = 1.413; at W = 1 the s * s + 1 terms cancel and (A / q) /
    // (1 / (A * q)) leaves A squared = 1.995, which is 6 dB.
    const double A = std::pow(10.0, gainDb / 40.0);
    const cd s(0.0, W);
    const cd den = s * s + s / q + 1.0;
    switch (type) {
        case BT::Peak: return std::abs((s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0));
        case BT::LowShelf:
            return std::abs(A * (s * s + std::sqrt(A) / q * s + A) / (A * s * s + std::sqrt(A) / q * s + 1.0));
        case BT::HighShelf:
            return std::abs(A * (A * s * s + std::sqrt(A) / q * s + 1.0) / (s * s + std::sqrt(A) / q * s + A));
        case BT::LowPass: return std::abs(1.0 / den);
        case BT::HighPass: return std::abs(s * s / den);
        case BT::BandPass: return std::abs((s / q) / den);
        case BT::Notch: return std::abs((s * s + 1.0) / den);
        // On the imaginary axis this numerator is the conjugate of den, so the expected magnitude
        // is 1 at every W.
        case BT::AllPass: return std::abs((s * s - s / q + 1.0) / den);
    }
    return 1.0;
}

struct ShapeCase {
    BT type;
    double f0, q, gainDb, fs;
};

TEST(BiquadDesign, EveryShapeMatchesItsAnalogPrototype) {
    const ShapeCase cases[] = {
        {BT::Peak, 1000, 0.7, 6, 48000},      {BT::Peak, 5000, 2.0, -12, 44100},
        {BT::LowShelf, 200, 0.7, 9, 48000},   {BT::LowShelf, 1000, 1.5, -6, 96000},
        {BT::HighShelf, 4000, 0.7, 6, 48000}, {BT::HighShelf, 8000, 0.5, -9, 44100},
        {BT::LowPass, 1000, 0.707, 0, 48000}, {BT::LowPass, 6000, 3.0, 0, 44100},
        {BT::HighPass, 300, 0.707, 0, 48000}, {BT::HighPass, 2000, 1.3, 0, 96000},
        {BT::BandPass, 1000, 4.3, 0, 48000},  {BT::BandPass, 3000, 0.5, 0, 44100},
        {BT::Notch, 1000, 2.0, 0, 48000},     {BT::Notch, 250, 4.0, 0, 44100},
        {BT::AllPass, 1000, 0.7, 0, 48000},   {BT::AllPass, 7000, 2.0, 0, 44100},
    };
    const double ratios[] = {0.1, 0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0};
    for (const auto& k : cases) {
        const Co c = design(k.type, float(k.f0), float(k.q), float(k.gainDb), k.fs);
        // The bilinear transform maps f to tan(pi f / fs), so dividing by the value at f0 puts the
        // design frequency exactly at W = 1. With f0 = 1000 at 48 kHz, a probe at 4000 Hz gives W
        // = 0.2679 / 0.0655 = 4.09, not 4.
        const double warp = std::tan(std::numbers::pi * k.f0 / k.fs);
        for (double r : ratios) {
            const double f = k.f0 * r;
            // The tangent diverges at fs / 2, so high probes are skipped: 8000 Hz times 4 is
            // 32000, past 0.49 x 44100 = 21609.
            if (f >= 0.49 * k.fs) continue;
            const double W = std::tan(std::numbers::pi * f / k.fs) / warp;
            const double want = analogMagnitude(k.type, W, k.q, k.gainDb);
            const double got = zul::test::magnitude(c, f, k.fs);
            SCOPED_TRACE(testing::Message() << "shape " << int(k.type) << " f0 " << k.f0 << " at " << f << " Hz");
            // At the notch centre want is 0, which has no finite decibel value, so tiny gains are
            // compared linearly.
            if (want > 0.01)
                EXPECT_NEAR(zul::test::db(got), zul::test::db(want), 0.01);
            else
                EXPECT_NEAR(got, want, 1e-3);  // below -40 dB: within -60 dB of the ideal
        }
    }
}

TEST(BiquadDesign, SixDecibelBellGivesSixDecibelsAtItsCentreOnASignal) {
    const double fs = 48000;
    const Co c = design(BT::Peak, 1000.0f, 1.0f, 6.0f, fs);
    auto x = zul::test::sine(1000, fs, 9600);
    zul::modules::Tdf2 st;
    // The state carries over from sample to sample, so the signal must run through in order.
    // Measuring from sample 4800 leaves out the first 0.1 s, where the filter is still settling.
    for (float& v : x) v = st(c, v);
    EXPECT_NEAR(zul::test::db(zul::test::toneAmplitude(x, 4800, 1000, fs)), 6.0, 0.01);
}

TEST(BiquadDesign, ShelvesReachTheirGainAtTheEndsOfTheSpectrum) {
    const double fs = 48000;
    const Co lo = design(BT::LowShelf, 500.0f, 0.7f, 6.0f, fs);
    const Co hi = design(BT::HighShelf, 500.0f, 0.7f, 6.0f, fs);
    EXPECT_NEAR(zul::test::db(zul::test::magnitude(lo, 0.0, fs)), 6.0, 1e-3);
    // The transform sends fs / 2 to infinite analog frequency, so each shelf reaches its limit
    // exactly there and not just approximately.
    EXPECT_NEAR(zul::test::db(zul::test::magnitude(lo, fs / 2, fs)), 0.0, 1e-3);
    EXPECT_NEAR(zul::test::db(zul::test::magnitude(hi, 0.0, fs)), 0.0, 1e-3);
    EXPECT_NEAR(zul::test::db(zul::test::magnitude(hi, fs / 2, fs)), 6.0, 1e-3);
}

TEST(BiquadDesign, NarrowHumNotchRejectsItsCentreAndPassesTheRest) {
    const Co c = design(BT::Notch, 50.0f, 8.0f, 0.0f, 48000);
    EXPECT_LT(zul::test::db(zul::test::magnitude(c, 50, 48000)), -40.0);
    // At 20 times the centre W / q is about 2.5 against W * W - 1 of about 399, a loss below 0.001
    // dB.
    EXPECT_NEAR(zul::test::db(zul::test::magnitude(c, 1000, 48000)), 0.0, 0.01);
}

// At W = 1 the denominator reduces to s / q, the same as the numerator, so Q cancels.
TEST(BiquadDesign, BandPassHasUnityGainAtItsCentreForAnyQ) {
    for (float q : {0.2f, 0.7f, 4.3f, 12.0f})
        EXPECT_NEAR(zul::test::magnitude(design(BT::BandPass, 2000.0f, q, 0.0f, 48000), 2000, 48000), 1.0, 1e-4) << q;
}

// Exact comparison is intended: a clamped argument must lead to the same arithmetic as the limit
// itself.
bool same(const Co& a, const Co& b) {
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

// With the leading denominator coefficient normalised to 1, b0 = 1, b1 = a1 and b2 = a2 make the
// transfer function 1. The tolerance absorbs coefficient rounding.
bool identity(const Co& c, float tol) {
    return std::abs(c.b0 - 1.0f) <= tol && std::abs(c.b1 - c.a1) <= tol && std::abs(c.b2 - c.a2) <= tol;
}

TEST(BiquadDesign, ClampsFrequencyAndQAndRejectsUnknownShapes) {
    const double fs = 48000;
    EXPECT_TRUE(same(design(BT::LowPass, 0.0f, 0.7f, 0, fs), design(BT::LowPass, 10.0f, 0.7f, 0, fs)));
    EXPECT_TRUE(same(design(BT::LowPass, 3.0f, 0.7f, 0, fs), design(BT::LowPass, 10.0f, 0.7f, 0, fs)));
    // The upper frequency limit follows the rate: 0.45 x 48000 = 21600 Hz.
    EXPECT_TRUE(same(design(BT::Peak, 30000.0f, 1.0f, 6, fs), design(BT::Peak, 21600.0f, 1.0f, 6, fs)));
    EXPECT_TRUE(same(design(BT::HighPass, 1000.0f, 0.0f, 0, fs), design(BT::HighPass, 1000.0f, 0.1f, 0, fs)));
    EXPECT_TRUE(same(design(static_cast<BT>(8), 1000.0f, 1.0f, 6, fs), Co{}));
    EXPECT_TRUE(same(design(static_cast<BT>(-1), 1000.0f, 1.0f, 6, fs), Co{}));
    // At 0 dB the gain shapes are the identity (numerator equals denominator).
    for (BT t : {BT::Peak, BT::LowShelf, BT::HighShelf})
        EXPECT_TRUE(identity(design(t, 1234.0f, 0.9f, 0.0f, fs), 1e-6f)) << int(t);
}

}  // namespace
