// The render callback called directly, as the output device calls it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/face/flat_param.h"
#include "tests/core/engine/player/player_support.h"
#include "tests/support/alloc_counter.h"

namespace zul {
namespace {

using test::Block;
using test::probeEngine;
using test::rampLoop;
using test::renderBlock;

constexpr std::size_t kLoopLength = 10;

// Each test gets a fresh player with one ramp loop, already playing and with no engine, so the
// output is the loop stage alone. Tests that need other samples assign a new Loop to
// player.loops.front(); the element keeps its address, so player.current stays valid.
class PlayerRender : public ::testing::Test {
protected:
    PlayerRender() {
        player.loops.push_back(rampLoop(kLoopLength));
        player.current.exchange(&player.loops.front());
        player.playing.exchange(true);
    }
    const Loop& loop() const { return player.loops.front(); }

    Player player;
};

// A position at or past the end restarts at frame 0 and is not reduced modulo the length: 25 in a
// loop of 10 plays frame 0, not frame 5. Position 7 with 25 frames plays 3 to the end, two full
// loops of 10 and 2 more, and publishes 2.
TEST_F(PlayerRender, PlaysFromPositionWrappingBeforeEachReadAndPublishesPositionAndPeak) {
    const struct {
        std::uint64_t start;
        std::uint32_t frames;
        std::vector<std::size_t> played;  // loop frames heard, in order
        std::uint64_t published;
    } cases[] = {
        {8, 8, {8, 9, 0, 1, 2, 3, 4, 5}, 6},
        {0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},  // ends exactly at the end: position N
        {10, 3, {0, 1, 2}, 3},                        // ... and the next block starts at frame 0
        {25, 2, {0, 1}, 2},                           // left beyond the end of a shorter loop
        {7, 25, {7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", " << c.frames << " frames");
        player.position.exchange(c.start);
        const Block out = renderBlock(player, c.frames);
        float peak = 0.0f;
        for (std::size_t i = 0; i < c.frames; ++i) {
            ASSERT_EQ(out.left[i], loop().left[c.played[i]]) << "frame " << i;
            ASSERT_EQ(out.right[i], loop().right[c.played[i]]) << "frame " << i;
            peak = std::max(peak, loop().left[c.played[i]]);
        }
        EXPECT_EQ(player.position.load(), c.published);
        EXPECT_EQ(player.peak.load(), peak);
    }
}

TEST_F(PlayerRender, PeakIsTheLargestMagnitudeOfTheFirstChannelAndSkipsNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The right channel is louder throughout, so a peak of 0.9 would show that it was metered. The
    // 0.3 after the NaN shows that the running peak of 0.6 survives it: a maximum that took on the
    // NaN and then the next sample would end at 0.3.
    player.loops.front() = Loop{"PEAKS", {0.1f, -0.6f, nan, 0.3f}, {0.9f, 0.9f, 0.9f, 0.9f}};
    renderBlock(player, 4);
    EXPECT_EQ(player.peak.load(), 0.6f);
    EXPECT_EQ(player.position.load(), 4u);

    // An empty block publishes a peak of 0 and the unchanged position.
    renderBlock(player, 0);
    EXPECT_EQ(player.peak.load(), 0.0f);
    // The position equals the loop length here. Wrapping belongs to a read, so a block without
    // reads leaves 4 as it is and does not turn it into 0.
    EXPECT_EQ(player.position.load(), 4u);
}

TEST_F(PlayerRender, MonoOutputHearsTheSecondWrite) {
    player.position.exchange(1);
    const Block mono = renderBlock(player, 4, 1);
    // The right sample is written last into the one buffer, and is what is heard.
    EXPECT_EQ(mono.left, (std::vector<float>(loop().right.begin() + 1, loop().right.begin() + 5)));
    EXPECT_EQ(player.peak.load(), 0.05f);
    EXPECT_EQ(player.position.load(), 5u);
}

// Every case where the loop stage does not run: silence, and position and
// peak keep their values.
TEST_F(PlayerRender, SilentWithPositionAndPeakUntouchedWhenNothingPlays) {
    Loop empty{"EMPTY", {}, {}};
    Loop lopsided{"LOPSIDED", {0.5f, 0.5f}, {0.5f}};
    // Each row breaks one condition and meets the others, so a failing row names the check that
    // was lost.
    const struct {
        const char* what;
        bool playing;
        const Loop* current;
        std::uint32_t frames;
    } cases[] = {
        {"stopped", false, &player.loops.front(), 64},
        {"no loop", true, nullptr, 64},
        {"empty loop", true, &empty, 64},
        {"right channel shorter than left", true, &lopsided, 64},
        {"more frames than the largest block", true, &player.loops.front(), Player::kMaxFrames + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A block played by mistake would replace these seeds: the ramp peaks at 0.10 at most and
        // the lopsided loop at 0.5.
        player.position.exchange(3);
        player.peak.exchange(0.25f);
        player.playing.exchange(c.playing);
        player.current.exchange(c.current);
        const Block out = renderBlock(player, c.frames);
        // renderBlock fills its buffers with 0.75 first, so zeros prove that silence is written
        // and the buffers are not merely left alone.
        EXPECT_EQ(out.left, std::vector<float>(c.frames, 0.0f));
        EXPECT_EQ(out.right, std::vector<float>(c.frames, 0.0f));
        EXPECT_EQ(player.position.load(), 3u);
        EXPECT_EQ(player.peak.load(), 0.25f);
    }
}

TEST_F(PlayerRender, OutputIsClampedToFullScaleWithNaNAsSilence) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    player.loops.front() = Loop{"HOT",
                                {1.5f, -3.0f, nan, inf, -inf, 0.25f, 1.0f, -1.0f},
                                {-3.0f, 1.5f, -inf, nan, inf, -0.5f, -1.0f, 1.0f}};
    // The same eight frames go out in stereo and then in mono, where the right sample replaces the
    // left one. In frame 0 the left 1.5 becomes 1 and the right -3 becomes -1, so mono must give
    // -1.
    for (int channels : {2, 1}) {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        player.position.exchange(0);
        const Block out = renderBlock(player, 8, channels);
        const std::vector<float> right = {-1.0f, 1.0f, -1.0f, 0.0f, 1.0f, -0.5f, -1.0f, 1.0f};
        if (channels == 2) {
            EXPECT_EQ(out.left, (std::vector<float>{1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.25f, 1.0f, -1.0f}));
            EXPECT_EQ(out.right, right);
        } else {
            EXPECT_EQ(out.left, right);
        }
    }
}

TEST_F(PlayerRender, WithoutAnEngineTheLoopIsHeardUnprocessed) {
    const Block out = renderBlock(player, kLoopLength);
    EXPECT_EQ(out.left, loop().left);
    EXPECT_EQ(out.right, loop().right);
}

// Every frame of this loop is the same pair, so wraps and the start position cannot show in the
// output, just the engine's gain and delay. Right is the negative of left to tell the channels
// apart.
class PlayerEngine : public ::testing::Test {
protected:
    static constexpr float kLevel = 0.4f;

    PlayerEngine() {
        player.loops.push_back(test::constantLoop(1000, kLevel, -kLevel));
        player.current.exchange(&player.loops.front());
        player.playing.exchange(true);
    }

    Player player;
};

TEST_F(PlayerEngine, ProcessesTheLoopInPlaceUnlessBypassed) {
    player.setEngine(probeEngine(0.5f));
    const auto delay = static_cast<std::size_t>(player.engineRef->limiterDelay());
    const zul::test::ProbeModule& probe = zul::test::probeAt(*player.engineRef, 0);

    const Block processed = renderBlock(player, 256);
    EXPECT_EQ(probe.blocks, 1);
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(processed.left[i], i < delay ? 0.0f : 0.5f * kLevel) << i;
        ASSERT_EQ(processed.right[i], i < delay ? 0.0f : -0.5f * kLevel) << i;
    }
    EXPECT_EQ(player.peak.load(), kLevel);  // published before the engine runs

    // A/B: the loop unprocessed, the engine not called, its meters frozen.
    player.bypass.exchange(true);
    const float inLevel = player.engineRef->value(zul::kGlobalInLevel);
    const Block original = renderBlock(player, 256);
    // Bypassed sound starts at sample 0 without the limiter's delay, since the engine is not in
    // the path.
    EXPECT_EQ(original.left, std::vector<float>(256, kLevel));
    EXPECT_EQ(original.right, std::vector<float>(256, -kLevel));
    EXPECT_EQ(probe.blocks, 1);
    EXPECT_EQ(player.engineRef->value(zul::kGlobalInLevel), inLevel);

    player.bypass.exchange(false);
    const Block again = renderBlock(player, 256);
    EXPECT_EQ(probe.blocks, 2);
    // Just the last sample is checked: it lies past the limiter's delay, so it comes from this
    // block whatever the delay line held on resuming.
    EXPECT_EQ(again.left.back(), 0.5f * kLevel);
}

TEST_F(PlayerEngine, EngineKeepsRunningOnSilenceWhileStopped) {
    constexpr std::size_t kEcho = 100;  // the probe's delay, samples
    player.setEngine(probeEngine(1.0f, kEcho));
    // The probe and the limiter delay in series, so the tail lasts for their sum: with 100 and,
    // say, 71 samples, tail samples 0 to 170 still carry the loop and those from 171 on are zero.
    const std::size_t delay = kEcho + static_cast<std::size_t>(player.engineRef->limiterDelay());
    const zul::test::ProbeModule& probe = zul::test::probeAt(*player.engineRef, 0);
    renderBlock(player, 512);
    const std::uint64_t position = player.position.load();
    const float peak = player.peak.load();
    const float playingLevel = player.engineRef->value(zul::kGlobalInLevel);

    player.playing.exchange(false);
    const Block tail = renderBlock(player, 512);
    // The delayed end of what was played still comes out, then silence.
    for (std::size_t i = 0; i < 512; ++i) {
        ASSERT_EQ(tail.left[i], i < delay ? kLevel : 0.0f) << i;
        ASSERT_EQ(tail.right[i], i < delay ? -kLevel : 0.0f) << i;
    }
    EXPECT_EQ(probe.blocks, 2);
    EXPECT_EQ(player.position.load(), position);
    EXPECT_EQ(player.peak.load(), peak);

    // The input meter falls while the engine runs on silence.
    for (int b = 0; b < 20; ++b) renderBlock(player, 512);
    EXPECT_EQ(probe.blocks, 22);
    EXPECT_LT(player.engineRef->value(zul::kGlobalInLevel), playingLevel - 3.0f);
}

TEST_F(PlayerEngine, EngineOutputIsClampedAndCannotPassNaN) {
    // A chain that ends in the mastering limiter has no safety limiter, so
    // the probe's gain of 4 reaches the output unheld.
    player.setEngine(probeEngine(4.0f, 0.0f, "MST_LIMITER"));
    // A delay of 0 confirms that no safety limiter is in the path. probeMaker returns a probe for
    // this key as well, so the output before the clamp is 4 * 0.4 = 1.6, which is cut to 1.
    ASSERT_EQ(player.engineRef->limiterDelay(), 0);
    const Block loud = renderBlock(player, 64);
    EXPECT_EQ(loud.left, std::vector<float>(64, 1.0f));
    EXPECT_EQ(loud.right, std::vector<float>(64, -1.0f));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The loud block left the position at 64, the length of this new loop, so each of the next
    // blocks wraps and plays all 64 NaN frames.
    player.loops.front() = Loop{"NAN", std::vector<float>(64, nan), std::vector<float>(64, nan)};
    for (int b = 0; b < 3; ++b) {
        const Block out = renderBlock(player, 64);
        for (std::size_t i = 0; i < 64; ++i) {
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::fabs(out.left[i]) <= 1.0f) << i;
            ASSERT_TRUE(std::isfinite(out.right[i]) && std::fabs(out.right[i]) <= 1.0f) << i;
        }
    }
}

TEST_F(PlayerEngine, RenderAllocatesNothing) {
    player.setEngine(probeEngine(0.5f, 10.0f));
    constexpr std::size_t kLongest = 3 * Player::kMaxFrames;
    std::vector<float> left(kLongest), right(kLongest), mono(kLongest);
    float* stereo[2] = {left.data(), right.data()};
    float* single[1] = {mono.data()};
    // The buffers are made before counting starts, and render is called directly because
    // renderBlock allocates vectors of its own.
    const zul::test::AllocationScope scope;
    for (int b = 0; b < 40; ++b) {
        // Periods 4 and 5 share no factor, so 40 blocks meet every pairing of playing and bypass;
        // stopped and bypassed coincide at b = 19 and 39. Stopped blocks have an odd b and so use
        // kMaxFrames, while an even b gives 37 to 75 frames.
        player.playing.exchange(b % 4 != 3);
        player.bypass.exchange(b % 5 == 4);
        const auto frames = static_cast<std::uint32_t>(b % 2 ? Player::kMaxFrames : 37 + b);
        Player::render(&player, stereo, 2, frames);
        Player::render(&player, single, 1, frames);
    }
    Player::render(&player, stereo, 2, kLongest);  // too long to play; the engine runs it in slices
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace zul
