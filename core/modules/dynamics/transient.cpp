#include "core/modules/dynamics/transient.h"

#include <algorithm>
#include <cmath>

namespace zul::nat {

Transient::Transient() {
    attack_ = addKnob("ATTACK", -100, 100, 40, Unit::Percent);
    sustain_ = addKnob("SUSTAIN", -100, 100, 0, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24, 24, 0, Unit::Decibels);
    mixIndex = addKnob("MIX", 0, 100, 100, Unit::Percent);
    addLevelMeter();
    preset("Default", {40, 0, 0, 100});
    preset("Snap", {80, -20, 0, 100});
    preset("Room Bring-Out", {0, 70, -2, 100});
    preset("Soften", {-60, 0, 0, 100});
}

void Transient::init() {
    const double fs = sampleRate;
    const auto step = [fs](double seconds) { return float(1.0 - std::exp(-1.0 / (seconds * fs))); };
    // (rising, falling) times in seconds.
    fast_.rise = step(0.0005);
    fast_.fall = step(0.06);
    slow_.rise = step(0.02);
    slow_.fall = step(0.06);
    short_.rise = step(0.005);
    short_.fall = step(0.04);
    long_.rise = step(0.005);
    long_.fall = step(0.4);
}

void Transient::clear() {
    fast_.v = slow_.v = short_.v = long_.v = 0.0f;
}

void Transient::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float attack = valueList[std::size_t(attack_)] / 100.0f;
    const float sustain = valueList[std::size_t(sustain_)] / 100.0f;
    const auto dB = [](float v) { return 20.0f * std::log10(v + 1e-6f); };
    constexpr float kFloorGain = 0.12589253f;  // −18 dB

    for (unsigned i = 0; i < frames; ++i) {
        float d = std::abs(in[0][i]);
        if (channels >= 2) d = std::max(d, std::abs(in[1][i]));
        const float lead = dB(fast_.tick(d)) - dB(slow_.tick(d));
        const float tail = dB(long_.tick(d)) - dB(short_.tick(d));
        const float g = attack * std::clamp(lead, 0.0f, 24.0f) + sustain * std::clamp(tail, 0.0f, 24.0f);
        const float gain = g < -kLimitDb ? kFloorGain : std::pow(10.0f, std::min(g, kLimitDb) / 20.0f);
        for (unsigned c = 0; c < channels; ++c) out[c][i] = in[c][i] * gain;
    }
}

}  // namespace zul::nat
