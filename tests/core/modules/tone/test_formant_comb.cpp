#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "module_harness.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
using zul::modules::BT;
using zul::modules::design;

// Gain in dB of the three parallel band-passes at formants f1..f3.
double formantDb(double f1, double f2, double f3, float q, double freq) {
    const auto band = [&](double f) { return response(design(BT::BandPass, static_cast<float>(f), q, 0, kFs), freq, kFs); };
    return db(std::abs(2.2 * (band(f1) + 0.6 * band(f2) + 0.35 * band(f3))));
}

TEST(Formant, VowelPositionAndShiftPlaceTheFormants) {
    struct Case {
        float vowel, shift, resonance;
        double f1, f2, f3;
    };
    const Case cases[] = {
        {0, 0, 8, 800, 1150, 2900},         // A
        {2.5f, 0, 8, 400, 1400, 2815},      // half-way between I and O
        {4, 0, 12, 325, 700, 2530},         // U, the last row
        {0, 12, 8, 1600, 2300, 5800},       // an octave up
        {1, -12, 5, 200, 800, 1350},        // E, an octave down
        {3.25f, 7, 20, 627.39, 1161.16, 4127.80},  // three quarters O, a quarter U, a fifth up
    };
    for (const auto& c : cases) {
        for (double probe : {c.f1, c.f2, c.f3, 0.5 * (c.f1 + c.f2), 1000.0}) {
            auto m = make("FILTER_FORMANT", {{"VOWEL", c.vowel}, {"SHIFT", c.shift}, {"RESONANCE", c.resonance}});
            EXPECT_NEAR(sineGainDb(*m, probe, kFs, 0.1, 0.3), formantDb(c.f1, c.f2, c.f3, c.resonance, probe), 0.05)
                << "vowel " << c.vowel << " shift " << c.shift << " at " << probe;
        }
    }
}

TEST(Formant, MoveSweepsFromAToUAndBackInTempo) {
    // Chunks of 480 samples (10 ms); the vowel follows the sweep in steps of
    // 32 frames, so the level is read over 10 ms centred on the turning point
    // at the end of chunk `chunk`.
    const double probe = 800;  // A's first formant; U passes little of it
    const auto staticLevel = [&](float vowel) {
        auto m = make("FILTER_FORMANT", {{"VOWEL", vowel}});
        return sineGainDb(*m, probe, kFs, 0.1, 0.2);
    };
    const double levelA = staticLevel(0), levelU = staticLevel(4);
    ASSERT_GT(levelA - levelU, 8.0);

    struct Case {
        float move;
        double bpm;
        int chunk;
        bool atA;
    };
    const Case cases[] = {
        {3, 120, 24, false}, {3, 120, 49, true}, {3, 120, 74, false}, {3, 120, 99, true},  // "1/4": 0.5 s
        {2, 120, 49, false}, {2, 120, 99, true},                                          // "1/2": 1 s
        {1, 120, 99, false}, {4, 120, 24, true},                                          // "1/1": 2 s, "1/8"
        {3, 60, 49, false},                                                               // 1 s at 60 bpm
    };
    for (const auto& c : cases) {
        auto m = makeTone("FILTER_FORMANT");
        set(*m, "MOVE", c.move);
        m->setTempo(c.bpm);
        m->prepare(kFs, 480, 2);
        const int turn = (c.chunk + 1) * 480;
        const int frames = turn + 480;
        std::vector<std::vector<float>> x(2, sine(probe, kFs, frames, 0.1));
        processInPlace(*m, x, 480);
        const double level = db(toneAmplitude(x[0].data(), turn - 240, turn + 240, probe, kFs) / 0.1);
        // Near the turning point the filters still settle from the last steps.
        const double middle = (levelA + levelU) / 2;
        if (c.atA) {
            EXPECT_GT(level, middle + 2.0) << "move " << c.move << " chunk " << c.chunk;
        } else {
            EXPECT_LT(level, middle - 2.0) << "move " << c.move << " chunk " << c.chunk;
        }
    }
}

