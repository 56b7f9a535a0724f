#pragma once
// Generated test signals and level measurements for the dynamics tests.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace zul::test::dynamics {

inline std::vector<float> sine(double freq, double amplitude, double sampleRate, std::size_t frames,
                               double phase = 0.0) {
    std::vector<float> v(frames);
    for (std::size_t i = 0; i < frames; ++i)
        v[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * freq * double(i) / sampleRate + phase));
    return v;
}

// A sine of the given peak level in dBFS.
inline std::vector<float> sineDb(double freq, double peakDb, double sampleRate, double seconds) {
    return sine(freq, std::pow(10.0, peakDb / 20.0), sampleRate, std::size_t(seconds * sampleRate));
}

// Square wave of peak `amplitude` with a period of `period` samples.
inline std::vector<float> square(std::size_t period, double amplitude, std::size_t frames) {
    std::vector<float> v(frames);
    for (std::size_t i = 0; i < frames; ++i)
        v[i] = static_cast<float>((i % period) < period / 2 ? amplitude : -amplitude);
    return v;
}

// A square wave of 48-sample period whose peak is `peakDb` dBFS, `seconds`
// long at 48 kHz: the compressors' attack and release probe.
inline std::vector<float> squareDb(double peakDb, double seconds) {
    return square(48, std::pow(10.0, peakDb / 20.0), std::size_t(seconds * 48000.0));
}

inline double rms(const float* x, std::size_t n) {
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s += double(x[i]) * x[i];
    return n ? std::sqrt(s / double(n)) : 0.0;
}

inline double peak(const float* x, std::size_t n) {
    double p = 0.0;
    for (std::size_t i = 0; i < n; ++i) p = std::max(p, std::abs(double(x[i])));
    return p;
}

inline double db(double x) {
    return 20.0 * std::log10(std::max(x, 1e-12));
}

// RMS of the last `n` samples of v, in dB.
inline double tailRmsDb(const std::vector<float>& v, std::size_t n) {
    return db(rms(v.data() + v.size() - n, n));
}

// Amplitude of the component at `freq` over the last `n` samples (single-bin DFT).
inline double toneAmplitude(const std::vector<float>& v, double freq, double sampleRate, std::size_t n) {
    const std::size_t start = v.size() - n;
    double re = 0.0, im = 0.0;
    for (std::size_t i = start; i < v.size(); ++i) {
        const double w = 2.0 * std::numbers::pi * freq * double(i) / sampleRate;
        re += v[i] * std::cos(w);
        im += v[i] * std::sin(w);
    }
    return 2.0 * std::hypot(re, im) / double(n);
}

}  // namespace zul::test::dynamics
