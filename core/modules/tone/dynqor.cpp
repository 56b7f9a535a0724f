/*
 * Builds the parameter and preset tables of a two-set channel strip and carries the current
 * parameter values into its DSP core. The tables, the Param indices and the preset values share
 * one order, so moving an entry in one means moving it in all three. The base class receives the
 * tables at construction. After that, process() reads the shared atomic values into a fresh
 * parameter struct, runs the core and only then publishes the meters, which are computed from the
 * state the core has just left.
 */
#include "core/modules/tone/dynqor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace zulm_dynqor {

namespace {

using zulstub::ParamDef;
using zulstub::PresetDef;

constexpr std::uint32_t kGeneric = zulstub::kAudioUnitParameterUnit_Generic;
constexpr std::uint32_t kIndexed = zulstub::kAudioUnitParameterUnit_Indexed;
constexpr std::uint32_t kPercent = zulstub::kAudioUnitParameterUnit_Percent;
constexpr std::uint32_t kDecibels = zulstub::kAudioUnitParameterUnit_Decibels;

// clang-format off
constexpr int kSetSize = 11;
constexpr const char* kSetNames[kSetSize] = {"HPF", "LOW GAIN", "LOW FREQ", "LOW MID GAIN", "LOW MID FREQ",
                                             "HIGH MID GAIN", "HIGH MID FREQ", "HIGH GAIN", "HIGH FREQ", "AIR GAIN",
                                             "AIR FREQ"};

// Name i of the main set, or of the side set: the main set's with the prefix
// "SIDE ", built once and kept for the life of the process, as definition
// names must be.
const char* setName(bool main, int i) {
    if (main) return kSetNames[i];
    // The pointers handed out must come from this static array, not from the lambda's local one,
    // because moving a short string can change the address of its characters. Nothing modifies the
    // array after its first use, so each c_str() stays valid.
    static const std::array<std::string, kSetSize> side = [] {
        std::array<std::string, kSetSize> n;
        for (int k = 0; k < kSetSize; ++k) n[static_cast<std::size_t>(k)] = std::string("SIDE ") + kSetNames[k];
        return n;
    }();
    return side[static_cast<std::size_t>(i)].c_str();
}

// The eleven definitions of the main set (AIR GAIN 5 dB by default) or of
// the side set (prefixed names, AIR GAIN 0 dB).
std::vector<ParamDef> eqSetParams(bool main) {
    auto n = [main](int i) { return setName(main, i); };
    // After HPF, gains and frequencies alternate, and bandSet() relies on that. An indexed entry
    // holds a position in its list, so LOW FREQ's default 2 means "60 Hz". HIGH FREQ has only four
    // choices, which is why its maximum is 3 where the other lists have 4.
    return {
        {n(0), 0, 4, 0, kIndexed, {"Off", "50 Hz", "80 Hz", "160 Hz", "300 Hz"}, false, false, false},
        {n(1), -16, 16, 0, kDecibels, {}, false, false, false},
        {n(2), 0, 4, 2, kIndexed, {"15 Hz", "35 Hz", "60 Hz", "110 Hz", "220 Hz"}, false, false, false},
        {n(3), -16, 16, 0, kDecibels, {}, false, false, false},
        {n(4), 0, 4, 1, kIndexed, {"200 Hz", "400 Hz", "800 Hz", "1.5 kHz", "3 kHz"}, false, false, false},
        {n(5), -16, 16, 0, kDecibels, {}, false, false, false},
        {n(6), 0, 4, 2, kIndexed, {"1.5 kHz", "3 kHz", "5 kHz", "7 kHz", "10 kHz"}, false, false, false},
        {n(7), -16, 16, 0, kDecibels, {}, false, false, false},
        {n(8), 0, 3, 2, kIndexed, {"8 kHz", "10 kHz", "12 kHz", "16 kHz"}, false, false, false},
        {n(9), 0, 15, main ? 5.0f : 0.0f, kDecibels, {}, false, false, false},
        {n(10), 0, 4, 3, kIndexed, {"2.5 kHz", "5 kHz", "10 kHz", "20 kHz", "40 kHz"}, false, false, false},
    };
}

// Main set at indices 0 to 10, strip controls at 11 to 20, side set at 21 to 31, then EDIT and the
// three meters. The order of the insertions has to match kVoice = 11, kSideSet = 21 and kEdit =
// 32.
std::vector<ParamDef> stripParams() {
    const std::vector<const char*> q = {"Auto", "0.5", "1.0", "2.0", "4.0"};
    std::vector<ParamDef> defs = eqSetParams(true);
    // flags: meter, noPreset, noKnob
    const std::vector<ParamDef> strip = {
        {"VOICE", 0, 1, 1, kIndexed, {"Brit", "Punch"}, false, false, false},
        {"MODE", 0, 1, 0, kIndexed, {"L/R", "M/S"}, false, false, false},
        {"SAT", 0, 10, 0, kGeneric, {}, false, false, true},
        {"COMP", 0, 10, 3, kGeneric, {}, false, false, false},
        {"OUTPUT", -12, 12, 0, kDecibels, {}, false, false, false},
        {"AUTO GAIN", 0, 1, 1, kIndexed, {"Off", "On"}, false, false, false},
        {"ANALOG", 0, 100, 0, kPercent, {}, false, false, false},
        {"LOW MID Q", 0, 4, 0, kIndexed, q, false, false, false},
        {"HIGH MID Q", 0, 4, 0, kIndexed, q, false, false, false},
        {"MIX", 0, 100, 100, kPercent, {}, false, false, false},
    };
    defs.insert(defs.end(), strip.begin(), strip.end());
    const std::vector<ParamDef> side = eqSetParams(false);
    defs.insert(defs.end(), side.begin(), side.end());
    // From here on the entries lie beyond the 32 values a preset holds, so they must stay behind
    // the side set.
    defs.push_back({"EDIT", 0, 1, 0, kIndexed, {"Mid", "Side"}, false, true, false});
    defs.push_back({"VU", -20, 3, 0, kDecibels, {}, true, false, false});
    defs.push_back({"GAIN REDUCTION", -40, 0, 0, kDecibels, {}, true, false, false});
    defs.push_back({"AUTO MAKEUP", -40, 40, 0, kDecibels, {}, true, false, false});
    return defs;
}

using SetValues = std::array<float, kSetSize>;
// The same values as the side set's defaults: no gains, no high-pass, and the frequency steps left
// at their default positions.
constexpr SetValues kFlat = {0, 0, 2, 0, 1, 0, 2, 0, 2, 0, 3};

// 32 values: main set, VOICE, MODE, SAT, COMP, OUTPUT 0, AUTO GAIN on,
// ANALOG, both Q steps automatic, MIX 100 %, side set.
PresetDef preset(const char* name, const SetValues& main, float voice, float mode, float sat, float comp,
                 const SetValues& side, float analog) {
    PresetDef p{name, {}};
    p.values.assign(main.begin(), main.end());
    // These ten values fill indices 11 to 20 in order. The analog argument comes last in the
    // signature but belongs seventh here, at kAnalog = 17.
    for (float v : {voice, mode, sat, comp, 0.0f, 1.0f, analog, 0.0f, 0.0f, 100.0f}) p.values.push_back(v);
    p.values.insert(p.values.end(), side.begin(), side.end());
    return p;
}

// "Default" repeats the defaults of the definitions, so a change to one needs the same change in
// the other. "M/S Master Width" is the one preset with MODE at M/S and a side set of its own: its
// leading 3 selects the 160 Hz high-pass, and the later 2 and 3 are the dB of HIGH GAIN and AIR
// GAIN.
std::vector<PresetDef> stripPresets() {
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

}  // namespace

Dynqor::Dynqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description)
    : zulstub::AudioUnitBase(instance, description, stripParams(), stripPresets(), {{1, 1}, {2, 2}}) {
    // Both members are inherited, so they cannot appear in the initializer list and are set in the
    // body.
    lockTarget = kOutput;
    lockSwitch = kAutoGain;
}

