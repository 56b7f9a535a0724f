/*
 * Connects the host's parameter table to the program EQ core. The constructor hands the base the
 * parameter list, the presets and the mono and stereo layouts. In each process() call the
 * parameter values are copied into one record, the core renders the block from it, and two meter
 * values are written back into the array that also holds the parameters. Array positions come from
 * the Param enum, so the table, the enum and the presets must change together.
 */
#include "core/modules/tone/pultqor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zulm_pultqor {

namespace {

using zulstub::ParamDef;
using zulstub::PresetDef;

constexpr std::uint32_t kGeneric = zulstub::kAudioUnitParameterUnit_Generic;
constexpr std::uint32_t kIndexed = zulstub::kAudioUnitParameterUnit_Indexed;
constexpr std::uint32_t kPercent = zulstub::kAudioUnitParameterUnit_Percent;
constexpr std::uint32_t kDecibels = zulstub::kAudioUnitParameterUnit_Decibels;

// clang-format off
std::vector<ParamDef> programParams() {
    // flags: meter, noPreset, noKnob
    return {
        {"LOW BOOST", 0, 10, 0, kGeneric, {}, false, false, false},
        {"LOW ATTEN", 0, 10, 0, kGeneric, {}, false, false, false},
        {"LOW FREQ", 0, 3, 1, kIndexed, {"20 Hz", "30 Hz", "60 Hz", "100 Hz"}, false, false, false},
        {"HIGH BOOST", 0, 10, 0, kGeneric, {}, false, false, false},
        {"BANDWIDTH", 0, 10, 5, kGeneric, {}, false, false, false},
        {"HIGH FREQ", 0, 6, 4, kIndexed, {"3 kHz", "4 kHz", "5 kHz", "8 kHz", "10 kHz", "12 kHz", "16 kHz"},
         false, false, false},
        {"HIGH ATTEN", 0, 10, 0, kGeneric, {}, false, false, false},
        {"ATTEN SEL", 0, 2, 1, kIndexed, {"5 kHz", "10 kHz", "20 kHz"}, false, false, false},
        {"PROGRAM EQ IN", 0, 1, 1, kIndexed, {"Out", "In"}, false, false, false},
        {"MID PEAK LOW", 0, 10, 0, kGeneric, {}, false, false, false},
        {"MID LOW FREQ", 0, 4, 2, kIndexed, {"200 Hz", "300 Hz", "500 Hz", "700 Hz", "1 kHz"}, false, false, false},
        {"MID DIP", 0, 10, 0, kGeneric, {}, false, false, false},
        {"DIP FREQ", 0, 10, 4, kIndexed,
         {"200 Hz", "300 Hz", "500 Hz", "700 Hz", "1 kHz", "1.5 kHz", "2 kHz", "3 kHz", "4 kHz", "5 kHz", "7 kHz"},
         false, false, false},
        {"MID PEAK HIGH", 0, 10, 0, kGeneric, {}, false, false, false},
        {"MID HIGH FREQ", 0, 4, 2, kIndexed, {"1.5 kHz", "2 kHz", "3 kHz", "4 kHz", "5 kHz"}, false, false, false},
        {"MID-RANGE EQ IN", 0, 1, 1, kIndexed, {"Out", "In"}, false, false, false},
        {"LOW CUT", 0, 10, 0, kIndexed,
         {"Off", "50 Hz", "80 Hz", "100 Hz", "150 Hz", "250 Hz", "500 Hz", "750 Hz", "1 kHz", "1.5 kHz", "2 kHz"},
         false, false, false},
        {"HIGH CUT", 0, 10, 10, kIndexed,
         {"1.5 kHz", "2 kHz", "3 kHz", "4 kHz", "5 kHz", "6 kHz", "8 kHz", "10 kHz", "12 kHz", "15 kHz", "Off"},
         false, false, false},
        {"FILTER IN", 0, 1, 1, kIndexed, {"Out", "In"}, false, false, false},
        {"OUTPUT", -12, 12, 0, kDecibels, {}, false, false, false},
        {"AUTO GAIN", 0, 1, 0, kIndexed, {"Off", "On"}, false, false, false},
        {"ANALOG", 0, 100, 0, kPercent, {}, false, false, false},
        {"PAGE", 0, 2, 0, kIndexed, {"Program EQ", "Mid-Range EQ", "Filter"}, false, true, false},
        {"VU COLOUR", 0, 2, 1, kIndexed, {"Black", "Red", "Blue"}, false, true, false},
        {"AUTO MAKEUP", -40, 40, 0, kDecibels, {}, true, false, false},
        {"VU", -20, 3, -20, kDecibels, {}, true, false, false},
    };
}

// Each row holds 22 values, LOW BOOST through ANALOG in table order; PAGE, VU COLOUR and the two
// meters come after these and have no entry. List parameters are given as positions: Telephone
// sets LOW CUT to 6, 500 Hz, and HIGH CUT to 2, 3 kHz.
std::vector<PresetDef> programPresets() {
    return {
        {"Default", {0, 0, 1, 0, 5, 4, 0, 1, 1, 0, 2, 0, 4, 0, 2, 1, 0, 10, 1, 0, 0, 0}},
        {"Kick Trick", {6, 4, 2, 0, 5, 4, 0, 1, 1, 0, 2, 0, 4, 0, 2, 1, 0, 10, 1, 0, 0, 0}},
        {"Bass Weight", {5, 2, 1, 0, 5, 4, 0, 1, 1, 0, 2, 2, 1, 0, 2, 1, 0, 10, 1, 0, 0, 0}},
        {"Air Lift", {0, 0, 1, 4, 8, 6, 1, 2, 1, 0, 2, 0, 4, 0, 2, 1, 0, 10, 1, 0, 0, 0}},
        {"Vocal Presence", {0, 0, 1, 2, 6, 4, 0, 1, 1, 0, 2, 2, 1, 3, 2, 1, 1, 10, 1, 0, 0, 0}},
        {"Master Sheen", {3, 1, 1, 2, 9, 5, 1, 2, 1, 0, 2, 0, 4, 0, 2, 1, 0, 10, 1, 0, 0, 0}},
        {"Mid Scoop", {0, 0, 1, 0, 5, 4, 0, 1, 1, 0, 2, 4, 2, 2, 2, 1, 0, 10, 1, 0, 0, 0}},
        {"Telephone", {0, 0, 1, 0, 5, 4, 0, 1, 1, 4, 4, 0, 4, 0, 2, 1, 6, 2, 1, 0, 0, 0}},
    };
}

// clang-format on

}  // namespace

