#pragma once
// Signal engine of the digital delay: two cubic-read lines of up to 4.1 s per
// side, stereo or ping-pong routing, feedback through a low cut and a high
// cut, a 0.45 Hz quadrature modulation of the read positions, 30 ms
// equal-power crossfades on time changes, a soft saturator at the line
// inputs, ducking by the input level, freeze, width, a wet/dry mix law and
// automatic makeup gain.
#include "core/modules/tone/db_gain.h"
#include "core/modules/space/delay_memory.h"
#include "core/modules/space/auto_makeup.h"
#include "core/engine/dsp/tpt_svf.h"

namespace zul::modules::dly_digital::dsp {

// One value per control, in this order; the core clamps each again.
struct DelqorParams {
    float leftMs = 375.0f;    // 1..4100
    float rightMs = 375.0f;   // 1..4100
    float feedback = 75.0f;   // % 0..100
    float lowCut = 200.0f;    // Hz 20..1000
    float highCut = 3500.0f;  // Hz 1000..20000
    float width = 120.0f;     // % 0..150
    float mix = 35.0f;        // % 0..100
    float outputDb = 0.0f;    // -12..12
    float autoGain = 0.0f;    // on at >= 0.5
    float modDepth = 20.0f;   // % 0..100
    float duck = 20.0f;       // % 0..100
    float freeze = 0.0f;      // on at >= 0.5
    int pingPong = 1;         // 1 = ping-pong, anything else = stereo
};

class DelqorDSP {
public:
    // Frames per sub-block: the controls glide once per sub-block.
    static constexpr unsigned kSubBlock = 32;
    static constexpr unsigned kPadded = kSubBlock + 3;  // room for a last run of four

    // Sizes both lines for the rate (allocates), then reset(). Main thread.
    void prepare(float sampleRate);
    // Zeroes both lines and clears the signal state without reallocating; the
    // next call starts at its targets.
    void reset();
    // Puts the modulation where a run from the song's start would have it
    // `seconds` into the song.
    void followSong(double seconds);
    // Finished output (dry and wet mixed, gain applied), in place allowed.
    // Does nothing before prepare.
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                 const DelqorParams& params);

    float makeupDb() const { return makeup_.makeupDb(); }
    float echoPower() const { return echoPow_; }   // mean square of the wet output
    float inputPower() const { return inPow_; }    // mean square of the input
    float duckDb() const { return duckDb_; }       // gain applied to the echoes, <= 0

private:
    struct Side {
        modules::DelayRing ring;
        zul::dsp::TptSvf highPass, lowPass;
        float delay = 1.0f;   // samples
        float target = 1.0f;  // crossfade target, samples
        float progress = 0.0f;
        bool fading = false;
    };
    struct Targets {
        float delay[2], feedback, freeze, width, mix, outputDb, lowCut, highCut, modDepth, duck, pingPong;
    };

    // The gains of one sub-block's mix.
    struct Mix {
        float dry, feedback, input, pingPong;
    };
    // A sub-block whose reads ran ahead (raw: the lines' samples at its frames,
    // wet: the echoes' gains), in passes: the filters and envelopes frame by
    // frame, the sends, saturators and mix four frames at a time, the lines'
    // writes, then the powers and the output gain frame by frame.
    void mixAhead(const float* const* in, float* const* out, unsigned start, unsigned count, bool stereo,
                  const float (&raw)[2][kPadded], const float* wet, bool autoGain, bool duckLater, const Mix& m);
    // Delayed, filtered signal of one side at modulation offset m.
    float readSide(Side& s, float m);
    // The filters (and freeze) of one side over the delayed sample y.
    float filterSide(Side& s, float y);

    float fs_ = 48000.0f;
    float cB_ = 0.0f, fadeStep_ = 0.0f;
    float c80_ = 0.0f, c30_ = 0.0f, cAttack_ = 0.0f, cRelease_ = 0.0f;
    double lfoStep_ = 0.0;
    modules::AutoMakeup makeup_;

    Side side_[2];
    double phase_ = 0.0;  // LFO, radians
    double sin_ = 0.0, cos_ = 1.0;          // its sine and cosine within a sub-block
    double turnSin_ = 0.0, turnCos_ = 1.0;  // sine and cosine of its step
    bool initialised_ = false;
    // Smoothed controls.
    float freeze_ = 0.0f, feedback_ = 0.0f, lowCut_ = 200.0f, highCut_ = 3500.0f, width_ = 1.0f, mix_ = 0.35f,
          outputDb_ = 0.0f, modDepth_ = 0.0f, duck_ = 0.0f, pingPong_ = 0.0f;
    float echoPow_ = 0.0f, inPow_ = 0.0f, duckEnv_ = 0.0f, duckDb_ = 0.0f;
    // The cut frequencies the filters were last designed for; NaN = none.
    float designedLow_ = 0.0f, designedHigh_ = 0.0f;
    modules::DbGainMemo gain_;  // the output gain from its dB, which often sits still
};

}  // namespace zul::modules::dly_digital::dsp
