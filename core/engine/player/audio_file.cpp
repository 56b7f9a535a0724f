/*
 * Decodes into a local buffer through the platform reader, with a frame cap and a minimum, and
 * moves the samples into the caller's loop only on success.
 */
#include "core/engine/player/audio_file.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/audio/file_reader.h"

namespace zul {
namespace {

constexpr double kMaxSeconds = 600.0;
constexpr std::uint64_t kMinFrames = 1025;  // a loop needs more than 1024 frames

// sampleRate × 600 as a frame count, saturated.
std::uint64_t frameLimit(double sampleRate) {
    const double limit = std::floor(sampleRate * kMaxSeconds);
    // Written as a negation so that NaN also gives 0, like zero and negative rates.
    if (!(limit > 0.0)) return 0;
    // 2^64 itself no longer fits, and casting it would be undefined; 48000 Hz gives 28800000.
    if (limit >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(limit);
}

}  // namespace

bool loadAudioFile(const std::filesystem::path& file, double sampleRate, Loop& loop) {
    zul::audio::StereoAudio audio;
    if (!zul::audio::readAudioFile(file, sampleRate, frameLimit(sampleRate), kMinFrames, audio)) return false;
    loop.name = file.filename().string();
    loop.left = std::move(audio.left);
    loop.right = std::move(audio.right);
    return true;
}

}  // namespace zul
