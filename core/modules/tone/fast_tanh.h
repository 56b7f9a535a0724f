#pragma once
// Hyperbolic tangent of a float from one double-precision exponential,
// (e^2x − 1)/(e^2x + 1): within 2 ulp of the C library's tanhf at about a
// third of its cost. For the shapers that run it per sample.
#include <cmath>

namespace zul::modules {

inline float tanhFast(float x) {
    if (std::fabs(x) < 0x1p-12f) return x;  // x − x³/3 rounds to x
    const double d = x > 20.0f ? 20.0 : x < -20.0f ? -20.0 : static_cast<double>(x);
    const double e = std::exp(2.0 * d);
    return static_cast<float>((e - 1.0) / (e + 1.0));
}

}  // namespace zul::modules
