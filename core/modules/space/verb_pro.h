#pragma once
// Room and hall reverb ("REV_ROOM", "REV_HALL"): the FDN family's controls,
// input and output stages around a tapped early-reflection line feeding the
// diffusers, an eight-line network mixed by a Hadamard matrix with a gliding
// size, two-band decay, one slow oscillator per line and an output low shelf.
// Produces the wet signal; the base blends it by MIX.
#include <cstdint>

#include "core/engine/dsp/biquad.h"
#include "core/modules/space/delay_memory.h"
#include "core/modules/space/verb_common.h"

namespace zul::modules {

class VerbPro : public VerbCommon {
public:
    // Any value other than Hall is taken as Room.
    enum class Model : std::int32_t { Room = 0, Hall = 1 };

    explicit VerbPro(Model model);

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

private:
    bool hall_;
    DelayRing lines_[8];
    DelayRing pre_;
    DelayRing early_;
    AllPassStage diffL_[4], diffR_[4];
    float glidedSize_ = -1.0f;  // negative until the first chunk sets it
    float q_[8] = {};     // damping memories
    dsp::Biquad lowCutSection_;
    dsp::Biquad shelf_[2];
    double phase_[8] = {};  // oscillator phases, cycles
};

}  // namespace zul::modules
