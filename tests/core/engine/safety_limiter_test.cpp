#include "core/engine/safety_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using zul::SafetyLimiter;

std::vector<float> runMono(SafetyLimiter& lim, std::vector<float> x) {
    float* io[1] = {x.data()};
    lim.process(io, 1, static_cast<unsigned>(x.size()));
    return x;
}

TEST(SafetyLimiter, LookAheadIsOnePointFiveMillisecondsWithinEightTo511) {
    const struct {
        double rate;
        int n;
    } cases[] = {{48000.0, 72}, {44100.0, 66}, {96000.0, 144}, {1000.0, 8}, {1e6, 511}};
    for (const auto& c : cases) {
        SafetyLimiter lim;
        lim.prepare(c.rate);
        EXPECT_EQ(lim.lookahead(), c.n) << c.rate;
        EXPECT_EQ(lim.delay(), c.n - 1);
    }
}

TEST(SafetyLimiter, QuietSignalPassesUnchangedButDelayed) {
    SafetyLimiter lim;
    lim.prepare(48000.0);
    std::vector<float> x(1000);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.96f * std::sin(0.05f * static_cast<float>(i));
    const std::vector<float> y = runMono(lim, x);
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(y[i], i < 71 ? 0.0f : x[i - 71]) << i;
}

TEST(SafetyLimiter, LoudSineIsHeldAtTheCeilingWithoutOverLimiting) {
    SafetyLimiter lim;
    lim.prepare(48000.0);
    std::vector<float> left(48000), right(48000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        const float phase = 2.0f * std::numbers::pi_v<float> * 1000.0f * static_cast<float>(i) / 48000.0f;
        left[i] = 2.0f * std::sin(phase);
        right[i] = 0.5f * std::cos(phase);
    }
    float* io[2] = {left.data(), right.data()};
    const float peak = lim.process(io, 2, 48000);
    EXPECT_LE(peak, SafetyLimiter::kCeiling);
    float settled = 0.0f;
    for (std::size_t i = 24000; i < left.size(); ++i) settled = std::max(settled, std::fabs(left[i]));
    EXPECT_NEAR(settled, SafetyLimiter::kCeiling, 0.01f);
    // Both channels share one gain: the quiet channel is turned down alike.
    float rightPeak = 0.0f;
    for (std::size_t i = 24000; i < right.size(); ++i) rightPeak = std::max(rightPeak, std::fabs(right[i]));
    EXPECT_NEAR(rightPeak, 0.5f * SafetyLimiter::kCeiling / 2.0f, 0.01f);
}

TEST(SafetyLimiter, GainFallsBeforeAPeakAndRecoversAfterIt) {
    SafetyLimiter lim;
    lim.prepare(48000.0);
    std::vector<float> x(48000, 0.5f);
    x[1000] = 3.0f;
    const std::vector<float> y = runMono(lim, x);
    const std::size_t at = 1000 + 71;
    EXPECT_NEAR(y[at], SafetyLimiter::kCeiling, 0.02f);  // the gain is almost down when the peak leaves
    EXPECT_LT(y[at - 1], 0.5f * 0.4f);                   // and has been falling during the look-ahead
    EXPECT_EQ(y[at - 72], 0.5f);                         // untouched before it
    EXPECT_NEAR(y[at + 48000 / 2 - 100], 0.5f, 0.005f);  // released with an 80 ms time constant
}

TEST(SafetyLimiter, ResetForgetsHistory) {
    SafetyLimiter lim;
    lim.prepare(48000.0);
    runMono(lim, std::vector<float>(500, 5.0f));
    lim.reset();
    const std::vector<float> y = runMono(lim, std::vector<float>(200, 0.25f));
    for (std::size_t i = 0; i < y.size(); ++i) ASSERT_EQ(y[i], i < 71 ? 0.0f : 0.25f) << i;
}

}  // namespace
