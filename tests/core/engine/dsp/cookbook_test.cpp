// Cookbook sections and prototypes: gains at DC, Nyquist and the centre.
#include "core/engine/dsp/cookbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

namespace {

using cplx = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kFs = 48000.0;

// Evaluates the section's transfer function on the unit circle, with z1 standing for a delay of
// one sample. The leading denominator coefficient is taken as 1, and a1 and a2 are added, so a
// section stored with the opposite signs would give wrong gains.
cplx response(const zul::dsp::Biquad& b, double hz) {
    const cplx z1 = std::polar(1.0, -2.0 * kPi * hz / kFs);
    return (b.b0 + b.b1 * z1 + b.b2 * z1 * z1) / (1.0 + b.a1 * z1 + b.a2 * z1 * z1);
}

// Takes w in radians per second, not hertz, and evaluates the prototype at s = jw.
double analogMag(const zul::dsp::Analog2& p, double w) {
    const cplx s(0.0, w);
    return std::abs((p.num2 * s * s + p.num1 * s + p.num0) / (p.den2 * s * s + p.den1 * s + p.den0));
}

TEST(Cookbook, DigitalSectionGains) {
    // The amplitude parameter is the square root of the full gain: a = 1.4125 and a * a = 1.995,
    // which is 6 dB. A shelf therefore passes its corner at a, or 3 dB.
    const double a = std::pow(10.0, 6.0 / 40.0);  // 6 dB
    struct Case {
        const char* name;
        zul::dsp::Cookbook shape;
        double f0, dc, nyquist, centre;
    };
    const Case cases[] = {
        {"low-pass", zul::dsp::Cookbook::LowPass, 1000.0, 1.0, 0.0, std::sqrt(0.5)},
        {"high-pass", zul::dsp::Cookbook::HighPass, 1000.0, 0.0, 1.0, std::sqrt(0.5)},
        {"all-pass", zul::dsp::Cookbook::AllPass, 1000.0, 1.0, 1.0, 1.0},
        {"low shelf", zul::dsp::Cookbook::LowShelf, 250.0, a * a, 1.0, a},
        {"high shelf", zul::dsp::Cookbook::HighShelf, 9000.0, 1.0, a * a, a},
        {"peaking", zul::dsp::Cookbook::Peaking, 2000.0, 1.0, 1.0, a * a},
        {"band-pass", zul::dsp::Cookbook::BandPass, 3000.0, 0.0, 0.0, 1.0},
        {"notch", zul::dsp::Cookbook::Notch, 50.0, 1.0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        zul::dsp::Biquad b;
        // The 1.4142 acts as 1/Q: a low-pass then has a gain of 1/1.4142 = 0.7071 at its corner,
        // the sqrt(0.5) of the table.
        zul::dsp::designCookbook(b, c.shape, c.f0, kFs, 1.4142, a);
        EXPECT_NEAR(std::abs(response(b, 0.0)), c.dc, 1e-9) << c.name;
        EXPECT_NEAR(std::abs(response(b, kFs / 2)), c.nyquist, 1e-9) << c.name;
        // Looser than the other two checks, because 1.4142 is itself a rounded square root of 2.
        EXPECT_NEAR(std::abs(response(b, c.f0)), c.centre, 1e-3) << c.name;
    }
    // The all-pass turns half a cycle at its centre.
    zul::dsp::Biquad ap;
    zul::dsp::designCookbook(ap, zul::dsp::Cookbook::AllPass, 1000.0, kFs, 1.2);
    // Rounding may put the half turn at either +pi or -pi, so the sign is dropped before
    // comparing.
    EXPECT_NEAR(std::abs(std::arg(response(ap, 1000.0))), kPi, 1e-9);
}

TEST(Cookbook, DesignKeepsStateAndIdentityPassesThrough) {
    zul::dsp::Biquad b;
    b.z1 = 0.25;
    b.z2 = -0.5;
    // Designing writes the coefficients only, so a running section can be retuned without losing
    // its signal history.
    zul::dsp::designCookbook(b, zul::dsp::Cookbook::HighPass, 100.0, kFs, 1.4);
    EXPECT_EQ(b.z1, 0.25);
    EXPECT_EQ(b.z2, -0.5);
    zul::dsp::setIdentity(b);
    // Empties the state kept from above, so that the pass-through check starts from silence.
    b.clear();
    EXPECT_EQ(zul::dsp::tickf(b, 0.375f), 0.375f);
    EXPECT_EQ(zul::dsp::tickf(b, -1.0f), -1.0f);
}

TEST(Cookbook, SinglePrecisionSectionFollowsTheDoubleOne) {
    // A design run as BiquadF, with its double coefficients rounded or with
    // the whole design in float, stays within -70 dB of the double section
    // on noise (float coefficients of low corners cost the most).
    const double a = std::pow(10.0, 9.0 / 40.0);
    struct Case {
        const char* name;
        zul::dsp::Cookbook shape;
        double f0;
    };
    const Case cases[] = {{"low-pass", zul::dsp::Cookbook::LowPass, 200.0},
                          {"high shelf", zul::dsp::Cookbook::HighShelf, 6000.0},
                          {"peaking", zul::dsp::Cookbook::Peaking, 1000.0},
                          {"notch", zul::dsp::Cookbook::Notch, 50.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The corner in radians per sample, the form in which cookbookSection takes it.
        const double w0 = 2.0 * kPi * c.f0 / kFs;
        zul::dsp::Biquad d;
        zul::dsp::designCookbook(d, c.shape, c.f0, kFs, 1.4, a);
        zul::dsp::BiquadF rounded, single;
        // Two routes to float: this one designs in double and rounds the result, the next passes
        // float arguments so that the design arithmetic is single precision too.
        rounded.setCoefficients(zul::dsp::cookbookSection(c.shape, w0, 1.4, a));
        single.k = zul::dsp::cookbookSection(c.shape, static_cast<float>(w0), 1.4f, static_cast<float>(a));
        EXPECT_EQ(rounded.k.b1, static_cast<float>(d.b1));
        EXPECT_EQ(rounded.k.a2, static_cast<float>(d.a2));

        // Restarted for each case, so all shapes are measured on the same noise.
        std::uint32_t seed = 1;
        double sum = 0.0, offRounded = 0.0, offSingle = 0.0;
        for (int n = 0; n < 48000; ++n) {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly; dividing by 2^23 gives 0 up to just under 2,
            // and the subtraction moves that to -1 up to just under 1.
            const float x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            const double y = d.tick(x);
            sum += y * y;
            offRounded += std::pow(rounded.tick(x) - y, 2);
            offSingle += std::pow(single.tick(x) - y, 2);
        }
        // Both sums are energies, hence 10 and not 20 before the logarithm: -70 dB means an error
        // energy below 1e-7 of the signal's.
        EXPECT_LT(10.0 * std::log10(offRounded / sum), -70.0);
        EXPECT_LT(10.0 * std::log10(offSingle / sum), -70.0);
    }
}

TEST(Cookbook, AnalogPrototypes) {
    // Here a * a is 9 dB, a gain of about 2.82, and a shelf's corner sits at 4.5 dB, about 1.68.
    const double a = std::pow(10.0, 9.0 / 40.0);
    const double w = 2.0 * kPi * 1000.0;
    // Peak: a² at the centre, flat far away.
    EXPECT_NEAR(analogMag(zul::dsp::peakingPrototype(a, w, 0.7), w), a * a, 1e-9);
    // The flat ends are only approached, never reached, so they are sampled four decades away and
    // given a wider tolerance than the centre.
    EXPECT_NEAR(analogMag(zul::dsp::peakingPrototype(a, w, 0.7), w * 1e-4), 1.0, 1e-6);
    // Shelves: a² on their side, 1 on the other, a at the corner.
    EXPECT_NEAR(analogMag(zul::dsp::highShelfPrototype(a, w, 0.7), w * 1e4), a * a, 1e-6);
    EXPECT_NEAR(analogMag(zul::dsp::highShelfPrototype(a, w, 0.7), w * 1e-4), 1.0, 1e-6);
    EXPECT_NEAR(analogMag(zul::dsp::highShelfPrototype(a, w, 0.7), w), a, 1e-9);
    EXPECT_NEAR(analogMag(zul::dsp::lowShelfPrototype(a, w, 0.7), w * 1e-4), a * a, 1e-6);
    EXPECT_NEAR(analogMag(zul::dsp::lowShelfPrototype(a, w, 0.7), w * 1e4), 1.0, 1e-6);
    EXPECT_NEAR(analogMag(zul::dsp::lowShelfPrototype(a, w, 0.7), w), a, 1e-9);
}

}  // namespace
