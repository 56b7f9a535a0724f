#include "core/modules/space/phaser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/modules/space/residue.h"
#include "core/modules/space/time_fx.h"

namespace zul::nat {

Phaser::Phaser() {
    iRate_ = addKnob("RATE", 0.05f, 8, 0.4f, Unit::Hertz);
    iDepth_ = addKnob("DEPTH", 0, 100, 70, Unit::Percent);
    iStages_ = addList("STAGES", {"4", "6", "8", "12"}, 1);
    iFeedback_ = addKnob("FEEDBACK", -90, 90, 40, Unit::Percent);
    iCenter_ = addKnob("CENTER", 200, 4000, 900, Unit::Hertz);
    mixIndex = addKnob("MIX", 0, 100, 50, Unit::Percent);
    addLevelMeter();
    preset("Default", {0.4f, 70, 1, 40, 900, 50});
    preset("Slow Swirl", {0.15f, 90, 2, 60, 700, 50});
    preset("Funk Pulse", {2, 60, 0, 30, 1200, 50});
    preset("Deep 12", {0.3f, 100, 3, 75, 600, 50});
}

void Phaser::clear() {
    for (auto& ch : state_) std::fill(std::begin(ch), std::end(ch), 0.0f);
    feedback_[0] = feedback_[1] = 0.0f;
    phase_ = 0.0;
}

void Phaser::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    static const int ns[4] = {4, 6, 8, 12};
    const double fs = sampleRate;
    const int stages = ns[listIndex(valueList[iStages_], 3)];
    const double octaves = valueList[iDepth_] / 100.0 * 2.5;
    const double center = valueList[iCenter_];
    const float feedback = valueList[iFeedback_] / 100.0f;
    const double inc = valueList[iRate_] / fs;

    for (unsigned c = 0; c < channels; ++c) {
        for (float& s : state_[c]) dropResidue(s);
        dropResidue(feedback_[c]);
    }
    for (unsigned n = 0; n < frames; ++n) {
        phase_ = advancePhase(phase_, inc);
        for (unsigned c = 0; c < channels; ++c) {
            // The second channel's sweep runs a fifth of a cycle ahead.
            const double e = std::exp2(octaves * std::sin(2.0 * std::numbers::pi * (0.2 * c + phase_)));
            const double fc = std::min(0.45 * fs, e * center);
            const double g = std::tan(std::numbers::pi * fc / fs);
            const auto a = static_cast<float>((g - 1.0) / (g + 1.0));
            float x = in[c][n] + feedback * feedback_[c];
            for (int k = 0; k < stages; ++k) {
                const float y = a * x + state_[c][k];
                state_[c][k] = x - a * y;
                x = y;
            }
            feedback_[c] = x;
            out[c][n] = x;
        }
    }
}

}  // namespace zul::nat
