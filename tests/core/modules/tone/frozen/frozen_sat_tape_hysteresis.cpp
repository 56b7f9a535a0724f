#include "frozen/frozen_sat_tape_hysteresis.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace zul::modules::frozen::sat_tape::dsp {

namespace {

__m128d splat(double v) {
    return _mm_set1_pd(v);
}
// Lane 0 = a, lane 1 = b.
__m128d pair(double a, double b) {
    return _mm_set_pd(b, a);
}
__m128d select(__m128d mask, __m128d yes, __m128d no) {
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

// e^y − 1 per lane for y ≥ 0 (NaN stays NaN), within 1.2 ulp of expm1:
// y = k ln2 + r with |r| ≤ ln2/2 (Cody-Waite, ln 2 in two parts), the
// Taylor series of e^r − 1 to r^13 in Estrin's scheme (first omitted term
// below 1e-17 relative), then 2^k (e^r − 1) + (2^k − 1), exact in its last
// step for k = 0. Infinite above y = 700, where 1/E vanishes in every sum it
// enters.
__m128d expm1Positive(__m128d y) {
    const __m128d magic = splat(0x1.8p52);  // adding it rounds to an integer
    const __m128d t = _mm_add_pd(_mm_mul_pd(y, splat(0x1.71547652b82fep0)), magic);
    const __m128d k = _mm_sub_pd(t, magic);
    const __m128d r =
        _mm_sub_pd(_mm_sub_pd(y, _mm_mul_pd(k, splat(0x1.62e42feep-1))), _mm_mul_pd(k, splat(0x1.a39ef35793c76p-33)));
    const __m128i ki = _mm_sub_epi64(_mm_castpd_si128(t), _mm_castpd_si128(magic));  // the low bits of t hold k
    const __m128d scale = _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi64(ki, _mm_set1_epi64x(1023)), 52));

    const __m128d r2 = _mm_mul_pd(r, r), r4 = _mm_mul_pd(r2, r2);
    const auto pairOf = [r](double c0, double c1) { return _mm_add_pd(splat(c0), _mm_mul_pd(r, splat(c1))); };
    const __m128d a = _mm_add_pd(pairOf(1.0 / 2, 1.0 / 6), _mm_mul_pd(r2, pairOf(1.0 / 24, 1.0 / 120)));
    const __m128d b = _mm_add_pd(pairOf(1.0 / 720, 1.0 / 5040), _mm_mul_pd(r2, pairOf(1.0 / 40320, 1.0 / 362880)));
    const __m128d c =
        _mm_add_pd(pairOf(1.0 / 3628800, 1.0 / 39916800), _mm_mul_pd(r2, pairOf(1.0 / 479001600, 1.0 / 6227020800)));
    const __m128d q = _mm_add_pd(a, _mm_mul_pd(r4, _mm_add_pd(b, _mm_mul_pd(r4, c))));
    const __m128d p = _mm_add_pd(r, _mm_mul_pd(r2, q));
    const __m128d e = _mm_add_pd(_mm_mul_pd(scale, p), _mm_sub_pd(scale, splat(1.0)));
    return select(_mm_cmpgt_pd(y, splat(700.0)), splat(HUGE_VAL), e);
}

// What one tick of one model shares across its substeps.
struct Tick {
    Tick(const Hysteresis& m, double H)
        : dH(H - m.Hprev), hdot(dH / m.T), d(hdot >= 0.0 ? 1.0 : -1.0), invA(1.0 / m.a) {
        const double steps = std::ceil(std::abs(dH) / (0.04 * m.a));
        n = (steps >= 16.0 ? 16 : steps > 1.0 ? static_cast<int>(steps) : 1) * m.substepFactor;
        h = m.T / n;
    }
    double dH, hdot, d, invA, h;
    int n;
};

// The constants of dM/dt for the two lanes.
struct Rate {
    Rate(const Hysteresis& a, const Hysteresis& b, const Tick& ta, const Tick& tb)
        : alphaOverA(pair(a.alpha * ta.invA, b.alpha * tb.invA)),
          invA(pair(ta.invA, tb.invA)),
          c(pair(a.c, b.c)),
          oneMinusC(pair(1.0 - a.c, 1.0 - b.c)),
          pinning(pair((1.0 - a.c) * a.k, (1.0 - b.c) * b.k)),
          pinningFloor(pair(0.25 * (1.0 - a.c) * a.k, 0.25 * (1.0 - b.c) * b.k)),
          alphaC(pair(a.alpha * a.c, b.alpha * b.c)),
          d(pair(ta.d, tb.d)),
          dAlpha(pair(ta.d * a.alpha, tb.d * b.alpha)),
          hdot(pair(ta.hdot, tb.hdot)) {}

