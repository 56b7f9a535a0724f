/*
 * Checks readAudioFile from file to result: a test writes known samples with writeSoundFile, reads
 * them into a StereoAudio and compares the two. The arguments after the path are the wanted rate,
 * the frame limit, the least number of frames and the result, and tests that are not about the
 * limit pass kNoLimit. Lossless data at an unchanged rate can be compared sample by sample, while
 * resampled or lossy data is judged by its length and its zero crossings. The failing reads start
 * with a filled result, so that any write to it shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "platform/audio/file_reader.h"
#include "tests/platform/audio/sound_files.h"
#include "tests/support/test_support.h"

namespace zul::audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
// No frame count can pass this value, so a read given it goes on to the end of the file.
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// The phase comes from the index itself, not from a running sum, so rounding errors do not build
// up over a long file. For 1000 Hz at 48000, sample 12 is a quarter cycle in and gives the full
// 0.5.
float sine(double hz, double rate, std::size_t i, double amplitude = 0.5) {
    return static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * static_cast<double>(i) / rate));
}

class FileReader : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return dir_.path() / name; }

    // GoogleTest builds a new fixture for each test, and file() only joins a name to this
    // directory's path: nothing exists there until a test writes it.
    test::TempDir dir_;
};

TEST_F(FileReader, StereoFileAtItsOwnRateComesBackSampleForSample) {
    const auto path = file("stereo.wav");
    // The channels differ in sign and in period (500 and 700 frames), so swapped channels and lost
    // or repeated blocks both show. The values stay within 0.499 and -0.3495, and a float file at
    // an unchanged rate keeps them exactly, which is why the comparison below needs no tolerance.
    auto value = [](std::size_t i, int c) { return c == 0 ? 0.001f * (i % 500) : -0.0005f * (i % 700); };
    ASSERT_TRUE(test::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, 20000, value));
    StereoAudio audio;
    ASSERT_TRUE(readAudioFile(path, 48000, kNoLimit, 1, audio));
    ASSERT_EQ(audio.left.size(), 20000u);
    ASSERT_EQ(audio.right.size(), 20000u);
    for (std::size_t i = 0; i < 20000; ++i) {
        ASSERT_EQ(audio.left[i], value(i, 0)) << i;
        ASSERT_EQ(audio.right[i], value(i, 1)) << i;
    }
}

TEST_F(FileReader, MonoGoesToBothChannels) {
    const auto path = file("mono.flac");
    auto value = [](std::size_t i, int) { return sine(440, 48000, i); };
    ASSERT_TRUE(test::writeSoundFile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, 12000, value));
    StereoAudio audio;
    ASSERT_TRUE(readAudioFile(path, 48000, kNoLimit, 1, audio));
    ASSERT_EQ(audio.left.size(), 12000u);
    EXPECT_EQ(audio.left, audio.right);
    // Storing 16-bit samples rounds to steps of 1/32768, so one step is allowed. The channels were
    // found equal above, so checking the left one covers both.
    for (std::size_t i = 0; i < 12000; ++i) ASSERT_NEAR(audio.left[i], value(i, 0), 1.0 / 32768) << i;
}

TEST_F(FileReader, OfManyChannelsTheFirstTwoAreKept) {
    const auto path = file("quad.wav");
    // The four channels hold about 0.1, 0.2, 0.3 and 0.4, so mixing channels three and four into
    // the result would change the constants. Doubling a float is exact, so channel two equals 0.2f
    // to the bit.
    auto value = [](std::size_t, int c) { return 0.1f * static_cast<float>(c + 1); };
    ASSERT_TRUE(test::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 4, 3000, value));
    StereoAudio audio;
    ASSERT_TRUE(readAudioFile(path, 48000, kNoLimit, 1, audio));
    ASSERT_EQ(audio.left.size(), 3000u);
    EXPECT_TRUE(std::all_of(audio.left.begin(), audio.left.end(), [](float s) { return s == 0.1f; }));
    EXPECT_TRUE(std::all_of(audio.right.begin(), audio.right.end(), [](float s) { return s == 0.2f; }));
}

// One second of 1 kHz at 44.1 kHz must come out as one second of 1 kHz at
// 48 kHz: 48000 frames, 1000 cycles a second (unconverted it would be 1088).
TEST_F(FileReader, ResamplesToTheRequestedRate) {
    const auto path = file("cd.wav");
    ASSERT_TRUE(test::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, 44100,
                                     [](std::size_t i, int) { return sine(1000, 44100, i); }));
    StereoAudio audio;
    ASSERT_TRUE(readAudioFile(path, 48000, kNoLimit, 1, audio));
    EXPECT_NEAR(static_cast<double>(audio.left.size()), 48000.0, 2.0);
    ASSERT_EQ(audio.left.size(), audio.right.size());
    // The window is the middle half second, 24000 frames or 500 cycles, away from the ends where a
    // resampling filter lacks neighbours on one side. Unconverted samples would give about 544.
    EXPECT_NEAR(test::risingZeroCrossings(audio.left, 12000, 36000), 500, 1);
    float peak = 0.0f;
    // A right pitch could still come with a wrong gain, so the peak must stay near the written
    // 0.5.
    for (std::size_t i = 12000; i < 36000; ++i) peak = std::max(peak, std::fabs(audio.left[i]));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

// Every decoder libsndfile brings: one second of 440 Hz at 48 kHz comes back
// as about one second of 440 Hz (lossy codecs add a little padding).
TEST_F(FileReader, ReadsEveryCommonFormat) {
    const struct {
        const char* name;
        int format;
    } formats[] = {
        {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},     {"tone.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},   {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"tone.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},      {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const auto path = file(f.name);
        ASSERT_TRUE(test::writeSoundFile(path, f.format, 48000, 2, 48000,
                                         [](std::size_t i, int) { return sine(440, 48000, i); }));
        StereoAudio audio;
        ASSERT_TRUE(readAudioFile(path, 48000, kNoLimit, 1, audio));
        // Up to 500 frames may be missing and up to 2000 added, which leaves room for codec
        // padding.
        EXPECT_GE(audio.left.size(), 47500u);
        EXPECT_LE(audio.left.size(), 50000u);
        EXPECT_EQ(audio.left.size(), audio.right.size());
        EXPECT_NEAR(test::risingZeroCrossings(audio.left, 4800, 43200), 352, 3);  // 0.8 s of 440 Hz
    }
}

// Blocks of 8192 frames; reading stops after the block that passes the limit.
TEST_F(FileReader, StopsAfterTheBlockThatPassesTheLimit) {
    const auto path = file("long.wav");
    ASSERT_TRUE(test::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 20000,
                                     [](std::size_t i, int) { return sine(100, 48000, i); }));
    const struct {
        std::uint64_t limit, frames;
    } cases[] = {{0, 8192}, {8191, 8192}, {8192, 16384}, {10000, 16384}, {16384, 20000}, {100000, 20000}};
    for (const auto& c : cases) {
        StereoAudio audio;
        ASSERT_TRUE(readAudioFile(path, 48000, c.limit, 1, audio));
        EXPECT_EQ(audio.left.size(), c.frames) << "limit " << c.limit;
        EXPECT_EQ(audio.right.size(), c.frames) << "limit " << c.limit;
    }
}

TEST_F(FileReader, TooShortFilesAreRefused) {
    const auto path = file("short.wav");
    ASSERT_TRUE(test::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1000,
                                     [](std::size_t, int) { return 0.25f; }));
    // One marker sample per channel shows that the refused read changes nothing. The later read
    // must replace the markers: appending would give 1001 frames.
    StereoAudio audio{{1.0f}, {2.0f}};
    EXPECT_FALSE(readAudioFile(path, 48000, kNoLimit, 1001, audio));
    EXPECT_EQ(audio.left, std::vector<float>{1.0f});
    EXPECT_EQ(audio.right, std::vector<float>{2.0f});
    EXPECT_TRUE(readAudioFile(path, 48000, kNoLimit, 1000, audio));
    EXPECT_EQ(audio.left.size(), 1000u);
}

TEST_F(FileReader, UnreadableInputLeavesTheResultUntouched) {
    const auto garbage = file("garbage.wav");
    {
        std::ofstream out(garbage, std::ios::binary);
        // The first bytes are 0 and 239, so there is no WAV header despite the file's name. The
        // enclosing block closes the stream, so the bytes are written out before the file is read.
        for (int i = 0; i < 5000; ++i) out.put(static_cast<char>((i * 7919) & 0xff));
    }
    const auto good = file("good.wav");
    ASSERT_TRUE(test::writeSoundFile(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 2000,
                                     [](std::size_t, int) { return 0.5f; }));
    // The first three cases fail because of the path; the others use a readable file, so the rate
    // alone must make them fail.
    const struct {
        std::filesystem::path path;
        double rate;
    } cases[] = {
        {garbage, 48000},
        {file("missing.wav"), 48000},
        {dir_.path(), 48000},
        {good, 0},
        {good, -48000},
        {good, std::numeric_limits<double>::quiet_NaN()},
        {good, std::numeric_limits<double>::infinity()},
        {good, 48000.0 * 1000},  // beyond the converter's ratio range
    };
    for (const auto& c : cases) {
        // Made anew for each case, with four different values, so that clearing, shortening or
        // swapping the channels would show.
        StereoAudio audio{{1.0f, 2.0f}, {3.0f, 4.0f}};
        EXPECT_FALSE(readAudioFile(c.path, c.rate, kNoLimit, 1, audio)) << c.path << " at " << c.rate;
        EXPECT_EQ(audio.left, (std::vector<float>{1.0f, 2.0f}));
        EXPECT_EQ(audio.right, (std::vector<float>{3.0f, 4.0f}));
    }
}

}  // namespace
}  // namespace zul::audio
