#pragma once
// Core of the soft clipper: input drive, a knee from hard clipping to tanh
// ("soften") run at 2, 4 or 8 times the rate, output gain and an optional
// clamp to ±1, with the meter state (shaper gain reduction, block and
// released peaks).
#include "core/engine/dsp/fir_oversampler.h"

namespace zul::modules::sat_clipper::dsp {

// Per-block parameter snapshot.
struct QorpperParams {
    float drive = 0.0f;      // dB, 0..20
    float output = 0.0f;     // dB, -12..12
    int oversampling = 0;    // 0, 1, 2: factor 2, 4, 8
    float soften = 0.0f;     // percent
    bool clipGuard = true;   // clamp the output to ±1
};

class QorpperDSP {
public:
    // Rate-dependent coefficients; designs the oversamplers for all three
    // factors (allocates) and clears the signal and meter state.
    void prepare(float sampleRate);
    // Clears the signal and meter state; coefficients and designs stay.
    void reset();
    // At most two channels; in and out may alias. Allocates nothing.
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                 const QorpperParams& params);

    float sampleRate() const { return fs_; }

    // Meter state, read (and the block peaks cleared) by the module.
    float blockPeak[2] = {};   // largest |output| since last read
    float peakLevel[2] = {};   // released with 1.5 s
    float gainReduction = 0.0f;  // dB, at most 0; released with 0.3 s

private:
    using Oversampler = zul::dsp::FirOversamplerT<32, 1005, 700>;
    static constexpr int kFactors = 3;  // 2, 4, 8

    void clear();

    float fs_ = 48000.0f;
    float knobStep_ = 0.1f;     // per 32-sample step, 30 ms
    float grRelease_ = 0.99f;   // per sample
    float peakRelease_ = 0.999f;  // per sample
    Oversampler os_[2][kFactors];
    int selected_ = -1;  // factor index in use; -1 = none yet
    bool designed_ = false;
    bool first_ = true;  // the next block takes the targets at once
    float drive_ = 0.0f, output_ = 0.0f, soften_ = 0.0f;
};

}  // namespace zul::modules::sat_clipper::dsp
