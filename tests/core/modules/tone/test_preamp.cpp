/*
 * Checks the preamp modules against a formula and against the symmetry of their curves. For four
 * of them, a quiet sine measured through the module must match a gain computed from the shaper's
 * slope at zero, the DC tracker and the filter responses. Louder sines then show which curves
 * produce a second harmonic. The fifth, PRE_GERMANIUM, gets a pulse of each sign instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string_view>

#include "module_harness.h"

namespace {

using namespace zul::test;
using zul::modules::BT;
using zul::modules::design;

// The fixed part of a module's tone: gain and centre of the colour bell, and the corner
// frequencies of the two shelves. The shelf gains come from each case.
struct Model {
    const char* key;
    float colourDb, colourHz, highHz, lowHz;
};
// PRE_GERMANIUM has no row because its slope differs on either side of zero, so no single
// small-signal gain describes it.
const Model kTube{"PRE_TUBE", 1.0f, 180, 9000, 90};
const Model kIron{"PRE_IRON", 1.5f, 80, 7000, 70};
const Model kConsole{"PRE_CONSOLE", 1.2f, 3500, 12000, 110};
const Model kFet{"PRE_FET", 1.5f, 2500, 11000, 100};

// Small-signal response of the shaper at 0: a gain, or for the transformer
// the first-difference emphasis at twice the rate.
std::complex<double> shaperSlope(const Model& m, double freq, double fs) {
    // As a string_view, == compares the characters rather than the pointers.
    const std::string_view key = m.key;
    // Derivative of tanh at a bias of 0.35: 1 - 0.336^2 = 0.887, about -1 dB.
    if (key == "PRE_TUBE") return 1.25 * 0.8 * (1.0 - std::pow(std::tanh(0.35), 2));
    if (key == "PRE_IRON") return 1.3 * 0.7 * (1.6 - 0.6 * std::polar(1.0, -std::numbers::pi * freq / fs));
    if (key == "PRE_CONSOLE") return 1.1;
    // Every other key ends here, so a new Model needs its own branch above.
    return 1.05;
}

// Expected small-signal gain: drive^0.22 times the slope, the 8 Hz DC
// tracker, the optional high-pass, the colour bell and both shelves.
double preampDb(const Model& m, float gainDb, float low, float high, float hpfHz, double freq, double fs) {
    const double drive = std::pow(10.0, gainDb / 20.0);
    // One-pole coefficient, about 0.00105 at 48 kHz. Subtracting the tracker from 1 gives exactly
    // 0 at DC and nearly 1 well above 8 Hz.
    const double c = 1.0 - std::exp(-2.0 * std::numbers::pi * 8.0 / fs);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * freq / fs);
    const std::complex<double> dc = 1.0 - c / (1.0 - (1.0 - c) * z1);
    // At 22050 Hz this is 9922.5 Hz, which pulls the 12 kHz shelf of PRE_CONSOLE down.
    const float ceiling = 0.45f * static_cast<float>(fs);
    double sections = chainDb({design(BT::Peak, std::min(ceiling, m.colourHz), 0.7f, m.colourDb, fs),
                               design(BT::LowShelf, std::min(ceiling, m.lowHz), 0.7f, low, fs),
                               design(BT::HighShelf, std::min(ceiling, m.highHz), 0.7f, high, fs)},
                              freq, fs);
    if (hpfHz > 0) sections += chainDb({design(BT::HighPass, hpfHz, 0.7f, 0, fs)}, freq, fs);
    return db(std::pow(drive, 0.22) * std::abs(shaperSlope(m, freq, fs) * dc)) + sections;
}

TEST(Preamp, SmallSignalGainIsTheShaperSlopeThroughTheModelsFilters) {
    struct Case {
        Model model;
        float gain, low, high, hpf;
        double freq, fs;
    };
    // Corner in Hz for each HPF setting; 0 leaves the high-pass out of the sum.
    const float hz[] = {0, 50, 80, 120};
    const Case cases[] = {
        {kTube, 0, 0, 0, 0, 1000, 48000},     {kTube, 0, 12, 0, 0, 40, 48000},
        {kTube, 30, 0, -12, 0, 12000, 48000}, {kIron, 0, 0, 0, 0, 1000, 48000},
        {kIron, 0, 0, 0, 0, 10000, 48000},    {kConsole, 0, 0, 12, 0, 15000, 48000},
        {kConsole, 0, 0, 12, 0, 8000, 22050},  // shelf placed at 0.45 fs
        {kConsole, 12, -6, 0, 2, 60, 44100},  {kFet, 20, 0, 0, 0, 2500, 48000},
        {kFet, 0, 0, 0, 3, 60, 48000},        {kFet, 0, 0, 0, 1, 30, 96000},
    };
    for (const auto& c : cases) {
        auto m = make(c.model.key, {{"GAIN", c.gain}, {"LOW", c.low}, {"HIGH", c.high}, {"HPF", c.hpf}}, c.fs);
        const double want = preampDb(c.model, c.gain, c.low, c.high, hz[static_cast<int>(c.hpf)], c.freq, c.fs);
        // The 1e-4 amplitude keeps the shaper on its nearly straight part, where the slope alone
        // sets the gain.
        EXPECT_NEAR(sineGainDb(*m, c.freq, c.fs, 1e-4, 0.5), want, 0.05)
            << c.model.key << " gain " << c.gain << " at " << c.freq << " Hz, " << c.fs;
    }
}

TEST(Preamp, OnlyTheAsymmetricCurvesMakeEvenHarmonics) {
    struct Case {
        const char* key;
        bool even;
    };
    const Case cases[] = {
        {"PRE_TUBE", true}, {"PRE_IRON", false}, {"PRE_CONSOLE", false}, {"PRE_GERMANIUM", true}, {"PRE_FET", true},
    };
    const double fs = 48000;
    for (const auto& c : cases) {
        auto m = make(c.key, {{"GAIN", 24}});
        std::vector<std::vector<float>> x(2, sine(200, fs, 24000, 0.3));
        processInPlace(*m, x);
        // An odd-symmetric curve yields only odd harmonics, so 400 Hz stays near zero relative to
        // 200 Hz.
        const double second = toneAmplitude(x[0], 12000, 400, fs) / toneAmplitude(x[0], 12000, 200, fs);
        if (c.even) {
            EXPECT_GT(second, 1e-2) << c.key;
        } else {
            EXPECT_LT(second, 1e-4) << c.key;
        }
    }
}

TEST(Preamp, GermaniumBendsItsHalvesDifferently) {
    // 0.9 tanh(1.3 u) above 0, 1.08 tanh(0.7 u) below: the slopes at 0 are
    // 1.17 and 0.756, so a small pulse comes out larger than its inverse.
    const auto response = [](float sign) {
        auto m = make("PRE_GERMANIUM", {{"GAIN", 0}});
        std::vector<std::vector<float>> x(2, std::vector<float>(4800, 0.0f));
        for (int i = 100; i < 1100; ++i) x[0][i] = x[1][i] = sign * 0.01f;
        processInPlace(*m, x);
        // Read 500 samples into the pulse; linear filtering scales both signs alike and cancels in
        // the ratio, about 1.548.
        return std::fabs(x[0][600]);
    };
    EXPECT_NEAR(response(1) / response(-1), 1.17 / 0.756, 0.01);
}

}  // namespace
