/*
 * Sets up the controls and meters of the correction module and, on each run, turns the control
 * values into an engine parameter set, renders with it and only then reads the engine's latest
 * result into the meters.
 */
#include "core/modules/space/pitch_correct.h"

#include <cmath>

namespace zul::modules {

PitchCorrect::PitchCorrect() {
    key_ = addList("KEY", dwp::keyNames(), 0);
    scale_ = addList("SCALE", {"CHR", "MAJ", "MIN", "PNT", "mPN"}, 0);
    retune_ = addKnob("RETUNE", 0, 400, 20, Unit::Milliseconds);
    amount_ = addKnob("AMOUNT", 0, 100, 100, Unit::Percent);
    transpose_ = addKnob("TRANSPOSE", -12, 12, 0, Unit::Other);  // semitones
    pitch_ = addMeter("PITCH", 0, 127);
    target_ = addMeter("TARGET", 0, 127);
    correction_ = addMeter("CORRECTION", -100, 100);
    addLevelMeter();
    preset("Default", {0, 0, 20, 100, 0});
    preset("Hard Tune", {0, 0, 0, 100, 0});
    preset("Natural C Major", {0, 1, 80, 70, 0});
}

void PitchCorrect::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    dwp::Engine::Prm prm;
    prm.mode = 0;
    prm.key = index(key_, 0, 11);
    prm.scale = index(scale_, 0, 4);
    prm.retune = value(retune_);
    prm.amount = value(amount_) / 100.0f;
    prm.transpose = static_cast<float>(std::lround(value(transpose_)));
    render(in, out, channels, frames, prm);

    const bool valid = engine_.valid() != 0;
    setMeter(pitch_, valid ? engine_.detectedPitch() : 0.0);
    setMeter(target_, valid ? engine_.targetNote() : 0.0);
    // The engine's shift is in semitones and includes the transpose, so taking that away leaves
    // the correction alone: 0.3 semitones show as 30 cents.
    setMeter(correction_, valid ? (engine_.voice(0).shift - prm.transpose) * 100.0 : 0.0);
}

}  // namespace zul::modules
