/*
 * Declares the tape machine's parameters and presets and connects them to the signal core. For
 * each block process() copies the current settings into a parameter struct, runs the core and then
 * publishes the core's two readings as meters. Settings are found by position, so the parameter
 * table, the preset rows and the Param enumeration must keep the same order.
 */
#include "frozen/frozen_sat_tape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zul::modules::frozen::sat_tape {

namespace {

std::vector<stub::ParamDef> tapeParams() {
    using namespace zul::hosting;
    // The row number is the Param index, so a row inserted here needs an enumerator at the same
    // place. The two meters come last and have no place in the presets.
    return {
        knob("REC LEVEL", 0, 10, 4.7f, unit::kGeneric),
        choice("SPEED", {"7.5 ips", "15 ips", "30 ips"}, 2),
        choice("MACHINE", {"Studio", "Master", "Cassette"}, 0),
        knob("WOW & FLUTTER", 0, 10, 0, unit::kGeneric),
        knob("NOISE", 0, 10, 1, unit::kGeneric),
        choice("BIAS", {"Under", "Norm", "Over"}, 0),
        knob("HEAD BUMP", 0, 10, 0, unit::kGeneric),
        choice("CAL", {"+3", "+6", "+9"}, 0),
        knob("REPRO LF", -4, 4, 0, unit::kDecibels),
        knob("REPRO HF", -8, 8, 0, unit::kDecibels),
        knob("MIX", 0, 100, 100, unit::kPercent),
        knob("LEVEL OUT", -12, 12, 0, unit::kDecibels),
        choice("AUTO GAIN", {"Off", "On"}, 0),
        meter("TAPE LEVEL", -20, 3, -20),
        meter("AUTO MAKEUP", -40, 40, 0),
    };
}

// Values for REC LEVEL .. AUTO GAIN.
std::vector<stub::PresetDef> tapePresets() {
    // Thirteen values per row, with choices given as list positions: in "Warm Drums" the 1 after
    // 6.5 is "15 ips" and the 1 after the head bump of 6 is "+6".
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

// At rest the level meter sits at the bottom of its scale, while the makeup meter sits at 0 dB,
// the middle of its range.
constexpr zul::hosting::MeterRest kRests[] = {{Tapqor::kTapeLevelMeter, -20.0f}, {Tapqor::kAutoMakeupMeter, 0.0f}};

}  // namespace

Tapqor::Tapqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : HostedFrame(instance, description, tapeParams(), tapePresets(), kLevelOut, kAutoGain, kRests) {}

double Tapqor::latencySeconds() const {
    return core_.centreDelay() / static_cast<double>(core_.doubledRate());
}

void Tapqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    // Values go in as the host holds them; the core limits their ranges itself and takes autoGain
    // as on from 0.5 upwards.
    dsp::TapqorParams p;
    p.recLevel = value(kRecLevel);
    p.speed = listIndex(kSpeed);
    p.machine = listIndex(kMachine);
    p.wowFlutter = value(kWowFlutter);
    p.noise = value(kNoise);
    p.bias = listIndex(kBias);
    p.headBump = value(kHeadBump);
    p.cal = listIndex(kCal);
    p.reproLf = value(kReproLf);
    p.reproHf = value(kReproHf);
    p.mix = value(kMix);
    p.levelOut = value(kLevelOut);
    p.autoGain = value(kAutoGain);
    core_.process(in, out, count(channels), count(frames), p);

    // Written after the core has run, so both meters show the state at the end of this block. The
    // limits repeat the ranges in the parameter table.
    writeMeter(kTapeLevelMeter, zul::hosting::meterDb(core_.needle(), -20.0f, 3.0f));
    writeMeter(kAutoMakeupMeter, std::clamp(core_.makeupDb(), -40.0f, 40.0f));
}

}  // namespace zul::modules::frozen::sat_tape
