#pragma once
// FDN reverb family ("REV_CHAMBER", "REV_CATHEDRAL", "REV_AMBIENCE",
// "REV_SPRING", "REV_SHIMMER", "REV_GATED"): pre-delay, low cut, two chains
// of input diffusers and an eight-line feedback delay network mixed by a
// Householder reflection, with per-line decay gains and one-pole damping.
// Produces the wet signal; the base blends it by MIX.
#include <cstdint>

#include "core/engine/dsp/biquad.h"
#include "core/modules/space/delay_memory.h"
#include "core/modules/space/verb_common.h"

namespace zul::modules {

class Verb : public VerbCommon {
public:
    // Room and Hall belong to the enumeration but are served by VerbPro;
    // this class takes them (and any other value outside 2..7) as Chamber.
    enum class Model : std::int32_t { Room = 0, Hall, Chamber, Cathedral, Ambience, Spring, Shimmer, Gated };

    explicit Verb(Model model);

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

private:
    Model model_;

    DelayRing lines_[8];
    DelayRing pre_;
    DelayRing shimmer_;
    AllPassStage diffL_[4], diffR_[4], spring_[6];
    float q_[8] = {};  // damping memories
    dsp::Biquad lowCutSection_;
    double modPhase_ = 0.0;      // cycles
    double shimmerPhase_ = 0.0;  // cycles
    float gateEnv_ = 0.0f, gateLevel_ = 0.0f;
    long gateHold_ = 0;  // samples
    float gateAttack_ = 0.0f, gateRelease_ = 0.0f;
    float gateOpen_ = 0.01f, gateClose_ = 0.004f;  // the gain's glide steps per sample
    float modDepth_ = 12.0f;                        // line modulation depth, samples
};

}  // namespace zul::modules
