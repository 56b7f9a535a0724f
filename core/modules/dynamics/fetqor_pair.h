#pragma once
// The FET compressor's rendering of CompPair::processSplit<true> for the
// AVX2 build: the wet and dry up-sampling chains of a frame run side by side
// in the eight lanes of one register, the saturator then takes two frames at
// a time, and the down-sampling chains run side by side as the up-sampling
// ones did, each lane with the operations of HalfBandLanes::run in the same
// order; the chains' states are independent, so every value is the one
// processSplit gives. The tail stages run in three loops of their own, each
// with CompPair::Tail's operations in the same order.
#include "core/modules/dynamics/comp_kit.h"
#include "core/modules/dynamics/half_band_lanes8.h"

namespace zulm_fetqor::qor {
class FetqorDSP;
}

namespace qor::dyn {

template <>
struct CompPairKernel<::zulm_fetqor::qor::FetqorDSP> {
    // CompPair::processSplit<true>(v, raw, dst, g, mix, shape, n, frames, frame) for n ≥ 1.
    template <class Frame>
    __attribute__((always_inline)) static void processSplit(CompPair& p, const float* const* v,
                                                            const float* const* raw, float* const* dst,
                                                            const float* g, const float* mix,
                                                            const SaturatorShape& shape, int n, int frames,
                                                            Frame&& frame) {
        const bool stereo = n > 1;
        Float4 wetOut[kChunk], dryOut[kChunk];

        // The saturator in a pass of its own, two frames at a time, off the chains' loop.
        const auto later = [](Float4 s) __attribute__((always_inline)) { return s; };
        CompPairKernel<HalfBandLanes8>::up(p, v, raw, stereo, later, frames, wetOut, dryOut,
                                           [](int) __attribute__((always_inline)) {});
        shapeTwoFrames(shape, wetOut, frames);

        HalfBandLanes8 down(p.wetDown_, p.dryDown_);
        Float8 held;
        join(held, p.wetHeld_, p.dryHeld_);
        for (int i = 0; i < frames; ++i) {
            Float8 sub;
            join(sub, wetOut[i], dryOut[i]);
            Float8 y = __builtin_shufflevector(held, sub, 0, 9, 2, 11, 4, 13, 6, 15);
            down.run(y);
            held = sub;
            wetOut[i] = low(y);
            dryOut[i] = high(y);
        }
        down.store(p.wetDown_, p.dryDown_);
        p.wetHeld_ = low(held);
        p.dryHeld_ = high(held);

        // The tail stages (CompPair::Tail::step<true>, operation for
        // operation) in three loops: the 5 Hz blocker and the output stages'
        // split low-pass, whose recursions are short; the saturation of the
        // low band, which has none; then the 7 Hz blocker, anti-alias
        // low-pass and mix beside frame().
        using Mask = CompPair::Tail::Mask;
        CompPair::Tail tail(p);
        Float4* z = wetOut;  // each frame's half sums after the 5 Hz blocker
        Float4* lp = dryOut;  // the split low-pass of its wet lanes, then the saturated lanes
        for (int i = 0; i < frames; ++i) {
            const Float4 w = wetOut[i], d = dryOut[i];
            Float4 h = (__builtin_shufflevector(w, d, 1, 3, 5, 7) + __builtin_shufflevector(w, d, 0, 2, 4, 6)) * 0.5f;
            h = tail.tailDc.tick(h);
            const Float4 u = __builtin_shufflevector(h, h, 0, 1, 0, 1);
            const Float4 sv = (u - tail.split) * p.splitGain_;
            const Float4 l = tail.split + sv;
            tail.split = l + sv;
            z[i] = h;
            lp[i] = l;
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

}  // namespace qor::dyn
