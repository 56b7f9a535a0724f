/*
 * Describes the plate reverb's controls and presets to the hosting frame and drives the reverb
 * core from them. The constructor hands over both lists; for each block, process turns the current
 * values into one parameter set, runs the core and then publishes its levels as meters. The
 * pre-delay comes from either the knob or the song tempo, and the tail length and the core both
 * take it from the same function.
 */
#include "core/modules/space/rev_plate.h"

#include <algorithm>
#include <cmath>

namespace zul::modules::rev_plate {

// Note lengths in quarter-note beats, in the order of the PRE-DELAY NOTE labels; the two lists
// must change together. Index 6, "1/8T", is 1/3 beat, about 166.7 ms at 120 bpm.
const float kNoteBeats[14] = {1.0f / 16.0f, 1.0f / 12.0f, 1.0f / 8.0f, 1.0f / 6.0f, 3.0f / 16.0f,
                              1.0f / 4.0f,  1.0f / 3.0f,  3.0f / 8.0f, 1.0f / 2.0f, 2.0f / 3.0f,
                              3.0f / 4.0f,  1.0f,         1.5f,        2.0f};

namespace {

// Order matters: the values in platePresets are positional and follow these first 18 entries. The
// meters come last, so presets carry no values for them.
std::vector<stub::ParamDef> plateParams() {
    using namespace zul::hosting;
    const std::vector<const char*> offOn = {"Off", "On"};
    const std::vector<const char*> freeSync = {"Free", "Sync"};
    return {
        knob("PRE-DELAY", 0, 250, 20, unit::kMilliseconds),
        knob("DECAY", 0.4f, 60, 2.2f, unit::kSeconds),
        knob("DAMP", 0, 100, 40, unit::kPercent),
        knob("LOW CUT", 20, 1000, 120, unit::kHertz),
        knob("HIGH CUT", 1000, 20000, 9000, unit::kHertz),
        knob("WIDTH", 0, 150, 100, unit::kPercent),
        knob("MIX", 0, 100, 30, unit::kPercent),
        knob("OUTPUT", -12, 12, 0, unit::kDecibels),
        choice("AUTO GAIN", offOn, 0),
        knob("MOD", 0, 100, 50, unit::kPercent),
        choice("PRE-DELAY SYNC", freeSync, 0),
        choice("PRE-DELAY NOTE",
               {"1/64", "1/32T", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4",
                "1/4D", "1/2"},
               5),
        noKnob(knob("BUILD", 0, 1000, 0, unit::kMilliseconds)),
        noPreset(choice("FREEZE", offOn, 0)),
        noKnob(choice("SURROUND IN/OUT", {"Out", "In"}, 0)),
        noKnob(knob("SURROUND", 0, 6, 0, unit::kGeneric)),
        noKnob(choice("BUILD SYNC", freeSync, 0)),
        noKnob(knob("BUILD NOTE", 0, 13, 8, unit::kIndexed)),
        meter("AUTO MAKEUP", -40, 40, 0),
        meter("TAIL", -72, 6, -72),
        meter("INPUT", -72, 6, -72),
        meter("PRE-DELAY TIME", 0, 2000, 20, unit::kMilliseconds),
        noKnob(meter("BUILD TIME", 0, 2000, 0, unit::kMilliseconds)),
    };
}

// The factory presets' own values; AUTO GAIN, BUILD, FREEZE, SURROUND IN/OUT,
// SURROUND and BUILD SYNC are 0 and BUILD NOTE is 8 in every one.
struct PlatePreset {
    const char* name;
    float preDelay, decay, damp, lowCut, highCut, width, mix, output, mod, sync, note;
};
// "Sync Eighth" alone turns sync on: note 8 is half a beat, 250 ms at 120 bpm, and its 20 ms
// pre-delay applies only once sync is switched off.
const PlatePreset kPresets[] = {
    {"Default", 20, 2.2f, 40, 120, 9000, 100, 30, 0, 50, 0, 5},
    {"Vocal Plate", 45, 1.8f, 35, 180, 8000, 100, 25, 0, 45, 0, 5},
    {"Snare Plate", 10, 1.4f, 30, 220, 11000, 110, 35, 0, 40, 0, 5},
    {"Bright Plate", 15, 2.6f, 10, 150, 16000, 100, 25, 0, 50, 0, 5},
    {"Dark Plate", 25, 3, 70, 90, 5000, 100, 30, 0, 60, 0, 5},
    {"Small Plate", 0, 0.7f, 30, 250, 12000, 80, 25, 0, 30, 0, 5},
    {"Long Plate", 30, 6, 45, 120, 8000, 120, 35, 0, 60, 0, 5},
    {"Sync Eighth", 20, 2.8f, 45, 150, 8000, 100, 30, 0, 50, 1, 8},
    {"Pad Plate", 40, 8, 50, 150, 7000, 130, 40, 0, 70, 0, 5},
    {"Wide Wash", 60, 9, 50, 160, 7000, 150, 45, -0.5f, 80, 0, 5},
    {"Endless Plate", 30, 40, 55, 150, 6500, 130, 40, -1.5f, 80, 0, 5},
    {"Cathedral Vocal", 60, 6.5f, 55, 180, 7500, 120, 28, 0, 60, 0, 5},
    {"Choir Nave", 45, 8, 60, 150, 7000, 135, 35, 0, 70, 0, 5},
    {"Stone Cathedral", 80, 10, 50, 130, 8000, 140, 35, 0, 65, 0, 5},
    {"Chapel Choir", 30, 4.5f, 50, 160, 8500, 115, 30, 0, 55, 0, 5},
    {"Cloister Voice", 40, 5.5f, 58, 220, 7000, 110, 25, 0, 50, 0, 5},
    {"Vesper Halo", 70, 9, 45, 200, 9500, 130, 32, 0, 80, 0, 5},
    {"Basilica Air", 100, 12, 40, 170, 11000, 145, 30, 0, 70, 0, 5},
    {"Gothic Dome", 90, 14, 65, 140, 6000, 140, 40, 0, 75, 0, 5},
};

std::vector<stub::PresetDef> platePresets() {
    std::vector<stub::PresetDef> out;
    out.reserve(std::size(kPresets));
    // The literal 0 after output is AUTO GAIN; the last six values run from BUILD to BUILD NOTE.
    for (const PlatePreset& p : kPresets)
        out.push_back({p.name,
                       {p.preDelay, p.decay, p.damp, p.lowCut, p.highCut, p.width, p.mix, p.output, 0, p.mod, p.sync,
                        p.note, 0, 0, 0, 0, 0, 8}});
    return out;
}

// Peak level in dB of a sine of mean square `power`, on the -72..6 dB meters.
float levelDb(float power) { return zul::hosting::meterDb(std::sqrt(power) * 1.4142f, -72.0f, 6.0f, 1e-9f); }

}  // namespace

Revqor::Revqor(stub::ComponentInstanceRecord* inst, const stub::AudioComponentDescription& desc)
    : HostedFrame(inst, desc, plateParams(), platePresets(), kOutput, kAutoGain) {}

// In sync mode, adding 0.5 before truncation picks the nearest note index, and the clamp keeps it
// inside the 14-entry table. A tempo of zero or less counts as 120 bpm. The cap matches the top of
// the PRE-DELAY TIME meter: a half note at 50 bpm would be 2400 ms and becomes 2000.
double Revqor::effectivePreDelayMs() const {
    if (value(kPreDelaySync) < 0.5f) return value(kPreDelay);
    const int note = std::clamp(static_cast<int>(value(kPreDelayNote) + 0.5f), 0, 13);
    const double bpm = tempo > 0.0 ? tempo : 120.0;
    return std::min(static_cast<double>(kNoteBeats[note]) * 60000.0 / bpm, 2000.0);
}

// In seconds: the pre-delay, the decay time with a fifth added, and a fixed 0.2 s. The defaults
// give 0.02 + 2.64 + 0.2 = 2.86 s.
double Revqor::tailTime() const { return effectivePreDelayMs() * 0.001 + 1.2 * value(kDecay) + 0.2; }

void Revqor::process(const float* const* in, float* const* out, std::uint32_t channelCount, std::uint32_t frames) {
    // Worked out once, so the core and the PRE-DELAY TIME meter show the same figure for the
    // block.
    const double preDelayMs = effectivePreDelayMs();
    dsp::RevqorParams p;
    p.preDelayMs = static_cast<float>(preDelayMs);
    p.decay = value(kDecay);
    p.damping = value(kDamp);
    p.lowCut = value(kLowCut);
    p.highCut = value(kHighCut);
    p.width = value(kWidth);
    p.mix = value(kMix);
    p.outputDb = value(kOutput);
    p.autoGain = value(kAutoGain);
    p.modDepth = value(kMod);
    p.freeze = value(kFreeze);
    core_.process(in, out, channelCount, frames, p);

    // The meters are read after the core has run, so they follow the block just processed. A mean
    // square of 0.5, a full-scale sine, reads about 0 dB.
    writeMeter(kAutoMakeupMeter, std::clamp(core_.makeupDb(), -40.0f, 40.0f));
    writeMeter(kTailMeter, levelDb(core_.wetPower()));
    writeMeter(kInputMeter, levelDb(core_.inputPower()));
    writeMeter(kPreDelayTimeMeter, static_cast<float>(preDelayMs));
}

}  // namespace zul::modules::rev_plate
