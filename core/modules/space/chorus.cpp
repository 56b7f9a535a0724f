#include "core/modules/space/chorus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/modules/space/cookbook.h"
#include "core/modules/space/time_fx.h"

namespace zul::nat {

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
    const float smooth = 1.0f - static_cast<float>(std::exp(-1.0 / (0.05 * fs)));
    const int voices = listIndex(valueList[iVoices_], 2) + 1;
    const float norm = 1.0f / std::sqrt(static_cast<float>(voices));
    const float ms = static_cast<float>(fs * 0.001);
    const float swing = (valueList[iDepth_] / 100.0f * 3.6f + 0.4f) * ms;
    const double spread = valueList[iWidth_] / 100.0 * 0.25;

    for (unsigned n = 0; n < frames; ++n) {
        rate_ += (target - rate_) * smooth;
        phase_ = advancePhase(phase_, rate_ / fs);
        for (unsigned c = 0; c < channels; ++c) {
            const float y = tickf(pre_[c], in[c][n]);
            line_[c].write(std::tanh(1.1f * y) / 1.1f);
            float sum = 0.0f;
            for (int k = 0; k < voices; ++k) {
                const double p = frac(static_cast<double>(k) / voices + phase_ + (c >= 1 ? spread : 0.0));
                const double lfo = 0.6 * std::sin(2.0 * std::numbers::pi * p) + 0.4 * (1.0 - 4.0 * std::fabs(p - 0.5));
                sum += line_[c].read(static_cast<float>(lfo) * swing + 7.5f * ms + 1.3f * static_cast<float>(k) * ms);
            }
            out[c][n] = tickf(post_[c], sum * norm);
        }
    }
}

}  // namespace zul::nat
