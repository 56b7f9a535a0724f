/*
 * Wraps the exciter core as a hosted audio unit. Each block, process copies the controls into a
 * SatqorParams, lets core work on the audio, then stores two readings in the same value array as
 * meters. Controls and meters are found by index, so the order of the table rows has to match the
 * Param enum. prepare hands core the sample rate its coefficients depend on and must come before
 * process.
 */
#include "core/modules/tone/satqor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zulm_satqor {

namespace {

using zulstub::ParamDef;
using zulstub::PresetDef;

constexpr std::uint32_t kGeneric = zulstub::kAudioUnitParameterUnit_Generic;
constexpr std::uint32_t kIndexed = zulstub::kAudioUnitParameterUnit_Indexed;
constexpr std::uint32_t kPercent = zulstub::kAudioUnitParameterUnit_Percent;
constexpr std::uint32_t kDecibels = zulstub::kAudioUnitParameterUnit_Decibels;

// The three frequency lists must stay in step with kUnitHz: MID FREQ 1 picks entry 4 + 1, which is
// 10000, shown here as 10 kHz.
std::vector<ParamDef> exciterParams() {
    // flags: meter, noPreset, noKnob
    return {
        {"LOW DRIVE", 0, 10, 5, kGeneric, {}, false, false, false},
        {"MID DRIVE", 0, 10, 5, kGeneric, {}, false, false, false},
        {"HIGH DRIVE", 0, 10, 5, kGeneric, {}, false, false, false},
        {"LOW FREQ", 0, 3, 1, kIndexed, {"5 kHz", "6 kHz", "7 kHz", "8 kHz"}, false, false, false},
        {"MID FREQ", 0, 3, 1, kIndexed, {"9 kHz", "10 kHz", "11 kHz", "12 kHz"}, false, false, false},
        {"HIGH FREQ", 0, 3, 3, kIndexed, {"13 kHz", "14 kHz", "15 kHz", "16 kHz"}, false, false, false},
        {"LEVEL IN", -12, 12, 12, kDecibels, {}, false, false, false},
        {"LEVEL OUT", -12, 12, 0, kDecibels, {}, false, false, false},
        {"MIX", 0, 100, 60, kPercent, {}, false, false, false},
        {"AUTO GAIN", 0, 1, 1, kIndexed, {"Off", "On"}, false, false, false},
        {"SATURATION", -20, 3, -20, kDecibels, {}, true, false, false},
        {"AUTO MAKEUP", -40, 40, 0, kDecibels, {}, true, false, false},
    };
}

// Values for LOW DRIVE .. AUTO GAIN.
std::vector<PresetDef> exciterPresets() {
    // Frequencies are list positions, not hertz: the 2, 1, 1 of Silk Air mean 7, 10 and 14 kHz.
    // The Default row repeats the start values of the table and has to change with them.
    return {
        {"Default", {5, 5, 5, 1, 1, 3, 12, 0, 60, 1}},
        {"Silk Air", {0, 3, 4, 2, 1, 1, 0, 0, 100, 1}},
        {"Vocal Presence", {4, 3, 2, 2, 1, 1, 0, 0, 100, 1}},
        {"Upper Sheen", {6, 4, 0, 1, 1, 1, 0, 0, 100, 1}},
        {"Hats & Air", {0, 4, 7, 2, 2, 1, 0, 0, 100, 1}},
        {"Full Air", {5, 6, 6, 2, 1, 1, 0, 0, 100, 1}},
        {"Gentle Top", {0, 2, 2, 2, 1, 2, 0, 0, 100, 1}},
        {"Air Max", {8, 8, 8, 1, 1, 1, 0, 0, 100, 1}},
    };
}

}  // namespace

Satqor::Satqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description)
    : zulstub::AudioUnitBase(instance, description, exciterParams(), exciterPresets(), {{1, 1}, {2, 2}}) {
    lockTarget = kLevelOut;
    lockSwitch = kAutoGain;
}

void Satqor::prepare(double sampleRate, std::uint32_t, std::uint32_t) { core.prepare(static_cast<float>(sampleRate)); }

void Satqor::reset() {
    core.reset();
    setMeter(kSaturationMeter, -20.0f);
    setMeter(kAutoMakeupMeter, 0.0f);
}

void Satqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    qor::SatqorParams p;
    p.lowDrive = value(kLowDrive);
    p.midDrive = value(kMidDrive);
    p.highDrive = value(kHighDrive);
    // index rounds by adding 0.5 and truncating, so 2.6 becomes 3; the 0..3 range of the row keeps
    // the result within the four entries of its unit.
    p.lowFreq = index(kLowFreq);
    p.midFreq = index(kMidFreq);
    p.highFreq = index(kHighFreq);
    p.levelIn = value(kLevelIn);
    p.levelOut = value(kLevelOut);
    p.mix = value(kMix);
    p.autoGain = value(kAutoGain);
    const float needle = core.process(in, out, static_cast<int>(channels), static_cast<int>(frames), p);
    // The floor of 1e-6 keeps the logarithm finite for a needle of zero: it gives -120 dB, which
    // the clamp lifts to -20. A needle of 0.5 shows about -6 dB.
    setMeter(kSaturationMeter, std::clamp(20.0f * std::log10(std::max(1e-6f, needle)), -20.0f, 3.0f));
    // Read after core.process, so that the meter shows the makeup as this block left it.
    setMeter(kAutoMakeupMeter, std::clamp(core.makeupDb(), -40.0f, 40.0f));
}

}  // namespace zulm_satqor
