#pragma once
// Pitch correction ("CR_PITCHCORRECT"): pulls each detected note towards the
// nearest note of a key and scale (pitch engine mode 0), by AMOUNT, with a
// RETUNE glide, plus a whole-semitone TRANSPOSE. Publishes the tuner meters
// "PITCH", "TARGET" (MIDI note numbers) and "CORRECTION" (cents applied).
#include "core/modules/space/pitch_module.h"

namespace zul::modules {

class PitchCorrect : public PitchModule {
public:
    PitchCorrect();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;

private:
    int key_, scale_, retune_, amount_, transpose_;
    int pitch_, target_, correction_;
};

}  // namespace zul::modules
