#pragma once
// Small shared pieces of the delay, modulation and buffer effects: stepped
// list reads, note lengths at a tempo, LFO phases in cycles, the loop limiter
// that keeps recirculating delay lines bounded.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/native.h"

namespace zul::modules {

// Nearest whole index to a list value (halves away from zero), clamped to 0..last.
inline int listIndex(float value, int last) {
    if (!(std::fabs(value) < 1e6f)) value = 0.0f;
    return std::clamp(static_cast<int>(std::lround(value)), 0, last);
}

// Length in seconds of the note label at list value `note` (0..14) at `bpm`.
inline double noteSeconds(float note, double bpm) { return noteBeats(listIndex(note, 14)) * 60.0 / bpm; }

// Fractional part, in [0, 1) for any finite x.
inline double frac(double x) { return x - std::floor(x); }

// A phase in cycles advanced by `inc` cycles and wrapped to [0, 1).
inline double advancePhase(double phase, double inc) { return frac(phase + inc); }

// Two taps half a cycle apart under half-sine windows, as the reverse and
// pitch-shift buffers read them: for tap A's phase p in [0, 1), tap B's phase
// frac(p + 1/2) and the gains sin(pi p), sin(pi frac(p + 1/2)); each tap is
// silent where its phase wraps.
struct TwoTaps {
    float phaseB, gainA, gainB;
};
inline TwoTaps twoTaps(float phaseA) {
    constexpr float kPi = std::numbers::pi_v<float>;
    float phaseB = phaseA + 0.5f;
    phaseB -= std::floor(phaseB);
    return {phaseB, std::sin(kPi * phaseA), std::sin(kPi * phaseB)};
}

// Bound for the signal fed back into a delay line: the identity up to
// magnitude 1 (0 dBFS), above it a tanh knee joined with continuous slope, so
// the result stays below 2 in magnitude. Below unity loop gain a line only
// meets the knee when driven above full scale; above unity gain the repeats
// settle at a bounded level instead of growing without end.
inline float loopLimit(float v) {
    const float a = std::fabs(v);
    if (a <= 1.0f) return v;
    return std::copysign(1.0f + std::tanh(a - 1.0f), v);
}

}  // namespace zul::modules
