#pragma once
// Signal helpers for the tone module tests: generated sines, single-bin
// amplitude measurement and the response of a designed section.
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "core/modules/tone/biquad.h"

namespace zul::test {

inline std::vector<float> sine(double freq, double fs, int frames, double amp = 1.0) {
    std::vector<float> v(frames);
    for (int i = 0; i < frames; ++i)
        v[i] = static_cast<float>(amp * std::sin(2.0 * std::numbers::pi * freq * i / fs));
    return v;
}

// Amplitude of the freq component of x[from..to), by correlation with a
// complex exponential (exact for whole periods, close otherwise).
inline double toneAmplitude(const float* x, int from, int to, double freq, double fs) {
    std::complex<double> acc = 0.0;
    for (int i = from; i < to; ++i)
        acc += static_cast<double>(x[i]) * std::polar(1.0, -2.0 * std::numbers::pi * freq * i / fs);
    return 2.0 * std::abs(acc) / (to - from);
}

inline double toneAmplitude(const std::vector<float>& x, int from, double freq, double fs) {
    return toneAmplitude(x.data(), from, static_cast<int>(x.size()), freq, fs);
}

inline double db(double linear) { return 20.0 * std::log10(linear); }

inline double rms(const float* x, int from, int to) {
    double s = 0.0;
    for (int i = from; i < to; ++i) s += static_cast<double>(x[i]) * x[i];
    return std::sqrt(s / (to - from));
}

// |H(e^jw)| of a section at freq, evaluated in double precision.
inline double magnitude(const modules::Co& c, double freq, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * freq / fs);
    const std::complex<double> num = double(c.b0) + double(c.b1) * z1 + double(c.b2) * z1 * z1;
    const std::complex<double> den = 1.0 + double(c.a1) * z1 + double(c.a2) * z1 * z1;
    return std::abs(num / den);
}

}  // namespace zul::test
