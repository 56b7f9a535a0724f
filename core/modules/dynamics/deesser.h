#pragma once
// "DEESSER": split-band de-esser. A band-pass detector at FREQ, compared with
// the full-band level, drives a soft-knee reduction of at most RANGE that acts
// only on the band above 0.8 × FREQ: the input minus its fourth-order
// Linkwitz-Riley low-pass, so the bands always sum to the input. LISTEN plays
// that upper band alone.
#include "core/engine/dsp/biquad.h"
#include "core/engine/native.h"

namespace zul::modules {

class DeEsserPro final : public Native {
public:
    DeEsserPro();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;

private:
    // Sections run in single precision, designed in double.
    using Section = dsp::BiquadF;

    // Designs the detector and split sections for FREQ at the current rate.
    void design(float freq);

    int freq_, threshold_, range_, listen_;
    float designedFreq_ = 0;  // FREQ of the current sections; 0 before the first block
    float bandRise_ = 0, bandFall_ = 0, fullRise_ = 0, fullFall_ = 0, release_ = 0;
    Section detector_;     // band-pass at FREQ, 0 dB peak, Q 1.4
    Section split_[2][2];  // per channel, two Butterworth low-pass sections at 0.8 × FREQ
    float bandEnv_ = 0, fullEnv_ = 0;
    float gain_ = 1;  // applied to the upper band, linear
};

}  // namespace zul::modules
