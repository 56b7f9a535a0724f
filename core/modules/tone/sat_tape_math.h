#pragma once
// Elementary functions of the tape machine core on the two double lanes of an
// SSE2 register (the two channels): e^x, ln x and tanh x, each within 1e-14
// (relative, or absolute below 1) of the C library's, for the shapers and
// the gains the core works out per sub-sample.
#include <emmintrin.h>

namespace zul::modules::sat_tape::dsp::lanes {

inline __m128d splat(double v) {
    return _mm_set1_pd(v);
}

// e^x for |x| ≤ 700 (beyond as at ±700, NaN as at −700): x = k ln2 + r
// with |r| ≤ ln2/2 (Cody-Waite, ln 2 in two parts), e^r from its Taylor
// series to r^11 (first omitted term below 7e-15 relative), times 2^k built
// in the exponent bits.
inline __m128d exp(__m128d x) {
    x = _mm_min_pd(_mm_max_pd(x, splat(-700.0)), splat(700.0));
    const __m128d magic = splat(0x1.8p52);  // adding it rounds to an integer
    const __m128d t = _mm_add_pd(_mm_mul_pd(x, splat(0x1.71547652b82fep0)), magic);
    const __m128d k = _mm_sub_pd(t, magic);
    const __m128d r =
        _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k, splat(0x1.62e42feep-1))), _mm_mul_pd(k, splat(0x1.a39ef35793c76p-33)));
    const __m128i ki = _mm_sub_epi64(_mm_castpd_si128(t), _mm_castpd_si128(magic));
    const __m128d scale = _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi64(ki, _mm_set1_epi64x(1023)), 52));
    const __m128d r2 = _mm_mul_pd(r, r), r4 = _mm_mul_pd(r2, r2), r8 = _mm_mul_pd(r4, r4);
    const auto pairOf = [r](double c0, double c1) { return _mm_add_pd(splat(c0), _mm_mul_pd(r, splat(c1))); };
    const __m128d p01 = pairOf(1.0, 1.0), p23 = pairOf(1.0 / 2, 1.0 / 6), p45 = pairOf(1.0 / 24, 1.0 / 120),
                  p67 = pairOf(1.0 / 720, 1.0 / 5040), p89 = pairOf(1.0 / 40320, 1.0 / 362880),
                  p1011 = pairOf(1.0 / 3628800, 1.0 / 39916800);
    const __m128d lo =
        _mm_add_pd(_mm_add_pd(p01, _mm_mul_pd(r2, p23)), _mm_mul_pd(r4, _mm_add_pd(p45, _mm_mul_pd(r2, p67))));
    const __m128d hi = _mm_add_pd(p89, _mm_mul_pd(r2, p1011));
    return _mm_mul_pd(scale, _mm_add_pd(lo, _mm_mul_pd(r8, hi)));
}

// ln x for normal x > 0: x = 2^e m with m in [√½, √2), ln m = 2 atanh(s),
// s = (m − 1)/(m + 1), |s| < 0.172, from its series to s^21 (first omitted
// term below 1e-17 relative).
inline __m128d log(__m128d x) {
    const __m128i bits = _mm_castpd_si128(x);
    // Shift the split so that mantissas from √½ up belong to the next exponent.
    const __m128i shifted = _mm_sub_epi64(bits, _mm_set1_epi64x(0x3fe6a09e667f3bcdLL));
    const __m128i e = _mm_srai_epi32(shifted, 20);  // the exponent in the high dword of each lane
    const __m128i mantissaBits = _mm_add_epi64(_mm_and_si128(shifted, _mm_set1_epi64x(0x000fffffffffffffLL)),
                                               _mm_set1_epi64x(0x3fe6a09e667f3bcdLL));
    const __m128d m = _mm_castsi128_pd(mantissaBits);
    const __m128d exponent = _mm_cvtepi32_pd(_mm_shuffle_epi32(e, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128d s = _mm_div_pd(_mm_sub_pd(m, splat(1.0)), _mm_add_pd(m, splat(1.0)));
    const __m128d s2 = _mm_mul_pd(s, s), s4 = _mm_mul_pd(s2, s2);
    const auto pairOf = [s2](double c0, double c1) { return _mm_add_pd(splat(c0), _mm_mul_pd(s2, splat(c1))); };
    const __m128d a = _mm_add_pd(pairOf(2.0, 2.0 / 3), _mm_mul_pd(s4, pairOf(2.0 / 5, 2.0 / 7)));
    const __m128d b = _mm_add_pd(pairOf(2.0 / 9, 2.0 / 11), _mm_mul_pd(s4, pairOf(2.0 / 13, 2.0 / 15)));
    const __m128d c = _mm_add_pd(pairOf(2.0 / 17, 2.0 / 19), _mm_mul_pd(s4, splat(2.0 / 21)));
    const __m128d s8 = _mm_mul_pd(s4, s4);
    const __m128d series = _mm_add_pd(a, _mm_mul_pd(s8, _mm_add_pd(b, _mm_mul_pd(s8, c))));
    return _mm_add_pd(_mm_mul_pd(exponent, splat(0x1.62e42fefa39efp-1)), _mm_mul_pd(s, series));
}

// tanh x per lane as (e^2x − 1)/(e^2x + 1) with x limited to ±20 (NaN to
// −20); |x| < 2^-12 passes through, as tanh rounds to x there in single
// precision.
inline __m128d tanh(__m128d x) {
    const __m128d limited = _mm_min_pd(_mm_max_pd(x, splat(-20.0)), splat(20.0));
    const __m128d e = exp(_mm_add_pd(limited, limited));
    const __m128d t = _mm_div_pd(_mm_sub_pd(e, splat(1.0)), _mm_add_pd(e, splat(1.0)));
    const __m128d small = _mm_cmplt_pd(_mm_andnot_pd(splat(-0.0), x), splat(0x1p-12));
    return _mm_or_pd(_mm_and_pd(small, x), _mm_andnot_pd(small, t));
}

}  // namespace zul::modules::sat_tape::dsp::lanes
