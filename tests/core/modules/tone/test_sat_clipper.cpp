#include <gtest/gtest.h>

#include <cmath>

#include "module_harness.h"
#include "tests/support/alloc_counter.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;

std::unique_ptr<zul::Module> clipper(std::initializer_list<Knob> knobs, double fs = kFs, unsigned channels = 2) {
    return make("SAT_CLIPPER", knobs, fs, channels);
}

float peakOf(const std::vector<float>& x, size_t from = 0) {
    float p = 0.0f;
    for (size_t i = from; i < x.size(); ++i) p = std::max(p, std::fabs(x[i]));
    return p;
}

TEST(SoftClipper, LatencyIs32SamplesAtEveryFactor) {
    for (float factor : {0.0f, 1.0f, 2.0f}) {
        for (double fs : {44100.0, 48000.0, 96000.0}) {
            auto m = clipper({{"OVERSAMPLING", factor}}, fs);
            EXPECT_NEAR(m->latencySeconds() * fs, 32.0, 1e-9);
            std::vector<std::vector<float>> x(2, std::vector<float>(256, 0.0f));
            x[0][0] = x[1][0] = 0.25f;
            processInPlace(*m, x);
            const auto top = std::max_element(x[0].begin(), x[0].end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            EXPECT_EQ(top - x[0].begin(), 32) << factor << " " << fs;
        }
    }
}

TEST(SoftClipper, KneeAndReductionMeter) {
    // CLIP shows the shaper's reduction at the peaks of a 1 kHz sine of
    // amplitude `amp` driven by DRIVE: 20 log10(shaped peak / driven peak).
    struct Case {
        float drive, soften, factor;
        double amp, wantClipDb, tol;
    };
    const double knee50 = 0.5 + 0.5 * std::tanh(0.4 / 0.5);  // T 0.5, O 0.5, peak 0.9
    const Case cases[] = {
        {0, 0, 0, 0.9, 0.0, 0.0},                          // below full scale: untouched
        {6, 0, 1, 0.9, db(1 / (0.9 * 1.9953)), 0.1},       // hard clip at 1
        {12, 0, 2, 0.5, db(1 / (0.5 * 3.9811)), 0.1},
        {0, 100, 0, 0.5, db(std::tanh(0.5) / 0.5), 0.03},  // tanh everywhere: about -0.68 dB
        {0, 100, 2, 0.1, db(std::tanh(0.1) / 0.1), 0.01},
        {0, 50, 1, 0.4, 0.0, 0.0},                         // below T 0.5
        {0, 50, 1, 0.9, db(knee50 / 0.9), 0.05},
    };
    for (const auto& c : cases) {
        auto m = clipper({{"DRIVE", c.drive}, {"SOFTEN", c.soften}, {"OVERSAMPLING", c.factor}});
        std::vector<std::vector<float>> x(2, sine(1000, kFs, 4800, c.amp));
        processInPlace(*m, x);
        SCOPED_TRACE(testing::Message() << "drive " << c.drive << " soften " << c.soften << " amp " << c.amp);
        EXPECT_NEAR(meter(*m, "CLIP"), c.wantClipDb, c.tol);
        if (c.wantClipDb == 0.0) {
            EXPECT_NEAR(db(toneAmplitude(x[0], 2400, 1000, kFs) / c.amp), 0.0, 0.01);
        }
    }
}

TEST(SoftClipper, ClipGuardHoldsTheOutputWithinFullScale) {
    struct Case {
        float guard, factor, output;
        float minPeak, maxPeak;
    };
    const Case cases[] = {
        {1, 0, 12, 0.99f, 1.0f}, {1, 1, 12, 0.99f, 1.0f}, {1, 2, 12, 0.99f, 1.0f}, {1, 2, 0, 0.99f, 1.0f},
        {0, 1, 12, 3.6f, 4.6f},   // the sine clipped at 1, then +12 dB
        {0, 2, 0, 0.95f, 1.15f},  // clipped flat at the high rate, band-limited on the way down
    };
    // With the guard on both the sine and the clipped noise stay within ±1;
    // without it the sine shows the level after the shaper.
    for (const auto& c : cases) {
        auto m = clipper({{"CLIP GUARD", c.guard}, {"OVERSAMPLING", c.factor}, {"OUTPUT", c.output}, {"DRIVE", 20}});
        std::vector<std::vector<float>> x = {sine(700, kFs, 9600, 0.5), noise(9600, 0.9f)};
        processInPlace(*m, x);
        SCOPED_TRACE(testing::Message() << "guard " << c.guard << " factor " << c.factor << " output " << c.output);
        for (size_t ch = 0; ch < (c.guard > 0 ? 2u : 1u); ++ch) {
            EXPECT_GE(peakOf(x[ch], 4800), c.minPeak) << ch;
            EXPECT_LE(peakOf(x[ch]), c.maxPeak) << ch;
        }
    }
}

TEST(SoftClipper, OutputAndPeakMeters) {
    // Mono: the right meters copy the left ones.
    auto mono = clipper({}, kFs, 1);
    std::vector<std::vector<float>> m = {sine(1000, kFs, 4800, 0.5)};
    processInPlace(*mono, m);
    EXPECT_NEAR(meter(*mono, "OUT L"), db(0.5), 0.05);
    EXPECT_EQ(meter(*mono, "OUT R"), meter(*mono, "OUT L"));
    EXPECT_EQ(meter(*mono, "PEAK R"), meter(*mono, "PEAK L"));

    // Stereo: silence reads -60 on OUT at once; PEAK falls with 1.5 s.
    auto s = clipper({});
    std::vector<std::vector<float>> x = {sine(1000, kFs, 4800, 0.5), sine(1000, kFs, 4800, 0.25)};
    processInPlace(*s, x);
    const float peakL = meter(*s, "PEAK L");
    EXPECT_NEAR(peakL, db(0.5), 0.05);
    EXPECT_NEAR(meter(*s, "PEAK R"), db(0.25), 0.05);
    std::vector<std::vector<float>> quiet(2, std::vector<float>(24000, 0.0f));
    processInPlace(*s, quiet);
    EXPECT_EQ(meter(*s, "OUT L"), -60.0f);
    EXPECT_EQ(meter(*s, "OUT R"), -60.0f);
    EXPECT_NEAR(meter(*s, "PEAK L"), peakL - 20 * std::log10(std::exp(1.0)) * (24000 - 32) / (1.5 * kFs), 0.05);
}

TEST(SoftClipper, SwitchingTheFactorAllocatesNothingAndRestartsCleanly) {
    auto m = clipper({});
    const int oversampling = indexOf(*m, "OVERSAMPLING");
    const auto in = sine(500, kFs, 512 * 8, 0.5);
    std::vector<float> out(in.size());
    {
        AllocationScope scope;
        for (int b = 0; b < 8; ++b) {
            m->setParam(oversampling, static_cast<float>((b * 2) % 3));
            const float* i[2] = {in.data() + b * 512, in.data() + b * 512};
            float* o[2] = {out.data() + b * 512, out.data() + b * 512};
            m->process(i, o, 2, 512);
            EXPECT_NEAR(m->latencySeconds() * kFs, 32.0, 1e-9);
        }
        EXPECT_EQ(scope.count(), 0u);
    }
    // After each switch the new filters fill from silence, then pass the
    // input delayed by 32 samples.
    for (int b = 1; b < 8; ++b)
        for (int n = b * 512 + 100; n < (b + 1) * 512; ++n) ASSERT_NEAR(out[n], in[n - 32], 2e-3) << n;
}

}  // namespace
