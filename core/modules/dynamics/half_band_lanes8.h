#pragma once
// Two HalfBandLanes (a wet and a dry chain) side by side in the eight lanes
// of one register, wet in lanes 0–3 and dry in 4–7, each lane with the
// operations of HalfBandLanes::run in the same order: for the compressors'
// AVX2 builds, where a 32-byte vector is one register. Also the up-sampling
// pass and the tail stages those builds share.
#include "core/modules/dynamics/comp_kit.h"

namespace zul::modules::dyn {

using Float8 = float __attribute__((vector_size(32)));

// Eight-lane values pass by reference only: no call carries one in a
// register, whatever the target.
__attribute__((always_inline)) inline void join(Float8& v, Float4 lo, Float4 hi) {
    v = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
}
__attribute__((always_inline)) inline Float4 low(const Float8& v) {
    return __builtin_shufflevector(v, v, 0, 1, 2, 3);
}
__attribute__((always_inline)) inline Float4 high(const Float8& v) {
    return __builtin_shufflevector(v, v, 4, 5, 6, 7);
}

struct HalfBandLanes8 {
    Float8 x1;
    Float8 y1[6];
    HalfBandLanes8(const HalfBandLanes& wet, const HalfBandLanes& dry) {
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
    // u → the chain's output, in place. Fused: each section's step as
    // y = c·u + (x₁ − c·y₁), where x₁ and y₁ (the section's previous input
    // and output) are known a frame ahead, so that a frame's path through
    // the six sections is one multiply-add a section, not three operations;
    // it rounds differently (an ulp or so a section). The multiply-adds are
    // the instructions themselves, so that the shared passes below need no
    // FMA target of their own: only for callers that run where the
    // processor has AVX2 and FMA.
    template <bool Fused = false>
    __attribute__((always_inline)) void run(Float8& u) {
        Float8 previousIn = x1;
        x1 = u;
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) {
            Float8 c;
            join(c, HalfBandLanes::kCoef[k], HalfBandLanes::kCoef[k]);
            const Float8 previousOut = y1[k];
            if constexpr (Fused) {
                Float8 y = previousIn;  // x₁ − c·y₁, then + c·u
#if defined(__clang__)
                // Clang sizes an asm operand by the target of the function
                // it is written in, which has no 32-byte registers here: a
                // fused multiply-add a lane, the same roundings.
                for (int j = 0; j < 8; ++j) y[j] = __builtin_fmaf(-previousOut[j], c[j], y[j]);
                for (int j = 0; j < 8; ++j) y[j] = __builtin_fmaf(u[j], c[j], y[j]);
#else
                asm("vfnmadd231ps %[c], %[y1], %[y]" : [y] "+x"(y) : [y1] "x"(previousOut), [c] "xm"(c));
                asm("vfmadd231ps %[c], %[u], %[y]" : [y] "+x"(y) : [u] "x"(u), [c] "xm"(c));
#endif
                u = y;
            } else {
                u = (u - previousOut) * c + previousIn;
            }
            y1[k] = u;
            previousIn = previousOut;
        }
    }
};

// HalfBandLanes8 stepping with run<true>, for the passes below.
struct HalfBandLanes8Fused : HalfBandLanes8 {
    using HalfBandLanes8::HalfBandLanes8;
    __attribute__((always_inline)) void run(Float8& u) { HalfBandLanes8::run<true>(u); }
};

// w[i] = shape(w[i]) for i < frames, two frames in the eight lanes of one
// register, each lane with the operations of SaturatorShape and softClip4.
__attribute__((always_inline)) inline void shapeTwoFrames(const SaturatorShape& shape, Float4* w, int frames) {
    const float scale = shape.d * shape.norm;
    int i = 0;
    for (; i + 1 < frames; i += 2) {
        Float8 s;
        join(s, w[i], w[i + 1]);
        Float8 u = shape.bias + s / shape.d;
        u = -3.0f > u ? -3.0f : u;  // as _mm_max_ps(−3, u): NaN passes
        u = 3.0f < u ? 3.0f : u;    // as _mm_min_ps(3, u)
        const Float8 u2 = u * u;
        const Float8 r = scale * (u * (u2 + 27.0f) / (9.0f * u2 + 27.0f) - shape.pBias);
        w[i] = low(r);
        w[i + 1] = high(r);
    }
    for (; i < frames; ++i) w[i] = shape(w[i]);
}

// The up-sampling pass of CompPair::process and processSplit with the wet and
// dry chains side by side: per frame the wet sub-samples through shape (a
// SaturatorShape, or one that leaves them for a later pass) into wetSub, the dry ones (after the dry input stage) into
// drySub, then each(i). The chains' states are independent, so with Lanes
// HalfBandLanes8 every value is the one CompPair gives (with
// HalfBandLanes8Fused, within its rounding).
template <>
struct CompPairKernel<HalfBandLanes8> {
    template <class Lanes = HalfBandLanes8, class Shape, class Each>
    __attribute__((always_inline)) static void up(CompPair& p, const float* const* v, const float* const* raw,
                                                  bool stereo, const Shape& shape, int frames,
                                                  Float4* wetSub, Float4* drySub, Each&& each) {
        Lanes lanes(p.wetUp_, p.dryUp_);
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
            each(i);
        }
        lanes.store(p.wetUp_, p.dryUp_);
        p.dryInDc_ = dryInDc;
        p.dryInLp_ = dryInLp;
    }

