#pragma once
// Pitch shifter ("CR_PITCH"): two delay taps whose distances change by
// (1 - ratio) samples per sample, so each plays at the shifted speed, half a
// grain apart under half-sine windows that silence each tap where it wraps.
// MIX blends by the base.
#include "core/engine/native.h"
#include "core/modules/space/delay_memory.h"

namespace zul::modules {

class PitchShift : public Native {
public:
    PitchShift();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

private:
    int iPitch_, iFine_, iGrain_;
    DelayRing line_[2];
    float phase_ = 0.0f;  // 0..1 through the grain
};

}  // namespace zul::modules
