#pragma once
// Powers of ten and common logarithms for the decibel conversions of the
// dynamics cores' render loops, four floats (or two doubles) at once, at a
// fraction of four calls' cost (a single conversion is no faster than the C
// library's). Evaluated in double precision (relative error below 1e-13)
// and rounded once, so a float result is the float nearest the exact value
// but for very rare inputs: set against a long-double reference over every
// positive normal float for log10x4, 3 of 2.13 G differ, and over every
// float y with |y| ≤ 46 for exp10x4, 2 of 2.22 G. That is often not the C
// library's float: this glibc's log10f differs on 29.8 M of those positive
// floats (1.4 %), and powf(10, y) on 172 k of those y (about 1 in 13,000).
// NaN stays NaN.
#include <cstdint>

#include "core/engine/block_math.h"

namespace zul::modules::dyn {

using ::zul::block::Double2;
using ::zul::block::Float4;
using Int4 = std::int32_t __attribute__((vector_size(16)));
using Long2 = std::int64_t __attribute__((vector_size(16)));

namespace detail {

inline Double2 splat2(double x) {
    return Double2{x, x};
}

// The conversions below on two doubles (Double2) or four (Double4, one AVX
// register where the caller is compiled for it): lane for lane the same
// operations in the same order, so the same numbers either way. In place,
// by reference: no call carries a 32-byte vector in a register, whatever
// the target.

// 10^y per lane, y clamped to ±60 (beyond the float range either way).
// 10^y = 2^k·e^w with k the whole number nearest y·log2(10) and
// |w| ≤ ln 2 / 2; e^w by its Taylor series to w^11 (error below 1e-14).
template <class D>
__attribute__((always_inline)) inline void exp10Lanes(D& y) {
    using L = decltype(y < y);  // the integer lanes of the same width
    constexpr double kLog2Of10 = 3.32192809488736234787;
    constexpr double kLn2 = 0.69314718055994530942;
    constexpr double kShifter = 0x1.8p52;  // adding it rounds to a whole number held in the low bits
    y = y > 60.0 ? D{} + 60.0 : y;
    y = y < -60.0 ? D{} - 60.0 : y;
    const D t = y * kLog2Of10;
    const D shifted = t + kShifter;
    const D k = shifted - kShifter;
    const D w = (t - k) * kLn2;
    // Estrin's scheme: the terms in pairs, then the pairs by w², w⁴ and w⁸,
    // for a short dependency chain.
    const D w2 = w * w;
    const D w4 = w2 * w2;
    const D w8 = w4 * w4;
    const D p01 = 1.0 + w;
    const D p23 = 0.5 + w * (1.0 / 6.0);
    const D p45 = 1.0 / 24.0 + w * (1.0 / 120.0);
    const D p67 = 1.0 / 720.0 + w * (1.0 / 5040.0);
    const D p89 = 1.0 / 40320.0 + w * (1.0 / 362880.0);
    const D p1011 = 1.0 / 3628800.0 + w * (1.0 / 39916800.0);
    const D e = (p01 + w2 * p23) + w4 * (p45 + w2 * p67) + w8 * (p89 + w2 * p1011);
    const L whole = reinterpret_cast<L>(shifted) - reinterpret_cast<L>(D{} + kShifter);
    y = e * reinterpret_cast<D>((whole + 1023) << 52);
}

inline Double2 exp10x2(Double2 y) {
    exp10Lanes(y);
    return y;
}

// m → log10 of 2^e·m per lane, for mantissas m in [√½, √2) and their exponents e:
// ln m = 2·atanh(s) with s = (m − 1)/(m + 1), |s| ≤ 0.1716, by its series
// to s^17 (error below 1e-15).
template <class D>
__attribute__((always_inline)) inline void log10Lanes(D& m, const D& e) {
    constexpr double kLog10Of2 = 0.30102999566398119521;
    constexpr double kTwoLog10OfE = 0.86858896380650365530;
    const D s = (m - 1.0) / (m + 1.0);
    const D z = s * s;
    // Estrin's scheme, as in exp10Lanes.
    const D z2 = z * z;
    const D z4 = z2 * z2;
    const D z8 = z4 * z4;
    const D p = (1.0 + z * (1.0 / 3.0)) + z2 * (1.0 / 5.0 + z * (1.0 / 7.0)) +
                z4 * ((1.0 / 9.0 + z * (1.0 / 11.0)) + z2 * (1.0 / 13.0 + z * (1.0 / 15.0))) + z8 * (1.0 / 17.0);
    m = e * kLog10Of2 + s * p * kTwoLog10OfE;
}

inline Double2 log10x2(Double2 m, Double2 e) {
    log10Lanes(m, e);
    return m;
}

// x = 2^e·m per lane with m in [√½, √2), for positive normal x.
__attribute__((always_inline)) inline void split(Float4 x, Float4& m, Int4& e) {
    const Int4 bits = reinterpret_cast<Int4>(x);
    e = (bits >> 23) - 127;
    m = reinterpret_cast<Float4>((bits & 0x007fffff) | 0x3f800000);
    const Int4 big = m > 1.41421356f;
    m = big ? m * 0.5f : m;
    e -= big;
}

}  // namespace detail

// log10(x) per lane for positive normal doubles x (relative error below 1e-15).
inline Double2 log10x2(Double2 x) {
    const Long2 bits = reinterpret_cast<Long2>(x);
    // The biased exponent as a double: its bits under those of 2^52, less 2^52.
    const Double2 biased = reinterpret_cast<Double2>((bits >> 52) | 0x4330000000000000) - detail::splat2(0x1p52);
    Double2 m = reinterpret_cast<Double2>((bits & 0x000fffffffffffff) | 0x3ff0000000000000);
    const Long2 big = m > 1.4142135623730951;
    m = big ? m * 0.5 : m;
    const Double2 e = biased - (big ? detail::splat2(1022.0) : detail::splat2(1023.0));
    return detail::log10x2(m, e);
}

// 10^y per lane (0 below the float range, +inf above it).
inline Float4 exp10x4(Float4 y) {
#if defined(__SSE2__)
    const Double2 lo = detail::exp10x2(_mm_cvtps_pd(y));
    const Double2 hi = detail::exp10x2(_mm_cvtps_pd(_mm_movehl_ps(y, y)));
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
#else
    using Float2 = float __attribute__((vector_size(8)));
    const Double2 lo = detail::exp10x2(__builtin_convertvector(__builtin_shufflevector(y, y, 0, 1), Double2));
    const Double2 hi = detail::exp10x2(__builtin_convertvector(__builtin_shufflevector(y, y, 2, 3), Double2));
    return __builtin_shufflevector(__builtin_convertvector(lo, Float2), __builtin_convertvector(hi, Float2), 0, 1, 2,
                                   3);
#endif
}

// exp10x4 as four doubles at once: the same numbers, for callers compiled
// for AVX (where those are one register; elsewhere two, as exp10x4).
__attribute__((always_inline)) inline Float4 exp10x4Wide(Float4 y) {
    using Double4 = double __attribute__((vector_size(32)));
    Double4 v = __builtin_convertvector(y, Double4);
    detail::exp10Lanes(v);
    return __builtin_convertvector(v, Float4);
}

// log10(x) per lane for positive normal x and +inf; NaN stays NaN. Zero,
// negative and subnormal lanes give no logarithm: callers floor their levels.
inline Float4 log10x4(Float4 x) {
    Float4 m;
    Int4 e;
    detail::split(x, m, e);
#if defined(__SSE2__)
    const Double2 lo = detail::log10x2(_mm_cvtps_pd(m), _mm_cvtepi32_pd(reinterpret_cast<__m128i>(e)));
    const Double2 hi = detail::log10x2(
        _mm_cvtps_pd(_mm_movehl_ps(m, m)),
        _mm_cvtepi32_pd(_mm_unpackhi_epi64(reinterpret_cast<__m128i>(e), reinterpret_cast<__m128i>(e))));
    const Float4 r = _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
#else
    using Float2 = float __attribute__((vector_size(8)));
    const Double2 lo = detail::log10x2(__builtin_convertvector(__builtin_shufflevector(m, m, 0, 1), Double2),
                                       __builtin_convertvector(__builtin_shufflevector(e, e, 0, 1), Double2));
    const Double2 hi = detail::log10x2(__builtin_convertvector(__builtin_shufflevector(m, m, 2, 3), Double2),
                                       __builtin_convertvector(__builtin_shufflevector(e, e, 2, 3), Double2));
    const Float4 r =
        __builtin_shufflevector(__builtin_convertvector(lo, Float2), __builtin_convertvector(hi, Float2), 0, 1, 2, 3);
#endif
    // +inf and NaN lanes (every exponent bit set) pass through.
    return (reinterpret_cast<Int4>(x) & 0x7f800000) == 0x7f800000 ? x : r;
}

// log10x4 as four doubles at once: the same numbers, for callers compiled
// for AVX (as exp10x4Wide).
__attribute__((always_inline)) inline Float4 log10x4Wide(Float4 x) {
    using Double4 = double __attribute__((vector_size(32)));
    Float4 m;
    Int4 e;
    detail::split(x, m, e);
    Double4 v = __builtin_convertvector(m, Double4);
    const Double4 exponent = __builtin_convertvector(e, Double4);
    detail::log10Lanes(v, exponent);
    const Float4 r = __builtin_convertvector(v, Float4);
    // +inf and NaN lanes (every exponent bit set) pass through.
    return (reinterpret_cast<Int4>(x) & 0x7f800000) == 0x7f800000 ? x : r;
}

namespace detail {

// log10x4Float's steps on a vector of floats (four lanes, or eight where the
// caller is compiled for AVX), in place: lane for lane the same numbers.
template <class V>
__attribute__((always_inline)) inline void log10FloatLanes(V& x) {
    using I = decltype(x < x);  // the integer lanes of the same width
    constexpr float kLog10Of2 = 0.30102999566f;
    constexpr float kTwoLog10OfE = 0.86858896381f;
    const I bits = reinterpret_cast<I>(x);
    I e = (bits >> 23) - 127;
    V m = reinterpret_cast<V>((bits & 0x007fffff) | 0x3f800000);
    const I big = m > 1.41421356f;
    m = big ? m * 0.5f : m;
    e -= big;
    const V s = (m - 1.0f) / (m + 1.0f);
    const V z = s * s;
    const V p = 1.0f + z * (1.0f / 3.0f + z * (1.0f / 5.0f + z * (1.0f / 7.0f + z * (1.0f / 9.0f + z * (1.0f / 11.0f)))));
    const V r = __builtin_convertvector(e, V) * kLog10Of2 + s * p * kTwoLog10OfE;
    x = (bits & 0x7f800000) == 0x7f800000 ? x : r;
}

}  // namespace detail

// log10(x) per lane for positive normal x, in floats throughout: the same
// split and series as log10x4, to s^11, with no conversion to doubles.
// Within a few units in the last place of the result (of its magnitude
// where the result is near 0, such as for x near 1) rather than nearly
// always the nearest float: for estimators that average many of them.
// +inf and NaN pass through.
inline Float4 log10x4Float(Float4 x) {
    detail::log10FloatLanes(x);
    return x;
}

}  // namespace zul::modules::dyn
