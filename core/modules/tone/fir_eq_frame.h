#pragma once
// What the two FIR-pair equalisers (program and mastering EQ) share: per
// channel the 96-taps-per-phase FIR pair at factor 2, a dry delay of the
// same 96 samples and K-weighting for the dry and the processed signal; the
// loudness match that turns their powers into the frame's gain; the 30 ms
// control coefficient for one step per 32 samples.
#include <array>

#include "core/engine/dsp/fir_oversampler.h"
#include "core/modules/tone/db_gain.h"
#include "core/modules/tone/loudness_match.h"

namespace zul::modules {

class FirEqFrame {
public:
    static constexpr int kLatency = 96;  // samples at the base rate: 48 up, 48 down
    using Oversampler = dsp::FirOversamplerT<96, 945, 900>;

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

    // Frames [start, end) of the n channels of `in` through the pair, four
    // at a time where they can be: see zul::dsp::runInFours.
    template <class Equalise, class Finish>
    void run(const float* const* in, int n, unsigned start, unsigned end, Equalise&& equalise, Finish&& finish) {
        dsp::runInFours(ch[0].os, ch[1].os, n, in, start, end, equalise, finish);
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
    DbGainMemo gain_;  // the frame's gain from its dB, which often sits still
    float dryEnergy_ = 0.0f;
    float wetEnergy_ = 0.0f;
};

// Copies in to out for the first `channels` channels unless they alias.
void passThrough(const float* const* in, float* const* out, int channels, unsigned frames);

}  // namespace zul::modules
