/*
 * Computes filter coefficients in double precision, either as finished digital sections or as
 * analog prototypes in s that still have to be turned into digital form. A design overwrites all
 * five coefficients together, so no value of an earlier shape is left in the section.
 */
#include "core/modules/tone/sections.h"

#include <cmath>
#include <numbers>

namespace zul::nat {

void designCookbook(qor::Biquad& b, Cookbook shape, double f0, double fs, double alphaDivisor) {
    const double w0 = 2.0 * std::numbers::pi * f0 / fs;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / alphaDivisor;
    double n0, n1, n2;
    switch (shape) {
        case Cookbook::LowPass:
            n0 = n2 = 0.5 * (1.0 - c);
            n1 = 1.0 - c;
            break;
        case Cookbook::HighPass:
            n0 = n2 = 0.5 * (1.0 + c);
            n1 = -(1.0 + c);
            break;
        // The numerator is the denominator in reverse order, which holds the gain at 1 for every
        // frequency and alters only the phase.
        case Cookbook::AllPass:
        default:
            n0 = 1.0 - alpha;
            n1 = -2.0 * c;
            n2 = 1.0 + alpha;
            break;
    }
    const double a0 = 1.0 + alpha;
    b.b0 = n0 / a0;
    b.b1 = n1 / a0;
    b.b2 = n2 / a0;
    b.a1 = -2.0 * c / a0;
    b.a2 = (1.0 - alpha) / a0;
}

void setIdentity(qor::Biquad& b) {
    b.b0 = 1.0;
    b.b1 = b.b2 = b.a1 = b.a2 = 0.0;
}

qor::Analog2 peakingPrototype(double a, double w, double q) {
    return {1.0, a * w / q, w * w, 1.0, w / (a * q), w * w};
}

qor::Analog2 highShelfPrototype(double a, double w, double q) {
    const double r = std::sqrt(a);
    return {a * a, a * r * w / q, a * w * w, 1.0, r * w / q, a * w * w};
}

// The denominator leads with a, not 1: the gain is a² at s = 0 and a / a = 1 far above w.
qor::Analog2 lowShelfPrototype(double a, double w, double q) {
    const double r = std::sqrt(a);
    return {a, a * r * w / q, a * a * w * w, a, r * w / q, w * w};
}

}  // namespace zul::nat
