#include <gtest/gtest.h>

#include <cmath>

#include "module_harness.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
using zul::modules::BT;
using zul::modules::design;


TEST(Enhancers, NeutralSettingsPassTheInputBitExactly) {
    struct Case {
        const char* key;
        std::initializer_list<Knob> knobs;
    };
    const Case cases[] = {
        {"ENH_AIR", {{"AIR", 0}, {"FREQ", 6000}, {"SILK", 100}}},
        {"ENH_AIR", {{"AIR", 0}, {"FREQ", 20000}, {"SILK", 0}}},
        {"ENH_FOCUS", {{"FOCUS", 0}, {"CLEAN", 0}, {"PRESENCE", 1000}}},
    };
    const auto in = noise(4096, 0.9f);
    for (const auto& c : cases) {
        auto m = make(c.key, c.knobs);
        std::vector<std::vector<float>> x = {in, in};
        processInPlace(*m, x);
        EXPECT_TRUE(bitExact(x[0], in)) << c.key;
    }
}

// Small-signal gains of the linear paths against the product of their sections.
TEST(Enhancers, LinearResponsesFollowTheirSections) {
    const double fs = kFs;
    struct Case {
        const char* key;
        std::initializer_list<Knob> knobs;
        std::initializer_list<zul::modules::Co> sections;
        double freq;
    };
    const auto airShelf = design(BT::HighShelf, 12000, 0.6f, 10, fs);
    const auto airDefault = design(BT::HighShelf, 12000, 0.6f, 4, fs);
    const auto masterShelf = design(BT::HighShelf, 16000, 0.6f, 3, 44100);
    const auto cut = design(BT::Peak, 300, 1.0f, -2.8f, fs);
    const auto presence = design(BT::Peak, 2800, 0.8f, 3.2f, fs);
    const auto tight18 = design(BT::HighPass, 18, 0.7f, 0, fs);
    const auto tight48 = design(BT::HighPass, 48, 0.7f, 0, fs);
    const Case cases[] = {
        // SILK 0: a pure shelf of 10 x AIR / 100 dB.
        {"ENH_AIR", {{"AIR", 100}, {"SILK", 0}}, {airShelf}, 1000},
        {"ENH_AIR", {{"AIR", 100}, {"SILK", 0}}, {airShelf}, 12000},
        {"ENH_AIR", {{"AIR", 100}, {"SILK", 0}}, {airShelf}, 18000},
        // Defaults with a 1 kHz sine: the 7.2 kHz band is nearly empty.
        {"ENH_AIR", {}, {airDefault}, 1000},
        {"ENH_FOCUS", {}, {cut, presence}, 300},
        {"ENH_FOCUS", {}, {cut, presence}, 2800},
        {"ENH_FOCUS", {}, {cut, presence}, 10000},
        // BOOM 0: only the closing high-pass, 18 Hz at TIGHT 0 and 48 Hz at 100.
        {"ENH_BOOMER", {{"BOOM", 0}, {"TIGHT", 0}}, {tight18}, 18},
        {"ENH_BOOMER", {{"BOOM", 0}, {"TIGHT", 100}}, {tight48}, 48},
        {"ENH_BOOMER", {{"BOOM", 0}, {"TIGHT", 100}}, {tight48}, 1000},
    };
    for (const auto& c : cases) {
        auto m = make(c.key, c.knobs);
        const double seconds = c.freq < 100 ? 1.0 : 0.25;
        EXPECT_NEAR(sineGainDb(*m, c.freq, fs, 0.01, seconds), chainDb(c.sections, c.freq, fs), 0.02)
            << c.key << " at " << c.freq;
    }
    // "Master Air" at 44.1 kHz keeps its 16 kHz corner (below 0.45 x 44100).
    auto m = makeTone("ENH_AIR");
    applyPreset(*m, "Master Air");
    set(*m, "SILK", 0);
    m->prepare(44100, 512, 2);
    EXPECT_NEAR(sineGainDb(*m, 16000, 44100, 0.01), chainDb({masterShelf}, 16000, 44100), 0.02);
}

