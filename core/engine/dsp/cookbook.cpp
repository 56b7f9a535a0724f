/*
 * Fills a Biquad's coefficients from the double-precision section, or builds analog prototypes for
 * the matched design.
 */
#include "core/engine/dsp/cookbook.h"

#include <cmath>
#include <numbers>

namespace zul::dsp {

void designCookbook(Biquad& b, Cookbook shape, double f0, double fs, double alphaDivisor, double a) {
    const SectionCoefficients<double> k = cookbookSection(shape, 2.0 * std::numbers::pi * f0 / fs, alphaDivisor, a);
    b.b0 = k.b0;
    b.b1 = k.b1;
    b.b2 = k.b2;
    b.a1 = k.a1;
    b.a2 = k.a2;
}

void setIdentity(Biquad& b) {
    b.b0 = 1.0;
    b.b1 = b.b2 = b.a1 = b.a2 = 0.0;
}

// At s = jw the s² and w² terms cancel, leaving a gain of a²: a = 2 peaks at 4.
Analog2 peakingPrototype(double a, double w, double q) {
    return {1.0, a * w / q, w * w, 1.0, w / (a * q), w * w};
}

// Gain is 1 at DC and rises to a² far above w.
Analog2 highShelfPrototype(double a, double w, double q) {
    const double r = std::sqrt(a);
    return {a * a, a * r * w / q, a * w * w, 1.0, r * w / q, a * w * w};
}

// Gain is a² at DC and falls to 1 far above w.
Analog2 lowShelfPrototype(double a, double w, double q) {
    const double r = std::sqrt(a);
    return {a, a * r * w / q, a * a * w * w, a, r * w / q, w * w};
}

}  // namespace zul::dsp
