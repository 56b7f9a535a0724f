// Sonic enhancer ("ENH_SONIC"): pass-through at zero, the compressor's
// static curve, makeup and release, the linked detector, the high process
// curves, the low contour's harmonics, mono.
#include <gtest/gtest.h>

#include <cmath>

#include "module_harness.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
using zul::modules::BT;
using zul::modules::design;
constexpr const char* kSonicKey = "ENH_SONIC";

const std::initializer_list<Knob> kZero = {{"LO CONTOUR", 0}, {"HI PROCESS", 0}, {"GLUE", 0}};

// Controls at 0 except `knobs`, all set before prepare so nothing glides.
std::unique_ptr<zul::Module> enhancer(std::initializer_list<Knob> knobs) {
    auto m = makeTone(kSonicKey);
    for (const auto& k : kZero) set(*m, k.name, k.value);
    for (const auto& k : knobs) set(*m, k.name, k.value);
    m->prepare(kFs, 512, 2);
    return m;
}

TEST(SonicEnhancer, DeclaresItsParametersAndPresets) {
    auto m = makeTone(kSonicKey);
    ASSERT_TRUE(m);
    const auto& ps = m->params();
    ASSERT_EQ(ps.size(), 6u);
    const char* names[] = {"LO CONTOUR", "HI PROCESS", "GLUE", "OUTPUT", "LEVEL", "GAIN REDUCTION"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ps[i].name, names[i]);
    EXPECT_EQ(ps[3].min, -12.0f);
    EXPECT_EQ(ps[3].max, 6.0f);
    EXPECT_TRUE(ps[4].isMeter && ps[5].isMeter);
    ASSERT_EQ(m->presets().size(), 4u);
    EXPECT_EQ(m->presets()[3].name, "Mix Glue");
    EXPECT_EQ(m->presets()[3].values, (std::vector<float>{0.25f, 0.25f, 0.7f, -0.5f}));
    EXPECT_EQ(m->latencySeconds(), 0.0);
    EXPECT_EQ(m->lockTarget(), -1);
}

// All three controls at 0: every section is flat, the harmonics weigh 0 and
// the compressor has ratio 1 without makeup.
TEST(SonicEnhancer, AllControlsAtZeroPassTheInput) {
    auto m = enhancer({});
    const auto in = noise(8192, 0.9f);
    std::vector<std::vector<float>> x = {in, noise(8192, 1.5f, 9u)};
    const auto right = x[1];
    processInPlace(*m, x);
    EXPECT_TRUE(bitExact(x[0], in));
    EXPECT_TRUE(bitExact(x[1], right));
    EXPECT_EQ(meter(*m, "GAIN REDUCTION"), 0.0f);
}

// Below the threshold the gain is the makeup: 60 % of the reduction that a
// 0 dBFS level receives plus 2·GLUE dB ("Default": 2.17 dB, GLUE 1: 13.04 dB).
// A DC level shows the static curve in "GAIN REDUCTION": threshold -26·GLUE,
// ratio 1 + 4·GLUE, a quadratic knee over the first 6 dB.
TEST(SonicEnhancer, CompressorCurveAndMakeup) {
    struct Case {
        float glue;
        double levelDb, wantGrDb, wantGainDb;
    };
    const double m03 = 0.6 * 2.618 + 0.6, m1 = 0.6 * 18.4 + 2.0;
    const Case cases[] = {
        {0.3f, -40, 0.0, m03},        {1.0f, -40, 0.0, m1},         {0.0f, -3, 0.0, 0.0},
        {1.0f, -23, -0.6, m1 - 0.6},  // 3 dB into the knee: 0.8·9/12
        {1.0f, -20, -2.4, m1 - 2.4},  {1.0f, 0, -18.4, m1 - 18.4},
        // y(0) = -13 + 6 + 13/3 - 2 = -20/3 dB; at -3 dBFS y = -23/3 dB.
        {0.5f, -3, -14.0 / 3, 0.6 * 20.0 / 3 + 1.0 - 14.0 / 3},
    };
    EXPECT_NEAR(m03, 2.17, 0.01);
    EXPECT_NEAR(m1, 13.04, 0.01);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "GLUE " << c.glue << " at " << c.levelDb << " dBFS");
        auto m = enhancer({{"GLUE", c.glue}});
        const float level = static_cast<float>(std::pow(10.0, c.levelDb / 20));
        std::vector<std::vector<float>> x(2, std::vector<float>(24000, level));
        processInPlace(*m, x);
        EXPECT_NEAR(meter(*m, "GAIN REDUCTION"), c.wantGrDb, 0.01);
        EXPECT_NEAR(db(x[0].back() / level), c.wantGainDb, 0.01);
    }
}

