#include "core/modules/tone/sat_tape_hysteresis.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace zul::modules::sat_tape::dsp {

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
// entry of four doubles. Filled once by the first Hysteresis::loadTables (the
// tape core's prepare), not when the library loads, in long double from the
// closed forms: the derivatives of coth are polynomials in u = coth x
// (d/dx P(u) = P'(u)(1 − u²)), those of 1/x are (−1)^k k!/x^(k+1); at 0 the
// series values. L is odd, so the table covers x ≥ 0.
constexpr int kTableEnd = 2560;  // x = 20; beyond it e^(−2x) < 5e−18 and L = 1 − 1/x
constexpr double kTableStep = 1.0 / 128.0;

struct LangevinTable {
    alignas(32) double entry[kTableEnd + 1][4];

    void fill() {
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

LangevinTable kLangevin;

// A tick's steps: the field moves by at most kStepPinning·k per step (k the
// pinning, the field over which the irreversible part relaxes), in at most
// kMaxSteps steps. Classical Runge-Kutta steps of this size are more
// accurate than the midpoint steps of 0.04·a used before (kept by the tests
// as the reference at eight times as many substeps), once the step in which
// the irreversible part sets in is split there (see runPair).
constexpr double kStepPinning = 0.7;
constexpr int kMaxSteps = 10;
// 1/n for n steps.
constexpr double kInverse[kMaxSteps + 1] = {0.0,       1.0,       1.0 / 2.0, 1.0 / 3.0, 1.0 / 4.0, 1.0 / 5.0,
                                            1.0 / 6.0, 1.0 / 7.0, 1.0 / 8.0, 1.0 / 9.0, 1.0 / 10.0};

// ⌈x⌉ within 1..kMaxSteps (NaN: 1).
int stepsFor(double x) {
    if (!(x < kMaxSteps)) return x == x ? kMaxSteps : 1;
    const int n = static_cast<int>(x);
    return std::max(1, n + (n < x));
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

// The constants of both models, as lanes.
struct Constants {
    Constants(const Hysteresis& a, const Hysteresis& b)
        : invA(_mm_div_pd(splat(1.0), pair(a.a, b.a))),
          alpha(pair(a.alpha, b.alpha)),
          c(pair(a.c, b.c)),
          oneMinusC(_mm_sub_pd(splat(1.0), c)),
          pinning(pair((1.0 - a.c) * a.k, (1.0 - b.c) * b.k)),
          pinningFloor(_mm_mul_pd(splat(0.25), pinning)),
          beta(_mm_mul_pd(alpha, invA)),
          cOverA(_mm_mul_pd(c, invA)),
          kappa(_mm_mul_pd(_mm_mul_pd(alpha, c), invA)),
          alphaC(_mm_mul_pd(alpha, c)),
          stepsPerField(_mm_div_pd(splat(1.0 / kStepPinning), pair(a.k, b.k))) {}

    __m128d invA, alpha, c, oneMinusC, pinning, pinningFloor, beta, cOverA, kappa, alphaC, stepsPerField;
};

// dM/dt of the two lanes evaluated directly, for magnetisations beyond the
// reach of the lines (a field far past saturation, where the explicit
// steps overshoot).
struct ExactRate {
    ExactRate(const Constants& k, __m128d d) : k(k), d(d), dAlpha(_mm_mul_pd(d, k.alpha)) {}

    // dM/dt at magnetisation m and field h for a field moving in direction
    // d (±1), times the field's change over the step. The Langevin function
    // and its derivative come from one exponential: with E = e^{2|x|} − 1 and
    // r = 1/E, coth|x| = 1 + 2r and 1/sinh² x = 4r(1 + r); series values x/3
    // and 1/3 for |x| < 1e-4.
    __m128d operator()(__m128d m, __m128d h, __m128d fieldStep) const {
        const __m128d one = splat(1.0), zero = _mm_setzero_pd(), sign = splat(-0.0);
        const __m128d x = _mm_add_pd(_mm_mul_pd(h, k.invA), _mm_mul_pd(k.beta, m));
        const __m128d ax = _mm_andnot_pd(sign, x);
        const __m128d r = _mm_div_pd(one, expm1Positive(_mm_add_pd(ax, ax)));
        const __m128d q = _mm_div_pd(one, ax);
        // The sign of x carried over by its sign bit (|x| < 1e-4 takes the series).
        __m128d value = _mm_xor_pd(_mm_sub_pd(_mm_add_pd(one, _mm_add_pd(r, r)), q), _mm_and_pd(sign, x));
        __m128d slope = _mm_sub_pd(_mm_mul_pd(q, q), _mm_mul_pd(_mm_mul_pd(splat(4.0), r), _mm_add_pd(one, r)));
        const __m128d series = _mm_cmplt_pd(ax, splat(1e-4));
        value = select(series, _mm_div_pd(x, splat(3.0)), value);
        slope = select(series, splat(1.0 / 3.0), slope);

        const __m128d dman = _mm_mul_pd(slope, k.invA);
        const __m128d diff = _mm_sub_pd(value, m);
        const __m128d dDiff = _mm_mul_pd(d, diff);
        // max(pinningFloor, pinning − d·alpha·diff); max takes its second
        // operand on NaN. (1 − c)·diff/(d·den) as (1 − c)·d·diff/den: d = ±1.
        const __m128d den = _mm_max_pd(_mm_sub_pd(k.pinning, _mm_mul_pd(dAlpha, diff)), k.pinningFloor);
        const __m128d irr = _mm_and_pd(_mm_cmpgt_pd(dDiff, zero), _mm_div_pd(_mm_mul_pd(k.oneMinusC, dDiff), den));
        const __m128d rate =
            _mm_div_pd(fieldStep, _mm_max_pd(_mm_sub_pd(one, _mm_mul_pd(k.alphaC, dman)), splat(1e-6)));
        return _mm_mul_pd(_mm_add_pd(_mm_mul_pd(k.c, dman), irr), rate);
    }

    const Constants& k;
    __m128d d, dAlpha;
};

// dM/dt of a model, as straight lines in M. With x = h/a + (alpha/a)·M and
// (alpha/a)·|M| < 0.006, the Langevin values at x follow from those at
// x0 = h/a to first order in M; the second-order terms stay below 6e−6 of
// the value and move the output less than 1e−6 of its RMS. Every line's
// coefficients depend on the field alone and are formed beside the chain
// from one M to the next.
//
// The rate, for a field moving in direction d (±1), times the field's change
// over a step (dH), with dman = L'(x)/a and diff = L(x) − M:
//   irr  = (1 − c)·d·diff / max((1 − c)k − d·alpha·diff, (1 − c)k/4) where d·diff > 0, else 0,
//   rate = (c·dman + irr) · dH / (1 − alpha·c·dman).
// A(M) is c·dman·dH/(1 − alpha·c·dman), N(M) the numerator of irr times the
// same factor and D(M) irr's denominator, each to first order.
constexpr double kNear = 1.25;  // the largest |M| the lines serve

struct Lines {
    __m128d a0, a1, n0, n1, d0, d1;

    // The lines for a step f times as long (D does not scale).
    [[gnu::always_inline]] Lines scaled(__m128d f) const {
        return {_mm_mul_pd(a0, f), _mm_mul_pd(a1, f), _mm_mul_pd(n0, f), _mm_mul_pd(n1, f), d0, d1};
    }
    // The reversible part of the rate at magnetisation m.
    [[gnu::always_inline]] __m128d reversible(__m128d m) const { return _mm_add_pd(a0, _mm_mul_pd(a1, m)); }
    // d·N(m): the irreversible part is on where it is positive. The step's
    // factor has the sign of d, so d·diff > 0 where d·N(m) > 0; dSign holds
    // the sign bit of d.
    [[gnu::always_inline]] __m128d signedNum(__m128d m, __m128d dSign) const {
        return _mm_xor_pd(_mm_add_pd(n0, _mm_mul_pd(n1, m)), dSign);
    }
    // Per lane, a where mask is set, else b.
    [[gnu::always_inline]] static Lines pick(__m128d mask, const Lines& a, const Lines& b) {
        return {select(mask, a.a0, b.a0), select(mask, a.a1, b.a1), select(mask, a.n0, b.n0),
                select(mask, a.n1, b.n1), select(mask, a.d0, b.d0), select(mask, a.d1, b.d1)};
    }
    // The lines at fraction s of a step (per lane) from those at its start,
    // middle and end, by the parabola through them.
    [[gnu::always_inline]] static Lines at(const Lines& l0, const Lines& lm, const Lines& l1, __m128d s) {
        const auto blend = [s](__m128d y0, __m128d ym, __m128d y1) __attribute__((always_inline)) {
            // y0 + s·(4ym − 3y0 − y1) + s²·2(y0 + y1 − 2ym)
            const __m128d twoYm = _mm_add_pd(ym, ym), ends = _mm_add_pd(y0, y1);
            const __m128d slope = _mm_sub_pd(_mm_add_pd(twoYm, twoYm), _mm_add_pd(ends, _mm_add_pd(y0, y0)));
            const __m128d curve = _mm_add_pd(_mm_sub_pd(ends, twoYm), _mm_sub_pd(ends, twoYm));
            return _mm_add_pd(y0, _mm_mul_pd(s, _mm_add_pd(slope, _mm_mul_pd(s, curve))));
        };
        return {blend(l0.a0, lm.a0, l1.a0), blend(l0.a1, lm.a1, l1.a1), blend(l0.n0, lm.n0, l1.n0),
                blend(l0.n1, lm.n1, l1.n1), blend(l0.d0, lm.d0, l1.d0), blend(l0.d1, lm.d1, l1.d1)};
    }
};

// The lines' values at one magnetisation M, so that a stage at M + q takes
// one product and sum per line after q (a stage's chain: q, D, the
// division, the sum).
struct AtM {
    AtM(const Lines& l, __m128d M)
        : l(l),
          a(_mm_add_pd(l.a0, _mm_mul_pd(l.a1, M))),
          n(_mm_add_pd(l.n0, _mm_mul_pd(l.n1, M))),
          d(_mm_add_pd(l.d0, _mm_mul_pd(l.d1, M))) {}
    // The rate at M + q, |M + q| ≤ kNear.
    [[gnu::always_inline]] __m128d rate(__m128d q, __m128d floor, __m128d dSign) const {
        const __m128d den = _mm_max_pd(_mm_add_pd(d, _mm_mul_pd(l.d1, q)), floor);
        const __m128d num = _mm_add_pd(n, _mm_mul_pd(l.n1, q));
        const __m128d irr = _mm_and_pd(_mm_cmpgt_pd(_mm_xor_pd(num, dSign), _mm_setzero_pd()), _mm_div_pd(num, den));
        return _mm_add_pd(_mm_add_pd(a, _mm_mul_pd(l.a1, q)), irr);
    }
    const Lines& l;
    __m128d a, n, d;
};

// The lines of both lanes at field h, for a field moving in direction d
// (dAlpha = d·alpha, w = (1 − c)·d) and a step of one unit of field.
[[gnu::always_inline]] inline Lines unitLines(const Constants& k, __m128d h, __m128d w, __m128d dAlpha) {
    const __m128d sign = splat(-0.0), one = splat(1.0);
    const __m128d x = _mm_mul_pd(h, k.invA);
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
    const __m128d p0 = l0, p1 = _mm_sub_pd(_mm_mul_pd(l1, k.beta), one);
    const __m128d q0 = l1, q1 = _mm_mul_pd(l2, k.beta);
    // 1/(1 − kappa·L'(x)): y = kappa·q0 < 0.0015, so 1/(1 − y) = 1 + y + y²
    // within 4e−9; its M term is under 1e−5 of the value and left out.
    const __m128d y = _mm_mul_pd(k.kappa, q0);
    const __m128d r0 = _mm_add_pd(one, _mm_mul_pd(y, _mm_add_pd(one, y)));
    const __m128d cr = _mm_mul_pd(k.cOverA, r0), wr = _mm_mul_pd(w, r0);
    const __m128d minusDAlpha = _mm_xor_pd(dAlpha, sign);
    return {_mm_mul_pd(cr, q0),     _mm_mul_pd(cr, q1), _mm_mul_pd(wr, p0), _mm_mul_pd(wr, p1),
            _mm_add_pd(k.pinning, _mm_mul_pd(minusDAlpha, p0)), _mm_mul_pd(minusDAlpha, p1)};
}

}  // namespace

double Hysteresis::tick(double H) {
    // The second lane carries a copy, so one model ticks exactly as in a pair.
    Hysteresis twin = *this;
    double field[1][2] = {{H, H}};
    runPair(*this, twin, field, 1);
    return field[0][0];
}

void Hysteresis::tickPair(Hysteresis& a, Hysteresis& b, double& Ha, double& Hb) {
    double field[1][2] = {{Ha, Hb}};
    runPair(a, b, field, 1);
    Ha = field[0][0];
    Hb = field[0][1];
}

// Classical Runge-Kutta steps of both models, side by side; each lane's
// steps and results are those it would take alone.
//
// Within a tick the field moves one way. After a reversal the magnetisation
// leads the anhysteretic value and only the reversible part moves it, until
// the anhysteretic value catches up; from there on the irreversible part
// adds to the rate, which so has a kink in M and H. A step across the kink
// would lose the method's order, so the step is split where the kink lies:
// the reversible-only rate (no division) carries M up to it, the full rate
// from it on. The kink's place is where d·N crosses zero, taken linearly
// between the step's ends along the reversible-only path; the lines inside
// the step come from the parabola through those at its start, middle and end.
void Hysteresis::loadTables() {
    static const bool filled = (kLangevin.fill(), true);
    (void)filled;
}

void Hysteresis::runPair(Hysteresis& a, Hysteresis& b, double (*field)[2], int count) {
    loadTables();
    const Constants k(a, b);
    const __m128d zero = _mm_setzero_pd(), one = splat(1.0), half = splat(0.5), absMask = splat(-0.0);
    const __m128d floor = k.pinningFloor, sixth = splat(1.0 / 6.0), third = splat(1.0 / 3.0);
    __m128d M = pair(a.M, b.M), hPrev = pair(a.Hprev, b.Hprev);
    for (int j = 0; j < count; ++j) {
        const __m128d H = _mm_loadu_pd(field[j]);
        const __m128d dH = _mm_sub_pd(H, hPrev);
        // d = ±1 (+1 for a NaN step), its sign bit alone, and the lanes' d terms.
        const __m128d dSign = _mm_andnot_pd(_mm_cmpge_pd(dH, zero), absMask);
        const __m128d w = _mm_xor_pd(k.oneMinusC, dSign), dAlpha = _mm_xor_pd(k.alpha, dSign);
        alignas(16) double steps[2];
        _mm_store_pd(steps, _mm_mul_pd(_mm_andnot_pd(absMask, dH), k.stepsPerField));
        const int na = stepsFor(steps[0]), nb = stepsFor(steps[1]), n = std::max(na, nb);
        // The field's change over a step.
        const __m128d fieldStep = _mm_mul_pd(dH, pair(kInverse[na], kInverse[nb]));
        const __m128d halfFieldStep = _mm_mul_pd(half, fieldStep);
        const __m128d lastStep = pair(na, nb);

        // A stage at M + s of lines `at` (already scaled to its step).
        const auto stage = [&](const AtM& at, __m128d s, __m128d m, __m128d h, __m128d step)
                               __attribute__((always_inline)) {
            const __m128d beyond = _mm_cmpgt_pd(_mm_andnot_pd(absMask, m), splat(kNear));
            const __m128d lined = at.rate(s, floor, dSign);
            if (_mm_movemask_pd(beyond) == 0) [[likely]]
                return lined;
            return select(beyond, ExactRate(k, _mm_or_pd(one, dSign))(m, h, step), lined);
        };
        // One step from M with the unit lines at its start, middle and end,
        // over a field change of step. The first two stages give half their
        // increments, the last a sixth, from lines scaled so.
        const auto fullStep = [&](__m128d M, const Lines& u0, const Lines& um, const Lines& u1, __m128d f0,
                                  __m128d fm, __m128d f1, __m128d step) __attribute__((always_inline)) {
            const __m128d halfOf = _mm_mul_pd(half, step);
            const Lines q0 = u0.scaled(halfOf), qmHalf = um.scaled(halfOf), qm = um.scaled(step),
                        q1 = u1.scaled(_mm_mul_pd(sixth, step));
            const AtM s1(q0, M), s2(qmHalf, M), s3(qm, M), s4(q1, M);
            const __m128d k1 = stage(s1, zero, M, f0, step);                       // k1/2
            const __m128d k2 = stage(s2, k1, _mm_add_pd(M, k1), fm, step);         // k2/2
            const __m128d k3 = stage(s3, k2, _mm_add_pd(M, k2), fm, step);         // k3
            const __m128d base = _mm_add_pd(M, _mm_mul_pd(third, _mm_add_pd(_mm_add_pd(k1, k3), _mm_add_pd(k2, k2))));
            const __m128d k4 = stage(s4, k3, _mm_add_pd(M, k3), f1, step);         // k4/6
            return _mm_add_pd(base, k4);
        };
        const auto reversibleStep = [&](__m128d M, const Lines& q0, const Lines& qm, const Lines& q1)
                                        __attribute__((always_inline)) {
            const __m128d k1 = q0.reversible(M);
            const __m128d k2 = qm.reversible(_mm_add_pd(M, _mm_mul_pd(half, k1)));
            const __m128d k3 = qm.reversible(_mm_add_pd(M, _mm_mul_pd(half, k2)));
            const __m128d k4 = q1.reversible(_mm_add_pd(M, k3));
            const __m128d sum = _mm_add_pd(_mm_add_pd(k1, k4), _mm_add_pd(_mm_add_pd(k2, k3), _mm_add_pd(k2, k3)));
            return _mm_add_pd(M, _mm_mul_pd(sum, sixth));
        };

        __m128d h0 = hPrev;
        Lines u0 = unitLines(k, h0, w, dAlpha);
        // Each lane takes its own steps; the lane with fewer keeps its M
        // through the other's last ones.
        for (int i = 0; i < n; ++i) {
            const __m128d before = M;
            const __m128d hm = _mm_add_pd(h0, halfFieldStep), h1 = _mm_add_pd(h0, fieldStep);
            const Lines um = unitLines(k, hm, w, dAlpha), u1 = unitLines(k, h1, w, dAlpha);
            // Lanes on the reversible part alone at the start (the lines serve M there).
            const Lines l0 = u0.scaled(fieldStep), l1 = u1.scaled(fieldStep);
            const __m128d near = _mm_cmple_pd(_mm_andnot_pd(absMask, M), splat(kNear));
            const __m128d num0 = l0.signedNum(M, dSign);
            const __m128d reversible = _mm_and_pd(near, _mm_cmple_pd(num0, zero));
            if (_mm_movemask_pd(reversible) == 0) {
                M = fullStep(M, u0, um, u1, h0, hm, h1, fieldStep);
            } else {
                const Lines lm = um.scaled(fieldStep);
                const __m128d along = reversibleStep(M, l0, lm, l1);
                const __m128d num1 = l1.signedNum(along, dSign);
                const __m128d stays = _mm_and_pd(reversible, _mm_cmple_pd(num1, zero));
                const __m128d turns = _mm_andnot_pd(stays, reversible);
                if (_mm_movemask_pd(turns) == 0) {
                    M = _mm_movemask_pd(stays) == 3 ? along
                                                    : select(stays, along, fullStep(M, u0, um, u1, h0, hm, h1, fieldStep));
                } else {
                    // Split at s (per lane: 0 where the full rate holds from
                    // the start, 1 where the reversible part holds throughout).
                    const __m128d s =
                        select(turns, _mm_div_pd(num0, _mm_sub_pd(num0, num1)), select(stays, one, zero));
                    // Lanes with s = 0 take the lines of the plain step,
                    // and so its result.
                    const __m128d rest = _mm_sub_pd(one, s), plain = _mm_cmpeq_pd(s, zero);
                    const Lines us = Lines::pick(plain, u0, Lines::at(u0, um, u1, s));
                    const __m128d toKink = _mm_mul_pd(s, fieldStep);
                    const __m128d atKink = reversibleStep(M, u0.scaled(toKink),
                                                          Lines::at(u0, um, u1, _mm_mul_pd(half, s)).scaled(toKink),
                                                          us.scaled(toKink));
                    const __m128d midRest = _mm_mul_pd(half, _mm_add_pd(one, s));
                    const __m128d hs = select(plain, h0, _mm_add_pd(h0, toKink));
                    const __m128d hr = select(plain, hm, _mm_add_pd(h0, _mm_mul_pd(midRest, fieldStep)));
                    const __m128d split = fullStep(select(plain, M, atKink), us,
                                                   Lines::pick(plain, um, Lines::at(u0, um, u1, midRest)), u1, hs, hr,
                                                   h1, select(plain, fieldStep, _mm_mul_pd(rest, fieldStep)));
                    M = select(stays, along, split);
                }
            }
            M = select(_mm_cmplt_pd(splat(i), lastStep), M, before);
            h0 = h1;
            u0 = u1;
        }
        // Always finite and within ±1.2 (a non-finite M becomes 0).
        const __m128d finite = _mm_cmple_pd(_mm_andnot_pd(absMask, M), splat(HUGE_VAL));
        M = _mm_and_pd(finite, _mm_min_pd(_mm_max_pd(M, splat(-1.2)), splat(1.2)));
        _mm_storeu_pd(field[j], M);
        hPrev = H;
    }
    alignas(16) double out[2], last[2];
    _mm_store_pd(out, M);
    _mm_store_pd(last, hPrev);
    a.M = out[0];
    b.M = out[1];
    a.Hprev = last[0];
    b.Hprev = last[1];
}

}  // namespace zul::modules::sat_tape::dsp