TEST(Enhancers, BoomerAddsTheBellAndTheHarmonicsBandInParallel) {
    // At low level tanh(4s)/4 = s, so the whole path is linear:
    // closing HP x (bell + 1.2 b x LP5f x HP0.5f x LP1.6f).
    const double fs = kFs;
    const float b = 0.7f, f = 50, t = 18 + 30 * 0.3f;
    const auto lp16 = design(BT::LowPass, 1.6f * f, 0.7f, 0, fs);
    const auto hp05 = design(BT::HighPass, 0.5f * f, 0.7f, 0, fs);
    const auto lp5 = design(BT::LowPass, 5 * f, 0.7f, 0, fs);
    const auto bell = design(BT::Peak, f, 0.9f, 9 * b, fs);
    const auto hp = design(BT::HighPass, t, 0.7f, 0, fs);
    for (double freq : {40.0, 50.0, 80.0, 200.0}) {
        auto m = makeTone("ENH_BOOMER");
        applyPreset(*m, "808 Weight");
        set(*m, "OUTPUT", 0);
        m->prepare(fs, 512, 2);
        const auto h = response(hp, freq, fs) *
                       (response(bell, freq, fs) +
                        1.2 * b * response(lp5, freq, fs) * response(hp05, freq, fs) * response(lp16, freq, fs));
        EXPECT_NEAR(sineGainDb(*m, freq, fs, 1e-3, 1.0), db(std::abs(h)), 0.02) << freq;
    }
}

TEST(Enhancers, AirSilkAddsOddHarmonicsOfTheTopBand) {
    // 9 kHz: its third harmonic (27 kHz) folds to 21 kHz at 48 kHz.
    auto level = [](float silk) {
        auto m = make("ENH_AIR", {{"AIR", 100}, {"SILK", silk}});
        std::vector<std::vector<float>> x(2, sine(9000, kFs, 9600, 0.8));
        processInPlace(*m, x);
        return toneAmplitude(x[0], 4800, 21000, kFs);
    };
    EXPECT_LT(level(0), 1e-5);
    EXPECT_GT(level(100), 1e-2);
}

TEST(Enhancers, PusherBelowThresholdAddsTheMadeUpParallelCopy) {
    // -40 dBFS: no reduction; y = tanh(0.9 w (1 + 0.9 p F) x) / 0.9 with F = 10^(18p/20).
    for (float push : {0.0f, 50.0f, 100.0f}) {
        auto m = make("ENH_PUSHER", {{"PUSH", push}});
        const double p = push / 100.0;
        const double linear = std::pow(10.0, 4 * p / 20) * (1 + 0.9 * p * std::pow(10.0, 18 * p / 20));
        const double amp = 0.01;
        const double want = db(std::tanh(0.9 * linear * amp) / 0.9 / amp);
        EXPECT_NEAR(sineGainDb(*m, 1000, kFs, amp), want, 0.05) << push;
        EXPECT_EQ(meter(*m, "GAIN REDUCTION"), 0.0f);
    }
}

TEST(Enhancers, PusherMeterAndStereoLinkedDetector) {
    // Loud left, quiet right: the right channel's gain follows the left's level.
    auto rightGain = [](double leftAmp, float push) {
        auto m = make("ENH_PUSHER", {{"PUSH", push}});
        const int n = 12000;
        std::vector<std::vector<float>> x = {sine(1000, kFs, n, leftAmp), sine(300, kFs, n, 0.001)};
        processInPlace(*m, x);
        return std::make_pair(db(toneAmplitude(x[1], n / 2, 300, kFs) / 0.001), meter(*m, "GAIN REDUCTION"));
    };
    const auto [quietGain, quietMeter] = rightGain(0.0, 100);
    const auto [loudGain, loudMeter] = rightGain(0.9, 100);
    EXPECT_EQ(quietMeter, 0.0f);
    EXPECT_LT(loudMeter, -15.0f);  // about -0.8 x (-1 + 30) dB
    EXPECT_GE(loudMeter, -30.0f);
    EXPECT_LT(loudGain, quietGain - 6.0);
    // PUSH 0: the meter shows gr x p, so it stays at 0.
    EXPECT_EQ(rightGain(0.9, 0).second, 0.0f);
}

TEST(Enhancers, PusherAttackFollowsPunch) {
    // A 0.9 step: after 5 ms the envelope is 0.9 (1 - exp(-5 / tA)), tA = 2 + 30 x PUNCH / 100 ms.
    for (float punch : {0.0f, 50.0f, 100.0f}) {
        auto m = make("ENH_PUSHER", {{"PUSH", 100}, {"PUNCH", punch}});
        std::vector<std::vector<float>> x(2, std::vector<float>(240, 0.9f));
        processInPlace(*m, x, 240);
        const double attackMs = 2 + 30 * punch / 100;
        const double env = 0.9 * (1 - std::exp(-5 / attackMs));
        const double want = -0.8 * (db(env + 1e-7) + 30);
        EXPECT_NEAR(meter(*m, "GAIN REDUCTION"), want, 0.05) << punch;
    }
}

TEST(Enhancers, PusherAtPushZeroIsTheBareSoftClipper) {
    auto m = make("ENH_PUSHER", {{"PUSH", 0}});
    const auto in = noise(2048, 2.0f);
    std::vector<std::vector<float>> x = {in, in};
    processInPlace(*m, x);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(x[0][i], std::tanh(0.9f * in[i]) / 0.9f, 1e-6f);
}

}  // namespace
