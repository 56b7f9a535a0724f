/*
 * Wraps an equaliser core as an Audio Unit: two tables give the base class its parameters and
 * presets, and the methods hand the host's calls on to the core. Each process() call copies the
 * current parameter values into a fresh struct, runs the core on it and then publishes the core's
 * makeup gain through a meter parameter. Values are tied to parameters by position alone, so the
 * parameter table, the preset rows and the index constants used in process() have to keep one
 * order.
 */
#include "core/modules/tone/mastqor.h"

#include <algorithm>
#include <vector>

namespace zulm_mastqor {

namespace {

using zulstub::ParamDef;
using zulstub::PresetDef;

constexpr std::uint32_t kGeneric = zulstub::kAudioUnitParameterUnit_Generic;
constexpr std::uint32_t kIndexed = zulstub::kAudioUnitParameterUnit_Indexed;
constexpr std::uint32_t kDecibels = zulstub::kAudioUnitParameterUnit_Decibels;

// clang-format off
std::vector<ParamDef> masteringParams() {
    // One label list serves the three Q parameters. An indexed parameter holds a position from 0,
    // not the label, so the default 1 shows "2"; its maximum must stay one below the number of
    // labels.
    static const std::vector<const char*> q = {"1", "2", "3", "4", "5"};
    // flags: meter, noPreset, noKnob
    return {
        {"LOW SHELF", -12, 12, 0, kGeneric, {}, false, false, false},
        {"LOW GAIN", -12, 12, 0, kGeneric, {}, false, false, false},
        {"LOW FREQ", 0, 23, 12, kIndexed,
         {"11 Hz",  "13 Hz",  "15 Hz",  "18 Hz",  "20 Hz",  "25 Hz",  "30 Hz",  "36 Hz",
          "42 Hz",  "50 Hz",  "60 Hz",  "71 Hz",  "85 Hz",  "100 Hz", "120 Hz", "140 Hz",
          "170 Hz", "200 Hz", "240 Hz", "280 Hz", "340 Hz", "400 Hz", "450 Hz", "570 Hz"},
         false, false, false},
        {"LOW Q", 0, 4, 1, kIndexed, q, false, false, false},
        {"MID GAIN", -12, 12, 0, kGeneric, {}, false, false, false},
        {"MID FREQ", 0, 23, 12, kIndexed,
         {"125 Hz", "150 Hz", "180 Hz", "210 Hz",  "250 Hz",  "300 Hz",  "350 Hz",  "420 Hz",
          "500 Hz", "600 Hz", "700 Hz", "840 Hz",  "1 kHz",   "1.2 kHz", "1.4 kHz", "1.7 kHz",
          "2 kHz",  "2.4 kHz", "2.8 kHz", "3.4 kHz", "4 kHz", "4.5 kHz", "5.6 kHz", "6.2 kHz"},
         false, false, false},
        {"MID Q", 0, 4, 1, kIndexed, q, false, false, false},
        {"HIGH GAIN", -12, 12, 0, kGeneric, {}, false, false, false},
        {"HIGH FREQ", 0, 23, 12, kIndexed,
         {"3.4 kHz", "3.7 kHz", "4 kHz",  "4.4 kHz", "4.8 kHz", "5.2 kHz", "5.7 kHz", "6.2 kHz",
          "6.8 kHz", "7.4 kHz", "8.1 kHz", "8.8 kHz", "9.5 kHz", "10 kHz", "11 kHz", "12 kHz",
          "13 kHz",  "14 kHz",  "16 kHz", "17 kHz",  "19 kHz",  "21 kHz",  "23 kHz",  "25 kHz"},
         false, false, false},
        {"HIGH Q", 0, 4, 1, kIndexed, q, false, false, false},
        {"HIGH SHELF", -12, 12, 0, kGeneric, {}, false, false, false},
        {"LOW SHIFT", 0, 1, 0, kIndexed, {"Off", "On"}, false, false, false},
        {"RANGE", 0, 2, 2, kIndexed, {"6 dB", "9 dB", "12 dB"}, false, false, false},
        {"OUTPUT", -12, 12, 0, kDecibels, {}, false, false, false},
        {"AUTO GAIN", 0, 1, 0, kIndexed, {"Off", "On"}, false, false, false},
        {"AUTO MAKEUP", -40, 40, 0, kDecibels, {}, true, false, false},
    };
}

// Each row lists values in the order of masteringParams(), 15 for 16 parameters: the last one,
// AUTO MAKEUP, is a meter and has none. In "Silk Top" the 3, 18, 0 after the second 12, 1 pair set
// HIGH GAIN to 3, HIGH FREQ to position 18 (16 kHz) and HIGH Q to position 0 ("1").
std::vector<PresetDef> masteringPresets() {
    return {
        {"Default", {0, 0, 12, 1, 0, 12, 1, 0, 12, 1, 0, 0, 2, 0, 0}},
        {"Air & Weight", {2, 0, 12, 1, 0, 12, 1, 0, 12, 1, 3, 0, 2, 0, 0}},
        {"Silk Top", {0, 0, 12, 1, 0, 12, 1, 3, 18, 0, 0, 0, 2, 0, 0}},
        {"Vocal Presence", {0, 0, 12, 1, 2, 19, 1, 0, 12, 1, 0, 0, 2, 0, 0}},
        {"Low Mid Clean", {0, 0, 12, 1, -2, 5, 2, 0, 12, 1, 0, 0, 2, 0, 0}},
        {"Sub Tighten", {0, -2, 6, 2, 0, 12, 1, 0, 12, 1, 0, 0, 2, 0, 0}},
        {"Warm Master", {2, -1, 18, 1, 0, 12, 1, 0, 12, 1, 1, 1, 2, 0, 0}},
        {"Master Polish", {1, 0, 12, 1, -1, 8, 1, 2, 18, 1, 1, 0, 2, 0, 0}},
    };
}

// clang-format on

}  // namespace

Mastqor::Mastqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description)
    : zulstub::AudioUnitBase(instance, description, masteringParams(), masteringPresets(), {{1, 1}, {2, 2}}) {
    lockTarget = kOutput;
    lockSwitch = kAutoGain;
}

