#pragma once
// Conversions between the tape echo's float samples and the double lanes of
// its filters, each the single SSE2 instruction for two values: where AVX is
// enabled, GCC otherwise converts two doubles to floats through a vector of
// four (the 256-bit form, slower). The values are the same: each double is
// rounded to the nearest float. And the AVX2 build's filter step, with its
// multiply-adds fused.
#include "core/engine/dsp/biquad_lanes.h"
#include "core/modules/space/delay_memory.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zul::modules::tape_echo {

using block::Double2;
using dsp::Float2;

// Each lane rounded to the nearest float, as floats.
[[gnu::always_inline]] inline Float2 toFloats(Double2 v) {
#if defined(__SSE2__)
    const block::Float4 f = _mm_cvtpd_ps(v);
    return __builtin_shufflevector(f, f, 0, 1);
#else
    return __builtin_convertvector(v, Float2);
#endif
}
// Each lane rounded to the nearest float, as doubles.
[[gnu::always_inline]] inline Double2 roundToFloat(Double2 v) {
#if defined(__SSE2__)
    return _mm_cvtps_pd(_mm_cvtpd_ps(v));
#else
    return dsp::roundToFloat(v);
#endif
}
[[gnu::always_inline]] inline void narrow(Double2 v, float& a, float& b) {
    const Float2 f = toFloats(v);
    a = f[0];
    b = f[1];
}

#if defined(__x86_64__)
// BiquadLanes::tick with each product and its sum rounded once, for code
// compiled for FMA.
[[gnu::always_inline, gnu::target("avx2,fma")]] inline Double2 fusedTick(dsp::BiquadLanes& s, Double2 x) {
    const Double2 y = _mm_fmadd_pd(s.b0, x, s.z1);
    s.z1 = _mm_fnmadd_pd(s.a1, y, _mm_fmadd_pd(s.b1, x, s.z2));
    s.z2 = _mm_fnmadd_pd(s.a2, y, _mm_mul_pd(s.b2, x));
    return y;
}

// Both lines' cubic reads for four frames, for code compiled for AVX2 and
// FMA: y[s][q] is line[s].read4(distance[s], older)[q] but for rounding,
// the two sides in the halves of one vector and the Catmull-Rom polynomial in
// fused steps, whichever way the neighbours are found (so that a line's
// position, which reset() does not move, changes no result).
[[gnu::always_inline, gnu::target("avx2,fma")]] inline void readBoth(const DelayRing (&line)[2],
                                                                     const float* distanceL, const float* distanceR,
                                                                     std::ptrdiff_t older, float* yL, float* yR) {
    const __m256 maxDistance = _mm256_set_m128(_mm_set1_ps(static_cast<float>(line[1].size()) - 4.0f),
                                               _mm_set1_ps(static_cast<float>(line[0].size()) - 4.0f));
    // read4's clamps (NaN to 1), truncation and taps.
    __m256 d = _mm256_loadu2_m128(distanceR, distanceL);
    d = _mm256_min_ps(_mm256_max_ps(d, _mm256_set1_ps(1.0f)), maxDistance);
    const __m256i whole = _mm256_cvttps_epi32(d);
    const __m256 frac = _mm256_sub_ps(d, _mm256_cvtepi32_ps(whole));
    const __m256 past = _mm256_cmp_ps(frac, _mm256_setzero_ps(), _CMP_GT_OQ);
    const __m256i k1 = _mm256_sub_epi32(whole, _mm256_castps_si256(past));
    const __m256 t = _mm256_and_ps(_mm256_sub_ps(_mm256_set1_ps(1.0f), frac), past);

    // Each side's neighbours: where its four points lie the same whole number
    // of samples back in one piece of the ring, four loads of four; else one
    // by one, as read4 finds them.
    __m128 x[4][2];
    for (int s = 0; s < 2; ++s) {
        const __m128i k = s == 0 ? _mm256_castsi256_si128(k1) : _mm256_extracti128_si256(k1, 1);
        const std::int32_t k0 = _mm_cvtsi128_si32(k);
        const float* w = k0 > 2 && _mm_movemask_epi8(_mm_cmpeq_epi32(k, _mm_set1_epi32(k0))) == 0xffff
                             ? line[s].window(static_cast<std::size_t>(k0 + 1 + older), 7)
                             : nullptr;
        if (w) {
            for (int j = 0; j < 4; ++j) x[j][s] = _mm_loadu_ps(w + j);
        } else {
            alignas(16) std::int32_t kq[4];
            alignas(16) float g[4][4];
            _mm_store_si128(reinterpret_cast<__m128i*>(kq), k);
            for (int q = 0; q < 4; ++q) {
                const std::ptrdiff_t back = older - q;
                const std::int32_t k2 = kq[q] - 1 > 1 ? kq[q] - 1 : 1, k3 = kq[q] > 2 ? kq[q] - 2 : 1;
                g[0][q] = line[s].back(static_cast<std::size_t>(kq[q] + 1 + back));
                g[1][q] = line[s].back(static_cast<std::size_t>(kq[q] + back));
                g[2][q] = line[s].back(static_cast<std::size_t>(k2 + back));
                g[3][q] = line[s].back(static_cast<std::size_t>(k3 + back));
            }
            for (int j = 0; j < 4; ++j) x[j][s] = _mm_load_ps(g[j]);
        }
    }
    const __m256 x0 = _mm256_set_m128(x[0][1], x[0][0]), x1 = _mm256_set_m128(x[1][1], x[1][0]),
                 x2 = _mm256_set_m128(x[2][1], x[2][0]), x3 = _mm256_set_m128(x[3][1], x[3][0]);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 c3 =
        _mm256_fmadd_ps(_mm256_sub_ps(x1, x2), _mm256_set1_ps(1.5f), _mm256_mul_ps(_mm256_sub_ps(x3, x0), half));
    const __m256 c2 = _mm256_fnmadd_ps(
        half, x3, _mm256_fnmadd_ps(_mm256_set1_ps(2.5f), x1, _mm256_fmadd_ps(_mm256_set1_ps(2.0f), x2, x0)));
    const __m256 c1 = _mm256_mul_ps(_mm256_sub_ps(x2, x0), half);
    const __m256 y = _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_fmadd_ps(c3, t, c2), t, c1), t, x1);
    _mm256_storeu2_m128(yR, yL, y);
}
#endif

}  // namespace zul::modules::tape_echo
