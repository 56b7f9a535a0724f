#pragma once
// Stutter ("CR_STUTTER"): at chosen beats the last slice of input (a note
// length at the tempo) is repeated until the next beat decides again, each
// pass gated to its first GATE %, faded at its ends and lowered by DECAY.
// MIX blends by the base.
#include <cstdint>
#include <vector>

#include "core/engine/native.h"

namespace zul::nat {

class Stutter : public Native {
public:
    Stutter();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;

    bool active() const { return active_; }

private:
    int iTrigger_, iSlice_, iDecay_, iGate_;
    std::vector<float> capture_[2];  // 4.5 s each, wrapping by modulo
    std::size_t write_ = 0, sliceStart_ = 0;
    int position_ = 0, repeats_ = 0, beat_ = 0;
    double beatPhase_ = 0.0;  // samples since the last beat
    bool active_ = false;
    float env_ = 0.0f;
    std::uint32_t seed_ = 777u;
};

}  // namespace zul::nat
