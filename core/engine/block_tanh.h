#pragma once
// Hyperbolic tangent of four floats at once for render loops. Evaluated in
// double precision (relative error below 1e-14), so each result is the float
// nearest the exact value, as std::tanh's float overload aims for, at a
// fraction of four calls' cost. NaN stays NaN, ±inf gives ±1, -0 gives -0.
#include <cstdint>

#include "core/engine/block_math.h"

namespace zul::block {

using Long2 = std::int64_t __attribute__((vector_size(16)));

// tanh of two doubles.
inline Double2 tanh2(Double2 x) {
    const Long2 bits = reinterpret_cast<Long2>(x);
    const Long2 sign = bits & static_cast<std::int64_t>(0x8000000000000000ull);
    const Double2 a = reinterpret_cast<Double2>(bits ^ sign);  // |x|

    // |x| below 1/16: the odd Taylor series to x^9 (the next term is below
    // 1e-14 |x|).
    const Double2 a2 = a * a;
    const Double2 series =
        a + a * a2 * (-1.0 / 3.0 + a2 * (2.0 / 15.0 + a2 * (-17.0 / 315.0 + a2 * (62.0 / 2835.0))));

    // Above: 1 - 2 / (e^y + 1) with y = 2|x| (capped at 40, where tanh is 1
    // in double; NaN passes), e^y = 2^k e^r, y = k ln 2 + r, |r| <= ln 2 / 2,
    // ln 2 split in two so that k ln2Hi is exact (Cody and Waite).
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kShifter = 0x1.8p52;  // adding it rounds to a whole number held in the low bits
    Double2 y = a + a;
    y = y > 40.0 ? Double2{40.0, 40.0} : y;
    const Double2 shifted = y * (1.0 / 0.69314718055994530942) + kShifter;
    const Double2 k = shifted - kShifter;
    const Double2 r = (y - k * kLn2Hi) - k * kLn2Lo;
    // e^r by its Taylor series to r^11 (relative error below 1e-14).
    Double2 e = r * (1.0 / 39916800.0) + 1.0 / 3628800.0;
    e = e * r + 1.0 / 362880.0;
    e = e * r + 1.0 / 40320.0;
    e = e * r + 1.0 / 5040.0;
    e = e * r + 1.0 / 720.0;
    e = e * r + 1.0 / 120.0;
    e = e * r + 1.0 / 24.0;
    e = e * r + 1.0 / 6.0;
    e = e * r + 0.5;
    e = e * r + 1.0;
    e = e * r + 1.0;
    const Long2 whole = reinterpret_cast<Long2>(shifted) - reinterpret_cast<Long2>(Double2{kShifter, kShifter});
    e *= reinterpret_cast<Double2>((whole + 1023) << 52);  // 2^k
    const Double2 rational = 1.0 - 2.0 / (e + 1.0);

    const Double2 t = a < 0.0625 ? series : rational;
    return reinterpret_cast<Double2>(reinterpret_cast<Long2>(t) | sign);
}

inline Float4 tanh4(Float4 x) {
#if defined(__SSE2__)
    const Double2 lo = tanh2(_mm_cvtps_pd(x));
    const Double2 hi = tanh2(_mm_cvtps_pd(_mm_movehl_ps(x, x)));
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
#else
    using Float2 = float __attribute__((vector_size(8)));
    const Double2 lo = tanh2(__builtin_convertvector(__builtin_shufflevector(x, x, 0, 1), Double2));
    const Double2 hi = tanh2(__builtin_convertvector(__builtin_shufflevector(x, x, 2, 3), Double2));
    return __builtin_shufflevector(__builtin_convertvector(lo, Float2), __builtin_convertvector(hi, Float2), 0, 1,
                                   2, 3);
#endif
}

}  // namespace zul::block