void Dynqor::prepare(double sampleRate, std::uint32_t, std::uint32_t) {
    core.prepare(static_cast<float>(sampleRate));
}

void Dynqor::reset() {
    core.clear();
    // Zero is the resting position of all three meters, including the VU, whose needle drops from
    // 0 as reduction sets in.
    setMeter(kVuMeter, 0.0f);
    setMeter(kGainReductionMeter, 0.0f);
    setMeter(kAutoMakeupMeter, 0.0f);
}

qor::EqSet Dynqor::bandSet(int first) const {
    qor::EqSet s;
    s.hpf = index(first);
    // Band b has its gain at first + 1 + 2b and its frequency step right after it. For the side
    // set (first = 21), band 4 reads indices 30 and 31, the AIR pair.
    for (int b = 0; b < 5; ++b) {
        s.gain[static_cast<std::size_t>(b)] = value(first + 1 + 2 * b);
        s.freq[static_cast<std::size_t>(b)] = index(first + 2 + 2 * b);
    }
    return s;
}

// Each value is a separate relaxed load made once per call. A change during the call is therefore
// heard in a later block, and a preset loaded while these lines run can be picked up partly old
// and partly new.
void Dynqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    qor::DynqorParams p;
    p.main = bandSet(kMainSet);
    p.side = bandSet(kSideSet);
    p.voice = index(kVoice);
    p.mode = index(kMode);
    p.comp = value(kComp);
    p.output = value(kOutput);
    p.autoGain = value(kAutoGain);
    p.analog = value(kAnalog);
    p.lowMidQ = index(kLowMidQ);
    p.highMidQ = index(kHighMidQ);
    p.mix = value(kMix);
    core.process(in, out, static_cast<int>(channels), static_cast<int>(frames), p);

    // The needle follows the compressor's linear gain: 0 at rest, down with reduction.
    setMeter(kVuMeter, std::clamp(20.0f * std::log10(std::max(1e-6f, core.needlePosition())), -20.0f, 3.0f));
    setMeter(kGainReductionMeter, std::clamp(core.gainReductionDb(), -40.0f, 0.0f));
    // The static and dynamic parts are both in dB, so adding them multiplies their gains. The
    // clamp is the range declared for this meter in stripParams().
    setMeter(kAutoMakeupMeter, std::clamp(core.staticMakeupDb() + core.dynamicMakeupDb(), -40.0f, 40.0f));
}

}  // namespace zulm_dynqor
