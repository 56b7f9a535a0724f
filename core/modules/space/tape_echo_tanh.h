#pragma once
// The tape echo's saturation in lanes of four doubles, for its AVX2 path:
// per value the operations of block::tanh2xN in the same order, so each
// result is bit for bit the one the two-lane version gives. Meant to be
// inlined into a function compiled for AVX2 (32-byte vectors there are one
// register each); no FMA, which would round differently.
#include <cstdint>

#include "core/engine/block_math.h"

namespace zul::nat::tape_echo {

using Double4 = double __attribute__((vector_size(32)));
using Long4 = std::int64_t __attribute__((vector_size(32)));
using Float4 = block::Float4;

template <int N>
[[gnu::always_inline]] inline void tanh4xN(Double4 (&x)[N]) {
    constexpr Double4 kZero = {0.0, 0.0, 0.0, 0.0};
    Long4 sign[N];
    Double4 a[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const Long4 bits = reinterpret_cast<Long4>(x[j]);
        sign[j] = bits & static_cast<std::int64_t>(0x8000000000000000ull);
        a[j] = reinterpret_cast<Double4>(bits ^ sign[j]);
    }
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kShifter = 0x1.8p52;
    constexpr Double4 kShifters = {kShifter, kShifter, kShifter, kShifter};
    Long4 whole[N];
    Double4 r[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        Double4 y = a[j] + a[j];
        y = y > 40.0 ? kZero + 40.0 : y;
        const Double4 shifted = y * (1.0 / 0.69314718055994530942) + kShifter;
        const Double4 k = shifted - kShifter;
        r[j] = (y - k * kLn2Hi) - k * kLn2Lo;
        whole[j] = reinterpret_cast<Long4>(shifted) - reinterpret_cast<Long4>(kShifters);
    }
    static constexpr double kCoefficients[] = {
        1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0,
        1.0 / 24.0,      1.0 / 6.0,      0.5,           1.0,          1.0};
    Double4 e[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) e[j] = r[j] * (1.0 / 39916800.0) + kCoefficients[0];
#pragma GCC unroll 16
    for (int c = 1; c < 11; ++c) {
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j) e[j] = e[j] * r[j] + kCoefficients[c];
    }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        e[j] *= reinterpret_cast<Double4>((whole[j] + 1023) << 52);
        const Double4 rational = 1.0 - 2.0 / (e[j] + 1.0);
        const Double4 a2 = a[j] * a[j];
        const Double4 series =
            a[j] + a[j] * a2 * (-1.0 / 3.0 + a2 * (2.0 / 15.0 + a2 * (-17.0 / 315.0 + a2 * (62.0 / 2835.0))));
        const Double4 t = a[j] < 0.0625 ? series : rational;
        x[j] = reinterpret_cast<Double4>(reinterpret_cast<Long4>(t) | sign[j]);
    }
}

// block::tanh4xN for N groups of four floats.
template <int N>
[[gnu::always_inline]] inline void tanhFloats(Float4 (&x)[N]) {
    Double4 d[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) d[j] = __builtin_convertvector(x[j], Double4);
    tanh4xN(d);
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) x[j] = __builtin_convertvector(d[j], Float4);
}

}  // namespace zul::nat::tape_echo
