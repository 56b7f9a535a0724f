#include "core/engine/dsp/cookbook.h"

#include <cmath>
#include <numbers>

namespace zul::dsp {

void designCookbook(Biquad& b, Cookbook shape, double f0, double fs, double alphaDivisor, double a) {
    const double w0 = 2.0 * std::numbers::pi * f0 / fs;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / alphaDivisor;
    const double k = 2.0 * std::sqrt(a) * alpha;  // shelves
    // Low-pass, high-pass and all-pass share the denominator.
    double n0, n1, n2, d0 = 1.0 + alpha, d1 = -2.0 * c, d2 = 1.0 - alpha;
    switch (shape) {
        case Cookbook::LowPass:
            n0 = n2 = 0.5 * (1.0 - c);
            n1 = 1.0 - c;
            break;
        case Cookbook::HighPass:
            n0 = n2 = 0.5 * (1.0 + c);
            n1 = -(1.0 + c);
            break;
        case Cookbook::LowShelf:
            n0 = a * ((a + 1.0) - (a - 1.0) * c + k);
            n1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c);
            n2 = a * ((a + 1.0) - (a - 1.0) * c - k);
            d0 = (a + 1.0) + (a - 1.0) * c + k;
            d1 = -2.0 * ((a - 1.0) + (a + 1.0) * c);
            d2 = (a + 1.0) + (a - 1.0) * c - k;
            break;
        case Cookbook::HighShelf:
            n0 = a * ((a + 1.0) + (a - 1.0) * c + k);
            n1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c);
            n2 = a * ((a + 1.0) + (a - 1.0) * c - k);
            d0 = (a + 1.0) - (a - 1.0) * c + k;
            d1 = 2.0 * ((a - 1.0) - (a + 1.0) * c);
            d2 = (a + 1.0) - (a - 1.0) * c - k;
            break;
        case Cookbook::Peaking:
            n0 = 1.0 + alpha * a;
            n1 = -2.0 * c;
            n2 = 1.0 - alpha * a;
            d0 = 1.0 + alpha / a;
            d2 = 1.0 - alpha / a;
            break;
        case Cookbook::AllPass:
        default:
            n0 = 1.0 - alpha;
            n1 = -2.0 * c;
            n2 = 1.0 + alpha;
            break;
    }
    b.b0 = n0 / d0;
    b.b1 = n1 / d0;
    b.b2 = n2 / d0;
    b.a1 = d1 / d0;
    b.a2 = d2 / d0;
}

void setIdentity(Biquad& b) {
    b.b0 = 1.0;
    b.b1 = b.b2 = b.a1 = b.a2 = 0.0;
}

Analog2 peakingPrototype(double a, double w, double q) {
    return {1.0, a * w / q, w * w, 1.0, w / (a * q), w * w};
}

Analog2 highShelfPrototype(double a, double w, double q) {
    const double r = std::sqrt(a);
    return {a * a, a * r * w / q, a * w * w, 1.0, r * w / q, a * w * w};
}

Analog2 lowShelfPrototype(double a, double w, double q) {
    const double r = std::sqrt(a);
    return {a, a * r * w / q, a * a * w * w, a, r * w / q, w * w};
}

}  // namespace zul::dsp
