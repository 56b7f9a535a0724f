#pragma once
// "COMP_BUS": mix-bus "glue" compressor in the manner of a console's stereo
// bus compressor: stepped ratio, attack and release, an automatic dual-time
// release, a sidechain high-pass; feed-forward mean-square detection with a
// fixed 4 dB soft knee. No channel stages: gain, then the ANALOG saturator.
#include "core/modules/dynamics/comp_frame.h"
#include "core/modules/dynamics/comp_kit.h"

namespace zul::modules::comp_bus {
namespace dsp {

// Per-block snapshot of the control parameters.
struct BusqorParams {
    float thresholdDb = -18.0f;
    int ratio = 1;    // "2:1", "4:1", "10:1"
    int attack = 5;   // 0.1 .. 30 ms
    int release = 4;  // 0.1 .. 1.2 s, 4 "Auto"
    int scHpf = 0;    // "Off", 60, 90, 150, 250 Hz
    float makeupDb = 0.0f;
    float autoGain = 0.0f;
    float analog = 30.0f;  // %
    float mix = 100.0f;    // %
    int meter = 0;         // 0 gain reduction, 1 "Output +4", 2 "Output +10"
};

class BusqorDSP {
public:
    void prepare(float sampleRate);
    void reset();
    // Recomputes the table-driven coefficients whose index changed.
    void configure(int attack, int release, int sidechain);
    // One block; in and out may alias. Returns the needle position.
    float process(const float* const* in, float* const* out, int channels, int frames, const BusqorParams& p);

    float vuDb() const { return needle_.db(); }
    float gainDb() const { return gainDb_; }
    float makeupDb() const { return autoGain_.makeup; }

private:
    double fs_ = 48000.0;
    dyn::CompPair pair_;     // oversampled saturator and dry path only
    dyn::OnePole sc_[2][2];  // two cascaded sidechain low-passes per channel
    dyn::SaturatorShape shape_;
    enum { smThreshold, smSlope, smMakeupDb, smMix, kSmoothers };
    dyn::SmootherBank<kSmoothers> smooth_;
    bool scOn_ = false;
    float detCoef_ = 0.0f, ms_ = 0.0f;
    // Fast and slow gain states (dB) with attack, fast release, slow attack, slow release.
    float fastDb_ = 0.0f, slowDb_ = 0.0f;
    float ca_ = 0.0f, cr1_ = 0.0f, cs_ = 0.0f, cr2_ = 0.0f;
    float gainDb_ = 0.0f;
    dyn::AutoGain autoGain_;
    dyn::VuNeedle needle_;
    int attackIndex_ = -1, releaseIndex_ = -1, scIndex_ = -1;
};

}  // namespace dsp

class Busqor final : public dyn::CompressorFrame<dsp::BusqorDSP> {
public:
    Busqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
};

}  // namespace zul::modules::comp_bus
