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

// Frame-by-frame reference of the limiter: per frame the loudest sample sets
// a gain need, the gain moves toward the smallest need of the last n frames
// (attack when falling, release when rising) and scales the sample leaving
// the n - 1 frame delay, hard-limited at the ceiling.
std::vector<std::vector<float>> referenceLimit(std::vector<std::vector<float>> x, double rate) {
    const int n = static_cast<int>(std::clamp<long>(std::lround(0.0015 * rate), 8, 511));
    const float attack = std::exp(-5.0f / static_cast<float>(n));
    const float release = static_cast<float>(std::exp(-1.0 / (0.08 * rate)));
    const float ceiling = SafetyLimiter::kCeiling;
    std::vector<float> needs;
    std::vector<std::vector<float>> line(x.size());
    float gain = 1.0f;
    for (std::size_t i = 0; i < x[0].size(); ++i) {
        float loudest = 0.0f;
        for (const auto& ch : x) loudest = std::max(loudest, std::fabs(ch[i]));
        needs.push_back(loudest > ceiling ? ceiling / loudest : 1.0f);
        float window = 1.0f;
        for (std::size_t k = needs.size() > static_cast<std::size_t>(n) ? needs.size() - n : 0; k < needs.size(); ++k)
            window = std::min(window, needs[k]);
        const float coeff = gain > window ? attack : release;
        gain += (1.0f - coeff) * (window - gain);
        for (std::size_t c = 0; c < x.size(); ++c) {
            line[c].push_back(x[c][i]);
            const float delayed = i >= static_cast<std::size_t>(n - 1) ? line[c][i - (n - 1)] : 0.0f;
            x[c][i] = std::clamp(delayed * gain, -ceiling, ceiling);
        }
    }
    return x;
}

// The limiter skips the per-frame work while nothing is to be limited; for
// any block lengths its output must be the frame-by-frame one.
TEST(SafetyLimiter, AnyBlockLengthsGiveTheFrameByFrameOutput) {
    std::vector<std::vector<float>> input(2, std::vector<float>(30000));
    for (std::size_t i = 0; i < input[0].size(); ++i) {
        const float t = static_cast<float>(i);
        // Quiet passages, a sustained overload with its release, single spikes.
        const float level = (i / 4000) % 3 == 1 ? 1.8f : 0.5f;
        input[0][i] = level * std::sin(0.031f * t) + (i % 997 == 0 ? 2.5f : 0.0f);
        input[1][i] = level * std::cos(0.017f * t);
    }
    for (double rate : {48000.0, 96000.0}) {
        const auto expected = referenceLimit(input, rate);
        float expectedPeak = 0.0f;
        for (const auto& ch : expected)
            for (float v : ch) expectedPeak = std::max(expectedPeak, std::fabs(v));
        for (const std::vector<unsigned>& pattern :
             {std::vector<unsigned>{1}, {512}, {4096}, {7, 64, 441, 1000}, {30000}}) {
            SafetyLimiter lim;
            lim.prepare(rate);
            auto y = input;
            float peak = 0.0f;
            for (std::size_t at = 0, k = 0; at < y[0].size(); k = (k + 1) % pattern.size()) {
                const unsigned frames = static_cast<unsigned>(std::min<std::size_t>(pattern[k], y[0].size() - at));
                float* io[2] = {y[0].data() + at, y[1].data() + at};
                peak = std::max(peak, lim.process(io, 2, frames));
                at += frames;
            }
            EXPECT_EQ(y, expected) << rate << " Hz, first block " << pattern[0];
            EXPECT_EQ(peak, expectedPeak);
        }
    }
}

}  // namespace
