// The makeup gain run stage by stage, as a block loop runs it, against its
// one-step form: over loud passages, silences that close the gate, auto gain
// switched on and off and the output level moved, gate + average + gainDb
// give step's dB bit for bit, frame after frame, and a settled makeup's gain
// does not move.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/modules/space/auto_makeup.h"

namespace {

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

}  // namespace

TEST(StagedMakeup, StagesGiveTheOneStepGainBitForBit) {
    for (const float fs : {44100.0f, 96000.0f}) {
        zul::modules::AutoMakeup whole;
        zul::modules::AutoMakeup staged;
        whole.prepare(fs);
        staged.prepare(fs);
        whole.clear();
        staged.clear();
        std::uint32_t seed = 5u;
        int settledFrames = 0;
        for (int n = 0; n < 6 * static_cast<int>(fs); ++n) {
            const int second = n / static_cast<int>(fs);
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(seed >> 9) / 4194304.0f - 1.0f;
            const float level = second == 2 || second == 5 ? 1e-4f : 0.3f;  // gate closes in seconds 2 and 5
            const float xL = noise * level, xR = 0.5f * xL;
            const float inSq = (xL * xL + xR * xR) * 0.5f;
            const float oL = 1.7f * xL, oR = 0.4f * xR;
            const bool autoGain = second == 1 || second == 3;
            const float outputDb = second >= 4 ? -3.5f : 0.0f;
            if (staged.settled(autoGain)) {
                ++settledFrames;
                const float before = staged.makeupDb();
                EXPECT_EQ(bits(staged.gainDb(autoGain, outputDb)), bits(staged.gainDb(autoGain, outputDb)));
                EXPECT_EQ(bits(staged.makeupDb()), bits(before));
            }
            const float want = whole.step(inSq, oL, oR, autoGain, outputDb);
            if (staged.gate(std::sqrt(inSq))) staged.average(inSq, oL, oR);
            const float got = staged.gainDb(autoGain, outputDb);
            ASSERT_EQ(bits(got), bits(want)) << "frame " << n << " at " << fs << " Hz";
            ASSERT_EQ(bits(staged.makeupDb()), bits(whole.makeupDb())) << "frame " << n;
        }
        EXPECT_GT(settledFrames, 0);  // the settled promise was put to the test
    }
}
