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

private:
    int iPattern_, iStep_, iDepth_, iSmooth_;
    double phase_ = 0.0;  // samples into the bar
    float gain_ = 1.0f;
    std::uint32_t seed_ = 99u;
};

}  // namespace zul::nat
