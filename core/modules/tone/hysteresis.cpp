#include "core/modules/tone/hysteresis.h"

#include <algorithm>
#include <cmath>

namespace zulm_tapqor::qor {

namespace {

// Langevin function L(x) = coth x - 1/x and its derivative, with the series
// values near 0.
double langevin(double x) {
    if (std::abs(x) < 1e-4) return x / 3.0;
    return 1.0 / std::tanh(x) - 1.0 / x;
}

double langevinSlope(double x) {
    if (std::abs(x) < 1e-4) return 1.0 / 3.0;
    const double s = std::sinh(x);
    return 1.0 / (x * x) - 1.0 / (s * s);
}

}  // namespace

// dM/dt at magnetisation m and field h for a field moving at hdot in
// direction d (+1 / -1).
double Hysteresis::dMdH(double m, double h, double hdot, double d) const {
    const double x = (h + alpha * m) / a;
    const double man = langevin(x);
    const double dman = langevinSlope(x) / a;
    const double diff = man - m;
    const double den = std::max(0.25 * (1.0 - c) * k, (1.0 - c) * k - d * alpha * diff);
    const double irr = d * diff > 0.0 ? (1.0 - c) * diff / (d * den) : 0.0;
    return (c * dman + irr) * hdot / std::max(1e-6, 1.0 - alpha * c * dman);
}

double Hysteresis::tick(double H) {
    const double dH = H - Hprev;
    const double steps = std::ceil(std::abs(dH) / (0.04 * a));
    const int n = steps >= 16.0 ? 16 : steps > 1.0 ? static_cast<int>(steps) : 1;
    const double hdot = dH / T;
    const double d = hdot >= 0.0 ? 1.0 : -1.0;
    const double h = T / n;
    for (int i = 1; i <= n; ++i) {
        const double h0 = Hprev + dH * (i - 1) / n;
        const double h1 = Hprev + dH * i / n;
        const double mMid = M + 0.5 * h * dMdH(M, h0, hdot, d);
        M += h * dMdH(mMid, 0.5 * (h0 + h1), hdot, d);
    }
    M = std::isfinite(M) ? std::clamp(M, -1.2, 1.2) : 0.0;
    Hprev = H;
    return M;
}

}  // namespace zulm_tapqor::qor
