#pragma once
// Swept short delays: the flanger ("MOD_FLANGER", a triangle-swept delay
// around MANUAL with feedback, mixed with its input inside the module) and the
// vibrato ("MOD_VIBRATO", a sine-swept delay around 6 ms heard alone).
// Produces the wet signal; the base blends it by MIX.
#include <cstdint>

#include "core/engine/native.h"
#include "core/modules/space/delay_memory.h"

namespace zul::modules {

class ModDelay : public Native {
public:
    // Model 0 belongs to the enumeration but no key uses it; it is taken as Flanger.
    enum class Model : std::int32_t { None = 0, Flanger, Vibrato };

    explicit ModDelay(Model model);

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

private:
    void runFlangerStereo(const float* const* in, float* const* out, unsigned frames, float centre, float depth,
                          float feedback, double spread, double inc);

    Model model_;
    int iRate_ = -1, iDepth_ = -1, iFeedback_ = -1, iManual_ = -1, iWidth_ = -1;
    DelayRing line_[2];
    double phase_ = 0.0;          // cycles
    float lastWet_[2] = {0, 0};  // feedback state per channel
    // Where one frame at 48 kHz makes two or more at the rate, the feedback
    // reads the wet output that many frames back from these latest outputs
    // (newest at wetAt_ - 1); elsewhere it is lastWet_.
    static constexpr unsigned kWets = 8;
    float wets_[2][kWets] = {};
    unsigned wetAt_ = 0;
    unsigned feedbackFrames_ = 1;
};

}  // namespace zul::modules