void Mastqor::prepare(double sampleRate, std::uint32_t, std::uint32_t) {
    core.prepare(static_cast<float>(sampleRate));
}

void Mastqor::reset() {
    core.reset();
}

double Mastqor::latencySeconds() const {
    // kLatency is in samples; dividing by the core's rate gives seconds.
    return qor::MastqorDSP::kLatency / static_cast<double>(core.sampleRate());
}

void Mastqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    qor::MastqorParams p;
    p.lowShelf = value(kLowShelf);
    p.highShelf = value(kHighShelf);
    p.lowGain = value(kLowGain);
    p.midGain = value(kMidGain);
    p.highGain = value(kHighGain);
    // The core receives the list position: LOW FREQ at 12 arrives as 12, not as the 85 Hz of its
    // label. Editing a label therefore changes the display but not the filter.
    p.lowFreq = index(kLowFreq);
    p.midFreq = index(kMidFreq);
    p.highFreq = index(kHighFreq);
    p.lowQ = index(kLowQ);
    p.midQ = index(kMidQ);
    p.highQ = index(kHighQ);
    // The gains above go in unscaled, whatever RANGE says; applying it is left to the core.
    p.range = index(kRange);
    p.lowShift = value(kLowShift);
    p.output = value(kOutput);
    p.autoGain = value(kAutoGain);
    core.process(in, out, channels, frames, p);
    // Read after the core has run, so the meter shows this block's result. The clamp matches the
    // meter's declared range and touches only the display: 43 dB would read 40. Relaxed order is
    // enough, as no other data is published with this value.
    values[kAutoMakeupMeter].store(std::clamp(core.makeupDb(), -40.0f, 40.0f), std::memory_order_relaxed);
}

}  // namespace zulm_mastqor
