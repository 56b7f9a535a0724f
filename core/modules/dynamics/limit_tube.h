#pragma once
// "LIMIT_TUBE": feedback peak limiter in the manner of a variable-gain tube
// limiter. INPUT GAIN drives a low-band input saturation and a gain stage
// whose detector listens to the stage's own output; six TIME CONSTANT
// programs set a fast and a slow recovery stage; AGC controls the channels as
// left/right with one linked gain or as sum and difference with two gains.
// Gain reduction adds a level-dependent 2nd/3rd-harmonic colour.
#include "core/modules/dynamics/comp_frame.h"
#include "core/modules/dynamics/comp_kit.h"

namespace zul::modules::limit_tube {
namespace dsp {

// Per-block snapshot of the control parameters.
struct FairqorParams {
    float inputDb = 0.0f;
    float thresholdDb = -8.0f;
    int timeConstant = 1;  // programs "1 (0.3 s)" .. "6 (auto 0.3/10 s)"
    int agc = 1;           // 0 "Left/Right", 1 "Lat/Vert"
    int agcFilter = 0;     // "Off", 90 Hz, 180 Hz, "Mid Range"
    float outputDb = 0.0f;
    float autoGain = 0.0f;
    float analog = 60.0f;   // %
    float dryWet = 100.0f;  // %
    int meter = 0;          // 0 gain reduction, 1 output
};

class FairqorDSP {
public:
    void prepare(float sampleRate);
    void reset();
    // Recomputes the program coefficients and the detector filter whose choice changed.
    void configure(int timeConstant, int agcFilter);
    // One block; in and out may alias. Returns needle 0's position.
    float process(const float* const* in, float* const* out, int channels, int frames, const FairqorParams& p);

    // Needle i on a dB scale limited to [lo, hi].
    float needleDb(int i, float lo, float hi) const { return needles_[i].db(lo, hi); }
    // Linear gain of control channel i.
    float controlGain(int i) const { return ctl_[i].gain; }
    float makeupDb() const { return autoGain_.makeup; }
    bool readsOutput() const { return readOutput_; }
    int blockChannels() const { return channels_; }

private:
    // One control channel (left or linked, lateral; right, vertical).
    struct Control {
        float aDb = 0.0f, bDb = 0.0f;  // stage A and stage B reduction, ≤ 0
        float gain = 1.0f;
        float amount = 0.0f;        // reduction / −6 dB, drives the colour
        dyn::OnePole hp[2];  // AGC filter: two cascaded high-passes
        float coef[4] = {};         // stage A attack, A release, B attack, B release
        // Steps both stages toward `targetDb`; returns the reduction (dB).
        float step(float targetDb) {
            aDb += (targetDb - aDb) * (aDb <= targetDb ? coef[1] : coef[0]);
            bDb += (targetDb - bDb) * (bDb <= targetDb ? coef[3] : coef[2]);
            return std::max(-30.0f, std::min(aDb, bDb));
        }
        void clear() {
            aDb = bDb = amount = 0.0f;
            gain = 1.0f;
            for (auto& f : hp) f.clear();
        }
    };

    double fs_ = 48000.0;
    dyn::CompPair pair_;
    Control ctl_[2];
    dyn::SaturatorShape shape_;
    enum { smInDb, smOutDb, smThreshold, smDryWet, smLowDrive, kSmoothers };
    dyn::SmootherBank<kSmoothers> smooth_;
    int timeConstant_ = -1, agcFilter_ = -1;
    bool filterOn_ = false;
    bool readOutput_ = false;
    int channels_ = 2;
    dyn::AutoGain autoGain_;
    dyn::VuNeedle needles_[2];  // one per control channel
};

}  // namespace dsp

class Fairqor final : public dyn::CompressorFrame<dsp::FairqorDSP> {
public:
    Fairqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
};

}  // namespace zul::modules::limit_tube
