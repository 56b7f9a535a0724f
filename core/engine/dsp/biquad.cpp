#include "core/engine/dsp/biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zul::dsp {
namespace {

// Squared magnitude of the analog prototype at angular frequency w (rad/s).
double analogMag2(const Analog2& p, double w) {
    const double w2 = w * w;
    const double nr = p.num0 - p.num2 * w2;
    const double ni = p.num1 * w;
    const double dr = p.den0 - p.den2 * w2;
    const double di = p.den1 * w;
    return (nr * nr + ni * ni) / std::max(1e-300, dr * dr + di * di);
}

}  // namespace

void Biquad::designMatched(const Analog2& proto, double fs, double fm) {
    constexpr double pi = std::numbers::pi;
    const double t = 1.0 / fs;

    // Poles: impulse invariance of the prototype's pole pair.
    const double w0 = std::sqrt(proto.den0 / proto.den2);
    const double zeta = proto.den1 / (2.0 * proto.den2 * w0);
    const double wp = std::min(w0, 2.9845130209103035 * fs);  // at most 0.95 of Nyquist
    if (zeta < 1.0) {
        const double r = std::exp(-zeta * wp * t);
        a1 = -2.0 * r * std::cos(wp * t * std::sqrt(1.0 - zeta * zeta));
        a2 = r * r;
    } else {
        const double d = wp * std::sqrt(zeta * zeta - 1.0);
        const double p1 = std::exp((-zeta * wp + d) * t);
        const double p2 = std::exp((-zeta * wp - d) * t);
        a1 = -(p1 + p2);
        a2 = p1 * p2;
    }

    // Match frequency in cycles per sample, single precision, clamped.
    float f = static_cast<float>(fm / fs);
    if (!(f >= 0.002f)) f = 0.002f;  // also catches NaN
    if (f > 0.46f) f = 0.46f;
    const double wm = 2.0 * pi * static_cast<double>(f);

    // Required squared numerator magnitudes = |Ha|² · |A|² at DC, Nyquist, wm.
    const double aDc = 1.0 + a1 + a2;
    const double aNy = 1.0 - a1 + a2;
    const double aMr = 1.0 + a1 * std::cos(wm) + a2 * std::cos(2.0 * wm);
    const double aMi = a1 * std::sin(wm) + a2 * std::sin(2.0 * wm);
    const double bDc = analogMag2(proto, 0.0) * aDc * aDc;
    const double bNy = analogMag2(proto, pi * fs) * aNy * aNy;
    const double bM = analogMag2(proto, fs * wm) * (aMr * aMr + aMi * aMi);

    // Numerator fit: b0 + b1 + b2 = r0, b0 − b1 + b2 = rN, and |B(wm)|² = bM.
    const double s = std::sin(wm / 2.0);
    const double phi1 = s * s;
    const double phi0 = 1.0 - phi1;
    const double r0 = std::sqrt(std::max(0.0, bDc));
    const double rN = std::sqrt(std::max(0.0, bNy));
    const double w = (r0 + rN) / 2.0;
    double q = (bM - phi0 * bDc - phi1 * bNy) / (4.0 * phi0 * phi1);
    q = std::max(q, -w * w);
    b0 = (w + std::sqrt(std::max(0.0, w * w + q))) / 2.0;
    b1 = (r0 - rN) / 2.0;
    b2 = b0 > 1e-30 ? -q / (4.0 * b0) : 0.0;
}

}  // namespace zul::dsp
