#pragma once
// Voice harmony ("CR_HARMONY"): up to two diatonic harmony voices that follow
// the detected note in a major or natural minor key (pitch engine mode 1),
// panned apart by WIDE, over the delayed lead scaled by LEAD. Publishes
// "PITCH", "NOTE 1" and "NOTE 2" as MIDI note numbers.
#include "core/modules/space/pitch_module.h"

namespace zul::modules {

class VoiceHarmony : public PitchModule {
public:
    VoiceHarmony();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;

private:
    int key_, scale_, voice1_, voice2_, vox_, lead_, wide_;
    int pitch_, note1_, note2_;
};

}  // namespace zul::modules
