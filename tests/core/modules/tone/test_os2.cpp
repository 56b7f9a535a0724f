#include "core/modules/tone/os2.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tone_test_util.h"

namespace {

using zul::modules::OS2;

const auto identity = [](float s) { return s; };

TEST(OS2, ConstantInputStartsNearZeroAndSettlesAtUnityGain) {
    OS2 os;
    const float first = os.run(0, 0.5f, identity);
    EXPECT_LT(std::abs(first), 0.005f);
    float y = first;
    for (int i = 0; i < 4000; ++i) y = os.run(0, 0.5f, identity);
    EXPECT_NEAR(y, 0.5f, 1e-5f);
}

TEST(OS2, IdentityShaperPassesTheAudioBandFlat) {
    const double fs = 48000;
    for (double f : {100.0, 1000.0, 5000.0, 10000.0, 16000.0}) {
        OS2 os;
        auto x = zul::test::sine(f, fs, 9600);
        for (float& v : x) v = os.run(0, v, identity);
        EXPECT_NEAR(zul::test::db(zul::test::toneAmplitude(x, 4800, f, fs)), 0.0, 0.01) << f;
    }
}

TEST(OS2, ShaperHarmonicsAboveNyquistAreSuppressedInsteadOfFolded) {
    // tanh of a loud 15 kHz sine: its 3rd harmonic (45 kHz) folds to 3 kHz
    // when shaped at the base rate.
    const double fs = 48000;
    const auto in = zul::test::sine(15000, fs, 9600, 3.0);
    std::vector<float> direct(in.size()), over(in.size());
    OS2 os;
    const auto shaper = [](float s) { return std::tanh(s); };
    for (size_t i = 0; i < in.size(); ++i) {
        direct[i] = shaper(in[i]);
        over[i] = os.run(0, in[i], shaper);
    }
    const double aliasDirect = zul::test::toneAmplitude(direct, 4800, 3000, fs);
    const double aliasOver = zul::test::toneAmplitude(over, 4800, 3000, fs);
    EXPECT_GT(aliasDirect, 0.05);
    EXPECT_LT(zul::test::db(aliasOver / aliasDirect), -40.0);
    // The fundamental survives.
    EXPECT_GT(zul::test::toneAmplitude(over, 4800, 15000, fs), 0.9);
}

TEST(OS2, ChannelsKeepSeparateState) {
    OS2 os;
    for (int i = 0; i < 256; ++i) {
        os.run(0, std::sin(0.1f * i), identity);
        EXPECT_EQ(os.run(1, 0.0f, identity), 0.0f);
    }
}

}  // namespace

// The paired calls run both channels' four all-pass chains in vector lanes;
// they must give bit for bit what the single calls give, mixed in any order.
TEST(OS2, PairedCallsMatchSingleCalls) {
    OS2 single, paired;
    for (int i = 0; i < 2000; ++i) {
        const float x[2] = {std::sin(0.05f * static_cast<float>(i)) * 2.0f, (i % 7 == 0) ? 1.0f : -0.25f};
        float first[2], second[2], y[2];
        if (i % 5 == 3) {  // now and then the paired object takes single calls too
            for (int c = 0; c < 2; ++c) paired.up(c, x[c], first[c], second[c]);
        } else {
            paired.upPair(x, first, second);
        }
        for (int c = 0; c < 2; ++c) {
            float f, s;
            single.up(c, x[c], f, s);
            ASSERT_EQ(f, first[c]) << i;
            ASSERT_EQ(s, second[c]) << i;
            first[c] = std::tanh(3.0f * f);
            second[c] = std::tanh(3.0f * s);
        }
        if (i % 3 == 1) {
            for (int c = 0; c < 2; ++c) y[c] = paired.down(c, first[c], second[c]);
        } else {
            paired.downPair(first, second, y);
        }
        for (int c = 0; c < 2; ++c) ASSERT_EQ(single.down(c, first[c], second[c]), y[c]) << i;
    }
}
