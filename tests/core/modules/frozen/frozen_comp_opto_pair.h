#pragma once
// The opto compressor's rendering of CompPair::process<true> for the AVX2
// build: the wet and dry half-band chains of a frame run side by side in the
// eight lanes of one register (wet in lanes 0–3, dry in 4–7), each lane with
// the operations of HalfBandLanes::run in the same order. Everything else is
// CompPair::process as it stands.
#include "core/modules/dynamics/comp_kit.h"

namespace zul::modules::frozen::comp_opto::dsp {
class OptqorDSP;
}

namespace zul::modules::dyn {

template <>
struct CompPairKernel<frozen::comp_opto::dsp::OptqorDSP> {
    using Float8 = float __attribute__((vector_size(32)));

    // Eight-lane values pass by reference only: no call carries one in a
    // register, whatever the target.
    __attribute__((always_inline)) static void join(Float8& v, Float4 lo, Float4 hi) {
        v = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
    }
    __attribute__((always_inline)) static Float4 low(const Float8& v) {
        return __builtin_shufflevector(v, v, 0, 1, 2, 3);
    }
    __attribute__((always_inline)) static Float4 high(const Float8& v) {
        return __builtin_shufflevector(v, v, 4, 5, 6, 7);
    }

    // Two HalfBandLanes (wet, dry) in one.
    struct Lanes8 {
        Float8 x1;
        Float8 y1[6];
        Lanes8(const HalfBandLanes& wet, const HalfBandLanes& dry) {
            join(x1, wet.x1, dry.x1);
            for (int k = 0; k < 6; ++k) join(y1[k], wet.y1[k], dry.y1[k]);
        }
        void store(HalfBandLanes& wet, HalfBandLanes& dry) const {
            wet.x1 = low(x1);
            dry.x1 = high(x1);
            for (int k = 0; k < 6; ++k) {
                wet.y1[k] = low(y1[k]);
                dry.y1[k] = high(y1[k]);
            }
        }
        // u → the chain's output, in place.
        __attribute__((always_inline)) void run(Float8& u) {
            Float8 previousIn = x1;
            x1 = u;
#pragma GCC unroll 6
            for (int k = 0; k < 6; ++k) {
                Float8 c;
                join(c, HalfBandLanes::kCoef[k], HalfBandLanes::kCoef[k]);
                const Float8 previousOut = y1[k];
                u = (u - previousOut) * c + previousIn;
                y1[k] = u;
                previousIn = previousOut;
            }
        }
    };

    // CompPair::process<true>(v, raw, dst, g, mix, shape, n, frames, frame, up) for n ≥ 1.
    template <class Frame, class Up>
    __attribute__((always_inline)) static void process(CompPair& p, const float* const* v, const float* const* raw,
                                                       float* const* dst, const float* g, const float* mix,
                                                       const SaturatorShape& shape, int n, int frames, Frame&& frame,
                                                       Up&& up) {
        const bool stereo = n > 1;
        Float4 wetSub[kChunk], drySub[kChunk];

        Lanes8 lanes(p.wetUp_, p.dryUp_);
        DcLanes dryInDc = p.dryInDc_;
        LowPassLanes dryInLp = p.dryInLp_;
        for (int i = 0; i < frames; ++i) {
            const float v1 = stereo ? v[1][i] : 0.0f;
            const float r1 = stereo ? raw[1][i] : 0.0f;
            Float4 d = {raw[0][i], raw[0][i], r1, r1};
            if (p.dryInOn_) {
                d = dryInDc.tick(d);
                if (p.dryInLpOn_) d = dryInLp.lp(d);
            }
            Float8 s;
            join(s, Float4{v[0][i], v[0][i], v1, v1}, d);
            lanes.run(s);
            wetSub[i] = shape(low(s));
            drySub[i] = high(s);
            up(i);
        }
        lanes.store(p.wetUp_, p.dryUp_);
        p.dryInDc_ = dryInDc;
        p.dryInLp_ = dryInLp;

        Lanes8 down(p.wetDown_, p.dryDown_);
        Float8 held;
        join(held, p.wetHeld_, p.dryHeld_);
        CompPair::Tail tail(p);
        for (int i = 0; i < frames; ++i) {
            Float8 sub;
            join(sub, wetSub[i], drySub[i]);
            Float8 y = __builtin_shufflevector(held, sub, 0, 9, 2, 11, 4, 13, 6, 15);
            down.run(y);
            held = sub;
            const Float4 o = tail.step<true>(low(y), high(y), g[i], mix[i]);
            dst[0][i] = o[0];
            if (stereo) dst[1][i] = o[1];
            frame(i, o[0], stereo ? o[1] : 0.0f);
        }
        down.store(p.wetDown_, p.dryDown_);
        p.wetHeld_ = low(held);
        p.dryHeld_ = high(held);
        tail.store(p);
    }
};

}  // namespace zul::modules::dyn
