#include "core/modules/tone/hysteresis.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace zulm_tapqor::qor {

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

// The Langevin function L(x) = coth x − 1/x and its first three derivatives
// at x = j/128, j = 0..kTableEnd, each over k! (the Taylor coefficients), an
// entry of four doubles. Built once before main() in long double from the
// closed forms: the derivatives of coth are polynomials in u = coth x
// (d/dx P(u) = P'(u)(1 − u²)), those of 1/x are (−1)^k k!/x^(k+1); at 0 the
// series values. L is odd, so the table covers x ≥ 0.
constexpr int kTableEnd = 2560;  // x = 20; beyond it e^(−2x) < 5e−18 and L = 1 − 1/x
constexpr double kTableStep = 1.0 / 128.0;

struct LangevinTable {
    alignas(32) double entry[kTableEnd + 1][4];

    LangevinTable() {
        for (int j = 0; j <= kTableEnd; ++j) {
            double* e = entry[j];
            if (j == 0) {
                const double atZero[4] = {0.0, 1.0 / 3.0, 0.0, -2.0 / 15.0 / 6.0};
                for (int k = 0; k < 4; ++k) e[k] = atZero[k];
                continue;
            }
            const long double x = j * static_cast<long double>(kTableStep);
            const long double u = 1.0L + 2.0L / std::expm1(2.0L * x);  // coth x
            long double poly[8] = {0.0L, 1.0L};                        // coth itself: P(u) = u
            long double inverse = 1.0L / x, sign = 1.0L, factorial = 1.0L;
            for (int k = 0; k < 4; ++k) {
                long double value = 0.0L;
                for (int i = 7; i >= 0; --i) value = value * u + poly[i];
                e[k] = static_cast<double>((value - sign * factorial * inverse) / factorial);
                // The next derivative: P'(u)(1 − u²).
                long double derivative[8] = {};
                for (int i = 1; i < 8; ++i) derivative[i - 1] = i * poly[i];
                for (int i = 0; i < 8; ++i) poly[i] = derivative[i] - (i >= 2 ? derivative[i - 2] : 0.0L);
                inverse /= x;
                sign = -sign;
                factorial *= k + 1;
            }
        }
    }
};

const LangevinTable kLangevin;

// What one tick of one model shares across its substeps.
struct Tick {
    Tick(const Hysteresis& m, double H)
        : dH(H - m.Hprev), hdot(dH / m.T), d(hdot >= 0.0 ? 1.0 : -1.0), invA(1.0 / m.a) {
        const double steps = std::ceil(std::abs(dH) / (0.04 * m.a));
        n = steps >= 16.0 ? 16 : steps > 1.0 ? static_cast<int>(steps) : 1;
        h = m.T / n;
    }
    double dH, hdot, d, invA, h;
    int n;
};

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

// dM/dt of the two lanes evaluated directly, for magnetisations beyond the
// reach of the lines (a field far past saturation, where the explicit
// steps overshoot).
struct ExactRate {
    ExactRate(const Hysteresis& a, const Hysteresis& b, const Tick& ta, const Tick& tb)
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

// dM/dt of a model, as straight lines in M. With x = h/a + (alpha/a)·M and
// (alpha/a)·|M| < 0.006, the Langevin values at x follow from those at
// x0 = h/a to first order in M; the second-order terms stay below 6e−6 of
// the value and move the output less than 1e−6 of its RMS. Every line's
// coefficients depend on the field alone and are formed beside the chain
// from one M to the next, which keeps two lines and one division.
//
// The rate, for a field moving at hdot in direction d (±1), times a step
// (scaledHdot = step · hdot), with dman = L'(x)/a and diff = L(x) − M:
//   irr  = (1 − c)·d·diff / max((1 − c)k − d·alpha·diff, (1 − c)k/4) where d·diff > 0, else 0,
//   rate = (c·dman + irr) · scaledHdot / (1 − alpha·c·dman).
// A(M) is c·dman·scaledHdot/(1 − alpha·c·dman), N(M) the numerator of irr
// times the same factor and D(M) irr's denominator, each to first order.
constexpr double kNear = 1.25;  // the largest |M| the lines serve

struct Lines {
    __m128d a0, a1, n0, n1, d0, d1;

