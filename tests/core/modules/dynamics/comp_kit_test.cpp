#include "core/modules/dynamics/comp_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

using namespace zul::modules::dyn;

namespace {

namespace dynamics = zul::test::dynamics;

TEST(CompKit, SoftClipCurve) {
    EXPECT_FLOAT_EQ(softClip(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(softClip(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(softClip(-3.0f), -1.0f);
    EXPECT_FLOAT_EQ(softClip(7.0f), 1.0f);  // clamped to the curve's end
    // The stored P(bias) values of the compressors.
    EXPECT_NEAR(softClip(0.1f), 0.09970469f, 1e-7);
    EXPECT_NEAR(softClip(0.15f), 0.14900745f, 1e-7);
    EXPECT_NEAR(softClip(0.03f), 0.029992001f, 1e-8);
    EXPECT_NEAR(softClip(0.08f), 0.07984862f, 1e-7);
    EXPECT_NEAR(softClip(0.04f), 0.039981045f, 1e-7);
    EXPECT_NEAR(softClip(0.16f), 0.15879665f, 1e-7);
    EXPECT_NEAR(softClip(0.07f), 0.069898538f, 1e-7);
    // Monotonic inside the clamp range (flat only at its ends, P'(±3) = 0).
    for (int i = -290; i < 290; ++i) EXPECT_LT(softClip(i * 0.01f), softClip((i + 1) * 0.01f));
}

// Small signals pass the saturator at unity gain for every module's constants.
TEST(CompKit, SaturatorNormalisesSmallSignals) {
    struct Row {
        float dMax, k, bias, norm;
    };
    const Row rows[] = {{12, 1, 0.1f, 1.008917f},       {16, 1, 0.15f, 1.0201629f},     {20, 0.8f, 0.03f, 1.0008005f},
                        {14, 0.85f, 0.06f, 1.0032064f}, {16, 0.85f, 0.08f, 1.0056964f}, {12, 0.9f, 0.07f, 1.0043607f},
                        {18, 0.8f, 0.04f, 1.001425f},   {14, 1, 0.16f, 1.0229465f}};
    for (const Row& r : rows) {
        for (float analog : {0.0f, 0.5f, 1.0f}) {
            SaturatorShape s;
            s.set(r.dMax, r.k, analog, r.bias, r.norm);
            EXPECT_FLOAT_EQ(s(0.0f), 0.0f);
            const float slope = (s(1e-3f) - s(-1e-3f)) / 2e-3f;
            EXPECT_NEAR(slope, 1.0f, 2e-3f) << "bias " << r.bias << " analog " << analog;
        }
    }
    SaturatorShape s;
    s.set(12, 1, 0.0f, 0.1f, 1.0f);
    EXPECT_FLOAT_EQ(s.d, 12.0f);  // ANALOG 0 leaves D = Dmax
    s.set(12, 1, 1.0f, 0.1f, 1.0f);
    EXPECT_NEAR(s.d, 1.0f, 1e-6f);
    s.set(20, 0.8f, 1.0f, 0.03f, 1.0f);
    EXPECT_NEAR(s.d, 20.0f * std::pow(1.0f / 20.0f, 0.8f), 1e-4f);  // about 1.82
}

TEST(CompKit, KneeReduction) {
    struct Case {
        float over, slope, width, expected;
    };
    const Case cases[] = {
        {-10, 0.75f, 6, 0}, {-3, 0.75f, 6, 0},       {0, 0.75f, 6, -0.75f * 9 / 12}, {3, 0.75f, 6, -2.25f},
        {12, 0.75f, 6, -9}, {20, 1.12f, 10, -22.4f}, {0, 0.5f, 4, -0.25f},           {0, 0.9f, 4, -0.45f},
        {-1, 0.9f, 0, 0},   {5, 0.9f, 0, -4.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(kneeReduction(c.over, c.slope, c.width), c.expected, 1e-5f) << c.over << " " << c.width;
}

// Each lane of kneeReduction4 is kneeReduction bit for bit: below, on both
// edges of and inside the knee, above it, with hard knees (width 0 and
// negative) and a NaN level, lanes of different widths mixed in one call.
TEST(CompKit, KneeReduction4IsTheScalarPerLane) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float overs[] = {-40.0f, -3.0f, -2.9999f, -1.3f, 0.0f, 0.7f, 2.0f, 2.0001f, 3.0f, 12.5f, nan};
    const float slopes[] = {0.75f, 0.95f, 1.12f};
    const float widths[] = {6.0f, 4.0f, 10.0f, 0.0f, -2.0f};
    for (float over : overs)
        for (float slope : slopes)
            for (int w = 0; w < 5; ++w) {
                const Float4 width = {widths[w], widths[(w + 1) % 5], widths[(w + 2) % 5], widths[(w + 3) % 5]};
                const Float4 o = {over, -over, 0.5f * over, over + 1.0f};
                const Float4 r = kneeReduction4(o, Float4{slope, slope, slope, slope}, width);
                for (int lane = 0; lane < 4; ++lane) {
                    const float expected = kneeReduction(o[lane], slope, width[lane]);
                    if (std::isnan(expected))
                        EXPECT_TRUE(std::isnan(r[lane])) << over << " lane " << lane;
                    else
                        EXPECT_EQ(r[lane], expected) << over << " " << slope << " " << width[lane];
                }
            }
}

// Two channels' input stages on lanes give what stageTick gives each
// channel, sample for sample, with the anti-alias low-pass off and on and a
// low drive that changes every sample; stored back, the records carry on as
// the scalar ones do, and a mono store leaves the second record alone.
TEST(CompKit, StageLanesMatchStageTick) {
    for (double fs : {48000.0, 192000.0}) {
        zul::dsp::ChannelStage lanesRec[2], scalar[2];
        for (int c = 0; c < 2; ++c) {
            designStage(lanesRec[c], {60.0 + 20.0 * c, 40000.0}, fs);
            scalar[c] = lanesRec[c];
        }
        ASSERT_EQ(lanesRec[0].lpOn, fs > 100000.0);
        const std::vector<float> x[2] = {dynamics::sine(90.0, 2.5, fs, 2000), dynamics::sine(1700.0, 0.8, fs, 2000)};
        for (int pass = 0; pass < 4; ++pass) {
            StageLanes lanes(lanesRec);
            for (std::size_t i = 500 * std::size_t(pass); i < 500 * std::size_t(pass + 1); ++i) {
                const float drive = 0.3f + 0.0004f * float(i);
                const Float4 y = lanes.tick(Float4{x[0][i], x[1][i], 0.0f, 0.0f}, drive);
                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ(y[c], stageTick(scalar[c], x[c][i], drive)) << "rate " << fs << " frame " << i;
            }
            lanes.store(lanesRec, 2);
        }
        const zul::dsp::ChannelStage kept = lanesRec[1];
        StageLanes mono(lanesRec);
        mono.tick(Float4{1.0f, 1.0f, 0.0f, 0.0f}, 0.5f);
        mono.store(lanesRec, 1);
        EXPECT_EQ(lanesRec[1].splitState, kept.splitState);
        EXPECT_EQ(lanesRec[1].dcY1, kept.dcY1);
        EXPECT_NE(lanesRec[0].splitState, scalar[0].splitState);
    }
}

TEST(CompKit, OnePoleIsMinus3dBAtCorner) {
    OnePole f;
    f.design(1000.0, kFs);
    auto x = dynamics::sine(1000.0, 1.0, kFs, 9600);
    for (float& v : x) v = f.lp(v);
    EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(x, 1000.0, kFs, 4800)), -3.01, 0.05);
    // Corners above 0.49·fs are limited there.
    OnePole hi, lim;
    hi.design(40000.0, kFs);
    lim.design(0.49 * kFs, kFs);
    EXPECT_FLOAT_EQ(hi.g, lim.g);
}

TEST(CompKit, DcBlockerRemovesDcAndPassesAudio) {
    DcBlocker dc;
    dc.design(7.0, kFs);
    float y = 0;
    for (int i = 0; i < 48000; ++i) y = dc.tick(1.0f);
    EXPECT_LT(std::abs(y), 0.01f);
    dc.clear();
    auto x = dynamics::sine(1000.0, 1.0, kFs, 4800);
    for (float& v : x) v = dc.tick(v);
    EXPECT_NEAR(dynamics::toneAmplitude(x, 1000.0, kFs, 2400), 1.0, 1e-3);
}

TEST(CompKit, AntiAliasOnlyWhenCornerBelowFortyPercentOfRate) {
    struct Case {
        double fs, corner;
        bool on;
    };
    const Case cases[] = {{44100, 40000, false}, {48000, 30000, false}, {96000, 40000, false},
                          {96000, 32000, true},  {96000, 30000, true},  {192000, 40000, true}};
    for (const Case& c : cases) {
        zul::dsp::ChannelStage s;
        designStage(s, {60.0, c.corner}, c.fs);
        EXPECT_EQ(s.lpOn, c.on) << c.fs << " " << c.corner;
    }
}

TEST(CompKit, SmootherHasItsTimeConstant) {
    Smoother s;
    s.design(0.02, kFs);
    s.jump(0.0f);
    for (int i = 0; i < 960; ++i) s.step(1.0f);  // 20 ms
    EXPECT_NEAR(s.s, 1.0 - std::exp(-1.0), 1e-3);
}

// With a nearly linear shape the oversampled path is transparent in the audio
// band and passes DC.
TEST(CompKit, HalfbandPairIsTransparent) {
    SaturatorShape linear;
    linear.set(1e4f, 1.0f, 0.0f, 0.0f, 1.0f);
    for (double f : {100.0, 1000.0, 10000.0}) {
        HalfBandPair pair;
        DcBlocker dc;
        dc.design(5.0, kFs);
        auto x = dynamics::sine(f, 0.5, kFs, 24000);
        for (float& v : x) v = dc.tick(pair.tick(v, linear));
        EXPECT_NEAR(dynamics::toneAmplitude(x, f, kFs, 9600), 0.5, 0.005) << f;
    }
    HalfBandPair pair;  // the impulse response sums to 1
    double sum = pair.tick(1.0f, linear);
    for (int i = 0; i < 2000; ++i) sum += pair.tick(0.0f, linear);
    EXPECT_NEAR(sum, 1.0, 1e-3);
}

// One channel of the paired path, stage by stage with the scalar kit: the
// saturator between a half-band pair, the 5 Hz blocker, the output stage, and
// the aligned dry path mixed in.
struct ReferenceChannel {
    zul::dsp::ChannelStage out;
    HalfBandPair pair;
    DcBlocker dc;
    zul::dsp::DryAligner dry;

    ReferenceChannel(double fs, StageCorners inCorners, StageCorners outCorners, bool dryIn, bool dryOut) {
        zul::dsp::ChannelStage in;
        designStage(in, inCorners, fs);
        designStage(out, outCorners, fs);
        dc.design(5.0, fs);
        dry.inStage = in;
        dry.outStage = out;
        dry.tailDc.r = dc.r;
        dry.inOn = dryIn;
        dry.outOn = dryOut;
    }
    float tick(float v, float raw, const SaturatorShape& shape, bool outStage, float g, float mix) {
        float wet = dc.tick(pair.tick(v, shape));
        if (outStage) wet = stageTick(out, wet, g);
        const float d = dry.tick(raw);
        return d + (wet - d) * mix;
    }
};

// The paired path computes, on its vector lanes, exactly what the scalar
// stages compute for each channel: for stereo and mono, with and without the
// output stage and the dry path's stages, at rates where the anti-alias
// low-passes are off and on, over blocks of uneven length; each frame's
// outputs reach the per-frame callback in order.
TEST(CompKit, CompPairMatchesTheScalarStages) {
    struct Case {
        double fs;
        bool outStage, dryIn, dryOut;
        int channels;
    };
    const Case cases[] = {{48000, true, true, true, 2}, {48000, false, false, false, 2},
                          {96000, true, true, true, 2}, {192000, true, false, true, 2},
                          {48000, true, true, true, 1}, {96000, false, false, true, 1}};
    for (const Case& k : cases) {
        const StageCorners inCorners{80.0, 35000.0}, outCorners{70.0, 28000.0};
        CompPair pair;
        pair.design(k.fs, inCorners, outCorners, k.dryIn, k.dryOut);
        ReferenceChannel ref[2] = {{k.fs, inCorners, outCorners, k.dryIn, k.dryOut},
                                   {k.fs, inCorners, outCorners, k.dryIn, k.dryOut}};
        SaturatorShape shape;
        shape.set(12.0f, 1.0f, 0.8f, 0.1f, 1.008917f);

        const std::size_t total = 3000;
        const std::vector<float> raw[2] = {dynamics::sine(230.0, 0.9, k.fs, total),
                                           dynamics::sine(3100.0, 0.7, k.fs, total)};
        std::vector<float> out[2] = {std::vector<float>(total), std::vector<float>(total)};
        std::size_t pos = 0;
        for (int block = 0; pos < total; ++block) {
            const int len = int(std::min<std::size_t>(total - pos, std::size_t(1 + block * 13 % kChunk)));
            float v[2][kChunk] = {}, g[kChunk], mix[kChunk];
            for (int i = 0; i < len; ++i) {
                for (int c = 0; c < k.channels; ++c) v[c][i] = 2.5f * raw[c][pos + i];
                g[i] = 0.3f + 0.001f * float(i);
                mix[i] = 0.25f + 0.01f * float(i);
            }
            const float* vs[2] = {v[0], v[1]};
            const float* rs[2] = {raw[0].data() + pos, raw[1].data() + pos};
            float* ds[2] = {out[0].data() + pos, out[1].data() + pos};
            float seen[2][kChunk] = {};
            int calls = 0;
            const auto frame = [&](int i, float o0, float o1) {
                EXPECT_EQ(i, calls++);
                seen[0][i] = o0;
                seen[1][i] = o1;
            };
            if (k.outStage)
                pair.process<true>(vs, rs, ds, g, mix, shape, k.channels, len, frame);
            else
                pair.process<false>(vs, rs, ds, g, mix, shape, k.channels, len, frame);
            ASSERT_EQ(calls, len);
            for (int i = 0; i < len; ++i)
                for (int c = 0; c < 2; ++c) {
                    if (c >= k.channels) {
                        EXPECT_EQ(seen[c][i], 0.0f);
                        continue;
                    }
                    ASSERT_EQ(out[c][pos + i], ref[c].tick(v[c][i], raw[c][pos + i], shape, k.outStage, g[i], mix[i]))
                        << "rate " << k.fs << " channels " << k.channels << " channel " << c << " frame " << pos + i;
                    EXPECT_EQ(seen[c][i], out[c][pos + i]);
                }
            pos += std::size_t(len);
        }
    }
}

// A bank at rest reports so, and its values then hold for a whole pass; a
// new target sets it moving again, and a pass steps it as single steps would.
TEST(CompKit, SmootherBankRestsAndRunsLikeSingleSteps) {
    SmootherBank<2> bank, single;
    bank.design(0.02, kFs);
    single.design(0.02, kFs);
    float target[2] = {-6.0f, 0.25f};
    bank.begin(target);
    single.begin(target);
    EXPECT_TRUE(bank.settled(target));
    float track[2][kChunk];
    bank.run(target, kChunk, true, track);
    for (int i = 0; i < kChunk; ++i) {
        EXPECT_EQ(track[0][i], -6.0f);
        EXPECT_EQ(track[1][i], 0.25f);
    }
    target[0] = 12.0f;
    EXPECT_FALSE(bank.settled(target));
    for (int pass = 0; pass < 400; ++pass) {
        const bool steady = bank.settled(target);
        bank.run(target, 37, steady, track);
        for (int i = 0; i < 37; ++i) {
            float value[2];
            single.step(target, value);
            ASSERT_EQ(track[0][i], value[0]) << pass << " " << i;
            ASSERT_EQ(track[1][i], value[1]) << pass << " " << i;
        }
    }
    EXPECT_TRUE(bank.settled(target));  // 400 × 37 frames is 15 time constants: at rest again
}

// A pass of the estimator gives the makeup that sample-by-sample ticks give,
// through gate openings and closings and AUTO GAIN switched per pass.
TEST(CompKit, AutoGainPassMatchesTicks) {
    AutoGain pass, ticks;
    pass.design(kFs);
    ticks.design(kFs);
    float inPow[kChunk], outPow[kChunk], makeup[kChunk];
    for (int p = 0; p < 300; ++p) {
        const bool on = (p / 40) % 2 == 0;
        const float level = (p / 25) % 3 == 2 ? 0.0f : 0.05f + 0.01f * float(p % 7);
        for (int i = 0; i < kChunk; ++i) {
            inPow[i] = level * level * (1.0f + 0.5f * float(i % 5));
            outPow[i] = inPow[i] * (0.2f + 0.1f * float(p % 4));
        }
        const int frames = 1 + (p * 29) % kChunk;
        pass.run(inPow, outPow, on, frames, makeup);
        for (int i = 0; i < frames; ++i)
            ASSERT_NEAR(makeup[i], ticks.tick(inPow[i], outPow[i], on), 1e-5f) << "pass " << p << " frame " << i;
    }
    EXPECT_GT(pass.makeup, 1.0f);  // the estimator did raise the level
}

TEST(CompKit, AutoGainRestoresLevelAndHoldsInSilence) {
    AutoGain ag;
    ag.design(kFs);
    const float in = 0.1f;
    const float out = in * 0.5f;  // the stage lost 6.02 dB
    float m = 0;
    for (int i = 0; i < int(8 * kFs); ++i) m = ag.tick(in * in, out * out, true);
    EXPECT_NEAR(m, 6.02f, 0.05f);
    for (int i = 0; i < int(2 * kFs); ++i) m = ag.tick(0.0f, 0.0f, true);
    EXPECT_NEAR(m, 6.02f, 0.05f);  // the gate is closed: averages frozen
    for (int i = 0; i < int(kFs); ++i) m = ag.tick(0.0f, 0.0f, false);
    EXPECT_NEAR(m, 0.0f, 1e-3f);  // off: back to 0 dB with 80 ms
}

TEST(CompKit, VuNeedleReadsSineRms) {
    VuNeedle n;
    n.design(kFs);
    EXPECT_FLOAT_EQ(n.db(), -20.0f);
    auto x = dynamics::sine(1000.0, 0.5 * std::sqrt(2.0), kFs, size_t(2 * kFs));  // RMS 0.5
    for (float v : x) n.step(kVuRectified * std::abs(v));
    EXPECT_NEAR(n.db(), -6.02f, 0.1f);
    VuNeedle g;
    g.design(kFs);
    for (int i = 0; i < int(kFs); ++i) g.step(1.0f);
    EXPECT_NEAR(g.db(), 0.0f, 0.01f);  // a gain reading of 1 rests at 0 dB
}

}  // namespace
