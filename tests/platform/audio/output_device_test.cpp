/*
 * Tests the rules for an output stream and the life of an OutputDevice, on machines with or
 * without sound hardware. The rule tests call streamRate, streamChannels and renderInSlices
 * directly, with tables of values or a Recorder as the callback, so they open no device. The
 * device tests go through open, start and close with a silent callback, and follow whichever
 * result the first open gives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/audio/output_device.h"

namespace zul::audio {
namespace {

TEST(OutputDeviceRules, StreamRateUsesTheDeviceRateAbove8000HzElse48000) {
    // The bound itself is excluded: 8000.5 is kept, 8000 becomes 48000. NaN compares false with
    // every number, so it must end up at the fallback too.
    const struct {
        double device, expected;
    } cases[] = {
        {44100, 44100}, {48000, 48000}, {96000, 96000}, {8000.5, 8000.5},
        {8000, 48000},  {0, 48000},     {-44100, 48000}, {std::numeric_limits<double>::quiet_NaN(), 48000},
    };
    for (const auto& c : cases) EXPECT_EQ(streamRate(c.device), c.expected) << c.device;
}

TEST(OutputDeviceRules, StereoOrMonoOrNothing) {
    const struct {
        int device, expected;
    } cases[] = {{0, 0}, {-1, 0}, {1, 1}, {2, 2}, {6, 2}, {32, 2}};
    for (const auto& c : cases) EXPECT_EQ(streamChannels(c.device), c.expected) << c.device;
}

// Records every callback: frames and where each channel pointer pointed.
struct Recorder {
    struct Call {
        std::uint32_t frames;
        int channels;
        const float* first;
        const float* second;
    };
    std::vector<Call> calls;

    // Static, so that it can be passed as a plain function pointer; the object travels in the
    // context argument.
    static int render(void* context, float* const* channels, int channelCount, std::uint32_t frames) {
        auto* self = static_cast<Recorder*>(context);
        // A mono request has just one channel pointer, so the second is recorded as null instead
        // of being read past the end of the array.
        self->calls.push_back({frames, channelCount, channels[0], channelCount > 1 ? channels[1] : nullptr});
        return 0;
    }
};

TEST(OutputDeviceRules, LongRequestsAreRenderedInSlicesOfAtMost4096Frames) {
    std::vector<float> left(10000), right(10000);
    float* channels[] = {left.data(), right.data()};
    Recorder recorder;
    renderInSlices(&Recorder::render, &recorder, channels, 2, 10000);
    // Stops the test on a wrong count, since the loop below indexes three calls.
    ASSERT_EQ(recorder.calls.size(), 3u);
    const std::uint32_t frames[] = {4096, 4096, 1808};
    // The pointers must advance by the frames already rendered (4096 + 4096 + 1808 = 10000), or
    // later slices would overwrite the first.
    const std::size_t offsets[] = {0, 4096, 8192};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder.calls[i].frames, frames[i]);
        EXPECT_EQ(recorder.calls[i].channels, 2);
        EXPECT_EQ(recorder.calls[i].first, left.data() + offsets[i]);
        EXPECT_EQ(recorder.calls[i].second, right.data() + offsets[i]);
    }
}

TEST(OutputDeviceRules, ShortAndEmptyRequestsAreOneCall) {
    std::vector<float> mono(4096);
    float* channels[] = {mono.data()};
    // Zero frames must still reach the callback once, and exactly 4096 must not be followed by an
    // empty second slice.
    for (std::uint32_t frames : {0u, 1u, 4096u}) {
        Recorder recorder;
        renderInSlices(&Recorder::render, &recorder, channels, 1, frames);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].frames, frames);
        EXPECT_EQ(recorder.calls[0].channels, 1);
        EXPECT_EQ(recorder.calls[0].first, mono.data());
    }
}

// Each channel has its own buffer, and every requested sample is written, so a real device plays
// nothing audible during the tests.
int silence(void*, float* const* channels, int channelCount, std::uint32_t frames) {
    for (int c = 0; c < channelCount; ++c) {
        for (std::uint32_t i = 0; i < frames; ++i) channels[c][i] = 0.0f;
    }
    return 0;
}

TEST(OutputDevice, NeedsACallback) {
    OutputDevice device;
    EXPECT_FALSE(device.open(nullptr, nullptr));
    EXPECT_FALSE(device.isOpen());
}

// A build machine usually has no output device: opening must then fail and
// leave a device that is safe to use. Where a device exists, it must open
// within the stream rules and start and stop cleanly.
TEST(OutputDevice, OpensTheDefaultOutputOrFailsCleanly) {
    OutputDevice device;
    EXPECT_EQ(device.sampleRate(), 48000.0);
    EXPECT_EQ(device.channels(), 0);
    if (!device.open(&silence, nullptr)) {
        EXPECT_FALSE(device.isOpen());
        EXPECT_FALSE(device.isRunning());
        EXPECT_EQ(device.channels(), 0);
        // The rate stays usable after a failed open, so a caller can still compute with it.
        EXPECT_GT(device.sampleRate(), 8000.0);
        EXPECT_FALSE(device.start());
        // Closing must be harmless without a stream, and when repeated.
        device.close();
        device.close();
        return;
    }
    EXPECT_TRUE(device.isOpen());
    EXPECT_GT(device.sampleRate(), 8000.0);
    EXPECT_GE(device.channels(), 1);
    EXPECT_LE(device.channels(), 2);
    EXPECT_FALSE(device.open(&silence, nullptr));  // already open
    // A start may fail on a real device, so it is not required; the close below must work from
    // either state, without a separate stop.
    if (device.start()) {
        EXPECT_TRUE(device.isRunning());
    }
    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.isRunning());
}

TEST(OutputDevice, CanBeOpenedAgainAfterClosing) {
    OutputDevice device;
    const bool first = device.open(&silence, nullptr);
    device.close();
    // Whether a device exists is unknown, so the first result is the yardstick: where the first
    // open worked, a close that kept the stream would make this one fail.
    EXPECT_EQ(device.open(&silence, nullptr), first);
}

}  // namespace
}  // namespace zul::audio
