#pragma once
// "COMP_PUNCH": stereo RMS compressor with stepped ratio, attack, release and
// knee, a THRUST switch that tilts the detector towards the upper frequencies,
// feed-forward or feedback detection and an adjustable stereo link. The gain
// stage is followed by the ANALOG saturator and a low-band saturation.
#include "core/modules/dynamics/comp_frame.h"
#include "core/modules/dynamics/comp_kit.h"

namespace zul::modules::comp_punch {
namespace dsp {

// Per-block snapshot of the control parameters.
struct ApqorParams {
    float thresholdDb = -16.0f;
    int ratio = 3;    // "1.5:1" .. "Inf:1"
    int attack = 5;   // 0.03 .. 30 ms
    int release = 2;  // 0.05 .. 2 s
    int knee = 1;     // "Hard", "Med", "Soft"
    int thrust = 1;   // "Norm", "Med", "Loud"
    int type = 0;     // 0 feed-forward, 1 feedback
    float outputDb = 0.0f;
    float autoGain = 0.0f;
    float link = 100.0f;   // %
    float analog = 50.0f;  // %
    float mix = 100.0f;    // %
    int meter = 0;         // 0 gain reduction, 1 "Output +4", 2 "Output +10"
};

class ApqorDSP {
public:
    void prepare(float sampleRate);
    void reset();
    // Recomputes the attack and release coefficients when the index pair changed.
    void configure(int attack, int release);
    // One block; in and out may alias. Returns the needle position.
    float process(const float* const* in, float* const* out, int channels, int frames, const ApqorParams& p);

    float vuDb() const { return needle_.db(); }
    // The deeper of the two channels' gain states (dB).
    float gainDb() const { return std::min(ch_[0].gainDb, ch_[1].gainDb); }
    float makeupDb() const { return autoGain_.makeup; }

private:
    struct Channel {
        dyn::OnePole thrust[3];  // 90 Hz, 220 Hz, 3 kHz
        float ms = 0.0f;                // detector mean square
        float gainDb = 0.0f;            // ≤ 0
        float gain = 1.0f;              // linear
        float feedback = 0.0f;          // last compressed sample
    };

    double fs_ = 48000.0;
    Channel ch_[2];
    dyn::CompPair pair_;  // output stages, saturator, dry paths
    dyn::SaturatorShape shape_;
    enum { smThreshold, smSlope, smKnee, smOutDb, smMix, smLink, smThrust, kSmoothers };
    dyn::SmootherBank<kSmoothers> smooth_;
    float msCoef_ = 0.0f;
    float attackCoef_ = 0.0f, releaseCoef_ = 0.0f;
    int attackIndex_ = -1, releaseIndex_ = -1;
    int meter_ = 0;
    dyn::AutoGain autoGain_;
    dyn::VuNeedle needle_;
};

}  // namespace dsp

class Apqor final : public dyn::CompressorFrame<dsp::ApqorDSP> {
public:
    Apqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
};

}  // namespace zul::modules::comp_punch
