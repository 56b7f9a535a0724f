#pragma once
// "FILTER_LADDER": four-pole saturating low-pass ladder with resonance
// feedback and input drive, run at four times the rate. The module mixes dry
// and wet itself (the dry path is delayed by the oversampling latency);
// "OUTPUT" and the level meter are the base's.
#include <array>

#include "core/engine/dsp/fir_oversampler.h"
#include "core/engine/native.h"
#include "core/modules/tone/fir_pair.h"

namespace zul::modules {

// The factor on the ladder's feedback gain that leaves it as far from
// self-oscillation at cutoff `cutoffHz` and stage rate `stageRate` (four
// times the host's) as at 48 kHz: 1 there.
float ladderResonanceScale(float cutoffHz, float stageRate);

class LadderPro final : public Native {
public:
    LadderPro();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    // Designs both oversamplers for the factor 4. Allocates.
    void init() override;
    void clear() override;
    // 32 samples: 16 from interpolation, 16 from decimation.
    double latencySeconds() const override { return 32.0 / sampleRate; }

private:
    using Oversampler = dsp::FirOversamplerT<32, 920, 900>;

    struct Stages {
        std::array<float, 4> s{};  // stage states s1..s4
        std::array<float, 4> t{};  // saturated stage values T1..T4
        float previousS4 = 0.0f;
        float feedback = 0.0f;       // k/2·s4
        float feedbackHalfK = 0.0f;  // the k/2 it was formed with
    };

    int cutoff_, resonance_, drive_, mix_;
    Oversampler os_[2];
    DryDelay32 dry_[2];
    Stages stages_[2];
    float cutoffLog2_ = -1.0f;  // smoothed log2 of the cutoff in Hz; -1 = not set
    float wetShare_ = -1.0f;    // smoothed MIX / 100; -1 = not set
    float gCutoffLog2_ = -1.0f;  // the smoothed cutoff that g_ belongs to; -1 = none
    float g_ = 0.0f;             // one-pole coefficient G at the oversampled rate
    float resonanceCutoff_ = -1.0f, resonanceRate_ = -1.0f;  // what resonanceScale_ was found for
    float resonanceScale_ = 1.0f;  // the loop gain's factor for the rate
};

}  // namespace zul::modules