TEST(Comb, WithoutFeedbackItIsOneEchoMixedHalfAndHalf) {
    struct Case {
        double fs;
        float freq;
        int delay;
    };
    const Case cases[] = {{48000, 240, 200}, {44100, 441, 100}, {48000, 40, 1200}, {44100, 40, 1102}, {96000, 4000, 24}};
    for (const auto& c : cases) {
        auto m = make("FILTER_COMB", {{"FREQ", c.freq}, {"FEEDBACK", 0}, {"MIX", 100}}, c.fs);
        std::vector<std::vector<float>> x(2, std::vector<float>(2048, 0.0f));
        x[0][0] = x[1][0] = 1.0f;
        processInPlace(*m, x);
        const double exactDelay = c.fs / c.freq;
        for (int i = 0; i < 2048; ++i) {
            double want = i == 0 ? 0.5 : 0.0;
            if (exactDelay == c.delay && i == c.delay) want = 0.5;
            if (exactDelay != c.delay && (i == c.delay || i == c.delay + 1)) continue;  // interpolated
            if (exactDelay != c.delay && (i == c.delay - 1 || i == c.delay + 2)) continue;
            ASSERT_NEAR(x[0][i], want, 1e-7) << c.fs << " " << c.freq << " at " << i;
        }
        if (exactDelay != c.delay) {  // half-way: cubic weights -1/16, 9/16, 9/16, -1/16
            EXPECT_NEAR(x[0][c.delay], 9.0 / 32, 1e-6);
            EXPECT_NEAR(x[0][c.delay + 1], 9.0 / 32, 1e-6);
            EXPECT_NEAR(x[0][c.delay - 1], -1.0 / 32, 1e-6);
            EXPECT_NEAR(x[0][c.delay + 2], -1.0 / 32, 1e-6);
        }
    }
}

TEST(Comb, RingsAtItsHarmonicsOrAtTheOddHarmonicsOfHalfItsFrequency) {
    // Loop gain ±0.9: (1 ± 1/(1 - 0.9)) / 2 where the echo is in phase with the
    // loop, (1 ± 1/(1 + 0.9)) / 2 where it is not.
    struct Case {
        float feedback;
        std::vector<double> peaks, troughs;
        double peak, trough;
    };
    const Case cases[] = {
        {90, {220, 440, 660, 880}, {330, 550, 770}, 5.5, (1 - 1 / 1.9) / 2},
        {-90, {110, 330, 550, 770}, {220, 440, 660}, 4.5, (1 + 1 / 1.9) / 2},
    };
    const auto gain = [](float feedback, double f) {
        auto m = make("FILTER_COMB", {{"FREQ", 220}, {"FEEDBACK", feedback}, {"DAMP", 0}, {"MIX", 100}});
        return sineGainDb(*m, f, kFs, 0.05, 0.6);
    };
    for (const auto& c : cases) {
        for (double f : c.peaks) EXPECT_NEAR(gain(c.feedback, f), db(c.peak), 0.5) << c.feedback << " peak " << f;
        for (double f : c.troughs)
            EXPECT_NEAR(gain(c.feedback, f), db(c.trough), 0.5) << c.feedback << " trough " << f;
    }
}

TEST(Comb, DampingDarkensTheRinging) {
    // Share of high frequencies (first difference against level) in the
    // ringing 0.1 to 0.3 s after an impulse.
    const auto brightness = [](float damp) {
        auto m = make("FILTER_COMB", {{"FREQ", 220}, {"FEEDBACK", 90}, {"DAMP", damp}, {"MIX", 100}});
        std::vector<std::vector<float>> x(2, std::vector<float>(14400, 0.0f));
        x[0][0] = x[1][0] = 1.0f;
        processInPlace(*m, x);
        std::vector<float> d(x[0].size());
        for (size_t i = 1; i < d.size(); ++i) d[i] = x[0][i] - x[0][i - 1];
        return rms(d.data(), 4800, 14400) / rms(x[0].data(), 4800, 14400);
    };
    EXPECT_LT(brightness(100), 0.3 * brightness(0));
    EXPECT_LT(brightness(50), brightness(0));
}

}  // namespace
