#pragma once
// Chorus ("MOD_CHORUS"): one to three voices read around 7.5 ms from a
// softly saturated, low-passed line, swept by a sine/triangle LFO and spread
// evenly in phase, the second channel's LFO up to a quarter cycle ahead.
// Produces the wet signal; the base blends it by MIX.
#include "core/engine/dsp/biquad.h"
#include "core/engine/native.h"
#include "core/modules/space/delay_memory.h"

namespace zul::modules {

class ChorusPro : public Native {
public:
    ChorusPro();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

private:
    int iRate_, iDepth_, iVoices_, iWidth_;
    DelayRing line_[2];
    dsp::Biquad pre_[2], post_[2];
    double phase_ = 0.0;  // cycles
    float rate_ = -1.0f;  // smoothed rate in Hz; < 0 until the first run after clear()
};

}  // namespace zul::modules
