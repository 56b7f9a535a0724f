#pragma once
// Two-times oversampler for memoryless shapers: a polyphase half-band IIR made
// of two chains of six first-order all-passes, (a + z^-1) / (1 + a z^-1) at
// the base rate, used both to interpolate and to decimate. Unity gain at DC;
// its small group delay is not reported as latency.
#include <array>

namespace zul::nat {

class OS2 {
public:
    // All-pass coefficients of the two polyphase paths, shared with the cores
    // that run the up-step and down-step around a chain of their own.
    static constexpr std::array<float, 6> kPath1 = {0.036681503f, 0.27463177f, 0.561099f,
                                                    0.76974183f, 0.8922608f, 0.96209455f};
    static constexpr std::array<float, 6> kPath2 = {0.13654763f, 0.42313862f, 0.67754006f,
                                                    0.83988965f, 0.931542f, 0.9878164f};

    // Six all-passes in series with their previous inputs and outputs.
    struct Chain {
        std::array<float, 6> x1{};
        std::array<float, 6> y1{};

        float operator()(const std::array<float, 6>& a, float x) {
            for (int i = 0; i < 6; ++i) {
                const float y = a[i] * (x - y1[i]) + x1[i];
                x1[i] = x;
                y1[i] = y;
                x = y;
            }
            return x;
        }
    };

    // State of one channel (49 values).
    struct Channel {
        Chain up1, up2, down1, down2;
        float held = 0.0f;  // shaped second sub-sample of the previous call
    };

    // Splits one base-rate sample into its two high-rate sub-samples.
    void up(int channel, float x, float& first, float& second) {
        Channel& s = ch[channel];
        first = s.up1(kPath1, x);
        second = s.up2(kPath2, x);
    }

    // Recombines two processed sub-samples into one base-rate sample; the
    // second sub-sample enters one call later.
    float down(int channel, float first, float second) {
        Channel& s = ch[channel];
        const float a = s.down1(kPath1, first);
        const float b = s.down2(kPath2, s.held);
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
