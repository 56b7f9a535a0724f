/*
 * Declares the controls of a three-band exciter and hands their values to the DSP core block by
 * block. The definitions, the preset values and the Param enum follow one order and must change
 * together. process() copies the values into a parameter struct, and the core returns the needle
 * position that feeds the saturation meter.
 */
#include "core/modules/tone/enh_exciter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zul::modules::enh_exciter {

namespace {

std::vector<stub::ParamDef> exciterParams() {
    using namespace zul::hosting;
    // The two meters come last, so the ten values of a preset line up with indices 0 to 9.
    return {
        knob("LOW DRIVE", 0, 10, 5, unit::kGeneric),
        knob("MID DRIVE", 0, 10, 5, unit::kGeneric),
        knob("HIGH DRIVE", 0, 10, 5, unit::kGeneric),
        choice("LOW FREQ", {"5 kHz", "6 kHz", "7 kHz", "8 kHz"}, 1),
        choice("MID FREQ", {"9 kHz", "10 kHz", "11 kHz", "12 kHz"}, 1),
        choice("HIGH FREQ", {"13 kHz", "14 kHz", "15 kHz", "16 kHz"}, 3),
        knob("LEVEL IN", -12, 12, 12, unit::kDecibels),
        knob("LEVEL OUT", -12, 12, 0, unit::kDecibels),
        knob("MIX", 0, 100, 60, unit::kPercent),
        choice("AUTO GAIN", {"Off", "On"}, 1),
        meter("SATURATION", -20, 3, -20),
        meter("AUTO MAKEUP", -40, 40, 0),
    };
}

// Values for LOW DRIVE .. AUTO GAIN.
std::vector<stub::PresetDef> exciterPresets() {
    // "Default" repeats the defaults above: its 3 selects "16 kHz", then come 12 dB in, 0 dB out
    // and 60 % mix.
    return {
        {"Default", {5, 5, 5, 1, 1, 3, 12, 0, 60, 1}},        {"Silk Air", {0, 3, 4, 2, 1, 1, 0, 0, 100, 1}},
        {"Vocal Presence", {4, 3, 2, 2, 1, 1, 0, 0, 100, 1}}, {"Upper Sheen", {6, 4, 0, 1, 1, 1, 0, 0, 100, 1}},
        {"Hats & Air", {0, 4, 7, 2, 2, 1, 0, 0, 100, 1}},     {"Full Air", {5, 6, 6, 2, 1, 1, 0, 0, 100, 1}},
        {"Gentle Top", {0, 2, 2, 2, 1, 2, 0, 0, 100, 1}},     {"Air Max", {8, 8, 8, 1, 1, 1, 0, 0, 100, 1}},
    };
}

// Each rest value equals the default of its meter in exciterParams().
constexpr zul::hosting::MeterRest kRests[] = {{Satqor::kSaturationMeter, -20.0f}, {Satqor::kAutoMakeupMeter, 0.0f}};

}  // namespace

Satqor::Satqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : HostedFrame(instance, description, exciterParams(), exciterPresets(), kLevelOut, kAutoGain, kRests) {}

void Satqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    dsp::SatqorParams p;
    p.lowDrive = value(kLowDrive);
    p.midDrive = value(kMidDrive);
    p.highDrive = value(kHighDrive);
    p.lowFreq = listIndex(kLowFreq);
    p.midFreq = listIndex(kMidFreq);
    p.highFreq = listIndex(kHighFreq);
    p.levelIn = value(kLevelIn);
    p.levelOut = value(kLevelOut);
    p.mix = value(kMix);
    p.autoGain = value(kAutoGain);
    const float needle = core_.process(in, out, count(channels), count(frames), p);
    writeMeter(kSaturationMeter, zul::hosting::meterDb(needle, -20.0f, 3.0f));
    // Read after core_.process(), so it shows the makeup at the end of this block.
    writeMeter(kAutoMakeupMeter, std::clamp(core_.makeupDb(), -40.0f, 40.0f));
}

}  // namespace zul::modules::enh_exciter
