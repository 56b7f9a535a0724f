#pragma once
// Rhythm gate ("CR_GATE"): chops the signal with a 16-step on/off pattern per
// bar (one of nine fixed masks, or a fresh random mask every bar), each open
// step open for its first 85 %, the gain gliding with 0.5 to 30.5 ms.
// MIX blends by the base.
#include <cstdint>

#include "core/engine/native.h"

namespace zul::nat {

class RhythmGate : public Native {
public:
    RhythmGate();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // A new tempo keeps the place within the pattern (the time into it is
    // scaled), so the gate does not jump to another step.
    void setTempo(double bpm) override;
    // While the song rolls, the pattern runs from the song's start: step 0 of
    // a 1/16 pattern on every bar of four beats (a 1/8 pattern spans two, a
    // 1/32 pattern half of one), and "Random" plays the mask a run from the
    // song's start would have reached in that cycle.
    void setTransport(const Transport& t) noexcept override;

private:
    int iPattern_, iStep_, iDepth_, iSmooth_;
    double phase_ = 0.0;  // samples into the bar
    float gain_ = 1.0f;
    static constexpr std::uint32_t kSeed = 99u;
    std::uint32_t seed_ = kSeed;  // random pattern, one step per bar
};

}  // namespace zul::nat