    // The tail stages of CompPair::process<true> and processSplit<true> on
    // the down-sampled lanes wet[i] and dry[i] (CompPair::Tail::step<true>,
    // operation for operation), in three loops: the 5 Hz blocker and the
    // output stages' split low-pass, whose recursions are short, with
    // beside(i) in step i; the saturation of the low band, which has none;
    // then the 7 Hz blocker, anti-alias low-pass and mix, with frame(i, out0,
    // out1). wet and dry are overwritten.
    template <class Beside, class Frame>
    __attribute__((always_inline)) static void tail(CompPair& p, Float4* wet, Float4* dry, float* const* dst,
                                                    const float* g, const float* mix, bool stereo, int frames,
                                                    Beside&& beside, Frame&& frame) {
        using Mask = CompPair::Tail::Mask;
        CompPair::Tail tail(p);
        Float4* z = wet;  // each frame's half sums after the 5 Hz blocker
        Float4* lp = dry;  // the split low-pass of its wet lanes, then the saturated lanes
        for (int i = 0; i < frames; ++i) {
            const Float4 w = wet[i], d = dry[i];
            Float4 h = (__builtin_shufflevector(w, d, 1, 3, 5, 7) + __builtin_shufflevector(w, d, 0, 2, 4, 6)) * 0.5f;
            h = tail.tailDc.tick(h);
            const Float4 u = __builtin_shufflevector(h, h, 0, 1, 0, 1);
            const Float4 l = dsp::tptLowPass(u, tail.split, p.splitGain_);
            z[i] = h;
            lp[i] = l;
            beside(i);
        }
        for (int i = 0; i < frames; ++i) {
            const Float4 u = __builtin_shufflevector(z[i], z[i], 0, 1, 0, 1);
            const Float4 saturated = u - lp[i] + softClip4(g[i] * lp[i]) / g[i];
            lp[i] = reinterpret_cast<Float4>((reinterpret_cast<Mask>(saturated) & CompPair::Tail::kWet) |
                                             (reinterpret_cast<Mask>(z[i]) & ~CompPair::Tail::kWet));
        }
        for (int i = 0; i < frames; ++i) {
            Float4 y = tail.outDc.tick(lp[i]);
            if (p.outLpOn_) y = tail.outLp.lp(y);
            const Float4 s = reinterpret_cast<Float4>((reinterpret_cast<Mask>(y) & tail.staged) |
                                                      (reinterpret_cast<Mask>(z[i]) & ~tail.staged));
            const Float4 dryPart = __builtin_shufflevector(s, s, 2, 3, 2, 3);
            const Float4 o = dryPart + (s - dryPart) * mix[i];
            dst[0][i] = o[0];
            if (stereo) dst[1][i] = o[1];
            frame(i, o[0], stereo ? o[1] : 0.0f);
        }
        tail.store(p);
    }
};

}  // namespace zul::modules::dyn
