#include "core/modules/space/mod_delay.h"

#include <cmath>
#include <numbers>

#include "core/modules/space/time_fx.h"

namespace zul::nat {

ModDelay::ModDelay(Model model) : model_(model == Model::Vibrato ? Model::Vibrato : Model::Flanger) {
    if (model_ == Model::Flanger) {
        iRate_ = addKnob("RATE", 0.05f, 10, 0.25f, Unit::Hertz);
        iDepth_ = addKnob("DEPTH", 0, 100, 50, Unit::Percent);
        iFeedback_ = addKnob("FEEDBACK", -95, 95, 60, Unit::Percent);
        iManual_ = addKnob("MANUAL", 0.3f, 8, 2, Unit::Milliseconds);
        iWidth_ = addKnob("WIDTH", 0, 100, 80, Unit::Percent);
        mixIndex = addKnob("MIX", 0, 100, 50, Unit::Percent);
        addLevelMeter();
        preset("Default", {0.25f, 50, 60, 2, 80, 50});
        preset("Jet", {0.1f, 90, 85, 1, 100, 50});
        preset("Metal Zing", {2, 30, -80, 0.6f, 60, 50});
    } else {
        iRate_ = addKnob("RATE", 0.05f, 10, 5, Unit::Hertz);
        iDepth_ = addKnob("DEPTH", 0, 100, 30, Unit::Percent);
        iWidth_ = addKnob("WIDTH", 0, 100, 0, Unit::Percent);
        mixIndex = addKnob("MIX", 0, 100, 100, Unit::Percent);
        addLevelMeter();
        preset("Default", {5, 30, 0, 100});
        preset("Warble", {1.2f, 60, 40, 100});
        preset("Seasick", {0.4f, 100, 100, 100});
    }
}

void ModDelay::init() {
    for (DelayRing& l : line_) l.allocate(static_cast<std::size_t>(sampleRate * 0.06) + 4);
}

void ModDelay::clear() {
    for (DelayRing& l : line_) l.clear();
    phase_ = 0.0;
    lastWet_[0] = lastWet_[1] = 0.0f;
}

void ModDelay::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const double fs = sampleRate;
    const float ms = static_cast<float>(fs * 0.001);
    const bool flanger = model_ == Model::Flanger;
    // Flanger: centre MANUAL, swing 0.9 MANUAL, triangle; vibrato: 6 ms, 5 ms, sine.
    const float centre = flanger ? valueList[iManual_] * ms : 6.0f * ms;
    const float swing = flanger ? 0.9f * valueList[iManual_] * ms : 5.0f * ms;
    const float depth = valueList[iDepth_] / 100.0f * swing;
    const float feedback = flanger ? valueList[iFeedback_] / 100.0f : 0.0f;
    const double spread = 0.25 * valueList[iWidth_] / 100.0;
    const double inc = valueList[iRate_] / fs;

    for (unsigned n = 0; n < frames; ++n) {
        phase_ = advancePhase(phase_, inc);
        for (unsigned c = 0; c < channels; ++c) {
            const double z = static_cast<double>(c) * spread + phase_;
            const double lfo =
                flanger ? 1.0 - 4.0 * std::fabs(frac(z) - 0.5) : std::sin(2.0 * std::numbers::pi * z);
            const float x = in[c][n];
            const float wet = line_[c].read(static_cast<float>(lfo) * depth + centre);
            line_[c].write(x + feedback * lastWet_[c]);
            lastWet_[c] = wet;
            out[c][n] = flanger ? 0.7f * (x + wet) : wet;
        }
    }
}

}  // namespace zul::nat