    // M plus the rate times the step at magnetisation m, |m| ≤ kNear. The
    // step's r0 has the sign of hdot, that is of d, so d·diff > 0 where
    // d·N(m) > 0: dSign holds the sign bit of d.
    [[gnu::always_inline]] __m128d step(__m128d M, __m128d m, __m128d floor, __m128d dSign) const {
        const __m128d den = _mm_max_pd(_mm_add_pd(d0, _mm_mul_pd(d1, m)), floor);
        const __m128d num = _mm_add_pd(n0, _mm_mul_pd(n1, m));
        const __m128d irr = _mm_and_pd(_mm_cmpgt_pd(_mm_xor_pd(num, dSign), _mm_setzero_pd()), _mm_div_pd(num, den));
        return _mm_add_pd(_mm_add_pd(M, _mm_add_pd(a0, _mm_mul_pd(a1, m))), irr);
    }
};

// The constants of dM/dt for the two lanes.
struct Rate {
    Rate(const Hysteresis& a, const Hysteresis& b, const Tick& ta, const Tick& tb)
        : beta(pair(a.alpha * ta.invA, b.alpha * tb.invA)),
          invA(pair(ta.invA, tb.invA)),
          cOverA(pair(a.c * ta.invA, b.c * tb.invA)),
          kappa(pair(a.alpha * a.c * ta.invA, b.alpha * b.c * tb.invA)),
          w(pair((1.0 - a.c) * ta.d, (1.0 - b.c) * tb.d)),
          pinning(pair((1.0 - a.c) * a.k, (1.0 - b.c) * b.k)),
          pinningFloor(pair(0.25 * (1.0 - a.c) * a.k, 0.25 * (1.0 - b.c) * b.k)),
          d(pair(ta.d, tb.d)),
          dAlpha(pair(ta.d * a.alpha, tb.d * b.alpha)),
          hdot(pair(ta.hdot, tb.hdot)) {}

    // The lines at field h, for a step of scaledHdot.
    [[gnu::always_inline]] Lines at(__m128d h, __m128d scaledHdot) const {
        const __m128d sign = splat(-0.0), one = splat(1.0);
        const __m128d x = _mm_mul_pd(h, invA);
        const __m128d ax = _mm_andnot_pd(sign, x);
        const __m128d xSign = _mm_and_pd(sign, x);

        // L and its first two derivatives at |x| from the nearest entry's
        // Taylor series (|t| ≤ 1/256): L to t³, L' to t², L'' at the entry
        // (it only enters the small M terms). Past the table they come from
        // 1 − 1/|x|.
        const __m128d far = _mm_cmpgt_pd(ax, splat(kTableEnd * kTableStep));
        const __m128d grid = _mm_min_pd(_mm_mul_pd(ax, splat(1.0 / kTableStep)), splat(kTableEnd));
        const __m128i index = _mm_cvtpd_epi32(grid);  // nearest
        const __m128d t = _mm_mul_pd(_mm_sub_pd(grid, _mm_cvtepi32_pd(index)), splat(kTableStep));
        const double* e0 = kLangevin.entry[_mm_cvtsi128_si32(index)];
        const double* e1 = kLangevin.entry[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1))];
        // Entries are 32-byte aligned: two aligned loads per lane, unpacked.
        const __m128d e0lo = _mm_load_pd(e0), e0hi = _mm_load_pd(e0 + 2);
        const __m128d e1lo = _mm_load_pd(e1), e1hi = _mm_load_pd(e1 + 2);
        const __m128d c0 = _mm_unpacklo_pd(e0lo, e1lo), c1 = _mm_unpackhi_pd(e0lo, e1lo);
        const __m128d c2 = _mm_unpacklo_pd(e0hi, e1hi), c3 = _mm_unpackhi_pd(e0hi, e1hi);
        const __m128d c2x2 = _mm_add_pd(c2, c2), c3x3 = _mm_mul_pd(splat(3.0), c3);
        __m128d l0 = _mm_add_pd(c0, _mm_mul_pd(t, _mm_add_pd(c1, _mm_mul_pd(t, _mm_add_pd(c2, _mm_mul_pd(t, c3))))));
        __m128d l1 = _mm_add_pd(c1, _mm_mul_pd(t, _mm_add_pd(c2x2, _mm_mul_pd(t, c3x3))));
        __m128d l2 = c2x2;
        if (_mm_movemask_pd(far) != 0) {
            const __m128d inv = _mm_div_pd(one, ax), inv2 = _mm_mul_pd(inv, inv);
            l0 = select(far, _mm_sub_pd(one, inv), l0);
            l1 = select(far, inv2, l1);
            l2 = select(far, _mm_mul_pd(splat(-2.0), _mm_mul_pd(inv2, inv)), l2);
        }
        // The odd L and L'' take the sign of x.
        l0 = _mm_xor_pd(l0, xSign);
        l2 = _mm_xor_pd(l2, xSign);

