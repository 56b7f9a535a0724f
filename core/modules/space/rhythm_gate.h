#pragma once
// Rhythm gate ("CR_GATE"): chops the signal with a 16-step on/off pattern per
// bar (one of nine fixed masks, or a fresh random mask every bar), each open
// step open for its first 85 %, the gain gliding with 0.5 to 30.5 ms.
// MIX blends by the base.
#include <cstdint>

#include "core/engine/native.h"

namespace zul::modules {

class RhythmGate : public Native {
public:
    RhythmGate();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // A new tempo keeps the place within the pattern (the time into it is
    // scaled), so the gate does not jump to another step.
    void setTempo(double bpm) override;
    // While the song rolls, the pattern starts on the song's bars, whatever
    // their metre: step 0 on every bar when the 16 steps fill one bar or
    // less (a 1/32 pattern twice in 4/4; a 1/16 pattern in 3/4 cut after its
    // 12th step), on the first bar of as many as the pattern spans when it
    // is longer (a 1/8 pattern: two bars of 4/4). "Random" plays the mask a
    // run from the song's start would have reached in that pattern.
    // Without a song, bars have four beats.
    void setTransport(const Transport& t) noexcept override;

private:
    int iPattern_, iStep_, iDepth_, iSmooth_;
    double phase_ = 0.0;  // samples into the group of bars the pattern starts on
    double bar_ = 4.0;    // beats in a bar of the song's metre
    bool rolled_ = false; // the song rolled at the last position
    bool snap_ = false;   // the gain starts at its target: the song has just started
    float gain_ = 1.0f;
    static constexpr std::uint32_t kSeed = 99u;
    std::uint32_t seed_ = kSeed;  // random pattern, one step per bar
};

}  // namespace zul::modules
