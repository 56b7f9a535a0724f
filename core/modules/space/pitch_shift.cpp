/*
 * Shifts pitch by reading a delay line at a moving distance. One phase, shared by the channels,
 * sets the distance and gain of both taps, and run advances it once per frame. init must size the
 * lines before run writes to them.
 */
#include "core/modules/space/pitch_shift.h"

#include <cmath>

#include "core/modules/space/time_fx.h"

namespace zul::modules {

PitchShift::PitchShift() {
    iPitch_ = addKnob("PITCH", -24, 24, 12, Unit::Generic);
    iFine_ = addKnob("FINE", -100, 100, 0, Unit::Generic);
    iGrain_ = addKnob("GRAIN", 20, 120, 50, Unit::Milliseconds);
    mixIndex = addKnob("MIX", 0, 100, 50, Unit::Percent);
    addLevelMeter();
    preset("Default", {12, 0, 50, 50});
    preset("Octave Down", {-12, 0, 70, 50});
    preset("Fifth Up", {7, 0, 50, 40});
    preset("Detune Double", {0, 12, 40, 50});
    preset("Chipmunk", {12, 0, 30, 100});
}

void PitchShift::init() {
    // 0.3 s exceeds the longest grain of 120 ms plus the two-sample offset.
    for (DelayRing& l : line_) l.allocate(static_cast<std::size_t>(sampleRate * 0.3) + 4);
}

void PitchShift::clear() {
    for (DelayRing& l : line_) l.clear();
    phase_ = 0.0f;
}

void PitchShift::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float ratio = std::exp2((valueList[iFine_] / 100.0f + valueList[iPitch_]) / 12.0f);
    const float D = static_cast<float>(sampleRate) * valueList[iGrain_] * 0.001f;
    // At 48 kHz, PITCH 12 and GRAIN 50 give ratio 2, D 2400 and inc -1/2400: the delay shrinks one
    // sample per sample, doubling the read speed.
    const float inc = (1.0f - ratio) / D;  // negative for upward shifts

    for (unsigned n = 0; n < frames; ++n) {
        phase_ += inc;  // wraps in both directions
        phase_ -= std::floor(phase_);
        const TwoTaps t = twoTaps(phase_);
        for (unsigned c = 0; c < channels; ++c) {
            line_[c].write(in[c][n]);
            out[c][n] = line_[c].read(phase_ * D + 2.0f) * t.gainA + line_[c].read(t.phaseB * D + 2.0f) * t.gainB;
        }
    }
}

void PitchShift::followSong(double seconds) {
    const float ratio = std::exp2((valueList[iFine_] / 100.0f + valueList[iPitch_]) / 12.0f);
    const double grain = sampleRate * valueList[iGrain_] * 0.001;
    // The same phase as run's, in closed form: in that example 48000 samples make -20 grains, so
    // phase 0.
    phase_ = static_cast<float>(frac((1.0 - ratio) / grain * std::round(seconds * sampleRate)));
}

}  // namespace zul::modules
