#pragma once
// Double-precision second-order sections of the hosted tone cores, written
// into a qor::Biquad without touching its state: the Audio EQ Cookbook's
// low-pass, high-pass and all-pass (bilinear transform pre-warped at f0,
// alpha = sin w0 / alphaDivisor with alphaDivisor = 2Q, normalised by a0),
// the pass-through, and the cookbook's analog peaking and shelf prototypes
// for qor::Biquad::designMatched.
#include "core/engine/dsp/biquad.h"

namespace zul::nat {

enum class Cookbook { LowPass, HighPass, AllPass };

// f0 and fs in Hz; the caller keeps f0 below fs/2.
void designCookbook(qor::Biquad& b, Cookbook shape, double f0, double fs, double alphaDivisor);
// b0 = 1, the other coefficients 0.
void setIdentity(qor::Biquad& b);

// Prototypes in s (rad/s) with a = 10^(dB/40), w = 2 pi f and quality q.
// Peaking: (s² + (a/q)ws + w²) / (s² + (w/(aq))s + w²).
qor::Analog2 peakingPrototype(double a, double w, double q);
// High shelf: (a²s² + a^1.5(w/q)s + aw²) / (s² + a^0.5(w/q)s + aw²).
qor::Analog2 highShelfPrototype(double a, double w, double q);
// Low shelf: (as² + a^1.5(w/q)s + a²w²) / (as² + a^0.5(w/q)s + w²).
qor::Analog2 lowShelfPrototype(double a, double w, double q);

// One sample through a section, the result rounded to single precision.
inline float tickf(qor::Biquad& b, float x) { return static_cast<float>(b.tick(x)); }

}  // namespace zul::nat
