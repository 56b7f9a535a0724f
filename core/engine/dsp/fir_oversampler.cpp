/*
 * Designs the oversampler's low-pass taps: each sinc value is weighted by a Kaiser window built on
 * the Bessel series, then all are divided by their sum for unity gain at DC.
 */
#include "core/engine/dsp/fir_oversampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zul::dsp::fir {

double besselI0(double z) {
    // Sum over k = 0..29 of ((z/2)^k / k!)^2.
    const double half = z / 2.0;
    double term = 1.0;
    double sum = 0.0;
    for (int k = 0; k < 30; ++k) {
        // Builds (z/2)^k / k! from the previous term, so no factorial is computed.
        if (k > 0) term = term * half / k;
        sum += term * term;
    }
    return sum;
}

namespace {
// I0(beta) for the two betas in use, as exact constants; any other by the series.
double besselI0OfBeta(double beta) {
    if (beta == 9.0) return 1093.5883545113745;
    if (beta == 7.0) return 168.59390851028974;
    return besselI0(beta);
}
}  // namespace

int designKaiserSinc(int factor, int tapsPerPhase, double cutoff, double beta, std::vector<float>& coef) {
    if (factor < 1) {
        coef.clear();
        return 0;
    }
    const int n = factor * tapsPerPhase + 1;
    // Holds factor − 1 more entries than taps: factor 2 with 32 per phase gives 65 taps in 66
    // slots, so later phases can read a zero at their last step.
    coef.assign(static_cast<std::size_t>(factor) * static_cast<std::size_t>(tapsPerPhase + 1), 0.0f);
    const double fc = 0.5 / factor * cutoff;  // fraction of the high sample rate
    const double i0Beta = besselI0OfBeta(beta);
    const double pi = std::numbers::pi;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = i - (n - 1) / 2.0;
        // At the centre the quotient would be 0/0; 2·fc is its limit.
        const double h = d == 0.0 ? 2.0 * fc : std::sin(2.0 * pi * fc * d) / (pi * d);
        const double r = 2.0 * i / (n - 1) - 1.0;
        // r runs from −1 to 1, so the window is 1/I0(beta) at both ends.
        const double w = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0Beta;
        coef[static_cast<std::size_t>(i)] = static_cast<float>(w * h);
        sum += w * h;
    }
    for (int i = 0; i < n; ++i) {
        auto& c = coef[static_cast<std::size_t>(i)];
        c = static_cast<float>(static_cast<double>(c) / sum);
    }
    return n;
}

}  // namespace zul::dsp::fir
