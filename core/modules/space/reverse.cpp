#include "core/modules/space/reverse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/engine/beat_sync.h"
#include "core/engine/dsp/rate_scale.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {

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
    phase_ = 0.0;
    fadeLeft_ = 0;
    rolled_ = false;
    fresh_ = SIZE_MAX;
    slew_.clear();
}

float Reverse::chunkSamples() const {
    const auto L = static_cast<float>(noteSeconds(valueList[iSize_], tempo) * sampleRate);
    const auto shortest = static_cast<float>(dsp::samplesAtRate(2000.0, sampleRate));
    return L < shortest ? shortest : std::min(L, static_cast<float>(4.0 * sampleRate));
}

void Reverse::setTransport(const Transport& t) noexcept {
    const bool rolled = rolled_;
    rolled_ = followsSong(t);
    if (!rolled_) return;
    if (!rolled) fresh_ = 0;  // a new start: the line holds nothing of this song yet
    const double beats = noteBeats(listIndex(valueList[iSize_], 14));
    const auto exact = static_cast<float>(beats * 60.0 / tempo * sampleRate);
    const float L = chunkSamples();
    if (L != exact) return;  // held to a limit: no longer a whole note
    // run() steps the phase before reading it.
    const double target = frac(sync::beatsIntoPattern(t, beats) / beats - 1.0 / L);
    double off = target - phase_;
    off -= std::round(off);
    if (rolled && std::fabs(off) * beats <= 1.0 / 240.0) {
        slew_.start(off, static_cast<unsigned>(0.04 * sampleRate));
        return;
    }
    if (rolled) {
        oldPhase_ = phase_;
        fadeFrames_ = std::max(1, static_cast<int>(0.01 * sampleRate));
        fadeLeft_ = fadeFrames_;
    }
    phase_ = target;
    slew_.clear();
}

void Reverse::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float L = chunkSamples();
    // In double: a float phase near 1 would round a step of a few
    // millionths (long chunks at high rates) by a percent.
    const double inc = 1.0 / static_cast<double>(L);
    const float feedback = valueList[iFeedback_] / 100.0f;

    // A tap reaching back before the song started reads silence, faded over
    // 64 samples so that a tap crossing into it makes no step.
    const auto tap = [&](const DelayRing& line, float distance) {
        const double over = static_cast<double>(distance) - static_cast<double>(fresh_);
        if (over <= 0.0) return line.read(distance);
        return over < 64.0 ? line.read(distance) * static_cast<float>(1.0 - over / 64.0) : 0.0f;
    };
    const auto taps = [&](const DelayRing& line, float phase, const TwoTaps& t) {
        // Each tap's distance grows by two samples per sample: the chunk plays backwards.
        return tap(line, phase * 2.0f * L + 1.0f) * t.gainA + tap(line, t.phaseB * 2.0f * L + 1.0f) * t.gainB;
    };
    for (unsigned n = 0; n < frames; ++n) {
        phase_ += inc + slew_.next();
        phase_ -= std::floor(phase_);
        const auto phase = static_cast<float>(phase_);
        const TwoTaps t = twoTaps(phase);
        TwoTaps old{};
        float fade = 1.0f;
        if (fadeLeft_ > 0) {
            oldPhase_ += inc;
            oldPhase_ -= std::floor(oldPhase_);
            old = twoTaps(static_cast<float>(oldPhase_));
            fade = 1.0f - static_cast<float>(fadeLeft_--) / static_cast<float>(fadeFrames_);
        }
        for (unsigned c = 0; c < channels; ++c) {
            float y = taps(line_[c], phase, t);
            if (fade < 1.0f) {
                const float before = taps(line_[c], static_cast<float>(oldPhase_), old);
                y = before + (y - before) * fade;
            }
            // The two windows sum to as much as sqrt 2; loopLimit bounds the loop at high feedback.
            line_[c].write(in[c][n] + loopLimit(feedback * y));
            out[c][n] = y;
        }
        if (fresh_ < line_[0].size()) ++fresh_;
    }
}

}  // namespace zul::modules
