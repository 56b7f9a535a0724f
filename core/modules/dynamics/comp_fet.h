#pragma once
// "COMP_FET": fast feed-forward peak compressor in the manner of a FET studio
// limiter. Fixed threshold per ratio button, INPUT drives, OUTPUT sets the
// level; ATTACK and RELEASE knobs 1..7 with 7 fastest; "ALL" over-compresses.
#include "core/modules/dynamics/comp_frame.h"
#include "core/modules/dynamics/comp_kit.h"

namespace zul::modules::comp_fet {
namespace dsp {

// Per-block snapshot of the control parameters.
struct FetqorParams {
    float inputDb = 0.0f;
    float outputDb = 0.0f;
    float attack = 3.0f;   // knob 1..7
    float release = 5.0f;  // knob 1..7
    int ratio = 0;         // 0..3 fixed ratios, 4 "ALL"
    float autoGain = 0.0f;
    float analog = 50.0f;  // %
    float mix = 100.0f;    // %
    int meter = 0;         // 0 gain reduction, 1 "Output +4", 2 "Output +8"
};

class FetqorDSP {
public:
    void prepare(float sampleRate);
    void reset();
    // One block; in and out may alias. Returns the needle position.
    float process(const float* const* in, float* const* out, int channels, int frames, const FetqorParams& p);

    float vuDb() const { return needle_.db(); }
    float gainDb() const { return gainDb_; }
    float makeupDb() const { return autoGain_.makeup; }

    // Attack and release times in seconds of the 1..7 knobs (7 fastest).
    static double attackSeconds(float knob);
    static double releaseSeconds(float knob);

    // Set only by tests before prepare(): the baseline path even where the
    // processor has AVX2 (both give the same numbers).
    static inline bool forceBaseline = false;
    bool usesAvx2() const { return avx2_; }

private:
    // The block's work, compiled once for the baseline target and once with
    // AVX2 encodings (same operations in the same order, no FMA).
    template <bool Avx2>
    float run(const float* const* in, float* const* out, int channels, int frames, const FetqorParams& p);
    float runBase(const float* const* in, float* const* out, int channels, int frames, const FetqorParams& p);
    float runAvx2(const float* const* in, float* const* out, int channels, int frames, const FetqorParams& p);

    bool avx2_ = false;
    double fs_ = 48000.0;
    dyn::CompPair pair_;
    dyn::SaturatorShape shape_;
    enum { smInDb, smOutDb, smMix, smThreshold, smSlope, smKnee, smLowDrive, kSmoothers };
    dyn::SmootherBank<kSmoothers> smooth_;
    float gainDb_ = 0.0f;
    dyn::AutoGain autoGain_;
    dyn::VuNeedle needle_;
};

}  // namespace dsp

class Fetqor final : public dyn::CompressorFrame<dsp::FetqorDSP> {
public:
    Fetqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
};

}  // namespace zul::modules::comp_fet
