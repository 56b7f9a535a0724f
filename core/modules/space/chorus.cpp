#include "core/modules/space/chorus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/engine/block_tanh.h"
#include "core/engine/dsp/biquad_lanes.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/space/cookbook.h"
#include "core/modules/space/sine2.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {

using dsp::BiquadLanes;
using dsp::narrow;
using dsp::widen;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

ChorusPro::ChorusPro() {
    iRate_ = addKnob("RATE", 0.05f, 10, 0.8f, Unit::Hertz);
    iDepth_ = addKnob("DEPTH", 0, 100, 50, Unit::Percent);
    iVoices_ = addList("VOICES", {"1", "2", "3"}, 1);
    iWidth_ = addKnob("WIDTH", 0, 100, 80, Unit::Percent);
    mixIndex = addKnob("MIX", 0, 100, 50, Unit::Percent);
    addLevelMeter();
    preset("Default", {0.8f, 50, 1, 80, 50});
    preset("Lush", {0.5f, 80, 2, 100, 50});
    preset("Subtle Double", {0.3f, 25, 0, 100, 35});
}

void ChorusPro::init() {
    for (DelayRing& l : line_) l.allocate(static_cast<std::size_t>(sampleRate * 0.05) + 4);
}

void ChorusPro::clear() {
    for (int c = 0; c < 2; ++c) {
        line_[c].clear();
        pre_[c].clear();
        post_[c].clear();
    }
    phase_ = 0.0;
    rate_ = -1.0f;
}

void ChorusPro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const double fs = sampleRate;
    for (int c = 0; c < 2; ++c) {
        cookbookLowPass(pre_[c], std::min(0.45 * fs, 9000.0), fs, 1.2);
        cookbookLowPass(post_[c], std::min(0.45 * fs, 8000.0), fs, 1.2);
    }
    const float target = valueList[iRate_];
    if (rate_ < 0.0f) rate_ = target;
    const float smooth = 1.0f - static_cast<float>(dsp::onePoleDecay(0.05, fs));
    const int voices = listIndex(valueList[iVoices_], 2) + 1;
    const float norm = 1.0f / std::sqrt(static_cast<float>(voices));
    const float ms = static_cast<float>(fs * 0.001);
    const float swing = (valueList[iDepth_] / 100.0f * 3.6f + 0.4f) * ms;
    const double spread = valueList[iWidth_] / 100.0 * 0.25;
    const bool stereo = channels >= 2;
    const float base = 7.5f * ms;
    double offset[3];  // each voice's place in the cycle
    float spacing[3];  // each voice's distance beyond the base
    for (int k = 0; k < voices; ++k) {
        offset[k] = static_cast<double>(k) / voices;
        spacing[k] = 1.3f * static_cast<float>(k) * ms;
    }
    const auto abs2 = [](Double2 v) {
        using Long2 = std::int64_t __attribute__((vector_size(16)));
        return reinterpret_cast<Double2>(reinterpret_cast<Long2>(v) & 0x7fffffffffffffff);
    };

    BiquadLanes pre(pre_[0], pre_[1]), post(post_[0], post_[1]);
    // Sub-blocks: the input filter and saturation of a whole sub-block (tanh
    // four samples at a time) go into the lines first; the oscillator's
    // phases follow, then each voice's distances and reads (four frames at a
    // time, each as it was when its frame was written), then the output filter.
    constexpr unsigned kSub = 64;
    alignas(16) float shaped[2][kSub] = {}, distance[2][kSub] = {}, sum[2][kSub];
    alignas(16) double phase[kSub] = {};
    for (unsigned start = 0; start < frames; start += kSub) {
        const unsigned count = std::min(kSub, frames - start);
        for (unsigned i = 0; i < count; ++i) {
            const unsigned n = start + i;
            narrow(pre.tick(widen(in[0][n], stereo ? in[1][n] : 0.0f)), shaped[0][i], shaped[1][i]);
        }
        for (unsigned c = 0; c < channels; ++c) {
            for (unsigned i = 0; i < count; i += 4) {
                const block::Float4 y = block::load4(shaped[c] + i);
                block::store4(shaped[c] + i, block::tanh4(1.1f * y) / 1.1f);
            }
            for (unsigned i = 0; i < count; ++i) line_[c].write(shaped[c][i]);
        }

        const float rateBefore = rate_;
        for (unsigned i = 0; i < count; ++i) {
            rate_ += (target - rate_) * smooth;
            phase_ = advancePhase(phase_, rate_ / fs);
            phase[i] = phase_;
        }
        // The rate settles on a fixed point; while it rests for a whole
        // sub-block (if it ends where it began, it never moved), the phase
        // moves by the same step every frame, so each voice's sine turns
        // through the same angle: rotated frame by frame from its exact value
        // at the start (within 1e-13 of the sines it replaces).
        const bool resting = rate_ == rateBefore;
        Double2 turnSin = {}, turnCos = {};
        if (resting) {
            const double angle = kTwoPi * (rate_ / fs);
            sinCos2(Double2{angle, angle}, turnSin, turnCos);
        }
        for (unsigned c = 0; c < channels; ++c) std::fill_n(sum[c], count, 0.0f);
        for (int k = 0; k < voices; ++k) {
            // Both channels' phases in the lanes, wrapped by truncation (never negative).
            const auto at = [&](unsigned i) {
                using Int2 = std::int32_t __attribute__((vector_size(8)));
                const Double2 p = (offset[k] + phase[i]) + Double2{0.0, spread};
                return p - __builtin_convertvector(__builtin_convertvector(p, Int2), Double2);
            };
            const auto place = [&](unsigned i, Double2 p, Double2 sine) {
                const Double2 lfo = 0.6 * sine + 0.4 * (1.0 - 4.0 * abs2(p - 0.5));
                distance[0][i] = static_cast<float>(lfo[0]) * swing + base + spacing[k];
                distance[1][i] = static_cast<float>(lfo[1]) * swing + base + spacing[k];
            };
            if (resting) {
                Double2 sine, cosine;
                sinCos2(kTwoPi * at(0), sine, cosine);
                for (unsigned i = 0; i < count; ++i) {
                    place(i, at(i), sine);
                    const Double2 turned = sine * turnCos + cosine * turnSin;
                    cosine = cosine * turnCos - sine * turnSin;
                    sine = turned;
                }
            } else {
                for (unsigned i = 0; i < count; ++i) {
                    const Double2 p = at(i);
                    place(i, p, sin2(kTwoPi * p));
                }
            }
            for (unsigned c = 0; c < channels; ++c)
                for (unsigned i = 0; i < count; i += 4) {
                    const block::Float4 v = line_[c].read4(block::load4(distance[c] + i), static_cast<std::ptrdiff_t>(count - 1 - i));
                    block::store4(sum[c] + i, block::load4(sum[c] + i) + v);
                }
        }

        for (unsigned i = 0; i < count; ++i) {
            float l, r;
            narrow(post.tick(widen(sum[0][i] * norm, stereo ? sum[1][i] * norm : 0.0f)), l, r);
            out[0][start + i] = l;
            if (stereo) out[1][start + i] = r;
        }
    }
    pre.store(pre_[0], pre_[1], stereo);
    post.store(post_[0], post_[1], stereo);
}

void ChorusPro::followSong(double seconds) {
    rate_ = valueList[iRate_];
    phase_ = frac(rate_ * seconds);
}

}  // namespace zul::modules
