/*
 * Checks how a transport's place in the song becomes a position within a repeating cycle, which
 * transports count as followable, and how a random generator is moved to a given step. Bar and
 * beat are first joined into one beat count from the song's start, which the cycle length then
 * divides into an index and a remainder. The generator check compares the direct jump with plain
 * stepping, so a pattern can be picked up at any place in the song with the same numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/engine/beat_sync.h"
#include "core/engine/transport.h"

namespace zul::test::beat_sync {
namespace {

using zul::Transport;

// Gives a transport that is rolling and has a position, so a test for a refusal needs to spoil
// just one field.
Transport at(double bar, double barBeat, double beatsPerBar = 4) {
    Transport t;
    t.bpm = 120;
    t.speed = 1;
    t.bar = bar;
    t.barBeat = barBeat;
    t.beatsPerBar = beatsPerBar;
    t.hasPosition = true;
    return t;
}

TEST(BeatSync, CyclePositionCountsFromTheSongsStart) {
    const struct {
        Transport t;
        double cycle;
        std::int64_t index;
        double into;
    } cases[] = {
        {at(3, 0), 4, 3, 0},          // a bar of four on bar 3
        {at(3, 1.5), 4, 3, 1.5},
        {at(3, 1.5), 8, 1, 5.5},      // two-bar cycles: bar 3 is the second half of one
        {at(2, 2, 3), 4, 2, 0},       // 3/4: beat 8 of the song
        {at(0, 0.75), 0.25, 3, 0},
        {at(-1, 3), 4, -1, 3},        // a count-in bar before the song
        {at(5, 1, 0), 4, 5, 1},       // no bar length given: four beats
    };
    for (const auto& c : cases) {
        // The index rounds down, not towards zero: bar -1, beat 3 is song beat -1, which lies in
        // cycle -1 with 3 beats gone. In the two-bar case, beat 3 * 4 + 1.5 = 13.5 gives index 1
        // and 5.5 beats.
        EXPECT_EQ(zul::sync::cycleIndex(c.t, c.cycle), c.index) << c.t.bar << "/" << c.t.barBeat;
        EXPECT_NEAR(zul::sync::beatsIntoCycle(c.t, c.cycle), c.into, 1e-12) << c.t.bar << "/" << c.t.barBeat;
    }
}

TEST(BeatSync, OnlyARollingSongWithAPlaceIsFollowed) {
    Transport stopped = at(1, 0);
    stopped.speed = 0;
    Transport nowhere = at(1, 0);
    nowhere.hasPosition = false;
    Transport broken = at(NAN, 0);
    Transport absurd = at(1e12, 0);
    Transport backwards = at(1, 0);
    backwards.speed = -1;
    EXPECT_TRUE(zul::followsSong(at(1, 0)));
    // Any direction of travel counts as rolling; only speed 0 is refused here.
    EXPECT_TRUE(zul::followsSong(backwards));
    for (const Transport& t : {stopped, nowhere, broken, absurd}) EXPECT_FALSE(zul::followsSong(t));
}

TEST(BeatSync, GeneratorJumpsAheadAsItsStepsWould) {
    for (const std::uint32_t seed : {0u, 99u, 777u, 0xFFFFFFFFu}) {
        std::uint32_t x = seed;
        for (std::uint64_t n = 0; n < 3000; ++n) {
            // Compared before stepping, so a count of 0 must return the seed itself.
            ASSERT_EQ(zul::sync::lcgAfter(seed, n), x) << seed << " after " << n;
            x = x * 1664525u + 1013904223u;
        }
        // The period is 2^32: a negative count steps back.
        EXPECT_EQ(zul::sync::lcgAfter(zul::sync::lcgAfter(seed, 5), static_cast<std::uint64_t>(-5)), seed);
        EXPECT_EQ(zul::sync::lcgAfter(seed, std::uint64_t{1} << 32), seed);
    }
}

}  // namespace
}  // namespace zul::test::beat_sync
