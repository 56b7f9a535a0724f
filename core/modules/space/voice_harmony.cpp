/*
 * Turns the key, scale, interval and level controls into one parameter set per chunk and lets the
 * inherited render() and its pitch engine make the sound. Once the chunk is rendered, the engine's
 * detected pitch and voice targets are read back for the meters, so they describe the chunk just
 * played.
 */
#include "core/modules/space/voice_harmony.h"

#include <string>
#include <vector>

namespace zul::modules {

namespace {
constexpr float kGlideMs = 15.0f;
}

VoiceHarmony::VoiceHarmony() {
    // Label i is interval index i of the engine's harmony table.
    static const std::vector<std::string> IV = {"OFF", "-8va", "-5", "-3", "+3", "+4", "+5", "+6", "+8va"};
    key_ = addList("KEY", dwp::keyNames(), 0);
    scale_ = addList("SCALE", {"MAJ", "MIN"}, 0);
    // Defaults 4 and 6 pick "+3" and "+5" from IV. Preset values follow the order of the addList
    // and addKnob calls, so a moved call shifts their meaning.
    voice1_ = addList("VOICE 1", IV, 4);
    voice2_ = addList("VOICE 2", IV, 6);
    vox_ = addKnob("VOX", 0, 100, 70, Unit::Percent);
    lead_ = addKnob("LEAD", 0, 100, 100, Unit::Percent);
    wide_ = addKnob("WIDE", 0, 100, 70, Unit::Percent);
    pitch_ = addMeter("PITCH", 0, 127);
    note1_ = addMeter("NOTE 1", 0, 127);
    note2_ = addMeter("NOTE 2", 0, 127);
    addLevelMeter();
    preset("Default", {0, 0, 4, 6, 70, 100, 70});
    preset("Octave Stack", {0, 0, 1, 8, 60, 100, 50});
    preset("Choir Only", {0, 0, 3, 4, 100, 0, 100});
}

void VoiceHarmony::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    dwp::Engine::Prm prm;
    prm.mode = 1;
    prm.key = index(key_, 0, 11);
    prm.scale = index(scale_, 0, 1) == 0 ? 1 : 2;  // major or natural minor
    prm.voice1 = index(voice1_, 0, 8);
    prm.voice2 = index(voice2_, 0, 8);
    prm.vox = value(vox_) / 100.0f;
    prm.lead = value(lead_) / 100.0f;
    // One channel leaves nothing to pan across, so the width is forced to 0.
    prm.width = channels >= 2 ? value(wide_) / 100.0f : 0.0f;
    prm.glide = kGlideMs;
    render(in, out, channels, frames, prm);

    const bool valid = engine_.valid() != 0;
    // Reads 0 when the voice is OFF, no pitch is valid or its gain is 0.01 or less, so a silent
    // voice shows no leftover target.
    const auto note = [&](int voice, int interval) {
        const dwp::Engine::Voice& v = engine_.voice(voice);
        return interval > 0 && valid && v.gain > 0.01 ? v.targetNote : 0.0;
    };
    setMeter(pitch_, valid ? engine_.detectedPitch() : 0.0);
    setMeter(note1_, note(1, prm.voice1));
    setMeter(note2_, note(2, prm.voice2));
}

}  // namespace zul::modules
