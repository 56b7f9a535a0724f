#pragma once
// Ring modulator ("MOD_RING"): every channel multiplied by a sine carrier at
// FREQ, whose frequency an LFO can swing by up to an octave either way.
// MIX blends by the base.
#include "core/engine/native.h"

namespace zul::modules {

class RingMod : public Native {
public:
    RingMod();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

private:
    int iFreq_, iLfoRate_, iLfoDepth_;
    double carrier_ = 0.0, lfo_ = 0.0;  // phases, cycles
};

}  // namespace zul::modules
