// The gated loudness match and the meter needle shared by the hosted tone
// cores (their K-weighting is tested with the other DSP primitives).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <complex>
#include <numbers>
#include <vector>

#include "core/modules/tone/loudness_match.h"
#include "tone_test_util.h"

namespace {

using namespace zul::test;

TEST(LoudnessMatch, GatesGlidesAndDecays) {
    const double rate = 48000;
    zul::modules::LoudnessMatch m;
    m.prepare(rate);
    // Wet 6 dB louder than dry, above the gate: difference +6 dB after the 1.2 s average.
    for (int i = 0; i < 6 * 48000; ++i) m.measure(0.1f, 4 * 0.01, 0.01);
    EXPECT_NEAR(m.differenceDb(), 10 * std::log10(4.0), 0.01);
    // The makeup reaches 1 - 1/e of -6 dB after 80 ms, then settles.
    for (int i = 0; i < 3840; ++i) m.gainDb(true, 5.0f);
    EXPECT_NEAR(m.makeupDb(), -6.02 * (1 - std::exp(-1.0)), 0.01);
    float gain = 0.0f;
    for (int i = 0; i < 48000; ++i) gain = m.gainDb(true, 5.0f);
    EXPECT_NEAR(gain, -6.02, 0.01);  // OUTPUT plays no part
    // Silence: while the gate falls both powers decay alike; below -50 dBFS
    // nothing moves, whatever the energies.
    for (int i = 0; i < 2 * 48000; ++i) m.measure(0.0f, 0.0, 0.0);
    EXPECT_NEAR(m.differenceDb(), 6.02, 0.01);
    for (int i = 0; i < 48000; ++i) m.measure(0.001f, 0.0, 1.0);
    EXPECT_NEAR(m.differenceDb(), 6.02, 0.01);
    // Off: the makeup decays with 80 ms and OUTPUT applies.
    for (int i = 0; i < 3840; ++i) gain = m.gainDb(false, 5.0f);
    EXPECT_NEAR(m.makeupDb(), -6.02 * std::exp(-1.0), 0.01);
    EXPECT_NEAR(gain, 5.0f + m.makeupDb(), 1e-6);
    // The gate follows a level at once and falls with 0.3 s.
    m.clear();
    m.measure(1.0f, 1.0, 1.0);
    for (int i = 0; i < static_cast<int>(0.3 * rate * std::log(1.0 / 0.00316)) - 100; ++i) m.measure(0.0f, 0.0, 1.0);
    EXPECT_LT(m.differenceDb(), -30.0f);  // still gated open: the wet power fell
}

// A chunk at a time gives the steps' gains bit for bit: AUTO GAIN on and
// off, chunks of odd and even lengths (up to the longest), through a loud
// stretch, one that closes the gate and one that opens it again.
TEST(LoudnessMatch, RunGivesTheStepsGains) {
    std::vector<float> level, wet, dry;
    std::uint32_t seed = 7;
    for (int i = 0; i < 40000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float u = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        const float loud = i < 15000 ? 0.5f : (i < 30000 ? 1e-4f : 0.2f);
        level.push_back(loud * (0.5f + u));
        wet.push_back(loud * loud * (0.2f + 3.0f * u));
        dry.push_back(loud * loud * (1.2f - u));
    }
    for (const bool autoGain : {true, false}) {
        for (const int chunk : {1, 7, 64}) {
            zul::modules::LoudnessMatch steps, chunks;
            steps.prepare(96000);
            chunks.prepare(96000);
            float gains[zul::modules::LoudnessMatch::kMaxRun];
            for (std::size_t at = 0; at < level.size(); at += static_cast<std::size_t>(chunk)) {
                const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(chunk), level.size() - at));
                chunks.run(&level[at], &wet[at], &dry[at], n, autoGain, 3.0f, gains);
                for (int i = 0; i < n; ++i) {
                    steps.measure(level[at + static_cast<std::size_t>(i)], wet[at + static_cast<std::size_t>(i)],
                                  dry[at + static_cast<std::size_t>(i)]);
                    const float want = steps.gainDb(autoGain, 3.0f);
                    ASSERT_EQ(want, gains[i]) << "frame " << at + static_cast<std::size_t>(i) << ", chunks of " << chunk
                                              << (autoGain ? ", auto gain" : "");
                }
            }
            EXPECT_EQ(steps.differenceDb(), chunks.differenceDb());
        }
    }
}

TEST(Needle, SettlesOnItsTargetWithSmallOvershoot) {
    zul::modules::Needle n;
    n.step = 1.0f / 48000.0f;
    float top = 0.0f;
    for (int i = 0; i < 48000; ++i) {
        n.tick(1.0f);
        top = std::max(top, n.position);
    }
    EXPECT_NEAR(n.position, 1.0f, 1e-3f);
    EXPECT_GT(top, 1.005f);  // damping ratio 0.81: about 1.3 % overshoot
    EXPECT_LT(top, 1.02f);
}

}  // namespace
