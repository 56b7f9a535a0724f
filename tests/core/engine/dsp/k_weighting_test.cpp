/*
 * Checks the K-weighting filter in two ways. The first test reads the designed coefficients and
 * compares their computed response with the standard's 48 kHz filter at equal frequencies in Hz,
 * whatever the design rate. The second filters a cosine sample by sample, fits a sine to the
 * settled output and compares its level with the analog prototypes of the chosen fit. Both work in
 * dB, so the shelf and high-pass levels add.
 */
#include "core/engine/dsp/k_weighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "tests/core/engine/dsp/sine_fit.h"

namespace {

using cplx = std::complex<double>;

// One second-order section with its denominator scaled so that the leading coefficient is 1, which
// is why there is no a0.
struct Section {
    double b0, b1, b2, a1, a2;
};

// ITU-R BS.1770-4, Tables 1 and 2: the pre-filter and the RLB high-pass at 48 kHz.
constexpr Section kStandardPre{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                               0.73248077421585};
// The numerator sums to 0 (1 - 2 + 1), so the gain at 0 Hz is zero and its level in dB is minus
// infinity; sweeps must start above it.
constexpr Section kStandardRlb{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};

double magDb(const Section& s, double w) {
    // Holds the one-sample delay, z to the power -1, so b1 and a1 multiply z and b2 and a2 its
    // square.
    const cplx z = std::polar(1.0, -w);
    return 20.0 * std::log10(std::abs((s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 + s.a1 * z + s.a2 * z * z)));
}

double magDb(const zul::dsp::KWeighting& k, double w) {
    return magDb(Section{k.shelf.b0, k.shelf.b1, k.shelf.b2, k.shelf.a1, k.shelf.a2}, w) +
           magDb(Section{k.highPass.b0, k.highPass.b1, k.highPass.b2, k.highPass.a1, k.highPass.a2}, w);
}

double standardDb(double hz) {
    const double w = 2.0 * std::numbers::pi * hz / 48000.0;
    return magDb(kStandardPre, w) + magDb(kStandardRlb, w);
}

// The loudness fit is the standard's filter, at its own rate and at others.
TEST(KWeighting, LoudnessFitFollowsTheStandardsFilter) {
    struct Case {
        double rate, toleranceDb;
    };
    for (const Case c : {Case{48000.0, 0.01}, Case{44100.0, 0.02}, Case{96000.0, 0.03}, Case{192000.0, 0.04}}) {
        zul::dsp::KWeighting k;
        k.design(c.rate, zul::dsp::KWeighting::Fit::Loudness);
        // Geometric steps of 5 % give about 142 points, and 20 kHz stays below the lowest Nyquist
        // frequency used, 22.05 kHz.
        for (double hz = 20.0; hz <= 20000.0; hz *= 1.05)
            EXPECT_NEAR(magDb(k, 2.0 * std::numbers::pi * hz / c.rate), standardDb(hz), c.toleranceDb)
                << hz << " Hz at " << c.rate << " Hz";
    }
}

double analogDb(const zul::dsp::Analog2& p, double hz) {
    const cplx s(0.0, 2.0 * std::numbers::pi * hz);
    return 20.0 * std::log10(std::abs((p.num2 * s * s + p.num1 * s + p.num0) / (p.den2 * s * s + p.den1 * s + p.den0)));
}

// Each fit, run sample by sample, follows its analog prototypes: the +4 dB
// shelf above a few kHz, the high-pass near 38 Hz (-6 dB there).
TEST(KWeighting, EachFitFollowsItsAnalogPrototypes) {
    using Fit = zul::dsp::KWeighting::Fit;
    struct Case {
        double fs, hz, toleranceDb;
    };
    const Case cases[] = {
        {48000, 1000, 0.01}, {48000, 10000, 0.1}, {96000, 1000, 0.01}, {96000, 15000, 0.1},
        {48000, 38, 0.05},   {48000, 10, 0.1},    {44100, 100, 0.01},
    };
    for (const Fit fit : {Fit::Makeup, Fit::Loudness})
        for (const Case& c : cases) {
            zul::dsp::KWeighting k;
            k.design(c.fs, fit);
            const double w = 2.0 * std::numbers::pi * c.hz / c.fs;
            const std::vector<float> in = zul::test::cosine(std::size_t(c.fs), w);
            std::vector<float> out(in.size());
            for (std::size_t i = 0; i < in.size(); ++i) out[i] = k.run(in[i]);
            // Whole periods of the second half, after the high-pass has settled.
            const std::size_t count = std::size_t(std::floor(c.fs / 2.0 / (c.fs / c.hz)) * (c.fs / c.hz));
            // At 44100 Hz a 100 Hz tone has 441 samples a period, so 50 periods make count 22050
            // and the fit starts at sample 22050.
            const double got = zul::test::toDb(zul::test::fitSine(out, in.size() - count, count, w).amplitude);
            const bool loudness = fit == Fit::Loudness;
            const double want =
                analogDb(loudness ? zul::dsp::KWeighting::kLoudnessShelf : zul::dsp::KWeighting::kShelf, c.hz) +
                analogDb(loudness ? zul::dsp::KWeighting::kLoudnessHighPass : zul::dsp::KWeighting::kHighPass, c.hz);
            EXPECT_NEAR(got, want, c.toleranceDb)
                << (loudness ? "loudness" : "makeup") << " fit, " << c.hz << " Hz at " << c.fs;
        }
}

}  // namespace