    // dM/dt at magnetisation m and field h for a field moving at hdot in
    // direction d (±1), times a step: scaledHdot = step · hdot. The Langevin
    // function and its derivative come from one exponential: with
    // E = e^{2|x|} − 1 and r = 1/E, coth|x| = 1 + 2r and 1/sinh² x = 4r(1 + r);
    // series values x/3 and 1/3 for |x| < 1e-4. The chain through m is kept
    // short: h/a and alpha/a are formed per substep and tick.
    __m128d operator()(__m128d m, __m128d hOverA, __m128d scaledHdot) const {
        const __m128d one = splat(1.0), zero = _mm_setzero_pd(), sign = splat(-0.0);
        const __m128d x = _mm_add_pd(hOverA, _mm_mul_pd(alphaOverA, m));
        const __m128d ax = _mm_andnot_pd(sign, x);
        const __m128d r = _mm_div_pd(one, expm1Positive(_mm_add_pd(ax, ax)));
        const __m128d q = _mm_div_pd(one, ax);
        // The sign of x carried over by its sign bit (|x| < 1e-4 takes the series).
        __m128d value = _mm_xor_pd(_mm_sub_pd(_mm_add_pd(one, _mm_add_pd(r, r)), q), _mm_and_pd(sign, x));
        __m128d slope = _mm_sub_pd(_mm_mul_pd(q, q), _mm_mul_pd(_mm_mul_pd(splat(4.0), r), _mm_add_pd(one, r)));
        const __m128d series = _mm_cmplt_pd(ax, splat(1e-4));
        value = select(series, _mm_div_pd(x, splat(3.0)), value);
        slope = select(series, splat(1.0 / 3.0), slope);

        const __m128d dman = _mm_mul_pd(slope, invA);
        const __m128d diff = _mm_sub_pd(value, m);
        const __m128d dDiff = _mm_mul_pd(d, diff);
        // max(pinningFloor, pinning − d·alpha·diff); max takes its second
        // operand on NaN. (1 − c)·diff/(d·den) as (1 − c)·d·diff/den: d = ±1.
        const __m128d den = _mm_max_pd(_mm_sub_pd(pinning, _mm_mul_pd(dAlpha, diff)), pinningFloor);
        const __m128d irr = _mm_and_pd(_mm_cmpgt_pd(dDiff, zero), _mm_div_pd(_mm_mul_pd(oneMinusC, dDiff), den));
        const __m128d rate = _mm_div_pd(scaledHdot, _mm_max_pd(_mm_sub_pd(one, _mm_mul_pd(alphaC, dman)), splat(1e-6)));
        return _mm_mul_pd(_mm_add_pd(_mm_mul_pd(c, dman), irr), rate);
    }

    __m128d alphaOverA, invA, c, oneMinusC, pinning, pinningFloor, alphaC, d, dAlpha, hdot;
};

double finish(Hysteresis& m, double M, double H) {
    m.M = std::isfinite(M) ? std::clamp(M, -1.2, 1.2) : 0.0;
    m.Hprev = H;
    return m.M;
}

}  // namespace

double Hysteresis::tick(double H) {
    // The second lane carries a copy, so one model ticks exactly as in a pair.
    Hysteresis twin = *this;
    double Htwin = H;
    tickPair(*this, twin, H, Htwin);
    return H;
}

// Explicit midpoint substeps of both models; a lane whose tick needs fewer
// substeps keeps its magnetisation through the rest.
void Hysteresis::tickPair(Hysteresis& a, Hysteresis& b, double& Ha, double& Hb) {
    const Tick ta(a, Ha), tb(b, Hb);
    const Rate dMdt(a, b, ta, tb);
    const __m128d hPrev = pair(a.Hprev, b.Hprev), dH = pair(ta.dH, tb.dH), n = pair(ta.n, tb.n);
    const __m128d h = pair(ta.h, tb.h), halfH = pair(0.5 * ta.h, 0.5 * tb.h);
    __m128d M = pair(a.M, b.M);
    const int steps = std::max(ta.n, tb.n);
    const __m128d halfStepHdot = _mm_mul_pd(halfH, dMdt.hdot), stepHdot = _mm_mul_pd(h, dMdt.hdot);
    for (int i = 1; i <= steps; ++i) {
        const __m128d from = splat(i - 1), to = splat(i);
        const __m128d h0 = _mm_add_pd(hPrev, _mm_div_pd(_mm_mul_pd(dH, from), n));
        const __m128d h1 = _mm_add_pd(hPrev, _mm_div_pd(_mm_mul_pd(dH, to), n));
        const __m128d mid = _mm_mul_pd(splat(0.5), _mm_add_pd(h0, h1));
        const __m128d mMid = _mm_add_pd(M, dMdt(M, _mm_mul_pd(h0, dMdt.invA), halfStepHdot));
        const __m128d next = _mm_add_pd(M, dMdt(mMid, _mm_mul_pd(mid, dMdt.invA), stepHdot));
        M = select(_mm_cmple_pd(to, n), next, M);
    }
    double out[2];
    _mm_storeu_pd(out, M);
    Ha = finish(a, out[0], Ha);
    Hb = finish(b, out[1], Hb);
}

}  // namespace zul::modules::frozen::sat_tape::dsp
