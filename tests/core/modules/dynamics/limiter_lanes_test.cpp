// The limiter's faster forms against the ones they stand for, bit for bit:
// the clean limiter four and eight frames at a time against one at a time,
// the two-channel K-weighting against one weighting per channel, and the
// chunked delay and running mean against DelayLine and RunningMean.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/modules/dynamics/block_delay.h"
#include "core/modules/dynamics/clean_limiter.h"
#include "core/modules/dynamics/k_weighting_pair.h"
#include "core/modules/dynamics/master_kit.h"

namespace {

std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Noise whose level steps between quiet, moderate and far over the ceiling
// every few hundred frames, with bright and low content.
struct Material {
    std::uint32_t state = 0x9E3779B9u;
    float next(std::size_t i, int lane) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
        static constexpr float kLevels[] = {0.02f, 0.3f, 2.5f, 0.6f, 6.0f, 0.0f, 1.1f};
        const float level = kLevels[(i / 300) % 7];
        const float tone = std::sin(0.37f * static_cast<float>(i) + lane);
        return level * (0.6f * white + 0.5f * tone * (i % 2 ? 1.0f : -1.0f));
    }
};

TEST(LimiterLanes, CleanLimiterFoursAndEightsEqualSingleFrames) {
    struct Case {
        int channels;
        bool truePeak;
        float rate;
    };
    const Case cases[] = {{2, true, 48000.0f}, {2, false, 48000.0f}, {1, true, 44100.0f}, {2, true, 96000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, true peak " << c.truePeak << ", " << c.rate);
        qor::QorCleanLimiter one, four, eight;
        for (qor::QorCleanLimiter* lim : {&one, &four, &eight}) {
            lim->prepare(c.rate, 0.0015f);
            lim->setTruePeak(c.truePeak);
        }
        Material material;
        constexpr std::size_t kFrames = 4800;
        std::vector<std::array<float, 2>> in(kFrames);
        std::vector<float> ceiling(kFrames), factor(kFrames);
        for (std::size_t i = 0; i < kFrames; ++i) {
            in[i] = {material.next(i, 0), material.next(i, 1)};
            // The ceiling glides over one stretch and jumps once; the gain factor moves now and then.
            ceiling[i] = i < 2000 ? -0.1f : i < 2600 ? -0.1f - 0.004f * static_cast<float>(i - 2000) : -1.0f;
            factor[i] = i % 1000 < 500 ? 1.0f : 0.8f;
        }
        for (std::size_t i = 0; i < kFrames; i += 8) {
            float single[8][2], gainSingle[8];
            for (int j = 0; j < 8; ++j) {
                single[j][0] = in[i + j][0];
                single[j][1] = in[i + j][1];
                one.tick(single[j], c.channels, ceiling[i + j], factor[i + j]);
                gainSingle[j] = one.gainDb();
            }
            float fours[2][4], gainFours[8];
            float eights[2][8], gainEights[8];
            for (int j = 0; j < 8; ++j)
                for (int k = 0; k < 2; ++k) eights[k][j] = in[i + j][k];
            for (int half = 0; half < 2; ++half) {
                for (int j = 0; j < 4; ++j)
                    for (int k = 0; k < 2; ++k) fours[k][j] = in[i + 4 * half + j][k];
                four.tick4(fours, c.channels, &ceiling[i + 4 * half], &factor[i + 4 * half], gainFours + 4 * half);
                for (int j = 0; j < 4; ++j)
                    for (int k = 0; k < c.channels; ++k)
                        ASSERT_EQ(bits(fours[k][j]), bits(single[4 * half + j][k])) << "tick4, frame " << i + 4 * half + j;
            }
            eight.tick8(eights, c.channels, &ceiling[i], &factor[i], gainEights);
            for (int j = 0; j < 8; ++j) {
                ASSERT_EQ(bits(gainFours[j]), bits(gainSingle[j])) << "frame " << i + j;
                ASSERT_EQ(bits(gainEights[j]), bits(gainSingle[j])) << "frame " << i + j;
                for (int k = 0; k < c.channels; ++k)
                    ASSERT_EQ(bits(eights[k][j]), bits(single[j][k])) << "tick8, frame " << i + j;
            }
        }
    }
}

TEST(LimiterLanes, KWeightingPairEqualsOneWeightingPerChannel) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        qor::dyn::KWeightingPair pair;
        qor::KWeighting left, right;
        pair.design(rate);
        left.design(rate);
        right.design(rate);
        Material material;
        for (std::size_t i = 0; i < 6000; ++i) {
            const float x0 = material.next(i, 0), x1 = material.next(i, 1);
            // Mono stretches step the left channel alone; the right one's state waits.
            if (i % 1500 < 200) {
                ASSERT_EQ(bits(pair.run0(x0)), bits(left.run(x0))) << rate << " Hz, frame " << i;
                continue;
            }
            float z0, z1;
            pair.run(x0, x1, z0, z1);
            ASSERT_EQ(bits(z0), bits(left.run(x0))) << rate << " Hz, frame " << i;
            ASSERT_EQ(bits(z1), bits(right.run(x1))) << rate << " Hz, frame " << i;
        }
    }
}

TEST(LimiterLanes, ChunkedDelayAndMeanEqualSampleBySample) {
    for (int length : {1, 3, 24, 158}) {
        qor::dyn::BlockDelay delay;
        qor::dyn::BlockMean mean;
        qor::dyn::DelayLine referenceDelay;
        qor::dyn::RunningMean referenceMean;
        delay.resize(length);
        mean.resize(length);
        referenceDelay.resize(length);
        referenceMean.resize(length);
        Material material;
        std::size_t i = 0;
        // Chunks shorter and longer than the delay, and one of nothing.
        for (int chunk : {1, 7, 64, 0, 200, 5, 64, 64, 3}) {
            std::vector<float> in(static_cast<std::size_t>(chunk) + 1), delayed(in.size()), meaned(in.size());
            for (float& v : in) v = material.next(i, 0);
            delay.run(in.data(), delayed.data(), chunk);
            mean.run(in.data(), meaned.data(), chunk);
            for (int j = 0; j < chunk; ++j, ++i) {
                ASSERT_EQ(bits(delayed[j]), bits(referenceDelay.tick(in[j]))) << "length " << length << ", sample " << i;
                ASSERT_EQ(bits(meaned[j]), bits(referenceMean.tick(in[j]))) << "length " << length << ", sample " << i;
            }
        }
        // In place, as the limiter delays its input.
        std::vector<float> buffer(50);
        for (float& v : buffer) v = material.next(i, 1);
        std::vector<float> expected(buffer.size());
        for (std::size_t j = 0; j < buffer.size(); ++j) expected[j] = referenceDelay.tick(buffer[j]);
        delay.run(buffer.data(), buffer.data(), static_cast<int>(buffer.size()));
        for (std::size_t j = 0; j < buffer.size(); ++j) ASSERT_EQ(bits(buffer[j]), bits(expected[j]));
    }
}

}  // namespace
