#pragma once
// Double-precision second-order sections after the Audio EQ Cookbook
// (R. Bristow-Johnson), written into a Biquad without touching its state: the
// digital sections (bilinear transform pre-warped at f0, alpha = sin w0 /
// alphaDivisor with alphaDivisor = 2Q, normalised by a0), the pass-through,
// and the analog peaking and shelf prototypes for Biquad::designMatched.
#include "core/engine/dsp/biquad.h"

namespace zul::dsp {

enum class Cookbook { LowPass, HighPass, AllPass, LowShelf, HighShelf, Peaking };

// f0 and fs in Hz; the caller keeps f0 below fs/2. `a` is the cookbook's A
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
