/*
 * Connects the mastering equaliser core to the host through a parameter table, a preset table and
 * a per-block copy of the control values. The constructor hands both tables to the base class
 * together with the indices of the output and auto gain controls. process reads the controls by
 * index, runs the core and publishes its makeup on the meter.
 */
#include "core/modules/tone/eq_master.h"

#include <algorithm>
#include <vector>

namespace zul::modules::eq_master {

namespace {

// clang-format off
std::vector<stub::ParamDef> masteringParams() {
    using namespace zul::hosting;
    static const std::vector<const char*> q = {"1", "2", "3", "4", "5"};
    // Entries must follow the order of Param, since process fetches values by that index: MID FREQ
    // is entry 5. Choices count from 0, so default 12 selects 85 Hz, 1 kHz and 9.5 kHz in the
    // three lists. Their 24 entries match the 0 to 23 range the core clamps to.
    return {
        knob("LOW SHELF", -12, 12, 0, unit::kGeneric),
        knob("LOW GAIN", -12, 12, 0, unit::kGeneric),
        choice("LOW FREQ",
               {"11 Hz",  "13 Hz",  "15 Hz",  "18 Hz",  "20 Hz",  "25 Hz",  "30 Hz",  "36 Hz",
                "42 Hz",  "50 Hz",  "60 Hz",  "71 Hz",  "85 Hz",  "100 Hz", "120 Hz", "140 Hz",
                "170 Hz", "200 Hz", "240 Hz", "280 Hz", "340 Hz", "400 Hz", "450 Hz", "570 Hz"},
               12),
        choice("LOW Q", q, 1),
        knob("MID GAIN", -12, 12, 0, unit::kGeneric),
        choice("MID FREQ",
               {"125 Hz", "150 Hz", "180 Hz", "210 Hz",  "250 Hz",  "300 Hz",  "350 Hz",  "420 Hz",
                "500 Hz", "600 Hz", "700 Hz", "840 Hz",  "1 kHz",   "1.2 kHz", "1.4 kHz", "1.7 kHz",
                "2 kHz",  "2.4 kHz", "2.8 kHz", "3.4 kHz", "4 kHz", "4.5 kHz", "5.6 kHz", "6.2 kHz"},
               12),
        choice("MID Q", q, 1),
        knob("HIGH GAIN", -12, 12, 0, unit::kGeneric),
        choice("HIGH FREQ",
               {"3.4 kHz", "3.7 kHz", "4 kHz",  "4.4 kHz", "4.8 kHz", "5.2 kHz", "5.7 kHz", "6.2 kHz",
                "6.8 kHz", "7.4 kHz", "8.1 kHz", "8.8 kHz", "9.5 kHz", "10 kHz", "11 kHz", "12 kHz",
                "13 kHz",  "14 kHz",  "16 kHz", "17 kHz",  "19 kHz",  "21 kHz",  "23 kHz",  "25 kHz"},
               12),
        choice("HIGH Q", q, 1),
        knob("HIGH SHELF", -12, 12, 0, unit::kGeneric),
        choice("LOW SHIFT", {"Off", "On"}, 0),
        choice("RANGE", {"6 dB", "9 dB", "12 dB"}, 2),
        knob("OUTPUT", -12, 12, 0, unit::kDecibels),
        choice("AUTO GAIN", {"Off", "On"}, 0),
        meter("AUTO MAKEUP", -40, 40, 0),
    };
}

std::vector<stub::PresetDef> masteringPresets() {
    // A row holds 15 values in parameter order and leaves out the meter, so a parameter inserted
    // above must be inserted in every row too. Vocal Presence, for instance, sets MID GAIN 2 with
    // MID FREQ 19 (3.4 kHz).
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

Mastqor::Mastqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : HostedFrame(instance, description, masteringParams(), masteringPresets(), kOutput, kAutoGain) {}

double Mastqor::latencySeconds() const {
    // The cast makes this a floating-point division: 96 samples at 48 kHz give 2 ms.
    return dsp::MastqorDSP::kLatency / static_cast<double>(core_.sampleRate());
}

void Mastqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    dsp::MastqorParams p;
    p.lowShelf = value(kLowShelf);
    p.highShelf = value(kHighShelf);
    p.lowGain = value(kLowGain);
    p.midGain = value(kMidGain);
    p.highGain = value(kHighGain);
    p.lowFreq = listIndex(kLowFreq);
    p.midFreq = listIndex(kMidFreq);
    p.highFreq = listIndex(kHighFreq);
    p.lowQ = listIndex(kLowQ);
    p.midQ = listIndex(kMidQ);
    p.highQ = listIndex(kHighQ);
    p.range = listIndex(kRange);
    // Switches go over as raw values; the core reads them as on from 0.5.
    p.lowShift = value(kLowShift);
    p.output = value(kOutput);
    p.autoGain = value(kAutoGain);
    core_.process(in, out, channels, frames, p);
    // Read after the core has run, and held to the range declared for the meter.
    writeMeter(kAutoMakeupMeter, std::clamp(core_.makeupDb(), -40.0f, 40.0f));
}

}  // namespace zul::modules::eq_master
