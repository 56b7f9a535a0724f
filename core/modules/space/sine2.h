#pragma once
// Sine and cosine of two doubles at once, for the slow oscillators of the
// space modules that evaluate several per sample. Within an ulp of the C
// library's sin and cos, so a result rounded to float is almost always the
// same float.
#include <cstdint>

#include "core/engine/block_math.h"

namespace zul::modules {

using block::Double2;

// sin x and cos x per lane for |x| <= 1e5 (NaN stays NaN): x = k pi/2 + r
// with |r| <= pi/4 (Cody and Waite, pi/2 in three parts whose first two
// products with k are exact), then the minimax kernels of fdlibm's
// __kernel_sin and __kernel_cos (error below 2^-58) chosen and signed by the
// quadrant k mod 4 (the cosine's by k + 1).
inline void sinCos2(Double2 x, Double2& sine, Double2& cosine) {
    using Long2 = std::int64_t __attribute__((vector_size(16)));
    constexpr double kShifter = 0x1.8p52;  // adding it rounds to a whole number held in the low bits
    constexpr double kPio2a = 1.57079632673412561417e+00;
    constexpr double kPio2b = 6.07710050630396597660e-11;
    constexpr double kPio2c = 2.02226624879595063154e-21;
    constexpr double kS1 = -1.66666666666666324348e-01, kS2 = 8.33333333332248946124e-03,
                     kS3 = -1.98412698298579493134e-04, kS4 = 2.75573137070700676789e-06,
                     kS5 = -2.50507602534068634195e-08, kS6 = 1.58969099521155010221e-10;
    constexpr double kC1 = 4.16666666666666019037e-02, kC2 = -1.38888888888741095749e-03,
                     kC3 = 2.48015872894767294178e-05, kC4 = -2.75573143513906633035e-07,
                     kC5 = 2.08757232129817482790e-09, kC6 = -1.13596475577881948265e-11;

    const Double2 shifted = x * 6.36619772367581382433e-01 + kShifter;
    const Double2 k = shifted - kShifter;
    const Long2 quadrant = reinterpret_cast<Long2>(shifted) - reinterpret_cast<Long2>(Double2{kShifter, kShifter});
    const Double2 r = ((x - k * kPio2a) - k * kPio2b) - k * kPio2c;
    const Double2 z = r * r;
    // r + r z S(z) loses the sign of a zero r; a zero r is its own sine.
    const Double2 sr = z == 0.0 ? r : r + (z * r) * (kS1 + z * (kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)))));
    const Double2 half = 0.5 * z;
    const Double2 w = 1.0 - half;
    const Double2 cr =
        w + (((1.0 - w) - half) + z * (z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6)))))));
    const auto pick = [&](Long2 q) {
        const Double2 v = (q & 1) != 0 ? cr : sr;
        return reinterpret_cast<Double2>(reinterpret_cast<Long2>(v) ^ ((q & 2) << 62));
    };
    sine = pick(quadrant);
    cosine = pick(quadrant + 1);
}

// sin x per lane, as sinCos2 gives it.
inline Double2 sin2(Double2 x) {
    Double2 s, c;
    sinCos2(x, s, c);
    return s;
}

}  // namespace zul::modules
