#include <gtest/gtest.h>

#include <cmath>

#include "module_harness.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
using zul::modules::BT;
using zul::modules::design;

TEST(Pedal, SilenceInGivesSilenceOutFromTheFirstSample) {
    struct Case {
        const char* key;
        const char* own;
        float value;
        bool throughZero;  // the curve passes through 0 by itself (the rest take their value at 0 off)
    };
    const Case cases[] = {
        {"DRV_BLUES", "BODY", 0, true},    {"DRV_CRUNCH", "BODY", 100, true},  {"DRV_BRIT", "BODY", 50, true},
        {"DRV_METAL", "SCOOP", 100, true}, {"DRV_SIFUZZ", "BIAS", 100, true},  {"DRV_GEFUZZ", "BIAS", 50, true},
        {"DRV_GEFUZZ", "BIAS", 100, false}, {"DRV_OCTAVE", "OCTAVE", 70, false}, {"DRV_FOLD", "SYMMETRY", 0, true},
        {"DRV_FOLD", "SYMMETRY", -100, false},
    };
    for (const auto& c : cases) {
        auto m = make(c.key, {{c.own, c.value}, {"DRIVE", 100}, {"LEVEL", 12}});
        std::vector<std::vector<float>> x(2, std::vector<float>(48000, 0.0f));
        processInPlace(*m, x);
        float start = 0.0f, tail = 0.0f;
        for (int i = 0; i < 480; ++i) start = std::max(start, std::fabs(x[0][i]));
        for (int i = 43200; i < 48000; ++i) tail = std::max(tail, std::fabs(x[0][i]));
        EXPECT_LT(tail, 1e-6f) << c.key << " " << c.own << " " << c.value;
        // Silent from the first sample, within the rounding of the subtracted
        // offset: a fresh instance makes no thump while its DC blocker settles.
        EXPECT_LT(start, 1e-6f) << c.key << " " << c.own << " " << c.value << (c.throughZero ? "" : " (offset taken off)");
    }
}

TEST(Pedal, ControlsMoveTheSmallSignalResponseByTheirSections) {
    // Near silence every shaper is linear, so a control's effect is the
    // change of its section's gain (or of the drive gain) at the probe.
    struct Case {
        const char* key;
        const char* knob;
        float from, to;
        double freq, wantDb;
    };
    const double brit5k = chainDb({design(BT::LowPass, 7500, 0.7f, 0, kFs)}, 5000, kFs) -
                          chainDb({design(BT::LowPass, 2000, 0.7f, 0, kFs)}, 5000, kFs);
    const Case cases[] = {
        {"DRV_METAL", "SCOOP", 0, 100, 650, -12.0},   // the 650 Hz scoop
        {"DRV_BLUES", "BODY", 50, 100, 900, 3.0},     // BODY moves the mid bell by +-3 dB
        {"DRV_CRUNCH", "BODY", 50, 0, 1200, -3.0},
        {"DRV_BRIT", "TONE", 0, 100, 5000, brit5k},   // tone low-pass from 2 to 7.5 kHz
        {"DRV_SIFUZZ", "DRIVE", 0, 100, 1000, db(30)},  // gain from 10 to 300
        {"DRV_FOLD", "LEVEL", -24, 12, 1000, 36.0},
    };
    for (const auto& c : cases) {
        auto a = make(c.key, {{c.knob, c.from}});
        auto b = make(c.key, {{c.knob, c.to}});
        const double amp = 1e-6;
        EXPECT_NEAR(sineGainDb(*b, c.freq, kFs, amp, 0.4) - sineGainDb(*a, c.freq, kFs, amp, 0.4), c.wantDb, 0.05)
            << c.key << " " << c.knob << " " << c.from << " -> " << c.to;
    }
}

TEST(Pedal, OnlyAsymmetricSettingsMakeEvenHarmonics) {
    struct Case {
        const char* key;
        const char* own;
        float value;
        double minSecond, maxSecond;  // second harmonic against the fundamental
    };
    const Case cases[] = {
        {"DRV_OCTAVE", "OCTAVE", 0, 0, 1e-4},    // plain tanh
        {"DRV_OCTAVE", "OCTAVE", 100, 1, 1e9},   // the octave above dominates
        {"DRV_FOLD", "SYMMETRY", 0, 0, 1e-4},
        {"DRV_FOLD", "SYMMETRY", 100, 0.05, 1e9},
        {"DRV_FOLD", "SYMMETRY", -100, 0.05, 1e9},
        {"DRV_BLUES", "BODY", 50, 0, 1e-4},
        {"DRV_GEFUZZ", "BIAS", 50, 5e-3, 1e9},
    };
    for (const auto& c : cases) {
        auto m = make(c.key, {{c.own, c.value}, {"TONE", 100}});
        std::vector<std::vector<float>> x(2, sine(200, kFs, 24000, 0.3));
        processInPlace(*m, x);
        const double second = toneAmplitude(x[0], 12000, 400, kFs) / toneAmplitude(x[0], 12000, 200, kFs);
        EXPECT_GE(second, c.minSecond) << c.key << " " << c.own << " " << c.value;
        EXPECT_LE(second, c.maxSecond) << c.key << " " << c.own << " " << c.value;
    }
}

}  // namespace
