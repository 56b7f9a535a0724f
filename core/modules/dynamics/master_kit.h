#pragma once
// Pieces shared by the mastering limiter and the one-knob master: the matched
// K-weighting pair, fixed delay lines and running means sized in prepare, the
// falling gain-reduction display, and the hosted frame that reports latency.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/engine/dsp/k_weighting.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/dynamics/comp_frame.h"

namespace zul::modules::dyn {

// The matched BS.1770 K-weighting pair of the mastering cores.
using dsp::KWeighting;

// Loudness in LUFS of a K-weighted mean square (channels summed).
inline double lufs(double meanSquare) {
    return 10.0 * std::log10(std::max(1e-12, meanSquare)) - 0.691;
}

// Fixed delay of `length` samples (≥ 1), sized in prepare; clear keeps the size.
class DelayLine {
public:
    void resize(int length) {
        buffer_.assign(static_cast<std::size_t>(std::max(length, 1)), 0.0f);
        pos_ = 0;
    }
    // Stores x and returns the sample stored `length` calls ago.
    float tick(float x) {
        float& slot = buffer_[pos_];
        const float y = slot;
        slot = x;
        if (++pos_ == buffer_.size()) pos_ = 0;
        return y;
    }
    void clear() {
        std::fill(buffer_.begin(), buffer_.end(), 0.0f);
        pos_ = 0;
    }
    int length() const { return static_cast<int>(buffer_.size()); }

private:
    std::vector<float> buffer_ = std::vector<float>(1, 0.0f);
    std::size_t pos_ = 0;
};

// Running mean over the last `length` values, the sum kept in double and
// updated by difference; sized in prepare, clear keeps the size.
class RunningMean {
public:
    void resize(int length) {
        line_.resize(length);
        sum_ = 0.0;
    }
    float tick(float x) {
        const float oldest = line_.tick(x);
        sum_ += static_cast<double>(x) - static_cast<double>(oldest);
        return static_cast<float>(sum_ / line_.length());
    }
    void clear() {
        line_.clear();
        sum_ = 0.0;
    }

private:
    DelayLine line_;
    double sum_ = 0.0;
};

// Gain-reduction display: follows a deeper reading at once and rises back
// toward a shallower one with a 0.3 s time constant per block.
struct GrDisplay {
    float value = 0.0f;

    float update(float blockMin, int frames, double sampleRate) {
        if (blockMin < value)
            value = blockMin;
        else
            value += (blockMin - value) *
                     static_cast<float>(dsp::onePoleCoefficientOver(std::max(frames, 0), 0.3, sampleRate));
        return std::clamp(value, -40.0f, 0.0f);
    }
};

// The compressor frame for a core with a fixed delay, latencySamples(): the
// module keeps the rate of its last prepare (48000 until then) and reports
// the delay in seconds. No lock pair.
template <class Core>
class LatentFrame : public CompressorFrame<Core> {
public:
    void prepare(double sampleRate, std::uint32_t maxFrames, std::uint32_t channels) override {
        rate_ = sampleRate;
        CompressorFrame<Core>::prepare(sampleRate, maxFrames, channels);
    }
    double latencySeconds() const override { return this->core_.latencySamples() / rate_; }

protected:
    LatentFrame(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description,
                std::vector<stub::ParamDef> defs, std::vector<stub::PresetDef> presets)
        : CompressorFrame<Core>(instance, description, std::move(defs), std::move(presets), -1, -1, {}) {}

    double rate_ = 48000.0;
};

}  // namespace zul::modules::dyn
