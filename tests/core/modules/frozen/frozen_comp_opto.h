#pragma once
// "COMP_OPTO": program-dependent feedback compressor in the manner of an
// optical leveller. PEAK REDUCTION drives only the detector, GAIN sets the
// output; the gain cell is a light source whose brightness follows the
// detected level and a photo-resistor with a fast and a slow component, the
// slow release stretching with a memory of how hard and long it was lit.
#include "core/modules/dynamics/comp_frame.h"
#include "core/modules/dynamics/comp_kit.h"

namespace zul::modules::frozen::comp_opto {
namespace dsp {

// Per-block snapshot of the control parameters.
struct OptqorParams {
    float peakReduction = 40.0f;  // 0..100
    float gainDb = 0.0f;
    float limit = 0.0f;       // Limit when at least 0.5
    float hfEmphasis = 0.0f;  // %
    float analog = 50.0f;     // %
    float mix = 100.0f;       // %
    int meter = 0;            // 0 gain reduction, 1 "Output +4", 2 "Output +10"
    float autoGain = 0.0f;
};

class OptqorDSP {
public:
    void prepare(float sampleRate);
    void reset();
    // One block; in and out may alias. Returns the needle position.
    float process(const float* const* in, float* const* out, int channels, int frames, const OptqorParams& p);

    // Set only by tests before prepare(): the baseline path even where the
    // processor has AVX2 (both give the same numbers).
    static inline bool forceBaseline = false;
    bool usesAvx2() const { return avx2_; }

    float vuDb() const { return needle_.db(); }
    float cellGain() const { return g_; }
    float makeupDb() const { return autoGain_.makeup; }

private:
    // The block's work, compiled once for the baseline target and once with
    // AVX2 encodings (same operations in the same order, no FMA).
    template <bool Avx2>
    float run(const float* const* in, float* const* out, int channels, int frames, const OptqorParams& p);
    float runBase(const float* const* in, float* const* out, int channels, int frames, const OptqorParams& p);
    float runAvx2(const float* const* in, float* const* out, int channels, int frames, const OptqorParams& p);

    bool avx2_ = false;
    double fs_ = 48000.0;
    dyn::CompPair pair_;
    dyn::OnePole hfLp_[2];  // 1.8 kHz, for the detector's HF emphasis
    dyn::SaturatorShape shape_;
    enum { smGainDb, smMix, smLimit, smDrive, smHf, smLowDrive, kSmoothers };
    dyn::SmootherBank<kSmoothers> smooth_;
    // Cell coefficients: light envelope (decay form), followers (step form).
    float qRise_ = 0, qFall_ = 0, fastRise_ = 0, fastFall_ = 0, slowRise_ = 0, memRise_ = 0, memFall_ = 0;
    // Cell state: light envelope, fast and slow photo-resistor parts, memory, cell gain.
    float q_ = 0, fast_ = 0, slow_ = 0, memory_ = 0, g_ = 1;
    // AUTO GAIN, weighted form: gain-reduction average weighted by output power.
    dyn::AutoGain autoGain_;
    float w0_ = 0, w1_ = 0, avgReductionDb_ = 0;
    dyn::VuNeedle needle_;
};

}  // namespace dsp

class Optqor final : public dyn::CompressorFrame<dsp::OptqorDSP> {
public:
    Optqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
};

}  // namespace zul::modules::frozen::comp_opto