// After the signal stops the reduction recovers with 280 ms, and the
// detector takes the louder channel: a loud left reduces a quiet right.
TEST(SonicEnhancer, ReleaseAndLinkedDetector) {
    auto m = enhancer({{"GLUE", 1}});
    std::vector<std::vector<float>> x(2, std::vector<float>(24000, 1.0f));
    x[1].assign(24000, 0.001f);
    processInPlace(*m, x);
    EXPECT_NEAR(meter(*m, "GAIN REDUCTION"), -18.4, 0.01);
    EXPECT_NEAR(db(x[1].back() / 0.001), 13.04 - 18.4, 0.01);

    std::vector<std::vector<float>> quiet(2, std::vector<float>(static_cast<size_t>(0.28 * kFs), 0.0f));
    processInPlace(*m, quiet);
    EXPECT_NEAR(meter(*m, "GAIN REDUCTION"), -18.4 * std::exp(-1.0), 0.02);
    m->reset();
    EXPECT_EQ(meter(*m, "GAIN REDUCTION"), 0.0f);
}

// HI PROCESS: a 4.5 kHz presence bell of 10·HI dB and a 10 kHz air shelf of
// 18·HI dB; small signals stay below the compressor (GLUE 0).
TEST(SonicEnhancer, HighProcessFollowsItsSections) {
    struct Case {
        float hi;
        double freq;
    };
    const Case cases[] = {{1, 1000}, {1, 4500}, {1, 10000}, {1, 16000}, {0.5f, 4500}, {0.5f, 12000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "HI " << c.hi << " at " << c.freq);
        auto m = enhancer({{"HI PROCESS", c.hi}});
        const double want = chainDb({design(BT::Peak, 4500, 0.7f, 10 * c.hi, kFs),
                                     design(BT::HighShelf, 10000, 0.70710678f, 18 * c.hi, kFs)},
                                    c.freq, kFs);
        EXPECT_NEAR(sineGainDb(*m, c.freq, kFs, 0.01, 0.1), want, 0.02);
    }
}

// LO CONTOUR adds saturated harmonics of the lowest band: a loud 60 Hz tone
// gains a third harmonic at 180 Hz, which is absent at LO CONTOUR 0.
TEST(SonicEnhancer, LowContourAddsHarmonicsOfTheLowBand) {
    for (const float lo : {0.0f, 1.0f}) {
        SCOPED_TRACE(lo);
        auto m = enhancer({{"LO CONTOUR", lo}});
        const int frames = 24000;
        std::vector<std::vector<float>> x(2, sine(60, kFs, frames, 0.5));
        processInPlace(*m, x);
        const double third = db(toneAmplitude(x[0], frames / 2, 180, kFs) / 0.5);
        if (lo > 0) {
            EXPECT_GT(third, -30.0);
        } else {
            EXPECT_LT(third, -100.0);
        }
    }
}

// Mono uses channel 0 alone: it matches the left of a stereo run whose right
// channel is silent (the detector then sees the left only).
TEST(SonicEnhancer, MonoRunsLikeTheLeftOfStereo) {
    const auto in = noise(4096, 0.8f);
    auto mono = make(kSonicKey, {}, kFs, 1);
    auto stereo = make(kSonicKey, {}, kFs, 2);
    std::vector<std::vector<float>> m(1, in);
    std::vector<std::vector<float>> s = {in, std::vector<float>(4096, 0.0f)};
    processInPlace(*mono, m);
    processInPlace(*stereo, s);
    EXPECT_TRUE(bitExact(m[0], s[0]));
}

}  // namespace
