#pragma once
// "COMP_TUBE": stereo-linked RMS compressor in the manner of a tube studio
// compressor: fixed 8 dB soft knee, continuous RATIO 2:1..10:1 and three
// ballistics modes: "Fixed" (a fast stage blended with a slow,
// program-dependent stage), "Manual" (the ATTACK and RELEASE knobs) and
// "Fixed + Manual" (the manual stage in place of the fast one). Low-band
// saturation before the detector and after the ANALOG saturator.
#include "core/modules/dynamics/comp_frame.h"
#include "core/modules/dynamics/comp_kit.h"

namespace zul::modules::comp_tube {
namespace dsp {

// Per-block snapshot of the control parameters.
struct TubqorParams {
    float thresholdDb = -20.0f;
    float ratio = 3.0f;
    float attackMs = 30.0f;
    float releaseS = 0.8f;
    int mode = 0;  // "Fixed", "Manual", "Fixed + Manual"
    float gainDb = 0.0f;
    float autoGain = 0.0f;
    float analog = 50.0f;  // %
    float mix = 100.0f;    // %
    int meter = 0;         // 0 compression, 1 "Output +4", 2 "Output +10"
};

class TubqorDSP {
public:
    void prepare(float sampleRate);
    void reset();
    // One block; in and out may alias. Returns the needle position.
    float process(const float* const* in, float* const* out, int channels, int frames, const TubqorParams& p);

    float vuDb() const { return needle_.db(); }
    float gainDb() const { return combinedDb_; }
    float makeupDb() const { return autoGain_.makeup; }

private:
    // Recomputes the manual coefficients when the times (seconds) changed.
    void configure(double attack, double release);

    double fs_ = 48000.0;
    dyn::CompPair pair_;
    dyn::SaturatorShape shape_;
    enum { smThreshold, smSlope, smGainDb, smMix, smLowDrive, kSmoothers };
    dyn::SmootherBank<kSmoothers> smooth_;
    float msCoef_ = 0.0f;
    float fastAttack_ = 0.0f, fastRelease_ = 0.0f, slowAttack_ = 0.0f;
    float programRise_ = 0.0f, programFall_ = 0.0f;
    float manualAttack_ = 0.0f, manualRelease_ = 0.0f;
    double attackS_ = -1.0, releaseS_ = -1.0;
    float ms_ = 0.0f;
    // Stage states in dB (≤ 0): fast, slow, manual, and the combined reduction.
    float fastDb_ = 0.0f, slowDb_ = 0.0f, manualDb_ = 0.0f, combinedDb_ = 0.0f;
    float program_ = 0.0f;  // 0..1, grows with sustained reduction
    int meter_ = 0;
    dyn::AutoGain autoGain_;
    dyn::VuNeedle needle_;
};

}  // namespace dsp

class Tubqor final : public dyn::CompressorFrame<dsp::TubqorDSP> {
public:
    Tubqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
};

}  // namespace zul::modules::comp_tube
