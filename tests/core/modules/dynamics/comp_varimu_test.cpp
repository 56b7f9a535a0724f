#include "core/modules/dynamics/comp_varimu.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/engine/hosted.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;

// ANALOG 0 bypasses the analog section, so gains can be read off the output exactly.
dynamics::ModuleRunner varimu(unsigned block = 256) {
    dynamics::ModuleRunner r(zul::hosted<zul::modules::comp_varimu::Variqor>(), kFs, 2, block);
    r.set("AUTO GAIN", 0);
    r.set("ANALOG", 0);
    r.set("SC LOW CUT", 0);
    return r;
}

// Static curve of the RMS path (the crest keeps the peak path out of it).
TEST(Variqor, StaticCurve) {
    struct Case {
        float ratio, knee;
        double levelDb, expectedGr;
    };
    const Case cases[] = {
        {2.5f, 12, -14, -6.0},  // 10 dB over at 2.5:1, beyond the 6 dB half-knee
        {2.5f, 12, -24, -0.9},  // at the threshold, inside the knee: 0.6·6²/24
        {20, 0, -14, -9.5},     // RATIO 20: slope 0.95
        {4, 0, -34, 0.0},       // below a hard knee
        {4, 6, -4, -15.0},
    };
    for (const Case& c : cases) {
        auto r = varimu();
        r.set("PEAK CREST", 20);
        r.set("RATIO", c.ratio);
        r.set("SOFT KNEE", c.knee);
        auto x = dynamics::sineDb(1000.0, c.levelDb, kFs, 1.0);
        r.run(x);
        EXPECT_NEAR(r.get("GAIN REDUCTION"), c.expectedGr, 0.05 + 0.01 * std::abs(c.expectedGr))
            << c.ratio << " " << c.levelDb;
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(x, 1000.0, kFs, 4800)), c.levelDb + c.expectedGr,
                    0.05 + 0.01 * std::abs(c.expectedGr));
    }
}

// ANALOG 0: no saturation and no delay; MIX 0 is the raw input itself.
TEST(Variqor, AnalogZeroIsClean) {
    for (float mix : {0.0f, 100.0f}) {
        auto r = varimu();
        r.set("MIX", mix);
        const auto in = dynamics::sineDb(1000.0, -40, kFs, 0.2);  // under the threshold
        auto out = in;
        r.run(out);
        for (std::size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], mix == 0 ? 0.0 : 1e-6) << i;
    }
    // Just above 0 the analog section and the aligned dry path switch in:
    // same level, shifted in phase.
    auto r = varimu();
    r.set("ANALOG", 0.5f);
    r.set("MIX", 0);
    const auto in = dynamics::sineDb(1000.0, -40, kFs, 0.2);
    auto out = in;
    r.run(out);
    EXPECT_NEAR(dynamics::toneAmplitude(out, 1000.0, kFs, 4800), 0.01, 1e-4);
    EXPECT_GT(dynamics::peak(out.data(), out.size()) - dynamics::peak(in.data(), in.size()), -1e-3);
    double diff = 0;
    for (std::size_t i = in.size() / 2; i < in.size(); ++i) diff = std::max(diff, double(std::abs(out[i] - in[i])));
    EXPECT_GT(diff, 1e-3);
}

// STEREO SENS 0 links the channels; 100 leaves a quiet channel untouched
// while the other is compressed.
TEST(Variqor, StereoSensitivity) {
    for (float sens : {0.0f, 100.0f}) {
        auto r = varimu();
        r.set("STEREO SENS", sens);
        auto left = dynamics::sineDb(1000.0, -6, kFs, 1.0);
        auto right = dynamics::sineDb(1000.0, -50, kFs, 1.0);
        r.run(left, &right);
        const double rightDb = dynamics::db(dynamics::toneAmplitude(right, 1000.0, kFs, 4800));
        if (sens == 0.0f)
            EXPECT_LT(rightDb, -50.0 - 5.0);
        else
            EXPECT_NEAR(rightDb, -50.0, 0.01);
    }
}

// SC LOW CUT keeps bass from driving the detector.
TEST(Variqor, SidechainLowCut) {
    auto grFor = [](float cut) {
        auto r = varimu();
        r.set("SC LOW CUT", cut);
        auto x = dynamics::sineDb(50.0, -6, kFs, 1.5);
        r.run(x);
        return r.get("GAIN REDUCTION");
    };
    const float off = grFor(0), cut200 = grFor(4);
    EXPECT_LT(off, -5.0f);
    EXPECT_GT(cut200, off + 5.0f);
}

// A short transient well above threshold + crest is caught by the peak state
// and released with RELEASE PEAK; sustained level pulls RMS state B down.
TEST(Variqor, PeakAndRmsReleases) {
    auto recoveryMs = [](float releasePeak, double burstSeconds) {
        auto r = varimu(48);
        r.set("ATTACK", 0.1f);
        r.set("PEAK CREST", 0);
        r.set("RATIO", 20);
        r.set("SOFT KNEE", 0);
        r.set("RELEASE PEAK", releasePeak);
        auto burst = dynamics::square(48, 0.9, std::size_t(burstSeconds * kFs));
        r.run(burst);
        const double start = r.get("GAIN REDUCTION");
        EXPECT_LT(start, -10.0);
        for (int ms = 1; ms < 10000; ++ms) {
            std::vector<float> silence(48, 0.0f);
            r.run(silence);
            if (r.get("GAIN REDUCTION") >= 0.5 * start) return double(ms);
        }
        return 10000.0;
    };
    const double fastPeak = recoveryMs(10, 0.0005), slowPeak = recoveryMs(200, 0.0005);
    EXPECT_LT(fastPeak, 15.0);
    EXPECT_GT(slowPeak, 5.0 * fastPeak);
    // After a sustained passage RMS state B (attack 0.6 s) holds the gain down
    // with four times the RMS release.
    EXPECT_GT(recoveryMs(10, 3.0), 400.0);
}

// Meters: GR METER follows the gain, OUTPUT VU reads a −18 dBFS RMS sine at
// 0 dB whatever METER selects.
TEST(Variqor, Needles) {
    auto r = varimu();
    r.set("METER", 2);
    r.set("THRESHOLD", 0);
    auto x = dynamics::sineDb(1000.0, -18 + 3.0103, kFs, 2.0);
    r.run(x);
    EXPECT_NEAR(r.get("OUTPUT VU"), 0.0f, 0.2f);
    EXPECT_NEAR(r.get("VU"), -10.0f, 0.2f);  // "Output +10" reads with +8 dB of scale
    EXPECT_NEAR(r.get("GR METER"), 0.0f, 0.05f);

    auto c = varimu();
    c.set("PEAK CREST", 20);
    auto loud = dynamics::sineDb(1000.0, -14, kFs, 2.0);
    c.run(loud);
    EXPECT_NEAR(c.get("GR METER"), -6.0f, 0.2f);
    EXPECT_NEAR(c.get("VU"), -6.0f, 0.2f);  // METER "Gain Reduction"
}

}  // namespace
