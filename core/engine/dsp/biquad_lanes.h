#pragma once
// Filter sections of a module's two channels run in the two lanes of one
// vector, each lane with the operations and roundings of the section it
// stands for, so the results are bit for bit the same.
#include "core/engine/block_math.h"
#include "core/engine/dsp/biquad.h"
#include "core/engine/dsp/shelf1.h"

namespace zul::dsp {

using zul::block::Double2;

struct BiquadLanes {
    Double2 b0 = {1.0, 1.0}, b1 = {}, b2 = {}, a1 = {}, a2 = {}, z1 = {}, z2 = {};

    BiquadLanes() = default;
    // Coefficients and states of the sections of lane 0 and lane 1.
    BiquadLanes(const Biquad& l, const Biquad& r)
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
    void store(Biquad& l, Biquad& r, bool both) const {
        l.z1 = z1[0];
        l.z2 = z2[0];
        if (both) {
            r.z1 = z1[1];
            r.z2 = z2[1];
        }
    }
};

// Whether a section gives back its input unchanged (but for the sign of a
// zero) for as long as its coefficients stay: the identity with both states
// at zero. Its owner may pass over it then.
inline bool passesThrough(const Biquad& b) {
    return b.b0 == 1.0 && b.b1 == 0.0 && b.b2 == 0.0 && b.a1 == 0.0 && b.a2 == 0.0 && b.z1 == 0.0 && b.z2 == 0.0;
}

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

// Two first-order shelves, each lane with Shelf1::tick's single-precision
// operations.
struct Shelf1Lanes {
    Float2 b0, b1, a1, s;
    Shelf1Lanes(const Shelf1& l, const Shelf1& r) : b0{l.b0, r.b0}, b1{l.b1, r.b1}, a1{l.a1, r.a1}, s{l.s, r.s} {}
    Float2 tick(Float2 x) {
        const Float2 y = b0 * x + s;
        s = b1 * x - a1 * y;
        return y;
    }
    // Writes the states back: lane 0's into l, lane 1's into r when `both`.
    void store(Shelf1& l, Shelf1& r, bool both) const {
        l.s = s[0];
        if (both) r.s = s[1];
    }
};

}  // namespace zul::dsp
