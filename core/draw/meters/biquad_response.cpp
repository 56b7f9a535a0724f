/*
 * Builds second-order sections from a corner and reads their gain in dB at one frequency. A caller
 * turns f0 into a Corner with cornerAt, hands it to one of the five builders and passes the
 * resulting Biquad to biquadDb. No state is kept between calls. The builders leave a0 as it comes,
 * because biquadDb divides one power by the other and a common factor cancels.
 */
#include "core/draw/meters/biquad_response.h"

#include <algorithm>
#include <cmath>

namespace zul::ui::viz {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// |c0 + c1 e^-jω + c2 e^-2jω|²
double power(double c0, double c1, double c2, double w) {
    const double re = c0 + c1 * std::cos(w) + c2 * std::cos(2 * w);
    // The true imaginary part has the opposite sign, which the square removes.
    const double im = c1 * std::sin(w) + c2 * std::sin(2 * w);
    return re * re + im * im;
}

}  // namespace

Corner cornerAt(double f0) {
    const double theta = kTwoPi * f0 / kCurveRate;
    return {std::cos(theta), std::sin(theta)};
}

Biquad lowPass(Corner k, double alpha) {
    return {(1 - k.c) / 2, 1 - k.c, (1 - k.c) / 2, 1 + alpha, -2 * k.c, 1 - alpha};
}

Biquad highPass(Corner k, double alpha) {
    return {(1 + k.c) / 2, -(1 + k.c), (1 + k.c) / 2, 1 + alpha, -2 * k.c, 1 - alpha};
}

Biquad peaking(Corner k, double A, double alpha) {
    // At the corner the gain is (alpha·A)/(alpha/A) = A², so A = 2 peaks at about +12 dB.
    return {1 + alpha * A, -2 * k.c, 1 - alpha * A, 1 + alpha / A, -2 * k.c, 1 - alpha / A};
}

Biquad lowShelf(Corner k, double A, double alpha) {
    const double beta = 2 * std::sqrt(A) * alpha, c = k.c;
    return {A * ((A + 1) - (A - 1) * c + beta), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - beta),
            (A + 1) + (A - 1) * c + beta,       -2 * ((A - 1) + (A + 1) * c),    (A + 1) + (A - 1) * c - beta};
}

Biquad highShelf(Corner k, double A, double alpha) {
    const double beta = 2 * std::sqrt(A) * alpha, c = k.c;
    return {A * ((A + 1) + (A - 1) * c + beta), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - beta),
            (A + 1) - (A - 1) * c + beta,       2 * ((A - 1) - (A + 1) * c),      (A + 1) - (A - 1) * c - beta};
}

double biquadDb(const Biquad& q, double f) {
    const double w = kTwoPi * f / kCurveRate;
    // A numerator of 0 ends at the floor below, which reads −120 dB.
    const double ratio = power(q.b0, q.b1, q.b2, w) / power(q.a0, q.a1, q.a2, w);
    // fmax drops a NaN ratio (0/0 at a degenerate section) to the floor as well.
    return 10 * std::log10(std::fmax(ratio, 1e-12));
}

}  // namespace zul::ui::viz
