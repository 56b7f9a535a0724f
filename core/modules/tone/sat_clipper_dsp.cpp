#include "core/modules/tone/sat_clipper_dsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/engine/dsp/one_pole.h"
#include "core/modules/tone/fir_pair.h"

namespace zul::modules::sat_clipper::dsp {

namespace {

constexpr unsigned kStep = 32;  // knob smoothing step in samples

}  // namespace

void QorpperDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    knobStep_ = zul::dsp::onePoleCoefficient(0.03f, fs_ / 32.0f);
    grRelease_ = zul::dsp::onePoleDecay(0.3f, fs_);
    peakRelease_ = zul::dsp::onePoleDecay(1.5f, fs_);
    // All three factors are designed here, so a change of OVERSAMPLING only
    // switches tables on the render thread.
    for (auto& channel : os_)
        for (int f = 0; f < kFactors; ++f) channel[f].design(2 << f);
    designed_ = true;
    selected_ = -1;
    clear();
}

void QorpperDSP::reset() { clear(); }

void QorpperDSP::clear() {
    for (auto& channel : os_)
        for (auto& os : channel) modules::restart(os);
    blockPeak[0] = blockPeak[1] = 0.0f;
    peakLevel[0] = peakLevel[1] = 0.0f;
    gainReduction = 0.0f;
    first_ = true;
}

void QorpperDSP::process(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                         const QorpperParams& params) {
    const unsigned n = std::min(channels, 2u);
    if (!designed_) {
        // Not prepared: pass the signal through.
        for (unsigned c = 0; c < n; ++c)
            if (out[c] != in[c]) std::memmove(out[c], in[c], frames * sizeof(float));
        return;
    }
    const int index = std::clamp(params.oversampling, 0, kFactors - 1);
    if (index != selected_) {
        // The switched-to filters start from silence, as after a new design.
        for (auto& channel : os_) modules::restart(channel[index]);
        selected_ = index;
    }
    const int factor = 2 << index;

    const float driveTarget = std::clamp(params.drive, 0.0f, 20.0f);
    const float outputTarget = std::clamp(params.output, -12.0f, 12.0f);
    const float softenTarget = std::clamp(params.soften, 0.0f, 100.0f);
    if (first_) {
        drive_ = driveTarget;
        output_ = outputTarget;
        soften_ = softenTarget;
        first_ = false;
    }

    // [channel][high-rate sample] of up to four frames; the two channels run
    // through paired FIRs, four frames at a time where a step has four left
    // (up4/down4 give the sums of up/down, added in the same order).
    float sub[2][32];
    for (unsigned start = 0; start < frames; start += kStep) {
        drive_ += (driveTarget - drive_) * knobStep_;
        output_ += (outputTarget - output_) * knobStep_;
        soften_ += (softenTarget - soften_) * knobStep_;
        const float gi = std::pow(10.0f, drive_ / 20.0f);
        const float go = std::pow(10.0f, output_ / 20.0f);
        const float knee = soften_ / 100.0f;  // O: width of the bend above T
        const float threshold = 1.0f - knee;  // T
        const unsigned end = std::min(frames, start + kStep);

        // The clip of frame j's high-rate samples; its largest magnitudes in and out.
        const auto clip = [&](int j, float& largestIn, float& largestOut) __attribute__((always_inline)) {
            largestIn = 0.0f;
            largestOut = 0.0f;
            for (unsigned c = 0; c < n; ++c) {
                float* frame = sub[c] + j * factor;
                for (int k = 0; k < factor; ++k) {
                    const float v = frame[k];
                    const float a = std::fabs(v);
                    largestIn = std::max(largestIn, a);
                    if (a > threshold) {
                        // Maps (T, inf) smoothly onto (T, 1).
                        const float s = knee < 0.0001f ? 1.0f : threshold + knee * std::tanh((a - threshold) / knee);
                        frame[k] = std::copysign(std::min(s, 1.0f), v);
                    }
                    largestOut = std::max(largestOut, std::fabs(frame[k]));
                }
            }
        };
        // Output gain, guard and meters of frame i.
        const auto finish = [&](unsigned i, const float* wet, float largestIn, float largestOut)
                                __attribute__((always_inline)) {
            for (unsigned c = 0; c < n; ++c) {
                float y = wet[c] * go;
                if (params.clipGuard) y = std::clamp(y, -1.0f, 1.0f);
                out[c][i] = y;
                const float m = std::fabs(y);
                blockPeak[c] = std::max(blockPeak[c], m);
                peakLevel[c] = m > peakLevel[c] ? m : peakLevel[c] * peakRelease_;
            }
            const float r =
                largestIn > 1e-6f ? std::min(0.0f, 20.0f * std::log10(std::max(1e-9f, largestOut) / largestIn)) : 0.0f;
            gainReduction = r < gainReduction ? r : r + (gainReduction - r) * grRelease_;
        };

        unsigned i = start;
        for (; i + 4 <= end; i += 4) {
            float x[2][4] = {}, wet[2][4] = {}, largestIn[4], largestOut[4];
            for (unsigned c = 0; c < n; ++c)
                for (int j = 0; j < 4; ++j) x[c][j] = in[c][i + static_cast<unsigned>(j)] * gi;
            if (n == 2) Oversampler::up4Pair(os_[0][index], os_[1][index], x[0], x[1], sub[0], sub[1]);
            else os_[0][index].up4(x[0], sub[0]);
            for (int j = 0; j < 4; ++j) clip(j, largestIn[j], largestOut[j]);
            if (n == 2) Oversampler::down4Pair(os_[0][index], os_[1][index], sub[0], sub[1], wet[0], wet[1]);
            else os_[0][index].down4(sub[0], wet[0]);
            for (int j = 0; j < 4; ++j) {
                const float w[2] = {wet[0][j], wet[1][j]};
                finish(i + static_cast<unsigned>(j), w, largestIn[j], largestOut[j]);
            }
        }
        for (; i < end; ++i) {
            float largestIn = 0.0f, largestOut = 0.0f;
            if (n == 2) Oversampler::upPair(os_[0][index], os_[1][index], in[0][i] * gi, in[1][i] * gi, sub[0], sub[1]);
            else os_[0][index].up(in[0][i] * gi, sub[0]);
            clip(0, largestIn, largestOut);
            float wet[2];
            if (n == 2) Oversampler::downPair(os_[0][index], os_[1][index], sub[0], sub[1], wet[0], wet[1]);
            else wet[0] = os_[0][index].down(sub[0]);
            finish(i, wet, largestIn, largestOut);
        }
    }
    if (n == 1) {
        blockPeak[1] = blockPeak[0];
        peakLevel[1] = peakLevel[0];
    }
}

}  // namespace zul::modules::sat_clipper::dsp
