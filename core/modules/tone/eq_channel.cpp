/*
 * Declares the controls and presets of a channel strip and connects them to its signal core. One
 * flat, ordered parameter list ties it together: the definitions, the preset values and the
 * indices used for reading all count positions in the same sequence, so a change to one has to be
 * carried through the others. For each block, process gathers the current values into a parameter
 * struct, runs the core on the audio and then publishes the core's meter readings.
 */
#include "core/modules/tone/eq_channel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace zul::modules::eq_channel {

namespace {

// clang-format off
constexpr int kSetSize = 11;
// The filter comes first, then five gain and frequency pairs from low to air. bandSet computes its
// indices from this alternation.
constexpr const char* kSetNames[kSetSize] = {"HPF", "LOW GAIN", "LOW FREQ", "LOW MID GAIN", "LOW MID FREQ",
                                             "HIGH MID GAIN", "HIGH MID FREQ", "HIGH GAIN", "HIGH FREQ", "AIR GAIN",
                                             "AIR FREQ"};

// Name i of the main set, or of the side set: the main set's with the prefix
// "SIDE ", built once and kept for the life of the process, as definition
// names must be.
const char* setName(bool main, int i) {
    // Main names are literals and can be returned directly. Side names are assembled at run time,
    // so the returned pointer stays valid only because the static array is never modified after
    // its initialisation.
    if (main) return kSetNames[i];
    static const std::array<std::string, kSetSize> side = [] {
        std::array<std::string, kSetSize> n;
        for (int k = 0; k < kSetSize; ++k) n[static_cast<std::size_t>(k)] = std::string("SIDE ") + kSetNames[k];
        return n;
    }();
    return side[static_cast<std::size_t>(i)].c_str();
}

// The eleven definitions of the main set (AIR GAIN 5 dB by default) or of
// the side set (prefixed names, AIR GAIN 0 dB).
std::vector<stub::ParamDef> eqSetParams(bool main) {
    using namespace zul::hosting;
    auto n = [main](int i) { return setName(main, i); };
    // Entries must stand in the order of kSetNames. The last argument of a choice counts from
    // zero: 2 for LOW FREQ is 60 Hz, 3 for AIR FREQ is 20 kHz.
    return {
        choice(n(0), {"Off", "50 Hz", "80 Hz", "160 Hz", "300 Hz"}, 0),
        knob(n(1), -16, 16, 0, unit::kDecibels),
        choice(n(2), {"15 Hz", "35 Hz", "60 Hz", "110 Hz", "220 Hz"}, 2),
        knob(n(3), -16, 16, 0, unit::kDecibels),
        choice(n(4), {"200 Hz", "400 Hz", "800 Hz", "1.5 kHz", "3 kHz"}, 1),
        knob(n(5), -16, 16, 0, unit::kDecibels),
        choice(n(6), {"1.5 kHz", "3 kHz", "5 kHz", "7 kHz", "10 kHz"}, 2),
        knob(n(7), -16, 16, 0, unit::kDecibels),
        choice(n(8), {"8 kHz", "10 kHz", "12 kHz", "16 kHz"}, 2),
        knob(n(9), 0, 15, main ? 5.0f : 0.0f, unit::kDecibels),
        choice(n(10), {"2.5 kHz", "5 kHz", "10 kHz", "20 kHz", "40 kHz"}, 3),
    };
}

std::vector<stub::ParamDef> stripParams() {
    using namespace zul::hosting;
    // Both mid bands offer the same list, and step 0 is the automatic width.
    const std::vector<const char*> q = {"Auto", "0.5", "1.0", "2.0", "4.0"};
    std::vector<stub::ParamDef> defs = eqSetParams(true);
    const std::vector<stub::ParamDef> strip = {
        choice("VOICE", {"Brit", "Punch"}, 1),
        choice("MODE", {"L/R", "M/S"}, 0),
        noKnob(knob("SAT", 0, 10, 0, unit::kGeneric)),
        knob("COMP", 0, 10, 3, unit::kGeneric),
        knob("OUTPUT", -12, 12, 0, unit::kDecibels),
        choice("AUTO GAIN", {"Off", "On"}, 1),
        knob("ANALOG", 0, 100, 0, unit::kPercent),
        choice("LOW MID Q", q, 0),
        choice("HIGH MID Q", q, 0),
        knob("MIX", 0, 100, 100, unit::kPercent),
    };
    // The resulting positions are 0..10 for the main set, 11..20 for the strip controls and 21..31
    // for the side set. EDIT follows at 32 and the meters at 33..35.
    defs.insert(defs.end(), strip.begin(), strip.end());
    const std::vector<stub::ParamDef> side = eqSetParams(false);
    defs.insert(defs.end(), side.begin(), side.end());
    // Kept behind the 32 preset values, so leaving it out of presets shifts nothing. process does
    // not read it.
    defs.push_back(noPreset(choice("EDIT", {"Mid", "Side"}, 0)));
    // The ranges given for the three meters are the limits process applies before writing them.
    defs.push_back(meter("VU", -20, 3, 0));
    defs.push_back(meter("GAIN REDUCTION", -40, 0, 0));
    defs.push_back(meter("AUTO MAKEUP", -40, 40, 0));
    return defs;
}

using SetValues = std::array<float, kSetSize>;
// Zero gains with the frequency steps that eqSetParams(false) uses as defaults; a change to those
// defaults belongs here too.
constexpr SetValues kFlat = {0, 0, 2, 0, 1, 0, 2, 0, 2, 0, 3};

// 32 values: main set, VOICE, MODE, SAT, COMP, OUTPUT 0, AUTO GAIN on,
// ANALOG, both Q steps automatic, MIX 100 %, side set.
stub::PresetDef preset(const char* name, const SetValues& main, float voice, float mode, float sat, float comp,
                 const SetValues& side, float analog) {
    // The three parts are appended in the order of stripParams, 11 + 10 + 11 values. A new strip
    // control needs its value at the matching place in the middle list, otherwise the side set
    // slides by one.
    stub::PresetDef p{name, {}};
    p.values.assign(main.begin(), main.end());
    for (float v : {voice, mode, sat, comp, 0.0f, 1.0f, analog, 0.0f, 0.0f, 100.0f}) p.values.push_back(v);
    p.values.insert(p.values.end(), side.begin(), side.end());
    return p;
}

// Rows give steps as list positions and gains in dB. In QOR Classic, LOW GAIN is 6 dB at step 2,
// 60 Hz, and HIGH GAIN is 2 dB at step 0, 8 kHz. Default repeats the defaults of the definitions.
// M/S Master Width is the one row with MODE at M/S and a side set other than kFlat.
std::vector<stub::PresetDef> stripPresets() {
    return {
        preset("Default", {0, 0, 2, 0, 1, 0, 2, 0, 2, 5, 3}, 1, 0, 0, 3, kFlat, 0),
        preset("QOR Classic", {0, 6, 2, 0, 1, 0, 2, 2, 0, 5, 3}, 1, 0, 0, 5, kFlat, 60),
        preset("Vocal Presence", {2, 0, 2, -2, 1, 2.5f, 1, 0, 2, 4, 3}, 0, 0, 3, 4, kFlat, 60),
        preset("Drum Bus Punch", {0, 3, 2, -2.5f, 1, 2, 2, 1.5f, 1, 0, 3}, 1, 0, 4, 5, kFlat, 60),
        preset("Mix Bus Air", {0, 1, 1, 0, 1, 0, 2, 0, 2, 3, 4}, 0, 0, 2, 3, kFlat, 60),
        preset("Bass Weight", {1, 4, 3, -2, 1, 2, 0, 0, 2, 0, 3}, 0, 0, 5, 4, kFlat, 60),
        preset("Acoustic Sparkle", {2, -1.5f, 3, -2, 0, 2, 2, 0, 2, 3, 2}, 1, 0, 2, 3, kFlat, 60),
        preset("M/S Master Width", {0, 1, 2, 0, 1, -0.5f, 1, 0, 2, 1, 3}, 0, 1, 1.5f, 2,
               {3, 0, 2, 0, 1, 0, 2, 2, 2, 3, 3}, 60),
        preset("Lo-Fi Dirt", {4, 0, 2, 3, 2, 0, 2, -6, 0, 0, 3}, 1, 0, 9, 7, kFlat, 60),
    };
}

// clang-format on

constexpr zul::hosting::MeterRest kRests[] = {
    {Dynqor::kVuMeter, 0.0f}, {Dynqor::kGainReductionMeter, 0.0f}, {Dynqor::kAutoMakeupMeter, 0.0f}};

}  // namespace

