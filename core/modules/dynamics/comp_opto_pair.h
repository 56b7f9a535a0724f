#pragma once
// The opto compressor's rendering of CompPair::process<true> for the AVX2
// build: the wet and dry half-band chains of a frame run side by side in the
// eight lanes of one register (wet in lanes 0–3, dry in 4–7), each lane with
// the operations of HalfBandLanes::run in the same order. The up-sampling
// chains, the saturator (two frames at a time), the down-sampling chains and
// the tail stages (in three loops) each run as a loop of their own over the
// pass: a loop that holds one chain's recursion and little else lets the
// processor overlap many frames of it, where one loop of everything fills
// its window with a frame or two. The chains' sections are fused
// (HalfBandLanes8Fused), so the values are CompPair::process's within the
// rounding of a multiply-add; the rest is CompPair::process's, operation for
// operation.
#include "core/modules/dynamics/comp_kit.h"
#include "core/modules/dynamics/half_band_lanes8.h"

namespace zul::modules::comp_opto::dsp {
class OptqorDSP;
}

namespace zul::modules::dyn {

template <>
struct CompPairKernel<comp_opto::dsp::OptqorDSP> {
    using Lanes8 = HalfBandLanes8Fused;

    // CompPair::process<true>(v, raw, dst, g, mix, shape, n, frames, frame, up) for n ≥ 1,
    // but with up(i) run in step i of the tail's first loop, whose
    // recursions are short, instead of the up-sampling loop.
    template <class Frame, class Up>
    __attribute__((always_inline)) static void process(CompPair& p, const float* const* v, const float* const* raw,
                                                       float* const* dst, const float* g, const float* mix,
                                                       const SaturatorShape& shape, int n, int frames, Frame&& frame,
                                                       Up&& up) {
        const bool stereo = n > 1;
        Float4 wetSub[kChunk], drySub[kChunk];

        const auto later = [](Float4 s) __attribute__((always_inline)) { return s; };
        const auto none = [](int) __attribute__((always_inline)) {};
        CompPairKernel<HalfBandLanes8>::up<Lanes8>(p, v, raw, stereo, later, frames, wetSub, drySub, none);
        shapeTwoFrames(shape, wetSub, frames);

        Lanes8 down(p.wetDown_, p.dryDown_);
        Float8 held;
        join(held, p.wetHeld_, p.dryHeld_);
        for (int i = 0; i < frames; ++i) {
            Float8 sub;
            join(sub, wetSub[i], drySub[i]);
            Float8 y = __builtin_shufflevector(held, sub, 0, 9, 2, 11, 4, 13, 6, 15);
            down.run(y);
            held = sub;
            wetSub[i] = low(y);
            drySub[i] = high(y);
        }
        down.store(p.wetDown_, p.dryDown_);
        p.wetHeld_ = low(held);
        p.dryHeld_ = high(held);
        CompPairKernel<HalfBandLanes8>::tail(p, wetSub, drySub, dst, g, mix, stereo, frames, up, frame);
    }
};

}  // namespace zul::modules::dyn
