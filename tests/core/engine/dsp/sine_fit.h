#pragma once
// Amplitude and phase of a sinusoid of known frequency in a signal, by
// correlation over whole periods (least squares for an exact-period window).
#include <cmath>
#include <numbers>
#include <vector>

namespace zul::test {

struct SineFit {
    double amplitude = 0.0;
    double phase = 0.0;  // radians, of a cosine at sample 0 of the window
};

// Fits y[start + n] ≈ A·cos(w·n + phase) over `count` samples; w in rad/sample.
inline SineFit fitSine(const std::vector<float>& y, std::size_t start, std::size_t count, double w) {
    double c = 0.0, s = 0.0;
    for (std::size_t n = 0; n < count; ++n) {
        c += y[start + n] * std::cos(w * static_cast<double>(n));
        s += y[start + n] * std::sin(w * static_cast<double>(n));
    }
    c *= 2.0 / static_cast<double>(count);
    s *= 2.0 / static_cast<double>(count);
    return {std::hypot(c, s), std::atan2(-s, c)};
}

inline std::vector<float> cosine(std::size_t count, double w) {
    std::vector<float> x(count);
    for (std::size_t n = 0; n < count; ++n) x[n] = static_cast<float>(std::cos(w * static_cast<double>(n)));
    return x;
}

inline double toDb(double gain) { return 20.0 * std::log10(gain); }

}  // namespace zul::test
