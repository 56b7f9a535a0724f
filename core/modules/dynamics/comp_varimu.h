#pragma once
// "COMP_VARIMU": smooth, program-dependent compressor in the manner of a
// variable-mu tube compressor. Each channel's gain is the lowest of a peak
// state (threshold plus crest allowance) and two RMS states of different
// speeds; STEREO SENS moves detection from linked to per channel; ANALOG adds
// a reduction-dependent tube harmonic stage and the analog section, which is
// bypassed entirely at ANALOG 0.
#include "core/modules/dynamics/comp_frame.h"
#include "core/modules/dynamics/comp_kit.h"

namespace zul::modules::comp_varimu {
namespace dsp {

// Per-block snapshot of the control parameters, in parameter order.
struct VariqorParams {
    float thresholdDb = -24.0f;
    float crestDb = 6.0f;
    float ratio = 2.5f;
    float kneeDb = 12.0f;
    float attackMs = 20.0f;
    float releasePeakMs = 80.0f;
    float releaseRmsMs = 600.0f;
    float stereoSens = 0.0f;  // % (0 linked, 100 independent)
    int scLowCut = 1;         // "Off", 40, 80, 120, 200 Hz
    float makeupDb = 0.0f;
    float autoGain = 0.0f;
    float analog = 85.0f;  // %
    float mix = 100.0f;    // %
    int meter = 0;         // 0 gain reduction, 1 "Output +4", 2 "Output +10"
};

class VariqorDSP {
public:
    void prepare(float sampleRate);
    void reset();
    // Recomputes the time and sidechain coefficients whose setting changed.
    void configure(const VariqorParams& p);
    // One block; in and out may alias. Returns the first needle's position.
    float process(const float* const* in, float* const* out, int channels, int frames, const VariqorParams& p);

    float vuDb() const { return needles_[0].db(); }
    float grNeedleDb() const { return needles_[1].db(-20.0f, 0.0f); }
    float outputVuDb() const { return needles_[2].db(); }
    float gainDb() const { return readingDb_; }
    float makeupDb() const { return autoGain_.makeup; }

private:
    struct Channel {
        dyn::OnePole sc[2];  // cascaded sidechain low-passes
        float ms = 0.0f;
        float peakDb = 0.0f, rmsADb = 0.0f, rmsBDb = 0.0f;
    };

    double fs_ = 48000.0;
    Channel ch_[2];
    dyn::CompPair pair_;  // analog section and dry paths
    dyn::SaturatorShape shape_;
    enum { smThreshold, smCrest, smSlope, smKnee, smMakeupDb, smMix, smStereo, smAnalog, kSmoothers };
    dyn::SmootherBank<kSmoothers> smooth_;
    double attackS_ = -1, releasePeakS_ = -1, releaseRmsS_ = -1;
    int scIndex_ = -1;
    bool scOn_ = false;
    float msCoef_ = 0.0f;
    float peakAtk_ = 0, peakRel_ = 0, rmsAAtk_ = 0, rmsARel_ = 0, rmsBAtk_ = 0, rmsBRel_ = 0;
    float readingDb_ = 0.0f;
    dyn::AutoGain autoGain_;
    // VU on the METER selector, gain-reduction needle, output needle.
    dyn::VuNeedle needles_[3];
};

}  // namespace dsp

class Variqor final : public dyn::CompressorFrame<dsp::VariqorDSP> {
public:
    Variqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
};

}  // namespace zul::modules::comp_varimu
