/*
 * Puts the digital delay core behind a host's parameter list. Each process call reads the current
 * parameter values, works out both delay times, passes everything to the core in one struct and
 * then publishes levels as meters. The left time is the base from which the right time and the
 * tail length are derived, so its limits carry through to both. Parameters are addressed by
 * position, so the table, the Param enum and the preset rows have to keep the same order.
 */
#include "core/modules/space/dly_digital.h"

#include <algorithm>
#include <cmath>

namespace zul::modules::dly_digital {

// One beat is a quarter note. Entries follow the order of the NOTE choices: index 10, "1/8D", is
// 3/4 beat, which at 120 bpm lasts 0.75 * 60000 / 120 = 375 ms.
const float kNoteBeats[17] = {1.0f / 16.0f, 1.0f / 12.0f, 1.0f / 8.0f, 1.0f / 6.0f, 3.0f / 16.0f, 1.0f / 4.0f,
                              1.0f / 3.0f,  3.0f / 8.0f,  1.0f / 2.0f, 2.0f / 3.0f, 3.0f / 4.0f,  1.0f,
                              4.0f / 3.0f,  1.5f,         2.0f,        3.0f,        4.0f};

namespace {

// Inserting or moving an entry shifts the index of those after it, so Param and the preset rows
// must change with it.
std::vector<stub::ParamDef> delayParams() {
    using namespace zul::hosting;
    const std::vector<const char*> offOn = {"Off", "On"};
    return {
        knob("TIME", 1, 2000, 375, unit::kMilliseconds),
        choice("SYNC", {"Free", "Sync"}, 1),
        choice("NOTE",
               {"1/64", "1/32T", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4",
                "1/2T", "1/4D", "1/2", "1/2D", "1/1"},
               10),
        knob("FEEDBACK", 0, 100, 75, unit::kPercent),
        choice("MODE", {"Stereo", "Ping-Pong"}, 1),
        knob("OFFSET", -50, 50, 0, unit::kMilliseconds),
        knob("DUCK", 0, 100, 20, unit::kPercent),
        knob("LOW CUT", 20, 1000, 200, unit::kHertz),
        knob("HIGH CUT", 1000, 20000, 3500, unit::kHertz),
        knob("WIDTH", 0, 150, 120, unit::kPercent),
        knob("MIX", 0, 100, 35, unit::kPercent),
        knob("OUTPUT", -12, 12, 0, unit::kDecibels),
        choice("AUTO GAIN", offOn, 0),
        knob("MOD", 0, 100, 20, unit::kPercent),
        noPreset(choice("FREEZE", offOn, 0)),
        meter("AUTO MAKEUP", -40, 40, 0),
        meter("ECHO", -72, 6, -72),
        meter("INPUT", -72, 6, -72),
        meter("TIME L", 0, 4100, 375, unit::kMilliseconds),
        meter("TIME R", 0, 4100, 375, unit::kMilliseconds),
        meter("DUCK GR", -24, 0, 0),
        meter("TEMPO", 0, 999, 120, unit::kBpm),
    };
}

// Values for TIME .. MOD (parameters 0 to 13); FREEZE is never part of a preset.
std::vector<stub::PresetDef> delayPresets() {
    return {
        {"Default", {375, 1, 10, 75, 1, 0, 20, 200, 3500, 120, 35, 0, 0, 20}},
        {"Quarter Stereo", {500, 1, 11, 35, 0, 0, 0, 120, 8000, 100, 25, 0, 0, 0}},
        {"Eighth Ping-Pong", {250, 1, 8, 45, 1, 0, 0, 150, 7000, 110, 30, 0, 0, 0}},
        {"Vocal Throw", {375, 1, 10, 30, 1, 0, 60, 250, 6500, 100, 30, 0, 0, 10}},
        {"Slapback", {95, 0, 10, 8, 0, 12, 0, 120, 9000, 80, 25, 0, 0, 0}},
        {"Wide Doubler", {18, 0, 10, 0, 0, 14, 0, 100, 14000, 150, 35, 0, 0, 25}},
        {"Triplet Bounce", {333, 1, 9, 50, 1, 0, 30, 200, 7500, 120, 30, 0, 0, 0}},
        {"Dub Echo", {375, 1, 10, 75, 1, 0, 20, 300, 3500, 120, 35, 0, 0, 20}},
        {"Long Wash", {1000, 1, 14, 70, 1, 20, 40, 200, 5000, 140, 35, 0, 0, 35}},
        {"Clean Tap", {300, 0, 10, 25, 0, 0, 0, 20, 20000, 100, 25, 0, 0, 0}},
    };
}

// Peak level in dB of a sine of mean square `power`, on the -72..6 dB meters.
float levelDb(float power) { return zul::hosting::meterDb(std::sqrt(power) * 1.4142f, -72.0f, 6.0f, 1e-9f); }

}  // namespace

Delqor::Delqor(stub::ComponentInstanceRecord* inst, const stub::AudioComponentDescription& desc)
    : HostedFrame(inst, desc, delayParams(), delayPresets(), kOutput, kAutoGain) {}

double Delqor::leftTimeMs() const {
    double t = value(kTime);
    if (value(kSync) >= 0.5f) {
        // Rounds to the nearest index and holds it inside the 17 entries of kNoteBeats.
        const int note = std::clamp(static_cast<int>(value(kNote) + 0.5f), 0, 16);
        t = static_cast<double>(kNoteBeats[note]) * 60000.0 / effectiveTempo();
    }
    // Slow tempos reach the upper limit: "1/1" at 40 bpm would be 6000 ms and is held to 4000.
    return t < 1.0 ? 1.0 : std::min(t, 4000.0);
}

// With the largest OFFSET this reaches 4050 ms, still under the 4100 ms at which the core clamps.
double Delqor::rightTimeMs() const { return std::max(1.0, leftTimeMs() + value(kOffset)); }

double Delqor::tailTime() const {
    const double g = value(kFeedback) / 100.0;
    int repeats = 2;
    if (g >= 0.01) {
        // Each pass loses -20 log10(g) dB. At 75 % that is about 2.5 dB, so 60 dB takes 25 passes,
        // 26 with the first echo. The 0.05 floor avoids dividing by zero at 100 %, where the limit
        // of 200 then applies.
        const double n = std::ceil(60.0 / std::max(-20.0 * std::log10(g), 0.05));
        repeats = static_cast<int>(std::min(n, 200.0)) + 1;
    }
    const double t = leftTimeMs();
    // A negative OFFSET makes the left side the longer one, so both are compared.
    const double longest = std::max({t + value(kOffset), 1.0, t});
    return std::min(longest * 0.001 * repeats, 60.0) + 0.1;
}

void Delqor::process(const float* const* in, float* const* out, std::uint32_t channelCount, std::uint32_t frames) {
    // Taken once, so that the core and the time meters get the same values.
    const auto left = static_cast<float>(leftTimeMs());
    const auto right = static_cast<float>(rightTimeMs());
    dsp::DelqorParams p;
    p.leftMs = left;
    p.rightMs = right;
    p.feedback = value(kFeedback);
    p.lowCut = value(kLowCut);
    p.highCut = value(kHighCut);
    p.width = value(kWidth);
    p.mix = value(kMix);
    p.outputDb = value(kOutput);
    p.autoGain = value(kAutoGain);
    p.modDepth = value(kMod);
    p.duck = value(kDuck);
    p.freeze = value(kFreeze);
    p.pingPong = value(kMode) >= 0.5f ? 1 : 0;
    core_.process(in, out, channelCount, frames, p);

    // The core's readings are fetched after its process call, so they include this block.
    writeMeter(kAutoMakeupMeter, std::clamp(core_.makeupDb(), -40.0f, 40.0f));
    // A full-scale sine has mean square 0.5, and 0.7071 * 1.4142 is about 1, so it reads close to
    // 0 dB.
    writeMeter(kEchoMeter, levelDb(core_.echoPower()));
    writeMeter(kInputMeter, levelDb(core_.inputPower()));
    writeMeter(kTimeLMeter, left);
    writeMeter(kTimeRMeter, right);
    writeMeter(kDuckGrMeter, std::clamp(core_.duckDb(), -24.0f, 0.0f));
    writeMeter(kTempoMeter, static_cast<float>(effectiveTempo()));
}

}  // namespace zul::modules::dly_digital
