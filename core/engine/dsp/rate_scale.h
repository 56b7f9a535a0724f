#pragma once
// Per-sample constants tuned at 48 kHz, carried to another rate so that they
// mean the same per second: at 48 kHz each returns its argument unchanged.
#include <cmath>

namespace zul::dsp {

inline constexpr double kTuningRate = 48000.0;

// A one-pole step `a` (y += (x - y) * a) tuned at 48 kHz: the step with the
// same time constant at `rate`.
inline float stepAtRate(float a, double rate) {
    if (rate == kTuningRate) return a;
    return static_cast<float>(1.0 - std::pow(1.0 - static_cast<double>(a), kTuningRate / rate));
}

// A gain applied once per sample (a decay factor, a leak) tuned at 48 kHz:
// the gain that falls as far per second at `rate`.
inline float gainAtRate(float g, double rate) {
    if (rate == kTuningRate) return g;
    return static_cast<float>(std::pow(static_cast<double>(g), kTuningRate / rate));
}

// A length in samples at 48 kHz: as many seconds at `rate`.
inline double samplesAtRate(double samples, double rate) {
    return rate == kTuningRate ? samples : samples * rate / kTuningRate;
}

}  // namespace zul::dsp
