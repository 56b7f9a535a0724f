#pragma once
// Writes small sound files with libsndfile for the reader tests.
#include <sndfile.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

namespace zul::test {

// Writes `frames` frames of `channels` channels at `rate` Hz in libsndfile
// format `format`, sample(frame, channel) giving each value. False when
// libsndfile cannot write that file.
inline bool writeSoundFile(const std::filesystem::path& file, int format, int rate, int channels, std::size_t frames,
                           const std::function<float(std::size_t, int)>& sample) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!handle) return false;
    std::vector<float> data(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) data[i * static_cast<std::size_t>(channels) + c] = sample(i, c);
    }
    const sf_count_t written = sf_writef_float(handle, data.data(), static_cast<sf_count_t>(frames));
    return sf_close(handle) == 0 && written == static_cast<sf_count_t>(frames);
}

// Number of sign changes from negative to non-negative in [begin, end).
inline int risingZeroCrossings(const std::vector<float>& x, std::size_t begin, std::size_t end) {
    int count = 0;
    for (std::size_t i = begin + 1; i < end && i < x.size(); ++i) count += x[i - 1] < 0.0f && x[i] >= 0.0f;
    return count;
}

}  // namespace zul::test
