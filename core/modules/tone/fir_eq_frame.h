#pragma once
// What the two FIR-pair equalisers (program and mastering EQ) share: per
// channel the 96-taps-per-phase FIR pair at factor 2, a dry delay of the
// same 96 samples and K-weighting for the dry and the processed signal; the
// loudness match that turns their powers into the frame's gain; the 30 ms
// control coefficient for one step per 32 samples.
#include <array>

#include "core/engine/dsp/fir_oversampler.h"
#include "core/modules/tone/loudness_match.h"

namespace zul::nat {

class FirEqFrame {
public:
    static constexpr int kLatency = 96;  // samples at the base rate: 48 up, 48 down
    using Oversampler = qor::FirOversamplerT<96, 945, 900>;

    struct Channel {
        Oversampler os;
        std::array<float, kLatency> dry{};
        KWeighting kDry, kWet;
    };

    // Designs both FIR pairs (allocates) and the K-weighting at the base rate,
    // derives the coefficients; then clear(true).
    void prepare(float sampleRate);
    // Clears the FIR pairs, the K-weighting, the loudness state and the
    // frame's energies; the dry delays too when `dry` is true.
    void clear(bool dry);
    // False until prepare has designed the FIR pairs.
    bool prepared() const { return ch[0].os.taps > 0; }

    // Interpolates one frame x[0..n−1] (n = 1 or 2) into sub[c][0..1]; two
    // channels run side by side, with the results of one call each.
    void up(int n, const float* x, float (*sub)[2]) {
        if (n > 1) Oversampler::upPair(ch[0].os, ch[1].os, x[0], x[1], sub[0], sub[1]);
        else ch[0].os.up(x[0], sub[0]);
    }
    // Decimates sub[c][0..1] into y[0..n−1], the counterpart of up.
    void down(int n, float (*sub)[2], float* y) {
        if (n > 1) Oversampler::downPair(ch[0].os, ch[1].os, sub[0], sub[1], y[0], y[1]);
        else y[0] = ch[0].os.down(sub[0]);
    }

    // Stores x in channel c's dry delay; returns the sample of 96 frames ago.
    float swapDry(int c, float x) {
        float& slot = ch[static_cast<std::size_t>(c)].dry[static_cast<std::size_t>(dryPos_)];
        const float old = slot;
        slot = x;
        return old;
    }
    // Adds the K-weighted energies of one channel's dry and processed sample.
    void weigh(int c, float dry, float processed) {
        Channel& s = ch[static_cast<std::size_t>(c)];
        const float kd = s.kDry.run(dry);
        const float kw = s.kWet.run(processed);
        dryEnergy_ += kd * kd;
        wetEnergy_ += kw * kw;
    }
    // Ends a frame: the loudness match measures the frame's energies (gated
    // by their dry level), then the linear gain of the frame is returned:
    // the makeup with automatic gain on, else makeup and outputDb. Advances
    // the dry delays.
    float endFrame(bool autoGain, float outputDb);

    float fs = 48000.0f;
    float fs2 = 96000.0f;
    float knobK = 0.0f;  // 1 − exp(−1/(fs/32 · 0.03))
    std::array<Channel, 2> ch;
    LoudnessMatch loudness;

private:
    int dryPos_ = 0;
    float dryEnergy_ = 0.0f;
    float wetEnergy_ = 0.0f;
};

// Copies in to out for the first `channels` channels unless they alias.
void passThrough(const float* const* in, float* const* out, int channels, unsigned frames);

}  // namespace zul::nat
