#pragma once
// Decoding audio files to stereo at a chosen sample rate (libsndfile + libsamplerate).
#include <cstdint>
#include <filesystem>
#include <vector>

namespace zul::audio {

// Two channels of 32-bit float samples; left and right are always equally long.
struct StereoAudio {
    std::vector<float> left;
    std::vector<float> right;
};

// Frames appended per decoding block.
inline constexpr std::uint64_t kReadBlockFrames = 8192;

// Decodes `file` (any format libsndfile reads: WAV, AIFF, FLAC, Ogg Vorbis,
// Opus, MP3 …) into `out` at `sampleRate` Hz. A mono file goes to both
// channels; of more than two channels the first two are kept. Decoding runs in
// blocks of kReadBlockFrames output frames and stops after the block that takes
// the length past `maxFrames`, or at the end of the file or the first decoding
// error (keeping what came before). Returns true, replacing `out`, when at
// least `minFrames` frames came out; otherwise, or when the file cannot be
// opened or converted to that rate, returns false and leaves `out` untouched.
bool readAudioFile(const std::filesystem::path& file, double sampleRate, std::uint64_t maxFrames,
                   std::uint64_t minFrames, StereoAudio& out);

}  // namespace zul::audio
