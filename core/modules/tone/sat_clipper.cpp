/*
 * Puts the clipper core behind the HostedFrame base. Each block goes from host values to a
 * parameter record, through the core, and back out as meter values. The parameter list and the
 * preset rows share one order, so a change to one needs the same change in the other.
 */
#include "core/modules/tone/sat_clipper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zul::modules::sat_clipper {

namespace {

std::vector<stub::ParamDef> clipperParams() {
    using namespace zul::hosting;
    return {
        knob("DRIVE", 0, 20, 0, unit::kDecibels),
        knob("OUTPUT", -12, 12, 0, unit::kDecibels),
        choice("OVERSAMPLING", {"2x", "4x", "8x"}, 0),
        meter("CLIP", -40, 0, 0),
        meter("OUT L", -60, 6, -60),
        meter("OUT R", -60, 6, -60),
        meter("PEAK L", -60, 6, -60),
        meter("PEAK R", -60, 6, -60),
        knob("SOFTEN", 0, 100, 0, unit::kPercent),
        knob("CLIP GUARD", 0, 1, 1, unit::kBoolean),
    };
}

// DRIVE, OUTPUT, OVERSAMPLING, five meter places (0, never applied), SOFTEN, CLIP GUARD.
stub::PresetDef clipperPreset(const char* name, float drive, float oversampling, float soften) {
    return {name, {drive, 0, oversampling, 0, 0, 0, 0, 0, soften, 1}};
}

std::vector<stub::PresetDef> clipperPresets() {
    // The third argument is a position in the OVERSAMPLING list, not a factor: 2 in Master Peaks
    // selects 8x.
    return {
        clipperPreset("Default", 0, 0, 0),       clipperPreset("Gentle Shave", 3, 1, 30),
        clipperPreset("Warm Push", 9, 1, 50),    clipperPreset("Loud & Soft", 12, 1, 70),
        clipperPreset("Drum Smash", 16, 1, 0),   clipperPreset("Full Saturation", 20, 1, 100),
        clipperPreset("Master Peaks", 2, 2, 10), clipperPreset("Low Latency CPU", 6, 0, 25),
    };
}

// The bounds repeat the -60 to 6 range of the four level meters and must change with it.
float levelDb(float linear) { return zul::hosting::meterDb(linear, -60.0f, 6.0f); }

}  // namespace

Qorpper::Qorpper(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : HostedFrame(instance, description, clipperParams(), clipperPresets(), -1, -1) {}

// The same 32 samples apply whichever OVERSAMPLING choice is set, so the result depends on the
// sample rate alone: about 0.67 ms at 48 kHz.
double Qorpper::latencySeconds() const {
    return 32.0 / core_.sampleRate();
}

void Qorpper::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    dsp::QorpperParams p;
    p.drive = value(kDrive);
    p.output = value(kOutput);
    p.oversampling = listIndex(kOversampling);
    p.soften = value(kSoften);
    p.clipGuard = value(kClipGuard) > 0.5f;
    core_.process(in, out, channels, frames, p);

    writeMeter(kClipMeter, std::clamp(core_.gainReduction, -40.0f, 0.0f));
    writeMeter(kOutLMeter, levelDb(core_.blockPeak[0]));
    writeMeter(kOutRMeter, levelDb(core_.blockPeak[1]));
    // Must follow the two OUT writes; clearing earlier would leave both meters at -60.
    core_.blockPeak[0] = core_.blockPeak[1] = 0.0f;
    writeMeter(kPeakLMeter, levelDb(core_.peakLevel[0]));
    writeMeter(kPeakRMeter, levelDb(core_.peakLevel[1]));
}

}  // namespace zul::modules::sat_clipper
