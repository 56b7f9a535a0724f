#pragma once
// Signal engine of the plate reverb: Dattorro's plate topology (1997) with
// pre-delay, four input diffusers and a modulated figure-eight tank read by
// seven taps per side, plus a fourth-order input low cut, output high cuts,
// stereo width, an equal-power mix law, freeze, a soft saturator in the tank
// and automatic makeup gain. Lengths are samples at 29761 Hz, scaled to fs.
#include <limits>

#include "core/modules/space/auto_makeup.h"
#include "core/modules/space/delay_memory.h"
#include "core/engine/dsp/tpt_svf.h"

namespace zul::modules::rev_plate::dsp {

// One value per control, in this order; the core clamps each again.
struct RevqorParams {
    float preDelayMs = 20.0f;  // 0..2000
    float decay = 2.2f;        // RT60 in s, 0.4..60
    float damping = 40.0f;     // % 0..100
    float lowCut = 120.0f;     // Hz 20..1000
    float highCut = 9000.0f;   // Hz 1000..20000
    float width = 100.0f;      // % 0..150
    float mix = 30.0f;         // % 0..100
    float outputDb = 0.0f;     // -12..12
    float autoGain = 0.0f;     // on at >= 0.5
    float modDepth = 50.0f;    // % 0..100
    float freeze = 0.0f;       // on at >= 0.5
};

class RevqorDSP {
public:
    // Sizes every ring for the rate (allocates), then reset(). Main thread.
    void prepare(float sampleRate);
    // Clears the signal state and re-arms the jump of the smoothed controls.
    void reset();
    // Puts the modulation where a run from the song's start would have it
    // `seconds` into the song.
    void followSong(double seconds);
    // Finished output (dry and wet mixed, gain applied), in place allowed.
    // Does nothing before prepare.
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                 const RevqorParams& params);

    float makeupDb() const { return makeup_.makeupDb(); }
    float wetPower() const { return wetPow_; }    // mean square of the wet output
    float inputPower() const { return inPow_; }  // mean square of the input

    // Length in samples of a line of nominal length n at the prepared rate.
    int lengthOf(int nominal) const;
    float sampleRate() const { return fs_; }

private:
    // One tank half: modulated all-pass, delay, damping, all-pass, delay.
    struct Half {
        modules::DelayRing modAp, delay1, ap2, delay2;
        int modLen = 1, len1 = 1, ap2Len = 1, len2 = 1;
        float dPrev = 0.0f;   // all-pass interpolator state
        float damp = 0.0f;    // damping low-pass state
    };
    struct Targets {
        float preDelay, freeze, tankGain, damping, lowCut, highCut, width, mix, outputDb, modDepth;
    };
    // The last argument and result of a costly function of one or two
    // floats, so that a value that has not moved is not computed again.
    struct Memo {
        float x = std::numeric_limits<float>::quiet_NaN(), y = 0.0f, result = 0.0f;
        template <class F>
        float operator()(float a, F f) {
            if (!(a == x)) {
                x = a;
                result = f(a);
            }
            return result;
        }
        template <class F>
        float operator()(float a, float b, F f) {
            if (!(a == x && b == y)) {
                x = a;
                y = b;
                result = f(a, b);
            }
            return result;
        }
    };

    // A tank half's per-sample states, worked on in locals over a sub-block.
    struct HalfState {
        float dPrev, damp;
    };
    // What a sub-block holds fixed for both halves.
    struct Block {
        bool modulated;  // modulation depth above 0
        float freeze, J, d2, dampG;
    };

    void setTargets(const RevqorParams& p, Targets& t) const;
    void glide(const Targets& t);
    // Lines: how sample j of the sub-block reaches delay1, ap2 and delay2.
    template <class Lines>
    float runHalf(Half& h, HalfState& st, float u, float mod, const Block& k, Lines& lines, unsigned j);

    float fs_ = 48000.0f;
    float scale_ = 48000.0f / 29761.0f;
    float cB_ = 0.0f, c60_ = 0.0f, c30_ = 0.0f;

    modules::DelayRing pre_;
    modules::DelayRing diff_[4];
    int diffLen_[4] = {1, 1, 1, 1};
    Half a_, b_;
    int tapsL_[7] = {}, tapsR_[7] = {};
    zul::dsp::TptSvf hp1_, hp2_, lpL_, lpR_;

    double phase_ = 0.0;
    bool initialised_ = false;
    // No block has run since the rings were sized or cleared: a reset need
    // not clear them again (a host's instance clears nothing it just sized).
    bool ringsClear_ = false;
    // Smoothed controls.
    float preDelay_ = 0.0f, freeze_ = 0.0f, tankGain_ = 0.0f, damping_ = 20000.0f, lowCut_ = 120.0f,
          highCut_ = 9000.0f, width_ = 1.0f, mix_ = 0.3f, outputDb_ = 0.0f, modDepth_ = 0.0f;
    float feedback_ = 0.0f;  // half B output x J, fed to half A
    float wetPow_ = 0.0f, inPow_ = 0.0f;
    modules::AutoMakeup makeup_;

    // LFO steps: cos and sin of 0.9 and 1.1 times the phase increment.
    double cosStepA_ = 1.0, sinStepA_ = 0.0, cosStepB_ = 1.0, sinStepB_ = 0.0;
    Memo dampingGlide_, lowCutGlide_, highCutGlide_, dampingCoeff_, lowCutTan_, highCutTan_, dryOf_, wetOf_, gainOf_;
};

}  // namespace zul::modules::rev_plate::dsp
