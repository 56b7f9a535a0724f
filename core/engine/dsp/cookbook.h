#pragma once
// Second-order sections after the Audio EQ Cookbook (R. Bristow-Johnson):
// the digital sections (bilinear transform pre-warped at f0, alpha = sin w0 /
// alphaDivisor with alphaDivisor = 2Q, normalised by a0) in single or double
// precision, written into a double Biquad without touching its state or
// returned as coefficients; the pass-through; and the analog peaking and
// shelf prototypes for Biquad::designMatched.
#include <cmath>

#include "core/engine/dsp/biquad.h"

namespace zul::dsp {

// BandPass has 0 dB at its centre.
enum class Cookbook { LowPass, HighPass, AllPass, LowShelf, HighShelf, Peaking, BandPass, Notch };

// The section of `shape` at w0 = 2π·f0/fs (radians a sample, below π), computed
// in T: float where the cores were tuned in single precision, double
// otherwise. `a` is the cookbook's A, read by the shelves and the peak only.
template <class T>
SectionCoefficients<T> cookbookSection(Cookbook shape, T w0, T alphaDivisor, T a = T(1)) {
    const T c = std::cos(w0);
    const T alpha = std::sin(w0) / alphaDivisor;
    // Low-pass, high-pass, band-pass, notch and all-pass share the denominator.
    T n0, n1, n2, d0 = T(1) + alpha, d1 = T(-2) * c, d2 = T(1) - alpha;
    switch (shape) {
        case Cookbook::LowPass:
            n0 = n2 = (T(1) - c) / T(2);
            n1 = T(1) - c;
            break;
        case Cookbook::HighPass:
            n0 = n2 = (T(1) + c) / T(2);
            n1 = -(T(1) + c);
            break;
        case Cookbook::BandPass:
            n0 = alpha;
            n1 = T(0);
            n2 = -alpha;
            break;
        case Cookbook::Notch:
            n0 = n2 = T(1);
            n1 = T(-2) * c;
            break;
        case Cookbook::LowShelf: {
            const T k = T(2) * std::sqrt(a) * alpha;
            n0 = a * ((a + T(1)) - (a - T(1)) * c + k);
            n1 = T(2) * a * ((a - T(1)) - (a + T(1)) * c);
            n2 = a * ((a + T(1)) - (a - T(1)) * c - k);
            d0 = (a + T(1)) + (a - T(1)) * c + k;
            d1 = T(-2) * ((a - T(1)) + (a + T(1)) * c);
            d2 = (a + T(1)) + (a - T(1)) * c - k;
            break;
        }
        case Cookbook::HighShelf: {
            const T k = T(2) * std::sqrt(a) * alpha;
            n0 = a * ((a + T(1)) + (a - T(1)) * c + k);
            n1 = T(-2) * a * ((a - T(1)) + (a + T(1)) * c);
            n2 = a * ((a + T(1)) + (a - T(1)) * c - k);
            d0 = (a + T(1)) - (a - T(1)) * c + k;
            d1 = T(2) * ((a - T(1)) - (a + T(1)) * c);
            d2 = (a + T(1)) - (a - T(1)) * c - k;
            break;
        }
        case Cookbook::Peaking:
            n0 = T(1) + alpha * a;
            n1 = T(-2) * c;
            n2 = T(1) - alpha * a;
            d0 = T(1) + alpha / a;
            d2 = T(1) - alpha / a;
            break;
        case Cookbook::AllPass:
        default:
            n0 = T(1) - alpha;
            n1 = T(-2) * c;
            n2 = T(1) + alpha;
            break;
    }
    return {n0 / d0, n1 / d0, n2 / d0, d1 / d0, d2 / d0};
}

// The double-precision section into b. f0 and fs in Hz; the caller keeps f0
// below fs/2. `a` is the cookbook's A
// (square root of the linear shelf or peak gain), read by the shelves and the
// peak only.
void designCookbook(Biquad& b, Cookbook shape, double f0, double fs, double alphaDivisor, double a = 1.0);
// b0 = 1, the other coefficients 0.
void setIdentity(Biquad& b);

// Prototypes in s (rad/s) with a = 10^(dB/40), w = 2 pi f and quality q.
// Peaking: (s² + (a/q)ws + w²) / (s² + (w/(aq))s + w²).
Analog2 peakingPrototype(double a, double w, double q);
// High shelf: (a²s² + a^1.5(w/q)s + aw²) / (s² + a^0.5(w/q)s + aw²).
Analog2 highShelfPrototype(double a, double w, double q);
// Low shelf: (as² + a^1.5(w/q)s + a²w²) / (as² + a^0.5(w/q)s + w²).
Analog2 lowShelfPrototype(double a, double w, double q);

// One sample through a section, the result rounded to single precision.
inline float tickf(Biquad& b, float x) {
    return static_cast<float>(b.tick(x));
}

}  // namespace zul::dsp
