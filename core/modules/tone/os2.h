#pragma once
// Two-times oversampler for memoryless shapers: the engine's two-path
// polyphase half-band all-pass filter used both to interpolate and to
// decimate. Unity gain at DC; its small group delay is not reported as
// latency by any user.
#include <array>

#include "core/engine/dsp/halfband.h"

namespace zul::nat {

class OS2 {
public:
    // State of one channel (49 values).
    struct Channel {
        qor::AllpassChain6 up1, up2, down1, down2;
        float held = 0.0f;  // shaped second sub-sample of the previous call
    };

    // Splits one base-rate sample of channel 0 or 1 into its two high-rate
    // sub-samples.
    void up(int channel, float x, float& first, float& second) {
        Channel& s = ch[channel];
        first = s.up1.run(x, qor::kHalfBandEven);
        second = s.up2.run(x, qor::kHalfBandOdd);
    }

    // Recombines two processed sub-samples into one base-rate sample; the
    // second sub-sample enters one call later.
    float down(int channel, float first, float second) {
        Channel& s = ch[channel];
        const float a = s.down1.run(first, qor::kHalfBandEven);
        const float b = s.down2.run(s.held, qor::kHalfBandOdd);
        s.held = second;
        return 0.5f * (a + b);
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

    // Owners clear the state by assigning a fresh OS2{} in their clear().
    std::array<Channel, 2> ch{};
};

}  // namespace zul::nat
