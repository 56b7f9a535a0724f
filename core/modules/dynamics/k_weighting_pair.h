#pragma once
// The K-weighting of two channels side by side: channel c in lane c of
// double-precision vectors, each lane computing exactly what KWeighting::run
// computes for its channel (the same products and sums in the same order,
// the same roundings to single precision between and after the stages).
#include "core/engine/dsp/k_weighting.h"

namespace zul::modules::dyn {

// Built of the engine's DSP primitives, named as this namespace's own.
using namespace zul::dsp;

class KWeightingPair {
public:
    // The loudness fit at `rate` for both channels (allocates nothing; states stay).
    void design(double rate) {
        KWeighting k;
        k.design(rate, KWeighting::Fit::Loudness);
        shelf_.set(k.shelf);
        highPass_.set(k.highPass);
    }
    // Both channels: z0, z1 are what run(x0), run(x1) of their own KWeighting give.
    void run(float x0, float x1, float& z0, float& z1) {
        const Double2 s = roundToFloat(shelf_.tick(Double2{x0, x1}));
        const Double2 y = highPass_.tick(s);
        z0 = static_cast<float>(y[0]);
        z1 = static_cast<float>(y[1]);
    }
    // Channel 0 alone (a mono block); channel 1's state stays.
    float run0(float x) {
        const float s = static_cast<float>(shelf_.tick0(x));
        return static_cast<float>(highPass_.tick0(s));
    }
    void clear() {
        shelf_.clear();
        highPass_.clear();
    }

private:
    using Double2 = double __attribute__((vector_size(16)));
    using Float2 = float __attribute__((vector_size(8)));

    static Double2 roundToFloat(Double2 v) {
        return __builtin_convertvector(__builtin_convertvector(v, Float2), Double2);
    }

    // Biquad::tick on two lanes.
    struct Stage {
        Double2 b0{}, b1{}, b2{}, a1{}, a2{};
        Double2 z1{}, z2{};

        void set(const Biquad& q) {
            b0 = Double2{q.b0, q.b0};
            b1 = Double2{q.b1, q.b1};
            b2 = Double2{q.b2, q.b2};
            a1 = Double2{q.a1, q.a1};
            a2 = Double2{q.a2, q.a2};
        }
        Double2 tick(Double2 x) {
            const Double2 y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
        double tick0(double x) {
            const double y = b0[0] * x + z1[0];
            z1[0] = b1[0] * x - a1[0] * y + z2[0];
            z2[0] = b2[0] * x - a2[0] * y;
            return y;
        }
        void clear() { z1 = z2 = Double2{}; }
    };

    Stage shelf_, highPass_;
};

}  // namespace zul::modules::dyn
