/*
 * Writes small sound files into a temporary directory and checks how they are loaded into a loop
 * or chosen as the stored loops. Loading either fills the loop completely or returns false and
 * leaves it as it was, so most tests start from a loop with known content. The stored-loop tests
 * build on the same refusals: a sample that cannot be loaded leads to the demo loops instead.
 */
#include "core/engine/player/audio_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/engine/player/stored_loops.h"
#include "tests/platform/audio/sound_files.h"
#include "tests/support/test_support.h"

namespace zul {
namespace {

class AudioFile : public ::testing::Test {
protected:
    // A stereo 16-bit WAV file of `frames` frames at `rate` Hz, left 0.25 and right -0.25.
    std::filesystem::path wav(const char* name, std::size_t frames, int rate = 48000) const {
        const auto path = dir_.path() / name;
        // The data is WAV whatever extension the name has, including the .aif names used below.
        const bool written = zul::test::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 2, frames,
                                                       [](std::size_t, int c) { return c == 0 ? 0.25f : -0.25f; });
        // A non-fatal check, because the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(written) << path;
        return path;
    }

    std::filesystem::path garbage() const {
        const auto path = dir_.path() / "garbage.aif";
        std::ofstream out(path, std::ios::binary);
        // Keeps the top byte of a 32-bit product, which gives scattered but repeatable bytes: 0,
        // 158, 60 and so on. The unsigned constant makes the multiplication wrap instead of
        // overflowing a signed int.
        for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 2654435761u) >> 24));
        return path;
    }

    // All four samples differ, so a partial overwrite or a channel swap would be noticed by
    // expectUntouched().
    static Loop currentLoop() { return Loop{"CURRENT", {0.1f, 0.2f}, {0.3f, 0.4f}}; }

    static void expectUntouched(const Loop& loop) {
        EXPECT_EQ(loop.name, "CURRENT");
        EXPECT_EQ(loop.left, (std::vector<float>{0.1f, 0.2f}));
        EXPECT_EQ(loop.right, (std::vector<float>{0.3f, 0.4f}));
    }

    zul::test::TempDir dir_;
};

TEST_F(AudioFile, TakesMoreThan1024FramesNamedAfterTheFile) {
    Loop loop = currentLoop();
    // File and player rates match, so the frame count must be exact; 1025 is the shortest length
    // accepted.
    ASSERT_TRUE(loadAudioFile(wav("My Take 03.wav", 1025), 48000, loop));
    EXPECT_EQ(loop.name, "My Take 03.wav");
    ASSERT_EQ(loop.left.size(), 1025u);
    ASSERT_EQ(loop.right.size(), 1025u);
    EXPECT_NEAR(loop.left[512], 0.25f, 1e-4f);
    EXPECT_NEAR(loop.right[512], -0.25f, 1e-4f);
}

TEST_F(AudioFile, RefusesFilesOf1024FramesOrFewer) {
    for (std::size_t frames : {1024u, 1u}) {
        Loop loop = currentLoop();
        EXPECT_FALSE(loadAudioFile(wav("short.wav", frames), 48000, loop)) << frames;
        expectUntouched(loop);
    }
}

TEST_F(AudioFile, UnreadableFilesLeaveTheLoopUntouched) {
    for (const auto& path : {garbage(), dir_.path() / "missing.wav"}) {
        Loop loop = currentLoop();
        EXPECT_FALSE(loadAudioFile(path, 48000, loop)) << path;
        expectUntouched(loop);
    }
}

TEST_F(AudioFile, FrameCountFollowsThePlayerRate) {
    Loop loop;
    ASSERT_TRUE(loadAudioFile(wav("take.wav", 4410, 44100), 48000, loop));
    // 4410 frames at 44100 Hz last 0.1 s, which is 4800 frames at 48000 Hz. The margin of 2 allows
    // for rounding at the ends of the rate conversion.
    EXPECT_NEAR(static_cast<double>(loop.left.size()), 4800.0, 2.0);
    EXPECT_EQ(loop.left.size(), loop.right.size());
}

// 600 s is the cap. At a player rate of 100 Hz that is 60000 frames, so a
// 700 s file stops after the 8192-frame block that passes it: 8 blocks.
TEST_F(AudioFile, LongFilesAreCutAfterTheBlockThatPasses600Seconds) {
    Loop loop;
    ASSERT_TRUE(loadAudioFile(wav("long.wav", 70000, 100), 100, loop));
    // Seven blocks give 57344 frames, still below 60000, so an eighth is read and kept whole.
    EXPECT_EQ(loop.left.size(), 65536u);
    EXPECT_EQ(loop.right.size(), 65536u);
}

TEST_F(AudioFile, StoredLoopsAreTheSampleWhenItReads) {
    const auto loops = makeStoredLoops(48000, wav("KORVANDE_sample01.aif", 48000));
    ASSERT_EQ(loops.size(), 1u);
    // A fixed name, unlike loadAudioFile(), which names the loop after the file.
    EXPECT_EQ(loops[0].name, "KORVANDE SAMPLE");
    EXPECT_EQ(loops[0].left.size(), 48000u);
}

TEST_F(AudioFile, StoredLoopsFallBackToTheDemoLoops) {
    // An empty path, a missing file, unreadable data and a file one frame too short must all end
    // in the same fallback.
    for (const auto& sample : {std::filesystem::path(), dir_.path() / "missing.aif", garbage(),
                               wav("short.aif", 1024)}) {
        const auto loops = makeStoredLoops(8000.5, sample);
        ASSERT_EQ(loops.size(), 4u) << sample;
        EXPECT_EQ(loops[0].name, "FULL MIX");
        EXPECT_EQ(loops[3].name, "PIANO CHORDS");
    }
}

}  // namespace
}  // namespace zul
