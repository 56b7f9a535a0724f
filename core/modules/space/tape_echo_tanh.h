#pragma once
// The tape echo's saturation for its AVX2 build: tanh of eight floats at a
// time in single precision with fused multiply-adds, within a few units in
// the last place of the float nearest tanh x (the plain build takes
// block::tanh4xN, nearest in double). As e = e^{2|x|} − 1 from 2^k and a
// polynomial of r (2|x| = k ln 2 + r, |r| ≤ ln 2 / 2), tanh |x| = e/(e + 2),
// which keeps its relative accuracy down to the smallest |x|. NaN stays NaN,
// ±inf gives ±1. Meant to be inlined into a function compiled for AVX2 and
// FMA.
#include <immintrin.h>

#include "core/engine/block_math.h"

namespace zul::modules::tape_echo {

using Float4 = block::Float4;

[[gnu::always_inline, gnu::target("avx2,fma")]] inline __m256 tanh8(__m256 x) {
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 a = _mm256_andnot_ps(sign, x);
    // 2|x| up to 40 (tanh is 1 in float long before), NaN passed on.
    const __m256 y0 = _mm256_add_ps(a, a);
    const __m256 y = _mm256_blendv_ps(y0, _mm256_set1_ps(40.0f), _mm256_cmp_ps(y0, _mm256_set1_ps(40.0f), _CMP_GT_OQ));
    const __m256 k = _mm256_round_ps(_mm256_mul_ps(y, _mm256_set1_ps(1.44269504f)),
                                     _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // r = y − k ln 2, ln 2 in two parts (k·0.693145752 is exact for k ≤ 58).
    const __m256 r = _mm256_fnmadd_ps(k, _mm256_set1_ps(1.42860677e-6f),
                                      _mm256_fnmadd_ps(k, _mm256_set1_ps(0.693145752f), y));
    // e^r − 1 by its Taylor series to r^7 (relative error below 1e-8).
    __m256 p = _mm256_set1_ps(1.0f / 5040.0f);
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f / 720.0f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f / 120.0f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f / 24.0f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f / 6.0f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(0.5f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f));
    p = _mm256_mul_ps(p, r);
    // 2^k (e^r − 1) + (2^k − 1).
    const __m256 scale = _mm256_castsi256_ps(_mm256_slli_epi32(
        _mm256_add_epi32(_mm256_cvtps_epi32(k), _mm256_set1_epi32(127)), 23));
    const __m256 e = _mm256_fmadd_ps(scale, p, _mm256_sub_ps(scale, _mm256_set1_ps(1.0f)));
    const __m256 t = _mm256_div_ps(e, _mm256_add_ps(e, _mm256_set1_ps(2.0f)));
    return _mm256_or_ps(t, _mm256_and_ps(sign, x));
}

// tanh of N groups of four floats in place (N even: pairs of groups at a time).
template <int N>
[[gnu::always_inline, gnu::target("avx2,fma")]] inline void tanhFloats(Float4 (&x)[N]) {
    static_assert(N % 2 == 0);
#pragma GCC unroll 4
    for (int j = 0; j < N; j += 2) {
        const __m256 t = tanh8(_mm256_set_m128(x[j + 1], x[j]));
        x[j] = _mm256_castps256_ps128(t);
        x[j + 1] = _mm256_extractf128_ps(t, 1);
    }
}

}  // namespace zul::modules::tape_echo
