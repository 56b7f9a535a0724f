/*
 * Multiplies every channel by one shared sine carrier whose pitch a second, slower sine bends.
 * Both oscillators are phases in cycles that run() advances once per frame and carries between
 * calls; clear() zeroes them and followSong() sets them from the song time.
 */
#include "core/modules/space/ring_mod.h"

#include <cmath>
#include <numbers>

#include "core/modules/space/time_fx.h"

namespace zul::modules {

RingMod::RingMod() {
    iFreq_ = addKnob("FREQ", 1, 4000, 220, Unit::Hertz);
    iLfoRate_ = addKnob("LFO RATE", 0, 10, 0, Unit::Hertz);
    iLfoDepth_ = addKnob("LFO DEPTH", 0, 100, 0, Unit::Percent);
    mixIndex = addKnob("MIX", 0, 100, 50, Unit::Percent);
    addLevelMeter();
    preset("Default", {220, 0, 0, 50});
    preset("Robot", {80, 0, 0, 70});
    preset("Bells", {1200, 0.3f, 30, 50});
    preset("Tremble", {30, 0, 0, 60});
}

void RingMod::clear() { carrier_ = lfo_ = 0.0; }

void RingMod::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double fs = sampleRate;
    const double lfoInc = valueList[iLfoRate_] / fs;
    const double depth = valueList[iLfoDepth_] / 100.0;
    const double carrierInc = valueList[iFreq_] / fs;
    for (unsigned n = 0; n < frames; ++n) {
        lfo_ = advancePhase(lfo_, lfoInc);
        // The swing is in octaves, so it is even in pitch: at 1200 Hz and 30 % depth the factor
        // runs from 2^-0.3 to 2^0.3, about 975 to 1477 Hz. Zero depth gives exactly 1.
        const double m = std::exp2(std::sin(kTwoPi * lfo_) * depth);
        carrier_ = advancePhase(carrier_, m * carrierInc);
        const auto c = static_cast<float>(std::sin(kTwoPi * carrier_));
        for (unsigned ch = 0; ch < channels; ++ch) out[ch][n] = in[ch][n] * c;
    }
}

void RingMod::followSong(double seconds) {
    // Only the fraction of a cycle matters: 80 Hz at 1.01 s is 80.8 cycles, phase 0.8.
    lfo_ = frac(valueList[iLfoRate_] * seconds);
    carrier_ = frac(valueList[iFreq_] * seconds);
}

}  // namespace zul::modules
