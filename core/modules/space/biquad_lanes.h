#pragma once
// Two second-order sections, one per channel, run in the two lanes of one
// vector: per lane the operations and roundings of qor::Biquad::tick, so the
// results are bit for bit those of tickf on each section.
#include "core/engine/block_math.h"
#include "core/engine/dsp/biquad.h"

namespace zul::nat {

using block::Double2;

struct BiquadLanes {
    Double2 b0, b1, b2, a1, a2, z1, z2;

    // Coefficients and states of the sections of lane 0 and lane 1.
    BiquadLanes(const qor::Biquad& l, const qor::Biquad& r)
        : b0{l.b0, r.b0},
          b1{l.b1, r.b1},
          b2{l.b2, r.b2},
          a1{l.a1, r.a1},
          a2{l.a2, r.a2},
          z1{l.z1, r.z1},
          z2{l.z2, r.z2} {}

    Double2 tick(Double2 x) {
        const Double2 y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    // Writes the states back: lane 0's into l, lane 1's into r when `both`.
    void store(qor::Biquad& l, qor::Biquad& r, bool both) const {
        l.z1 = z1[0];
        l.z2 = z2[0];
        if (both) {
            r.z1 = z1[1];
            r.z2 = z2[1];
        }
    }
};

// Floats and the lanes of a vector. The conversions go through a vector of
// two floats: GCC 12 folds a double rounded to float and widened again inside
// a vector's element list into the unrounded double.
using Float2 = float __attribute__((vector_size(8)));
inline Double2 widen(float a, float b) {
    return __builtin_convertvector(Float2{a, b}, Double2);
}
inline void narrow(Double2 v, float& a, float& b) {
    const Float2 f = __builtin_convertvector(v, Float2);
    a = f[0];
    b = f[1];
}
// Each lane rounded to the nearest float.
inline Double2 roundToFloat(Double2 v) {
    return __builtin_convertvector(__builtin_convertvector(v, Float2), Double2);
}

}  // namespace zul::nat
