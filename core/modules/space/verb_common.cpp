/*
 * Registers the reverb controls in a fixed order, builds the factory presets from one model's
 * defaults, and converts LOW CUT and PRE-DELAY into a filter and a distance in samples. Derived
 * classes pass their defaults to the constructor and later read the knobs through the stored
 * indices.
 */
#include "core/modules/space/verb_common.h"

#include <algorithm>
#include <vector>

#include "core/modules/space/cookbook.h"

namespace zul::modules {

VerbCommon::VerbCommon(const Controls& c) {
    preDelayIdx_ = addKnob("PRE-DELAY", 0, 200, c.preDelay, Unit::Milliseconds);
    sizeIdx_ = addKnob("SIZE", 0, 100, c.size, Unit::Percent);
    decayIdx_ = addKnob("DECAY", 0.2f, c.decayMax, c.decay, Unit::Seconds);
    dampIdx_ = addKnob("DAMP", 0, 100, c.damp, Unit::Percent);
    lowCutIdx_ = addKnob("LOW CUT", 20, 1000, 120, Unit::Hertz);
    widthIdx_ = addKnob("WIDTH", 0, 150, 100, Unit::Percent);
    controlIdx_ = addKnob(c.controlName, c.controlMin, c.controlMax, c.control, c.controlUnit);
    mixIdx_ = addKnob("MIX", 0, 100, c.mix, Unit::Percent);
    mixIndex = mixIdx_;
    addLevelMeter();
    tail = 20.0;

    // Presets in parameter order, computed in single precision from the defaults.
    const std::vector<float> d = {c.preDelay, c.size, c.decay, c.damp, 120.0f, 100.0f, c.control, c.mix};
    // Copies the defaults and replaces single entries, so presets do not affect each other. The
    // index is the position in d, from 0 for PRE-DELAY to 7 for MIX, and must follow the order of
    // the knobs above.
    auto with = [&d](std::initializer_list<std::pair<int, float>> changes) {
        std::vector<float> v = d;
        for (const auto& [i, x] : changes) v[static_cast<std::size_t>(i)] = x;
        return v;
    };
    preset("Default", d);
    preset("Short", with({{1, 0.6f * c.size}, {2, 0.5f * c.decay}}));
    // The limits keep scaled values within the knob ranges: a SIZE default of 100 would become 130
    // and is held at 100.
    preset("Long & Dark", with({{0, c.preDelay + 15.0f},
                                {1, std::min(1.3f * c.size, 100.0f)},
                                {2, std::min(2.0f * c.decay, c.decayMax)},
                                {3, 75.0f},
                                {4, 200.0f}}));
    preset("Bright", with({{3, 15.0f}, {4, 250.0f}, {5, 120.0f}}));
    preset("Wash", with({{2, std::min(1.6f * c.decay, c.decayMax)}, {5, 130.0f}, {7, 50.0f}}));
}

void VerbCommon::designLowCut(dsp::Biquad& section) const {
    cookbookHighPass(section, value(lowCutIdx_), sampleRate, 1.4);
}

float VerbCommon::preDelaySamples() const {
    // 8 ms at 48 kHz is 384 samples; 0 ms still gives a distance of 1.
    return std::max(1.0f, value(preDelayIdx_) * 0.001f * static_cast<float>(sampleRate));
}

}  // namespace zul::modules
