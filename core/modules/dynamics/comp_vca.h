#pragma once
// "COMP_VCA": stereo-linked RMS compressor in the manner of a VCA studio
// compressor: continuous COMPRESSION from 1:1 to a limiter, an OVEREASY switch
// that widens the knee and slows detector and ballistics, and a
// program-dependent attack that speeds up with the size of the level jump.
// No channel stages: gain, output gain, then the ANALOG saturator.
#include "core/modules/dynamics/comp_frame.h"
#include "core/modules/dynamics/comp_kit.h"

namespace zul::modules::comp_vca {
namespace dsp {

// Per-block snapshot of the control parameters.
struct DbqorParams {
    float thresholdDb = -16.0f;
    float compression = 4.0f;  // ratio n:1
    float outputDb = 0.0f;
    float overEasy = 1.0f;  // on from 0.5
    float autoGain = 0.0f;
    float analog = 40.0f;  // %
    float mix = 100.0f;    // %
    int meter = 0;         // 0 gain change, 1 output, 2 input
};

class DbqorDSP {
public:
    void prepare(float sampleRate);
    void reset();
    // One block; in and out may alias. Returns the published needle's position.
    float process(const float* const* in, float* const* out, int channels, int frames, const DbqorParams& p);

    float vuDb() const { return needles_[showInput_ ? 1 : 0].db(); }
    float gainDb() const { return gainDb_; }
    float makeupDb() const { return autoGain_.makeup; }
    // Detected level relative to the threshold at the block's last sample (dB).
    float overshootDb() const { return overDb_; }

private:
    double fs_ = 48000.0;
    dyn::CompPair pair_;  // oversampled saturator and dry path only
    dyn::SaturatorShape shape_;
    enum { smThreshold, smSlope, smKnee, smOutDb, smMix, kSmoothers };
    dyn::SmootherBank<kSmoothers> smooth_;
    float detFast_ = 0.0f, detSlow_ = 0.0f;  // 4 ms and 12 ms mean-square coefficients
    float overEasyRelease_ = 0.0f;           // 150 ms
    float slew_ = 0.0f;                      // linear recovery, dB per sample
    float ms_ = 0.0f;
    float gainDb_ = 0.0f;
    float overDb_ = -40.0f;
    dyn::AutoGain autoGain_;
    // Needle 0 follows the METER choice (gain change or output); needle 1 always reads the input.
    dyn::VuNeedle needles_[2];
    bool showInput_ = false;
};

}  // namespace dsp

class Dbqor final : public dyn::CompressorFrame<dsp::DbqorDSP> {
public:
    Dbqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
};

}  // namespace zul::modules::comp_vca
