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

namespace zul::modules::comp_fet::dsp {
class FetqorDSP;
}

namespace zul::modules::dyn {

template <>
struct CompPairKernel<comp_fet::dsp::FetqorDSP> {
    // CompPair::processSplit<true>(v, raw, dst, g, mix, shape, n, frames, frame) for n ≥ 1,
    // with beside(i) in step i of the tail's first loop.
    template <class Beside, class Frame>
    __attribute__((always_inline)) static void processSplit(CompPair& p, const float* const* v,
                                                            const float* const* raw, float* const* dst,
                                                            const float* g, const float* mix,
                                                            const SaturatorShape& shape, int n, int frames,
                                                            Beside&& beside, Frame&& frame) {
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

        CompPairKernel<HalfBandLanes8>::tail(p, wetOut, dryOut, dst, g, mix, stereo, frames, beside, frame);
    }
};

}  // namespace zul::modules::dyn
