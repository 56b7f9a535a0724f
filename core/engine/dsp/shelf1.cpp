#include "core/engine/dsp/shelf1.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace zul::dsp {

void Shelf1::design(bool low, double fc, double gainDb, double leak, double fs) {
    using cplx = std::complex<double>;
    const double a = std::pow(10.0, gainDb / 20.0);
    const double wc = 2.0 * std::numbers::pi * fc;
    const bool boost = gainDb >= 0.0;

    // Shaping section P(s) and the shelf H(s) built on it.
    auto shaping = [&](cplx sv) {
        return low ? (1.0 - leak) * wc / (sv + wc) + leak : sv / (sv + wc);
    };
    auto shelf = [&](cplx sv) {
        const cplx p = shaping(sv);
        return boost ? 1.0 + (a - 1.0) * p : 1.0 / (1.0 + (1.0 / a - 1.0) * p);
    };

    // Pole: the corner for a boost, the zero of the mirrored boost for a cut.
    double wp = wc;
    if (!boost) wp = low ? wc * (1.0 / a) / ((1.0 / a - 1.0) * leak + 1.0) : wc * a;
    const double p = std::exp(-std::max(wp, 1e-6) / fs);

    const double m0 = std::abs(shelf(cplx(0.0, 0.0)));
    const double mN = std::abs(shelf(cplx(0.0, std::numbers::pi * fs)));
    const double n = m0 * (1.0 - p);
    const double pn = mN * (1.0 + p);
    b0 = static_cast<float>((n + pn) / 2.0);
    b1 = static_cast<float>((n - pn) / 2.0);
    a1 = static_cast<float>(-p);
}

}  // namespace zul::dsp
