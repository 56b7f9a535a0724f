#include "core/modules/space/reverse.h"

#include <algorithm>
#include <cmath>

#include "core/engine/beat_sync.h"
#include "core/engine/dsp/rate_scale.h"
#include "core/modules/space/time_fx.h"

namespace zul::nat {

Reverse::Reverse() {
    iSize_ = addList("SIZE", noteNames(), 4);
    iFeedback_ = addKnob("FEEDBACK", 0, 90, 20, Unit::Percent);
    mixIndex = addKnob("MIX", 0, 100, 50, Unit::Percent);
    addLevelMeter();
    preset("Default", {4, 20, 50});
    preset("Dreamy", {1, 40, 60});
    preset("Short Swells", {7, 0, 70});
}

void Reverse::init() {
    for (DelayRing& l : line_) l.allocate(static_cast<std::size_t>(sampleRate * 9.0) + 4);
}

void Reverse::clear() {
    for (DelayRing& l : line_) l.clear();
    phase_ = 0.0f;
}

float Reverse::chunkSamples() const {
    const auto L = static_cast<float>(noteSeconds(valueList[iSize_], tempo) * sampleRate);
    const auto shortest = static_cast<float>(qor::samplesAtRate(2000.0, sampleRate));
    return L < shortest ? shortest : std::min(L, static_cast<float>(4.0 * sampleRate));
}

void Reverse::setTransport(const Transport& t) noexcept {
    if (!followsSong(t)) return;
    const double beats = noteBeats(listIndex(valueList[iSize_], 14));
    const auto exact = static_cast<float>(beats * 60.0 / tempo * sampleRate);
    const float L = chunkSamples();
    if (L != exact) return;  // held to a limit: no longer a whole note
    // run() steps the phase before reading it.
    phase_ = static_cast<float>(frac(sync::beatsIntoCycle(t, beats) / beats - 1.0 / L));
}

void Reverse::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float L = chunkSamples();
    // In double: a float phase near 1 would round a step of a few
    // millionths (long chunks at high rates) by a percent.
    const double inc = 1.0 / L;
    const float feedback = valueList[iFeedback_] / 100.0f;

    for (unsigned n = 0; n < frames; ++n) {
        phase_ += inc;
        phase_ -= std::floor(phase_);
        const auto phase = static_cast<float>(phase_);
        const TwoTaps t = twoTaps(phase);
        for (unsigned c = 0; c < channels; ++c) {
            // Each tap's distance grows by two samples per sample: the chunk plays backwards.
            const float y = line_[c].read(phase * 2.0f * L + 1.0f) * t.gainA +
                            line_[c].read(t.phaseB * 2.0f * L + 1.0f) * t.gainB;
            // The two windows sum to as much as sqrt 2; loopLimit bounds the loop at high feedback.
            line_[c].write(in[c][n] + loopLimit(feedback * y));
            out[c][n] = y;
        }
    }
}

}  // namespace zul::nat
