#pragma once
// Phaser ("MOD_PHASER"): 4 to 12 first-order all-pass stages whose common
// corner sweeps up to 2.5 octaves around CENTER, with feedback; the notches
// appear when the base blends the wet signal with the dry one by MIX.
#include "core/engine/native.h"

namespace zul::modules {

class Phaser : public Native {
public:
    Phaser();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

    // The latest outputs of each channel, which the feedback reads back.
    struct Loop {
        static constexpr unsigned kSize = 8;
        float y[2][kSize] = {};
        unsigned at = 0;     // where the next output goes
        unsigned delay = 1;  // frames back the feedback reads
    };

private:
    static constexpr int kMaxStages = 12;

    int iRate_, iDepth_, iStages_, iFeedback_, iCenter_;
    float state_[2][kMaxStages] = {};
    Loop loop_;
    double phase_ = 0.0;  // cycles
};

}  // namespace zul::modules