// kOutput and kAutoGain are handed to the frame as positions in the list from stripParams, so they
// must move along with it. kRests pairs each meter with a resting value of 0 dB.
Dynqor::Dynqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : HostedFrame(instance, description, stripParams(), stripPresets(), kOutput, kAutoGain, kRests) {}

// first is the position of the set's HPF entry. Band b has its gain at first + 1 + 2b and its
// frequency one further: in the main set, band 2 reads 5 and 6, the high mid pair.
dsp::EqSet Dynqor::bandSet(int first) const {
    dsp::EqSet s;
    s.hpf = listIndex(first);
    for (int b = 0; b < 5; ++b) {
        s.gain[static_cast<std::size_t>(b)] = value(first + 1 + 2 * b);
        s.freq[static_cast<std::size_t>(b)] = listIndex(first + 2 + 2 * b);
    }
    return s;
}

void Dynqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    // The values are collected once per call, so the core works with one fixed set of controls for
    // the whole block. Both band sets are filled whatever MODE says.
    dsp::DynqorParams p;
    p.main = bandSet(kMainSet);
    p.side = bandSet(kSideSet);
    p.voice = listIndex(kVoice);
    p.mode = listIndex(kMode);
    p.comp = value(kComp);
    p.output = value(kOutput);
    p.autoGain = value(kAutoGain);
    p.analog = value(kAnalog);
    p.lowMidQ = listIndex(kLowMidQ);
    p.highMidQ = listIndex(kHighMidQ);
    p.mix = value(kMix);
    // Has to run before the meter writes below, which report the state the core is in after this
    // block.
    core_.process(in, out, count(channels), count(frames), p);

    // The needle follows the compressor's linear gain: 0 at rest, down with reduction.
    writeMeter(kVuMeter, zul::hosting::meterDb(core_.needlePosition(), -20.0f, 3.0f));
    writeMeter(kGainReductionMeter, std::clamp(core_.gainReductionDb(), -40.0f, 0.0f));
    // Gains in dB add, so the sum is the total makeup. It is limited after adding: 30 and 15 dB
    // show as 40, while 30 and -15 show as 15.
    writeMeter(kAutoMakeupMeter, std::clamp(core_.staticMakeupDb() + core_.dynamicMakeupDb(), -40.0f, 40.0f));
}

}  // namespace zul::modules::eq_channel
