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

    // up() of four consecutive frames at once: x[c][j] in, sub[c][2j], sub[c][2j + 1] out.
    void up4(int n, const float (*x)[4], float (*sub)[8]) {
        if (n > 1) Oversampler::up4Pair(ch[0].os, ch[1].os, x[0], x[1], sub[0], sub[1]);
        else ch[0].os.up4(x[0], sub[0]);
    }
    // down() of four consecutive frames at once, the counterpart of up4.
    void down4(int n, const float (*sub)[8], float (*y)[4]) {
        if (n > 1) Oversampler::down4Pair(ch[0].os, ch[1].os, sub[0], sub[1], y[0], y[1]);
        else ch[0].os.down4(sub[0], y[0]);
    }

    // Frames [start, end) of the n channels of `in` through the pair, four
    // at a time where they can be (their sums side by side), then one by one.
    // equalise(left, right, count) processes `count` sub-samples of both
    // channels in place (right holds zeros with one channel); finish(i, x, y)
    // takes frame i's input and processed samples, a pair each.
    template <class Equalise, class Finish>
    void run(const float* const* in, int n, unsigned start, unsigned end, Equalise&& equalise, Finish&& finish) {
        unsigned i = start;
        for (; i + 4 <= end; i += 4) {
            float x[2][4] = {}, sub[2][8] = {}, y[2][4] = {};
            for (int c = 0; c < n; ++c)
                for (unsigned j = 0; j < 4; ++j) x[c][j] = in[c][i + j];
            up4(n, x, sub);
            equalise(sub[0], sub[1], 8);
            down4(n, sub, y);
            for (unsigned j = 0; j < 4; ++j) {
                const float xj[2] = {x[0][j], x[1][j]}, yj[2] = {y[0][j], y[1][j]};
                finish(i + j, xj, yj);
            }
        }
        for (; i < end; ++i) {
            float x[2] = {}, sub[2][2] = {}, y[2] = {};
            for (int c = 0; c < n; ++c) x[c] = in[c][i];
            up(n, x, sub);
            equalise(sub[0], sub[1], 2);
            down(n, sub, y);
            finish(i, x, y);
        }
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
