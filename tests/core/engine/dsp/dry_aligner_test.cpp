#include "core/engine/dsp/dry_aligner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

#include "tests/core/engine/dsp/sine_fit.h"
#include "tests/support/alloc_counter.h"

namespace {

constexpr double kRate = 48000.0;
constexpr double kPi = std::numbers::pi;

float dcPole(double hz) { return static_cast<float>(1.0 - 2.0 * kPi * hz / kRate); }

// Aligner with both conditioning stages off and the tail blocker at `tailHz`
// (0 gives R = 1, which passes everything).
zul::dsp::DryAligner bare(double tailHz) {
    zul::dsp::DryAligner a;
    a.inOn = false;
    a.outOn = false;
    a.tailDc.r = tailHz > 0 ? dcPole(tailHz) : 1.0f;
    return a;
}

std::vector<float> run(zul::dsp::DryAligner& a, const std::vector<float>& x) {
    std::vector<float> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = a.tick(x[i]);
    return y;
}

// Low-frequency delay of the half-band pair in base-rate samples: the even
// path is run twice, the odd path twice plus one sample; each all-pass
// (c + z⁻¹)/(1 + c·z⁻¹) delays DC by (1 − c)/(1 + c).
double halfBandPairDelay() {
    double even = 0.0, odd = 0.0;
    for (float c : zul::dsp::kHalfBandEven) even += (1.0 - c) / (1.0 + c);
    for (float c : zul::dsp::kHalfBandOdd) odd += (1.0 - c) / (1.0 + c);
    return ((2.0 * even) + (2.0 * odd + 1.0)) / 2.0;
}

TEST(DryAligner, BlocksDcAndPassesOneKilohertz) {
    auto a = bare(5.0);
    const auto y = run(a, std::vector<float>(48000, 1.0f));
    EXPECT_NEAR(y.back(), 0.0f, 1e-4f);

    auto b = bare(5.0);
    const double w = 2.0 * kPi * 1000.0 / kRate;
    const auto s = run(b, zul::test::cosine(9600, w));
    const auto fit = zul::test::fitSine(s, 4800, 4800, w);  // 100 whole periods
    EXPECT_NEAR(zul::test::toDb(fit.amplitude), 0.0, 0.01);
    EXPECT_GT(std::fabs(std::remainder(fit.phase - w * 4800.0, 2.0 * kPi)), 0.1);  // shifted in phase
}

TEST(DryAligner, ImpulseResponseSumsToUnity) {
    auto a = bare(0.0);
    a.inOn = true;
    a.outOn = true;
    a.inStage.dcR = 1.0f;
    a.outStage.dcR = 1.0f;
    std::vector<float> x(400, 0.0f);
    x[0] = 1.0f;
    const auto y = run(a, x);
    EXPECT_NEAR(std::accumulate(y.begin(), y.end(), 0.0), 1.0, 1e-3);
}

TEST(DryAligner, DelaysLikeTheHalfBandPair) {
    const double delay = halfBandPairDelay();
    EXPECT_NEAR(delay, 3.97, 0.01);
    for (double hz : {50.0, 200.0}) {
        auto a = bare(0.0);
        const double w = 2.0 * kPi * hz / kRate;
        const std::size_t period = static_cast<std::size_t>(kRate / hz);
        const auto y = run(a, zul::test::cosine(8 * period, w));
        const auto fit = zul::test::fitSine(y, 4 * period, 4 * period, w);
        const double lag = std::remainder(w * 4.0 * period - fit.phase, 2.0 * kPi) / w;
        EXPECT_NEAR(lag, delay, 0.02) << hz;
        EXPECT_NEAR(fit.amplitude, 1.0, 1e-4) << hz;
    }
}

TEST(DryAligner, ConditioningStagesFilter) {
    // Input stage with a 1 kHz trapezoidal low-pass: -3.01 dB at its corner.
    const double g = std::tan(kPi * 1000.0 / kRate);
    auto a = bare(0.0);
    a.inOn = true;
    a.inStage.dcR = 1.0f;
    a.inStage.lpOn = true;
    a.inStage.lpGain = static_cast<float>(g / (1.0 + g));
    const double w = 2.0 * kPi * 1000.0 / kRate;
    const auto y = run(a, zul::test::cosine(9600, w));
    EXPECT_NEAR(zul::test::toDb(zul::test::fitSine(y, 4800, 4800, w).amplitude), -3.01, 0.02);

    // Output stage with a 7 Hz DC blocker removes a constant.
    auto b = bare(0.0);
    b.outOn = true;
    b.outStage.dcR = dcPole(7.0);
    const auto z = run(b, std::vector<float>(48000, 1.0f));
    EXPECT_NEAR(z.back(), 0.0f, 1e-4f);
    // The owner's fields are left alone.
    EXPECT_EQ(b.outStage.splitState, 0.0f);
    EXPECT_EQ(b.outStage.splitGain, 0.0f);
}

TEST(DryAligner, ClearRestoresTheFreshResponseAndKeepsCoefficients) {
    auto configure = [] {
        zul::dsp::DryAligner a;
        a.inStage.dcR = dcPole(7.0);
        a.outStage.dcR = dcPole(7.0);
        a.outStage.lpOn = true;
        a.outStage.lpGain = 0.4f;
        a.tailDc.r = dcPole(5.0);
        return a;
    };
    auto fresh = configure();
    auto used = configure();
    std::vector<float> noise(500);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::sin(0.37f * static_cast<float>(i * i));
    run(used, noise);
    used.clear();
    EXPECT_EQ(used.outStage.lpGain, 0.4f);
    EXPECT_TRUE(used.outStage.lpOn);
    zul::test::AllocationScope scope;
    for (int i = 0; i < 200; ++i) {
        const float x = i == 0 ? 1.0f : 0.0f;
        ASSERT_EQ(fresh.tick(x), used.tick(x)) << i;
    }
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
