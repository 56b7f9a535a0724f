#pragma once
// Rotating speaker ("MOD_ROTARY"): a driven input split at 800 Hz into a horn
// (highs) and a drum (lows), each read by two Doppler taps that swing with the
// rotor and weighted by its amplitude modulation; the rotors speed up and slow
// down with inertia between "Slow" and "Fast". MIX blends by the base.
#include "core/engine/dsp/biquad.h"
#include "core/engine/native.h"
#include "core/modules/space/delay_memory.h"

namespace zul::modules {

class Rotary : public Native {
public:
    Rotary();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

    double hornSpeed() const { return hornSpeed_; }  // Hz
    double drumSpeed() const { return drumSpeed_; }  // Hz

private:
    int iSpeed_, iDrive_, iSpread_;
    DelayRing horn_, drum_;
    dsp::Biquad crossover_;
    double hornSpeed_ = 0.8, drumSpeed_ = 0.66;  // rotor speeds, Hz
    double hornPhase_ = 0.0, drumPhase_ = 0.0;   // cycles
};

}  // namespace zul::modules
