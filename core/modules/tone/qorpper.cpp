/*
 * Runs a soft clipper core as a hosted unit for mono or stereo. process() copies the host values
 * into a parameter record, lets the core render the block, then writes five meters from the levels
 * the core leaves behind. Meters and controls share one value array, indexed by Param.
 */
#include "core/modules/tone/qorpper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zulm_qorpper {

namespace {

using zulstub::ParamDef;
using zulstub::PresetDef;

constexpr std::uint32_t kIndexed = zulstub::kAudioUnitParameterUnit_Indexed;
constexpr std::uint32_t kBoolean = zulstub::kAudioUnitParameterUnit_Boolean;
constexpr std::uint32_t kPercent = zulstub::kAudioUnitParameterUnit_Percent;
constexpr std::uint32_t kDecibels = zulstub::kAudioUnitParameterUnit_Decibels;

// The order must match Param. The meters sit between OVERSAMPLING and SOFTEN, so inserting or
// moving a row shifts what later indices read.
std::vector<ParamDef> clipperParams() {
    // flags: meter, noPreset, noKnob
    return {
        {"DRIVE", 0, 20, 0, kDecibels, {}, false, false, false},
        {"OUTPUT", -12, 12, 0, kDecibels, {}, false, false, false},
        {"OVERSAMPLING", 0, 2, 0, kIndexed, {"2x", "4x", "8x"}, false, false, false},
        {"CLIP", -40, 0, 0, kDecibels, {}, true, false, false},
        {"OUT L", -60, 6, -60, kDecibels, {}, true, false, false},
        {"OUT R", -60, 6, -60, kDecibels, {}, true, false, false},
        {"PEAK L", -60, 6, -60, kDecibels, {}, true, false, false},
        {"PEAK R", -60, 6, -60, kDecibels, {}, true, false, false},
        {"SOFTEN", 0, 100, 0, kPercent, {}, false, false, false},
        {"CLIP GUARD", 0, 1, 1, kBoolean, {}, false, false, false},
    };
}

// DRIVE, OUTPUT, OVERSAMPLING, five meter places (0, never applied), SOFTEN, CLIP GUARD.
PresetDef clipperPreset(const char* name, float drive, float oversampling, float soften) {
    // The five zeros keep SOFTEN at position 8 and CLIP GUARD at 9; OUTPUT is 0 and the guard is
    // on in each preset.
    return {name, {drive, 0, oversampling, 0, 0, 0, 0, 0, soften, 1}};
}

std::vector<PresetDef> clipperPresets() {
    return {
        clipperPreset("Default", 0, 0, 0),          clipperPreset("Gentle Shave", 3, 1, 30),
        clipperPreset("Warm Push", 9, 1, 50),       clipperPreset("Loud & Soft", 12, 1, 70),
        clipperPreset("Drum Smash", 16, 1, 0),      clipperPreset("Full Saturation", 20, 1, 100),
        clipperPreset("Master Peaks", 2, 2, 10),    clipperPreset("Low Latency CPU", 6, 0, 25),
    };
}

// The floor of 1e-6 equals -120 dB and avoids the logarithm of zero; silence shows as -60, and a
// peak of 2.0, which is 6.02 dB, as 6.
float levelDb(float linear) { return std::clamp(20.0f * std::log10(std::max(1e-6f, linear)), -60.0f, 6.0f); }

}  // namespace

Qorpper::Qorpper(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description)
    : zulstub::AudioUnitBase(instance, description, clipperParams(), clipperPresets(), {{1, 1}, {2, 2}}) {}

void Qorpper::prepare(double sampleRate, std::uint32_t, std::uint32_t) { core.prepare(static_cast<float>(sampleRate)); }

void Qorpper::reset() { core.reset(); }

double Qorpper::latencySeconds() const { return 32.0 / core.sampleRate(); }

void Qorpper::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    qor::QorpperParams p;
    p.drive = value(kDrive);
    p.output = value(kOutput);
    // Rounds to the nearest list position: 0 for 2x, 1 for 4x, 2 for 8x.
    p.oversampling = static_cast<int>(value(kOversampling) + 0.5f);
    p.soften = value(kSoften);
    p.clipGuard = value(kClipGuard) > 0.5f;
    core.process(in, out, channels, frames, p);

    setMeter(kClipMeter, std::clamp(core.gainReduction, -40.0f, 0.0f));
    setMeter(kOutLMeter, levelDb(core.blockPeak[0]));
    setMeter(kOutRMeter, levelDb(core.blockPeak[1]));
    // Cleared once both OUT meters are written, so an old peak cannot linger into the next block's
    // reading; peakLevel is left to the core.
    core.blockPeak[0] = core.blockPeak[1] = 0.0f;
    setMeter(kPeakLMeter, levelDb(core.peakLevel[0]));
    setMeter(kPeakRMeter, levelDb(core.peakLevel[1]));
}

}  // namespace zulm_qorpper
