/*
 * Connects the host's parameter values to the tape core. Controls sit in one array of atomics
 * addressed by the Param enum; each process call copies them into a parameter struct, runs the
 * core on the whole block, then writes the core's needle and makeup back into the same array as
 * meters. The enum, the parameter table and the preset rows are tied together by position alone,
 * so a change to one must be made in the others.
 */
#include "core/modules/tone/tapqor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zulm_tapqor {

namespace {

using zulstub::ParamDef;
using zulstub::PresetDef;

constexpr std::uint32_t kGeneric = zulstub::kAudioUnitParameterUnit_Generic;
constexpr std::uint32_t kIndexed = zulstub::kAudioUnitParameterUnit_Indexed;
constexpr std::uint32_t kPercent = zulstub::kAudioUnitParameterUnit_Percent;
constexpr std::uint32_t kDecibels = zulstub::kAudioUnitParameterUnit_Decibels;

// Row order must equal the Param enum, with the two meters last. An indexed row's maximum is its
// label count minus one.
std::vector<ParamDef> tapeParams() {
    // flags: meter, noPreset, noKnob
    return {
        {"REC LEVEL", 0, 10, 4.7f, kGeneric, {}, false, false, false},
        {"SPEED", 0, 2, 2, kIndexed, {"7.5 ips", "15 ips", "30 ips"}, false, false, false},
        {"MACHINE", 0, 2, 0, kIndexed, {"Studio", "Master", "Cassette"}, false, false, false},
        {"WOW & FLUTTER", 0, 10, 0, kGeneric, {}, false, false, false},
        {"NOISE", 0, 10, 1, kGeneric, {}, false, false, false},
        {"BIAS", 0, 2, 0, kIndexed, {"Under", "Norm", "Over"}, false, false, false},
        {"HEAD BUMP", 0, 10, 0, kGeneric, {}, false, false, false},
        {"CAL", 0, 2, 0, kIndexed, {"+3", "+6", "+9"}, false, false, false},
        {"REPRO LF", -4, 4, 0, kDecibels, {}, false, false, false},
        {"REPRO HF", -8, 8, 0, kDecibels, {}, false, false, false},
        {"MIX", 0, 100, 100, kPercent, {}, false, false, false},
        {"LEVEL OUT", -12, 12, 0, kDecibels, {}, false, false, false},
        {"AUTO GAIN", 0, 1, 0, kIndexed, {"Off", "On"}, false, false, false},
        {"TAPE LEVEL", -20, 3, -20, kDecibels, {}, true, false, false},
        {"AUTO MAKEUP", -40, 40, 0, kDecibels, {}, true, false, false},
    };
}

// Values for REC LEVEL .. AUTO GAIN.
std::vector<PresetDef> tapePresets() {
    // Indexed controls are stored as label positions: "Lo-Fi Cassette" begins 7, 0, 2, meaning REC
    // LEVEL 7, "7.5 ips" and "Cassette". The meters get no value.
    return {
        {"Default", {4.7f, 2, 0, 0, 1, 0, 0, 0, 0, 0, 100, 0, 0}},
        {"Warm Drums", {6.5f, 1, 0, 1, 1, 0, 6, 1, 1, -4, 100, 0, 1}},
        {"Mix Bus Glue", {5, 2, 0, 1, 1, 1, 3, 0, 0, -3.5f, 100, 0, 1}},
        {"Mastering Gloss", {4.5f, 2, 1, 0, 0, 2, 2, 0, 0, -3, 100, 0, 1}},
        {"Vocal Warmth", {5.5f, 2, 0, 1, 1, 1, 2, 0, -0.5f, -3.5f, 100, 0, 1}},
        {"Bass Thump", {6, 1, 0, 1, 1, 1, 9, 1, 1.5f, -4, 100, 0, 1}},
        {"Lo-Fi Cassette", {7, 0, 2, 7, 6, 0, 4, 2, 0, -4, 100, 0, 1}},
        {"Hot Tape Smash", {9, 1, 0, 2, 2, 0, 6, 2, 0, -4, 80, 0, 1}},
    };
}

}  // namespace

Tapqor::Tapqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description)
    : zulstub::AudioUnitBase(instance, description, tapeParams(), tapePresets(), {{1, 1}, {2, 2}}) {
    // Both are Param indices, so they stay right when the enum is reordered together with the
    // table.
    lockTarget = kLevelOut;
    lockSwitch = kAutoGain;
}

// Only the sample rate matters to the core here; the block size and channel count are ignored.
void Tapqor::prepare(double sampleRate, std::uint32_t, std::uint32_t) { core.prepare(static_cast<float>(sampleRate)); }

// The meters go to their table defaults, so no reading from earlier audio remains on display.
void Tapqor::reset() {
    core.reset();
    setMeter(kTapeLevelMeter, -20.0f);
    setMeter(kAutoMakeupMeter, 0.0f);
}

// The delay counts samples at the doubled rate, so it is divided by that rate: 96 samples at 96
// kHz would be 1 ms.
double Tapqor::latencySeconds() const { return core.centreDelay() / static_cast<double>(core.doubledRate()); }

// Controls are read once per call, so a change made during a block is heard from the next one.
// index() rounds to the nearest label, 1.6 becoming 2, and relies on values not being negative.
void Tapqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    qor::TapqorParams p;
    p.recLevel = value(kRecLevel);
    p.speed = index(kSpeed);
    p.machine = index(kMachine);
    p.wowFlutter = value(kWowFlutter);
    p.noise = value(kNoise);
    p.bias = index(kBias);
    p.headBump = value(kHeadBump);
    p.cal = index(kCal);
    p.reproLf = value(kReproLf);
    p.reproHf = value(kReproHf);
    p.mix = value(kMix);
    p.levelOut = value(kLevelOut);
    p.autoGain = value(kAutoGain);
    core.process(in, out, static_cast<int>(channels), static_cast<int>(frames), p);

    // The floor keeps the logarithm finite when the needle is at 0. A needle of 1 reads 0 dB and
    // 0.5 about -6 dB; anything below 0.1 rests at -20.
    const float needle = std::max(1e-6f, core.needle());
    setMeter(kTapeLevelMeter, std::clamp(20.0f * std::log10(needle), -20.0f, 3.0f));
    // Limited to the range the table declares for this meter.
    setMeter(kAutoMakeupMeter, std::clamp(core.makeupDb(), -40.0f, 40.0f));
}

}  // namespace zulm_tapqor
