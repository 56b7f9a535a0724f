/*
 * Builds the parameter table and factory presets for a hosted equaliser and turns the current
 * parameter values into a plain snapshot for the signal core once per block. The constructor hands
 * both tables to the base class along with the indices of the output and auto-gain controls. In
 * process the snapshot is filled first, the core then runs over the audio, and the two meters are
 * written last, so they show the state at the end of that block.
 */
#include "core/modules/tone/eq_program.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zul::modules::eq_program {

namespace {

// clang-format off
std::vector<stub::ParamDef> programParams() {
    using namespace zul::hosting;
    // The order here must match the Param enum, because process fetches values by index. The
    // choice lists must also match the kPt tables of the core entry for entry: HIGH FREQ 4 shows
    // "10 kHz" and selects kPtHighHz[4], 10000. "Off" sits at index 0 for LOW CUT but at 10 for
    // HIGH CUT, and the core tests for exactly those positions.
    return {
        knob("LOW BOOST", 0, 10, 0, unit::kGeneric),
        knob("LOW ATTEN", 0, 10, 0, unit::kGeneric),
        choice("LOW FREQ", {"20 Hz", "30 Hz", "60 Hz", "100 Hz"}, 1),
        knob("HIGH BOOST", 0, 10, 0, unit::kGeneric),
        knob("BANDWIDTH", 0, 10, 5, unit::kGeneric),
        choice("HIGH FREQ", {"3 kHz", "4 kHz", "5 kHz", "8 kHz", "10 kHz", "12 kHz", "16 kHz"}, 4),
        knob("HIGH ATTEN", 0, 10, 0, unit::kGeneric),
        choice("ATTEN SEL", {"5 kHz", "10 kHz", "20 kHz"}, 1),
        choice("PROGRAM EQ IN", {"Out", "In"}, 1),
        knob("MID PEAK LOW", 0, 10, 0, unit::kGeneric),
        choice("MID LOW FREQ", {"200 Hz", "300 Hz", "500 Hz", "700 Hz", "1 kHz"}, 2),
        knob("MID DIP", 0, 10, 0, unit::kGeneric),
        choice("DIP FREQ",
               {"200 Hz", "300 Hz", "500 Hz", "700 Hz", "1 kHz", "1.5 kHz", "2 kHz", "3 kHz", "4 kHz", "5 kHz", "7 kHz"},
               4),
        knob("MID PEAK HIGH", 0, 10, 0, unit::kGeneric),
        choice("MID HIGH FREQ", {"1.5 kHz", "2 kHz", "3 kHz", "4 kHz", "5 kHz"}, 2),
        choice("MID-RANGE EQ IN", {"Out", "In"}, 1),
        choice("LOW CUT",
               {"Off", "50 Hz", "80 Hz", "100 Hz", "150 Hz", "250 Hz", "500 Hz", "750 Hz", "1 kHz", "1.5 kHz", "2 kHz"},
               0),
        choice("HIGH CUT",
               {"1.5 kHz", "2 kHz", "3 kHz", "4 kHz", "5 kHz", "6 kHz", "8 kHz", "10 kHz", "12 kHz", "15 kHz", "Off"},
               10),
        choice("FILTER IN", {"Out", "In"}, 1),
        knob("OUTPUT", -12, 12, 0, unit::kDecibels),
        choice("AUTO GAIN", {"Off", "On"}, 0),
        knob("ANALOG", 0, 100, 0, unit::kPercent),
        noPreset(choice("PAGE", {"Program EQ", "Mid-Range EQ", "Filter"}, 0)),
        noPreset(choice("VU COLOUR", {"Black", "Red", "Blue"}, 1)),
        meter("AUTO MAKEUP", -40, 40, 0),
        meter("VU", -20, 3, -20),
    };
}

// Each row holds 22 values in table order, LOW BOOST to ANALOG; the page, colour and meter entries
// that follow have none. Choices are stored as list indices, so Telephone's LOW CUT 6 means 500 Hz
// and its HIGH CUT 2 means 3 kHz. Inserting a parameter before ANALOG shifts the meaning of these
// rows.
std::vector<stub::PresetDef> programPresets() {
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

Pultqor::Pultqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : HostedFrame(instance, description, programParams(), programPresets(), kOutput, kAutoGain) {}

// The delay is fixed in samples, so its time depends on the rate: 96 samples at 48 kHz are 2 ms.
double Pultqor::latencySeconds() const {
    return dsp::PultqorDSP::kLatency / static_cast<double>(core_.sampleRate());
}

void Pultqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    dsp::PultqorParams p;
    p.lowBoost = value(kLowBoost);
    p.lowAtten = value(kLowAtten);
    p.highBoost = value(kHighBoost);
    p.highAtten = value(kHighAtten);
    p.bandwidth = value(kBandwidth);
    p.lowFreq = listIndex(kLowFreq);
    p.highFreq = listIndex(kHighFreq);
    p.attenFreq = listIndex(kAttenSel);
    p.programIn = value(kProgramIn);
    p.midPeakLow = value(kMidPeakLow);
    p.midDip = value(kMidDip);
    p.midPeakHigh = value(kMidPeakHigh);
    p.midLowFreq = listIndex(kMidLowFreq);
    p.dipFreq = listIndex(kDipFreq);
    p.midHighFreq = listIndex(kMidHighFreq);
    p.midIn = value(kMidIn);
    p.lowCut = listIndex(kLowCut);
    p.highCut = listIndex(kHighCut);
    p.filterIn = value(kFilterIn);
    p.output = value(kOutput);
    p.autoGain = value(kAutoGain);
    p.analog = value(kAnalog);
    core_.process(in, out, channels, frames, p);

    writeMeter(kAutoMakeupMeter, std::clamp(core_.makeupDb(), -40.0f, 40.0f));
    // A steady needle at 0.9 · 10^(−18/20) reads 0 VU.
    const float vu = 20.0f * std::log10(std::max(1e-6f, core_.vuPosition()) / 0.9f) + 18.0f;
    // The 1e-6 floor keeps the logarithm finite when the needle is at zero; that case comes to
    // about -101 dB and is clamped to the bottom mark of -20.
    writeMeter(kVuMeter, std::clamp(vu, -20.0f, 3.0f));
}

}  // namespace zul::modules::eq_program
