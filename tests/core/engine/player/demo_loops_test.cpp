#include "core/engine/player/demo_loops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zul {
namespace {

float peakOf(const Loop& loop) {
    float peak = 0.0f;
    for (float s : loop.left) peak = std::max(peak, std::fabs(s));
    for (float s : loop.right) peak = std::max(peak, std::fabs(s));
    return peak;
}

float peakIn(const std::vector<float>& x, std::size_t begin, std::size_t end) {
    float peak = 0.0f;
    for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

// Made once: the loops take a noticeable moment to synthesise.
const std::vector<Loop>& loopsAt48k() {
    static const std::vector<Loop> loops = makeDemoLoops(48000);
    return loops;
}

TEST(DemoLoops, FourNamedLoopsFullMixFirst) {
    const auto& loops = loopsAt48k();
    ASSERT_EQ(loops.size(), 4u);
    EXPECT_EQ(loops[0].name, "FULL MIX");
    EXPECT_EQ(loops[1].name, "DRUMS + BASS");
    EXPECT_EQ(loops[2].name, "VOCAL LINE");
    EXPECT_EQ(loops[3].name, "PIANO CHORDS");
}

TEST(DemoLoops, TenSecondsEachPeakingAtHalfScale) {
    for (const Loop& loop : loopsAt48k()) {
        SCOPED_TRACE(loop.name);
        EXPECT_EQ(loop.left.size(), 480000u);
        EXPECT_EQ(loop.right.size(), 480000u);
        EXPECT_NEAR(peakOf(loop), 0.5f, 1e-6f);
    }
}

TEST(DemoLoops, LengthIsTheRateTimesTenTruncated) {
    const struct {
        double rate;
        std::size_t frames;
    } cases[] = {{11025, 110250}, {22050.05, 220500}, {0, 0}};
    for (const auto& c : cases) {
        const auto loops = makeDemoLoops(c.rate);
        ASSERT_EQ(loops.size(), 4u);
        for (const Loop& loop : loops) {
            EXPECT_EQ(loop.left.size(), c.frames) << c.rate;
            EXPECT_EQ(loop.right.size(), c.frames) << c.rate;
        }
    }
}

TEST(DemoLoops, EveryCallGivesTheSameSamples) {
    const auto again = makeDemoLoops(48000);
    const auto& first = loopsAt48k();
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].left, first[i].left) << first[i].name;
        EXPECT_EQ(again[i].right, first[i].right) << first[i].name;
    }
}

// The shared loops are those of the rate last asked for: a player at another
// rate never plays loops made for the first.
TEST(DemoLoops, SharedLoopsFollowTheRateAskedFor) {
    const auto sameSamples = [](const std::vector<Loop>& a, const std::vector<Loop>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].name != b[i].name || a[i].left != b[i].left || a[i].right != b[i].right) return false;
        return true;
    };
    EXPECT_TRUE(sameSamples(sharedDemoLoops(48000), loopsAt48k()));
    const std::vector<Loop>& other = sharedDemoLoops(11025);
    ASSERT_EQ(other.size(), 4u);
    EXPECT_EQ(other[0].left.size(), 110250u);
    EXPECT_TRUE(sameSamples(sharedDemoLoops(48000), loopsAt48k()));
}

TEST(DemoLoops, ChannelRelations) {
    const auto& loops = loopsAt48k();
    const Loop& vocal = loops[2];
    EXPECT_EQ(vocal.left, vocal.right);
    const Loop& piano = loops[3];
    for (std::size_t i = 0; i < piano.left.size(); ++i) {
        ASSERT_NEAR(piano.right[i], 0.92f * piano.left[i], 1e-6f) << i;
    }
    const Loop& drums = loops[1];
    EXPECT_NE(drums.left, drums.right);  // the hi-hat and snare sit left of centre
}

// The melody rests on the 16th beat (9.375 s to 10 s); the formant
// resonators ring out within a few milliseconds, so the end is silent.
TEST(DemoLoops, VocalLineRestsOnTheLastBeat) {
    const Loop& vocal = loopsAt48k()[2];
    EXPECT_GT(peakIn(vocal.left, 432000, 450000), 0.05f);  // the 15th beat sings
    EXPECT_LT(peakIn(vocal.left, 456000, 480000), 1e-5f);  // from 9.5 s on
}

// The piano strikes its chord every two beats: loud just after a strike,
// decayed just before the next one.
TEST(DemoLoops, PianoIsStruckEveryTwoBeats) {
    const Loop& piano = loopsAt48k()[3];
    const std::size_t twoBeats = 60000;
    for (std::size_t strike = 0; strike < 480000; strike += twoBeats) {
        const float attack = peakIn(piano.left, strike, strike + 2400);
        const float tail = peakIn(piano.left, strike + twoBeats - 2400, strike + twoBeats);
        EXPECT_GT(attack, 2.0f * tail) << "strike at frame " << strike;
    }
}

}  // namespace
}  // namespace zul
