#include "platform/audio/file_reader.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zul::audio {
namespace {

constexpr std::size_t kDecodeFrames = 4096;  // frames per libsndfile read

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
struct ResamplerDeleter {
    void operator()(SRC_STATE* state) const { src_delete(state); }
};

// Interleaved stereo frames from the file at its own rate: mono doubled,
// channels past the second dropped.
class StereoDecoder {
public:
    StereoDecoder(SNDFILE* file, int channels)
        : file_(file), channels_(channels), raw_(kDecodeFrames * static_cast<std::size_t>(channels)) {}

    // Up to `frames` (at most kDecodeFrames) frames into `dst`; 0 at the end or on a read error.
    std::size_t read(float* dst, std::size_t frames) {
        const sf_count_t got = sf_readf_float(file_, raw_.data(), static_cast<sf_count_t>(frames));
        if (got <= 0) return 0;
        const auto n = static_cast<std::size_t>(got);
        const std::size_t stride = static_cast<std::size_t>(channels_);
        const std::size_t second = channels_ > 1 ? 1 : 0;
        for (std::size_t i = 0; i < n; ++i) {
            dst[2 * i] = raw_[i * stride];
            dst[2 * i + 1] = raw_[i * stride + second];
        }
        return n;
    }

private:
    SNDFILE* file_;
    int channels_;
    std::vector<float> raw_;
};

// Interleaved stereo frames at the target rate. Equal rates pass straight
// through; others go through libsamplerate's medium-quality sinc converter.
class StereoStream {
public:
    StereoStream(StereoDecoder& decoder, double ratio) : decoder_(decoder), ratio_(ratio) {}

    bool init() {
        if (ratio_ == 1.0) return true;
        int error = 0;
        resampler_.reset(src_new(SRC_SINC_MEDIUM_QUALITY, 2, &error));
        input_.resize(2 * kDecodeFrames);
        return resampler_ != nullptr;
    }

    // Fills `dst` with `frames` frames; fewer only at the end of the file or after an error.
    std::size_t fill(float* dst, std::size_t frames) {
        return resampler_ ? fillResampled(dst, frames) : fillDirect(dst, frames);
    }

private:
    std::size_t fillDirect(float* dst, std::size_t frames) {
        std::size_t done = 0;
        while (done < frames) {
            const std::size_t got = decoder_.read(dst + 2 * done, std::min(frames - done, kDecodeFrames));
            if (got == 0) break;
            done += got;
        }
        return done;
    }

    std::size_t fillResampled(float* dst, std::size_t frames) {
        std::size_t done = 0;
        while (done < frames && !finished_) {
            if (available_ == 0 && !endOfInput_) {
                available_ = decoder_.read(input_.data(), kDecodeFrames);
                offset_ = 0;
                endOfInput_ = available_ == 0;
            }
            SRC_DATA data{};
            data.data_in = input_.data() + 2 * offset_;
            data.input_frames = static_cast<long>(available_);
            data.data_out = dst + 2 * done;
            data.output_frames = static_cast<long>(frames - done);
            data.end_of_input = endOfInput_ ? 1 : 0;
            data.src_ratio = ratio_;
            if (src_process(resampler_.get(), &data) != 0) {
                finished_ = true;
                break;
            }
            offset_ += static_cast<std::size_t>(data.input_frames_used);
            available_ -= static_cast<std::size_t>(data.input_frames_used);
            done += static_cast<std::size_t>(data.output_frames_gen);
            // Drained after the end of input, or stuck (which a working converter never is).
            if (data.output_frames_gen == 0 && (endOfInput_ || data.input_frames_used == 0)) finished_ = true;
        }
        return done;
    }

    StereoDecoder& decoder_;
    double ratio_;
    std::unique_ptr<SRC_STATE, ResamplerDeleter> resampler_;
    std::vector<float> input_;  // interleaved stereo at the file's rate
    std::size_t offset_ = 0;    // first unconsumed frame of input_
    std::size_t available_ = 0;
    bool endOfInput_ = false;
    bool finished_ = false;
};

}  // namespace

bool readAudioFile(const std::filesystem::path& file, double sampleRate, std::uint64_t maxFrames,
                   std::uint64_t minFrames, StereoAudio& out) {
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0) return false;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> handle(sf_open(file.c_str(), SFM_READ, &info));
    if (!handle || info.channels < 1 || info.samplerate <= 0) return false;
    const double ratio = sampleRate / info.samplerate;
    if (!src_is_valid_ratio(ratio)) return false;

    StereoDecoder decoder(handle.get(), info.channels);
    StereoStream stream(decoder, ratio);
    if (!stream.init()) return false;

    StereoAudio result;
    std::vector<float> block(2 * kReadBlockFrames);
    while (result.left.size() <= maxFrames) {
        const std::size_t got = stream.fill(block.data(), kReadBlockFrames);
        if (got == 0) break;
        const std::size_t start = result.left.size();
        result.left.resize(start + got);
        result.right.resize(start + got);
        for (std::size_t i = 0; i < got; ++i) {
            result.left[start + i] = block[2 * i];
            result.right[start + i] = block[2 * i + 1];
        }
        if (got < kReadBlockFrames) break;
    }
    if (result.left.size() < minFrames) return false;
    out = std::move(result);
    return true;
}

}  // namespace zul::audio
