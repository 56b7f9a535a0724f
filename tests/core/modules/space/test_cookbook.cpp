// Cookbook sections of the space modules: gains at DC, Nyquist and the corner.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "core/modules/space/cookbook.h"

namespace {

// Evaluates the section's transfer function on the unit circle, with z1 standing for one sample of
// delay, e^(-j 2 pi freq / fs). The leading 1.0 in the denominator means the coefficients must
// already be normalised to a0 = 1. The filter's running state plays no part.
double magnitude(const zul::dsp::Biquad& s, double freq, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * freq / fs);
    return std::abs((s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1));
}

TEST(Cookbook, SectionGains) {
    constexpr double fs = 48000.0;
    // Dividing by 40 rather than 20 makes this the square root of the shelf gain: a is about
    // 1.413, a * a about 1.995 (6 dB), and the corner sits halfway in dB at a.
    const double a = std::pow(10.0, 6.0 / 40.0);  // a 6 dB shelf
    struct Case {
        const char* name;
        zul::dsp::Biquad s;
        double dc, nyquist, corner, cornerHz;
    };
    zul::dsp::Biquad hp, lp, ls, hs, flat;
    // The fifth argument acts as 1 / Q: the gain at the corner is its reciprocal, 1 / 1.4142 =
    // 0.7071.
    zul::modules::cookbookHighPass(hp, 1000.0, fs, 1.4142);
    zul::modules::cookbookLowPass(lp, 1000.0, fs, 1.4142);
    zul::modules::cookbookLowShelf(ls, 250.0, fs, 1.4, a);
    zul::modules::cookbookHighShelf(hs, 9000.0, fs, 1.4, a);
    zul::modules::cookbookLowShelf(flat, 250.0, fs, 1.4, 1.0);
    const Case cases[] = {
        {"high-pass", hp, 0.0, 1.0, std::sqrt(0.5), 1000.0},
        {"low-pass", lp, 1.0, 0.0, std::sqrt(0.5), 1000.0},
        {"low shelf", ls, a * a, 1.0, a, 250.0},
        {"high shelf", hs, 1.0, a * a, a, 9000.0},
        {"flat shelf", flat, 1.0, 1.0, 1.0, 250.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(magnitude(c.s, 0.0, fs), c.dc, 1e-6) << c.name;
        EXPECT_NEAR(magnitude(c.s, fs / 2, fs), c.nyquist, 1e-6) << c.name;
        // Looser than the other two, since the rounded 1.4142 alone shifts the pass filters'
        // corner gain by about 7e-6.
        EXPECT_NEAR(magnitude(c.s, c.cornerHz, fs), c.corner, 1e-3) << c.name;
    }
}

// Corners are held within 10 Hz .. 0.45 fs; the state is left alone.
TEST(Cookbook, CornerClampAndStateKept) {
    constexpr double fs = 44100.0;
    zul::dsp::Biquad low, ten, high, edge;
    zul::modules::cookbookHighPass(low, 2.0, fs, 1.4);
    zul::modules::cookbookHighPass(ten, 10.0, fs, 1.4);
    zul::modules::cookbookLowPass(high, 30000.0, fs, 1.4);
    zul::modules::cookbookLowPass(edge, 0.45 * fs, fs, 1.4);
    // 2 Hz must give the 10 Hz design, and below, 30000 Hz the one at 0.45 * 44100 = 19845 Hz.
    EXPECT_DOUBLE_EQ(low.a1, ten.a1);
    EXPECT_DOUBLE_EQ(high.b0, edge.b0);
    zul::dsp::Biquad s;
    // Distinct non-zero values, so that clearing or swapping the state would show.
    s.z1 = 0.25;
    s.z2 = -0.5;
    zul::modules::cookbookHighPass(s, 100.0, fs, 1.4);
    EXPECT_EQ(s.z1, 0.25);
    EXPECT_EQ(s.z2, -0.5);
}

}  // namespace
