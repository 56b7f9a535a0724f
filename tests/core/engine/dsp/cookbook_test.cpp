// Cookbook sections and prototypes: gains at DC, Nyquist and the centre.
#include "core/engine/dsp/cookbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

using cplx = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kFs = 48000.0;

cplx response(const zul::dsp::Biquad& b, double hz) {
    const cplx z1 = std::polar(1.0, -2.0 * kPi * hz / kFs);
    return (b.b0 + b.b1 * z1 + b.b2 * z1 * z1) / (1.0 + b.a1 * z1 + b.a2 * z1 * z1);
}

double analogMag(const zul::dsp::Analog2& p, double w) {
    const cplx s(0.0, w);
    return std::abs((p.num2 * s * s + p.num1 * s + p.num0) / (p.den2 * s * s + p.den1 * s + p.den0));
}

TEST(Cookbook, DigitalSectionGains) {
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
    };
    for (const Case& c : cases) {
        zul::dsp::Biquad b;
        zul::dsp::designCookbook(b, c.shape, c.f0, kFs, 1.4142, a);
        EXPECT_NEAR(std::abs(response(b, 0.0)), c.dc, 1e-9) << c.name;
        EXPECT_NEAR(std::abs(response(b, kFs / 2)), c.nyquist, 1e-9) << c.name;
        EXPECT_NEAR(std::abs(response(b, c.f0)), c.centre, 1e-3) << c.name;
    }
    // The all-pass turns half a cycle at its centre.
    zul::dsp::Biquad ap;
    zul::dsp::designCookbook(ap, zul::dsp::Cookbook::AllPass, 1000.0, kFs, 1.2);
    EXPECT_NEAR(std::abs(std::arg(response(ap, 1000.0))), kPi, 1e-9);
}

TEST(Cookbook, DesignKeepsStateAndIdentityPassesThrough) {
    zul::dsp::Biquad b;
    b.z1 = 0.25;
    b.z2 = -0.5;
    zul::dsp::designCookbook(b, zul::dsp::Cookbook::HighPass, 100.0, kFs, 1.4);
    EXPECT_EQ(b.z1, 0.25);
    EXPECT_EQ(b.z2, -0.5);
    zul::dsp::setIdentity(b);
    b.clear();
    EXPECT_EQ(zul::dsp::tickf(b, 0.375f), 0.375f);
    EXPECT_EQ(zul::dsp::tickf(b, -1.0f), -1.0f);
}

TEST(Cookbook, AnalogPrototypes) {
    const double a = std::pow(10.0, 9.0 / 40.0);
    const double w = 2.0 * kPi * 1000.0;
    // Peak: a² at the centre, flat far away.
    EXPECT_NEAR(analogMag(zul::dsp::peakingPrototype(a, w, 0.7), w), a * a, 1e-9);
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
