#pragma once
// Sonic enhancer ("ENH_SONIC"): tighter lows and crisper highs around a
// gentle stereo-linked bus compressor. LO CONTOUR adds a low shelf and
// saturated harmonics of the band below 160 Hz (run at twice the rate) with
// a small 300 Hz cut; HI PROCESS a presence bell and an air shelf; GLUE sets
// the compressor's threshold, ratio and makeup. The base applies OUTPUT.
#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"
#include "core/modules/tone/os2.h"

namespace zul::modules {

class SonicEnhancer final : public Native {
public:
    SonicEnhancer();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // The control smoothers, its own with the base's, jump to their controls.
    void settle() noexcept override;

private:
    enum Section { kLowShelf, kBandLow, kHarmonicsHigh, kLowMidCut, kPresence, kAir, kSections };

    int lo_, hi_, glue_;
    Tdf2 state_[2][kSections];
    OS2 os_;
    float env_ = 0.0f;  // gain reduction in dB, shared by both channels
    // Controls smoothed once per chunk with 20 ms.
    float lo = 0.3f, hi = 0.3f, gl = 0.3f;
};

}  // namespace zul::modules
