#pragma once
// Conversions between the tape echo's float samples and the double lanes of
// its filters, each the single SSE2 instruction for two values: where AVX is
// enabled, GCC otherwise converts two doubles to floats through a vector of
// four (the 256-bit form, slower). The values are the same: each double is
// rounded to the nearest float.
#include "core/engine/dsp/biquad_lanes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zul::modules::frozen::tape_echo {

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

}  // namespace zul::modules::frozen::tape_echo