Pultqor::Pultqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description)
    : zulstub::AudioUnitBase(instance, description, programParams(), programPresets(), {{1, 1}, {2, 2}}) {
    lockTarget = kOutput;
    lockSwitch = kAutoGain;
}

// The block size and channel count are not used; the core gets the sample rate alone.
void Pultqor::prepare(double sampleRate, std::uint32_t, std::uint32_t) {
    core.prepare(static_cast<float>(sampleRate));
}

void Pultqor::reset() {
    core.reset();
}

// Divides by the rate the core holds, so prepare() has to pass on a new rate before this is read.
// 96 samples at 48 kHz give 2 ms.
double Pultqor::latencySeconds() const {
    return qor::PultqorDSP::kLatency / static_cast<double>(core.sampleRate());
}

// Reads each parameter once per block, so a change made after the copy is heard from the next
// block. The loads are relaxed and separate, so a block can see one of two related changes without
// the other.
void Pultqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    qor::PultqorParams p;
    p.lowBoost = value(kLowBoost);
    p.lowAtten = value(kLowAtten);
    p.highBoost = value(kHighBoost);
    p.highAtten = value(kHighAtten);
    p.bandwidth = value(kBandwidth);
    // Lists go through index(), which adds 0.5 before cutting off the fraction, so 3.9999 becomes
    // 4 and not 3. Switches such as PROGRAM EQ IN are passed on as floats.
    p.lowFreq = index(kLowFreq);
    p.highFreq = index(kHighFreq);
    p.attenFreq = index(kAttenSel);
    p.programIn = value(kProgramIn);
    p.midPeakLow = value(kMidPeakLow);
    p.midDip = value(kMidDip);
    p.midPeakHigh = value(kMidPeakHigh);
    p.midLowFreq = index(kMidLowFreq);
    p.dipFreq = index(kDipFreq);
    p.midHighFreq = index(kMidHighFreq);
    p.midIn = value(kMidIn);
    p.lowCut = index(kLowCut);
    p.highCut = index(kHighCut);
    p.filterIn = value(kFilterIn);
    p.output = value(kOutput);
    p.autoGain = value(kAutoGain);
    p.analog = value(kAnalog);
    core.process(in, out, channels, frames, p);

    // Read after the core has run, so that the meter follows this block; the clamp matches the
    // range in the table.
    setMeter(kAutoMakeupMeter, std::clamp(core.makeupDb(), -40.0f, 40.0f));
    // A steady needle at 0.9 · 10^(−18/20) reads 0 VU.
    const float vu = 20.0f * std::log10(std::max(1e-6f, core.vuPosition()) / 0.9f) + 18.0f;
    // The 1e-6 floor keeps the logarithm finite when the needle is at 0: about -101 comes out and
    // is shown as -20. A needle at 0.9 gives +18, shown as 3.
    setMeter(kVuMeter, std::clamp(vu, -20.0f, 3.0f));
}

}  // namespace zulm_pultqor