        // diff = p0 + p1 M and L'(x) = q0 + q1 M.
        const __m128d p0 = l0, p1 = _mm_sub_pd(_mm_mul_pd(l1, beta), one);
        const __m128d q0 = l1, q1 = _mm_mul_pd(l2, beta);
        // scaledHdot / (1 − kappa·L'(x)) = r0: y = kappa·q0 < 0.0015, so
        // 1/(1 − y) = 1 + y + y² within 4e−9; its M term is under 1e−5 of r0
        // and left out.
        const __m128d y = _mm_mul_pd(kappa, q0);
        const __m128d inverse = _mm_add_pd(one, _mm_mul_pd(y, _mm_add_pd(one, y)));
        const __m128d r0 = _mm_mul_pd(scaledHdot, inverse);
        const __m128d cr = _mm_mul_pd(cOverA, r0), wr = _mm_mul_pd(w, r0);
        Lines out;
        out.a0 = _mm_mul_pd(cr, q0);
        out.a1 = _mm_mul_pd(cr, q1);
        out.n0 = _mm_mul_pd(wr, p0);
        out.n1 = _mm_mul_pd(wr, p1);
        const __m128d minusDAlpha = _mm_xor_pd(dAlpha, sign);
        out.d0 = _mm_add_pd(pinning, _mm_mul_pd(minusDAlpha, p0));
        out.d1 = _mm_mul_pd(minusDAlpha, p1);
        return out;
    }

    __m128d beta, invA, cOverA, kappa, w, pinning, pinningFloor, d, dAlpha, hdot;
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
    const ExactRate exact(a, b, ta, tb);
    const __m128d dSign = _mm_and_pd(splat(-0.0), dMdt.d), invN = pair(1.0 / ta.n, 1.0 / tb.n);
    // M plus the rate times a step at magnetisation m and field h.
    const auto advance = [&](__m128d M, __m128d m, const Lines& q, __m128d h,
                             __m128d scaledHdot) __attribute__((always_inline)) {
        if (_mm_movemask_pd(_mm_cmpgt_pd(_mm_andnot_pd(splat(-0.0), m), splat(kNear))) == 0)
            return q.step(M, m, dMdt.pinningFloor, dSign);
        return _mm_add_pd(M, exact(m, _mm_mul_pd(h, exact.invA), scaledHdot));
    };
    // The field at the start and the middle of each substep, by increments.
    const __m128d fieldStep = _mm_mul_pd(dH, invN), halfFieldStep = _mm_mul_pd(splat(0.5), fieldStep);
    __m128d h0 = hPrev;
    const auto substep = [&]() __attribute__((always_inline)) {
        const __m128d mid = _mm_add_pd(h0, halfFieldStep);
        const __m128d mMid = advance(M, M, dMdt.at(h0, halfStepHdot), h0, halfStepHdot);
        h0 = _mm_add_pd(h0, fieldStep);
        return advance(M, mMid, dMdt.at(mid, stepHdot), mid, stepHdot);
    };
    // Both lanes step together as far as the shorter tick goes; then the
    // longer one's lane moves on alone.
    const int common = std::min(ta.n, tb.n);
    for (int i = 1; i <= common; ++i) M = substep();
    for (int i = common + 1; i <= steps; ++i) M = select(_mm_cmple_pd(splat(i), n), substep(), M);
    double out[2];
    _mm_storeu_pd(out, M);
    Ha = finish(a, out[0], Ha);
    Hb = finish(b, out[1], Hb);
}

}  // namespace zulm_tapqor::qor
