#include "core/modules/tone/hysteresis.h"

#include <algorithm>
#include <cmath>

namespace zulm_tapqor::qor {

namespace {

struct Langevin {
    double value;  // L(x) = coth x − 1/x
    double slope;  // L'(x) = 1/x² − 1/sinh² x
};

// The Langevin function and its derivative from one exponential: with
// E = e^{2|x|} − 1 and r = 1/E, coth|x| = 1 + 2r and 1/sinh² x = 4r(1 + r)
// (r = 0 once E overflows). E comes from expm1 for 2|x| < 0.7, where the
// subtraction would cancel, and from the much quicker exp above (there
// e^{2|x|} > 2, so exp − 1 stays within 2 ulp). Series values x/3 and 1/3
// near 0.
Langevin langevin(double x) {
    const double ax = std::abs(x);
    if (ax < 1e-4) return {x / 3.0, 1.0 / 3.0};
    const double y = 2.0 * ax;
    const double r = 1.0 / (y < 0.7 ? std::expm1(y) : std::exp(y) - 1.0);
    const double q = 1.0 / ax;
    const double value = 1.0 + 2.0 * r - q;
    return {x < 0.0 ? -value : value, q * q - 4.0 * r * (1.0 + r)};
}

}  // namespace

// dM/dt at magnetisation m and field h for a field moving at hdot in
// direction d (+1 / -1); invA = 1/a.
double Hysteresis::dMdH(double m, double h, double hdot, double d, double invA) const {
    const Langevin l = langevin((h + alpha * m) * invA);
    const double man = l.value;
    const double dman = l.slope * invA;
    const double diff = man - m;
    const double den = std::max(0.25 * (1.0 - c) * k, (1.0 - c) * k - d * alpha * diff);
    const double irr = d * diff > 0.0 ? (1.0 - c) * diff / (d * den) : 0.0;
    // hdot over the denominator is formed beside the loop term, off the chain.
    const double rate = hdot / std::max(1e-6, 1.0 - alpha * c * dman);
    return (c * dman + irr) * rate;
}

// One tick split into its setup, n midpoint substeps and its end, so that two
// models can run their substeps side by side.
struct Hysteresis::Tick {
    Tick(const Hysteresis& m, double H)
        : dH(H - m.Hprev), hdot(dH / m.T), d(hdot >= 0.0 ? 1.0 : -1.0), invA(1.0 / m.a), H(H) {
        const double steps = std::ceil(std::abs(dH) / (0.04 * m.a));
        n = steps >= 16.0 ? 16 : steps > 1.0 ? static_cast<int>(steps) : 1;
        h = m.T / n;
    }
    void step(Hysteresis& m, int i) const {
        const double h0 = m.Hprev + dH * (i - 1) / n;
        const double h1 = m.Hprev + dH * i / n;
        const double mMid = m.M + 0.5 * h * m.dMdH(m.M, h0, hdot, d, invA);
        m.M += h * m.dMdH(mMid, 0.5 * (h0 + h1), hdot, d, invA);
    }
    double finish(Hysteresis& m) const {
        m.M = std::isfinite(m.M) ? std::clamp(m.M, -1.2, 1.2) : 0.0;
        m.Hprev = H;
        return m.M;
    }

    double dH, hdot, d, invA, H, h;
    int n;
};

double Hysteresis::tick(double H) {
    const Tick t(*this, H);
    for (int i = 1; i <= t.n; ++i) t.step(*this, i);
    return t.finish(*this);
}

void Hysteresis::tickPair(Hysteresis& a, Hysteresis& b, double& Ha, double& Hb) {
    const Tick ta(a, Ha);
    const Tick tb(b, Hb);
    const int n = std::max(ta.n, tb.n);
    for (int i = 1; i <= n; ++i) {
        if (i <= ta.n) ta.step(a, i);
        if (i <= tb.n) tb.step(b, i);
    }
    Ha = ta.finish(a);
    Hb = tb.finish(b);
}

}  // namespace zulm_tapqor::qor
