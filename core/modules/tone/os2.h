#pragma once
// Two-times oversampler for memoryless shapers: the engine's two-path
// polyphase half-band all-pass filter used both to interpolate and to
// decimate. Unity gain at DC; its small group delay is not reported as
// latency by any user.
//
// The all-pass chains of both paths and both channels are kept side by side,
// lane 2c + path for channel c, so that the paired calls run all four chains
// in the lanes of one vector; each lane takes the operations of the single
// chain, so paired and single calls give the same results.
#include <array>

#include "core/engine/block_math.h"
#include "core/engine/dsp/halfband.h"

namespace zul::modules {

class OS2 {
public:
    // Splits one base-rate sample of channel 0 or 1 into its two high-rate
    // sub-samples.
    void up(int channel, float x, float& first, float& second) {
        first = runLane(upChain, 2 * channel, x, dsp::kHalfBandEven);
        second = runLane(upChain, 2 * channel + 1, x, dsp::kHalfBandOdd);
    }

    // Recombines two processed sub-samples into one base-rate sample; the
    // second sub-sample enters one call later.
    float down(int channel, float first, float second) {
        const float a = runLane(downChain, 2 * channel, first, dsp::kHalfBandEven);
        const float b = runLane(downChain, 2 * channel + 1, held[channel], dsp::kHalfBandOdd);
        held[channel] = second;
        return 0.5f * (a + b);
    }

    // up() of both channels at once: first[c] and second[c] for input x[c].
    void upPair(const float* x, float* first, float* second) {
        const block::Float4 y = runLanes(upChain, block::Float4{x[0], x[0], x[1], x[1]});
        first[0] = y[0];
        second[0] = y[1];
        first[1] = y[2];
        second[1] = y[3];
    }

    // down() of both channels at once into y[0], y[1].
    void downPair(const float* first, const float* second, float* y) {
        const block::Float4 v = runLanes(downChain, block::Float4{first[0], held[0], first[1], held[1]});
        held[0] = second[0];
        held[1] = second[1];
        y[0] = 0.5f * (v[0] + v[1]);
        y[1] = 0.5f * (v[2] + v[3]);
    }

    // One input sample of channel 0 or 1 through shaper at twice the rate.
    template <class F>
    float run(int channel, float x, F&& shaper) {
        float e, o;
        up(channel, x, e, o);
        const float e2 = shaper(e);
        const float o2 = shaper(o);
        return down(channel, e2, o2);
    }

    // Six all-pass sections in series per lane, each with its previous input
    // and output: section k maps u to y = (u − yp)·c + xp, section 1 first.
    struct Chains {
        alignas(16) float xp[6][4] = {};
        alignas(16) float yp[6][4] = {};
    };

    // Owners clear the state by assigning a fresh OS2{} in their clear().
    Chains upChain, downChain;
    std::array<float, 2> held{};  // each channel's shaped second sub-sample of the previous call

private:
    static float runLane(Chains& s, int lane, float u, const std::array<float, 6>& c) {
        for (int k = 0; k < 6; ++k) {
            const float y = (u - s.yp[k][lane]) * c[k] + s.xp[k][lane];
            s.xp[k][lane] = u;
            s.yp[k][lane] = y;
            u = y;
        }
        return u;
    }

    static block::Float4 runLanes(Chains& s, block::Float4 u) {
        using dsp::kHalfBandEven;
        using dsp::kHalfBandOdd;
        for (int k = 0; k < 6; ++k) {
            const block::Float4 c = {kHalfBandEven[k], kHalfBandOdd[k], kHalfBandEven[k], kHalfBandOdd[k]};
            const block::Float4 y = (u - block::load4(s.yp[k])) * c + block::load4(s.xp[k]);
            block::store4(s.xp[k], u);
            block::store4(s.yp[k], y);
            u = y;
        }
        return u;
    }
};

}  // namespace zul::modules
