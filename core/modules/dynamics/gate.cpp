/*
 * Applies one shared gain to every channel, driven by the louder of the first two. Each frame's
 * peak feeds an envelope, the envelope and hold counter pick a target gain, and the smoothed gain
 * multiplies the samples. That state carries over between blocks, while knobs are read once per
 * block and meters written after the loop.
 */
#include "core/modules/dynamics/gate.h"

#include <algorithm>
#include <cmath>

#include "core/engine/dsp/one_pole.h"

namespace zul::modules {

Gate::Gate() {
    threshold_ = addKnob("THRESHOLD", -80, 0, -45, Unit::Decibels);
    range_ = addKnob("RANGE", 0, 80, 60, Unit::Decibels);
    attack_ = addKnob("ATTACK", 0.1f, 50, 1, Unit::Milliseconds);
    hold_ = addKnob("HOLD", 0, 500, 40, Unit::Milliseconds);
    release_ = addKnob("RELEASE", 5, 2000, 150, Unit::Milliseconds);
    addGRMeter();
    inputLevel_ = addKnob("INPUT LEVEL", -80, 6, -80, Unit::Decibels);
    paramList[std::size_t(inputLevel_)].isMeter = true;
    // Values follow the order of the knobs above, THRESHOLD to RELEASE; the meter takes none.
    preset("Default", {-45, 60, 1, 40, 150});
    preset("Tight Drums", {-30, 80, 0.2f, 20, 60});
    preset("Vocal Breath", {-50, 15, 3, 80, 300});
    preset("Gated Snare", {-20, 80, 0.1f, 120, 30});
}

void Gate::clear() {
    env_ = 0.0f;
    gain_ = 1.0f;
    holdLeft_ = 0;
}

void Gate::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const double fs = sampleRate;
    const auto step = [fs](double seconds) { return float(dsp::onePoleCoefficient(seconds, fs)); };
    // Peak detector: 0.2 ms rising, 30 ms falling.
    const float rise = step(0.0002);
    const float fall = step(0.03);
    const float threshold = std::pow(10.0f, valueList[std::size_t(threshold_)] / 20.0f);
    // RANGE is a positive depth, hence the minus: 60 dB gives a floor of 0.001.
    const float floor = std::pow(10.0f, -valueList[std::size_t(range_)] / 20.0f);
    const float open = step(0.001 * valueList[std::size_t(attack_)]);
    const float close = step(0.001 * valueList[std::size_t(release_)]);
    // Whole samples, fraction dropped: 40 ms at 48 kHz is about 1920.
    const int holdLength = int(0.001 * valueList[std::size_t(hold_)] * fs);

    float maxEnv = 0.0f, minGain = 1.0f;
    for (unsigned i = 0; i < frames; ++i) {
        // Channel 0 is read unconditionally, so a block with frames needs at least one channel.
        float d = std::abs(in[0][i]);
        if (channels >= 2) d = std::max(d, std::abs(in[1][i]));
        env_ += (d - env_) * (d > env_ ? rise : fall);

        // Strictly above the threshold opens (and re-arms HOLD); at or below it
        // the gate stays open while HOLD runs, then closes to the floor.
        float target = floor;
        if (env_ > threshold) {
            holdLeft_ = holdLength;
            target = 1.0f;
        } else if (holdLeft_ > 0) {
            --holdLeft_;
            target = 1.0f;
        }
        gain_ += (target > gain_ ? open : close) * (target - gain_);

        for (unsigned c = 0; c < channels; ++c) out[c][i] = in[c][i] * gain_;
        maxEnv = std::max(maxEnv, env_);
        minGain = std::min(minGain, gain_);
    }

    // The 1e-9 minimum keeps log10 away from zero; reductions deeper than 30 dB read as -30.
    valueList[std::size_t(grIndex)] = std::clamp(20.0f * std::log10(std::max(1e-9f, minGain)), -30.0f, 0.0f);
    // Falls by a tenth per block, not per unit of time, so shorter blocks decay faster.
    inputHold_ = std::max(inputHold_ * 0.9f, maxEnv);
    valueList[std::size_t(inputLevel_)] = std::clamp(20.0f * std::log10(std::max(1e-9f, inputHold_)), -80.0f, 6.0f);
}

}  // namespace zul::modules
