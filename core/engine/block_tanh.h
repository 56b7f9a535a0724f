#pragma once
// Hyperbolic tangent of four floats at once for render loops (tanh4), or of
// several groups of four with their evaluations interleaved (tanh4xN, same
// results bit for bit for every number; for NaN both give a NaN, not always
// of the same sign). Evaluated in double precision (relative error below
// 1e-14), so each result is the float nearest the exact value, as std::tanh's
// float overload aims for, at a fraction of four calls' cost. NaN stays NaN,
// ±inf gives ±1, -0 gives -0.
#include <cstdint>
#include <type_traits>

#include "core/engine/block_math.h"

namespace zul::block {

using Long2 = std::int64_t __attribute__((vector_size(16)));
using Long4 = std::int64_t __attribute__((vector_size(32)));

// tanh of N vectors of doubles in place, any vector width (two doubles, or
// four inside code compiled for AVX). The N evaluations are long serial
// chains; each step runs across all of them before the next, so the CPU
// overlaps the chains. Every lane takes the same operations in the same
// order whatever N and the width, so every value gives the same bits.
template <class D, int N>
[[gnu::always_inline]] inline void tanhLanes(D (&x)[N]) {
    using Long = std::conditional_t<sizeof(D) == sizeof(Long2), Long2, Long4>;
    constexpr D kZero = {};
    Long sign[N];
    D a[N];  // |x|
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const Long bits = reinterpret_cast<Long>(x[j]);
        sign[j] = bits & static_cast<std::int64_t>(0x8000000000000000ull);
        a[j] = reinterpret_cast<D>(bits ^ sign[j]);
    }

    // |x| from 1/16: 1 - 2 / (e^y + 1) with y = 2|x| (capped at 40, where tanh is 1
    // in double; NaN passes), e^y = 2^k e^r, y = k ln 2 + r, |r| <= ln 2 / 2,
    // ln 2 split in two so that k ln2Hi is exact (Cody and Waite).
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kShifter = 0x1.8p52;  // adding it rounds to a whole number held in the low bits
    constexpr D kShifters = kZero + kShifter;
    Long whole[N];
    D r[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        D y = a[j] + a[j];
        y = y > 40.0 ? kZero + 40.0 : y;
        const D shifted = y * (1.0 / 0.69314718055994530942) + kShifter;
        const D k = shifted - kShifter;
        r[j] = (y - k * kLn2Hi) - k * kLn2Lo;
        whole[j] = reinterpret_cast<Long>(shifted) - reinterpret_cast<Long>(kShifters);
    }
    // e^r by its Taylor series to r^11 (relative error below 1e-14).
    static constexpr double kCoefficients[] = {
        1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0,
        1.0 / 24.0,      1.0 / 6.0,      0.5,           1.0,          1.0};
    D e[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) e[j] = r[j] * (1.0 / 39916800.0) + kCoefficients[0];
#pragma GCC unroll 16
    for (int c = 1; c < 11; ++c) {
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j) e[j] = e[j] * r[j] + kCoefficients[c];
    }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        e[j] *= reinterpret_cast<D>((whole[j] + 1023) << 52);  // 2^k
        const D rational = 1.0 - 2.0 / (e[j] + 1.0);
        // |x| below 1/16: the odd Taylor series to x^9 (the next term is
        // below 1e-14 |x|).
        const D a2 = a[j] * a[j];
        const D series =
            a[j] + a[j] * a2 * (-1.0 / 3.0 + a2 * (2.0 / 15.0 + a2 * (-17.0 / 315.0 + a2 * (62.0 / 2835.0))));
        const D t = a[j] < 0.0625 ? series : rational;
        x[j] = reinterpret_cast<D>(reinterpret_cast<Long>(t) | sign[j]);
    }
}

// tanh of N pairs of doubles in place.
template <int N>
inline void tanh2xN(Double2 (&x)[N]) {
    tanhLanes(x);
}

// tanh of two doubles.
inline Double2 tanh2(Double2 x) {
    Double2 v[1] = {x};
    tanh2xN(v);
    return v[0];
}

// tanh of N groups of four floats in place, the 2N double chains interleaved.
template <int N>
inline void tanh4xN(Float4 (&x)[N]) {
    Double2 d[2 * N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
#if defined(__SSE2__)
        d[2 * j] = _mm_cvtps_pd(x[j]);
        d[2 * j + 1] = _mm_cvtps_pd(_mm_movehl_ps(x[j], x[j]));
#else
        d[2 * j] = __builtin_convertvector(__builtin_shufflevector(x[j], x[j], 0, 1), Double2);
        d[2 * j + 1] = __builtin_convertvector(__builtin_shufflevector(x[j], x[j], 2, 3), Double2);
#endif
    }
    tanh2xN(d);
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
#if defined(__SSE2__)
        x[j] = _mm_movelh_ps(_mm_cvtpd_ps(d[2 * j]), _mm_cvtpd_ps(d[2 * j + 1]));
#else
        using Float2 = float __attribute__((vector_size(8)));
        x[j] = __builtin_shufflevector(__builtin_convertvector(d[2 * j], Float2),
                                       __builtin_convertvector(d[2 * j + 1], Float2), 0, 1, 2, 3);
#endif
    }
}

inline Float4 tanh4(Float4 x) {
    Float4 v[1] = {x};
    tanh4xN(v);
    return v[0];
}

}  // namespace zul::block
