#include "core/modules/space/rhythm_gate.h"

#include <algorithm>
#include <cmath>

#include "core/engine/beat_sync.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {
namespace {

// Step length in beats by STEP ("1/8", "1/16", "1/32"); a pattern is 16 steps.
constexpr double kStepBeats[3] = {0.5, 0.25, 0.125};

}  // namespace

RhythmGate::RhythmGate() {
    iPattern_ = addList("PATTERN",
                        {"Straight 8ths", "Straight 16ths", "Offbeat", "Trance 1", "Trance 2", "Dotted",
                         "Triplet Feel", "Stutter", "Half Time", "Random"},
                        3);
    iStep_ = addList("STEP", {"1/8", "1/16", "1/32"}, 1);
    iDepth_ = addKnob("DEPTH", 0, 100, 100, Unit::Percent);
    iSmooth_ = addKnob("SMOOTH", 0, 100, 20, Unit::Percent);
    mixIndex = addKnob("MIX", 0, 100, 100, Unit::Percent);
    addLevelMeter();
    preset("Default", {3, 1, 100, 20, 100});
    preset("Soft Pulse", {1, 1, 60, 60, 100});
    preset("Hard Chop", {7, 2, 100, 0, 100});
    preset("Halftime", {8, 0, 100, 10, 100});
}

void RhythmGate::clear() {
    phase_ = 0.0;
    bar_ = 4.0;
    rolled_ = snap_ = false;
    gain_ = 1.0f;
    seed_ = kSeed;
}

void RhythmGate::setTempo(double bpm) {
    const double before = tempo;
    Native::setTempo(bpm);
    if (tempo != before) phase_ *= before / tempo;
}

void RhythmGate::setTransport(const Transport& t) noexcept {
    const bool rolled = rolled_;
    rolled_ = followsSong(t);
    if (!rolled_) return;
    snap_ = snap_ || !rolled;  // a new start takes the song's step at once
    const double cycle = 16.0 * kStepBeats[listIndex(valueList[iStep_], 2)];
    bar_ = sync::barBeats(t);
    // run() steps the phase before reading it: the next sample lands on the song's position.
    phase_ = sync::beatsIntoCycle(t, sync::groupBeats(cycle, bar_)) * 60.0 / tempo * sampleRate - 1.0;
    seed_ = sync::lcgAfter(kSeed, static_cast<std::uint64_t>(sync::patternIndex(t, cycle)));
}

void RhythmGate::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    // Step k of the bar is open when bit 15 - k is set: the first step is the top bit.
    static const std::uint16_t P[9] = {0xAAAA, 0xFFFF, 0x5555, 0xB6DB, 0xEEB6, 0x9249, 0xDB6D, 0xF0F0, 0x8888};
    const double fs = sampleRate;
    const double d = kStepBeats[listIndex(valueList[iStep_], 2)] * 60.0 / tempo * fs;
    const double bar = 16.0 * d;  // one pattern
    const double cycleBeats = 16.0 * kStepBeats[listIndex(valueList[iStep_], 2)];
    const double group = sync::groupBeats(cycleBeats, bar_) / cycleBeats * bar;  // samples
    const float a = static_cast<float>(dsp::onePoleDecay(valueList[iSmooth_] / 100.0 * 0.03 + 0.0005, fs));
    const float closed = 1.0f - valueList[iDepth_] / 100.0f;
    const int pattern = listIndex(valueList[iPattern_], 9);

    for (unsigned n = 0; n < frames; ++n) {
        const double before = phase_;
        phase_ += 1.0;
        if (phase_ >= group) {
            seed_ = seed_ * 1664525u + 1013904223u;
            phase_ -= group;
            // A tempo change can leave more than a group behind; keep within one.
            if (phase_ >= group) phase_ = std::fmod(phase_, group);
        } else if (std::floor(phase_ / bar) != std::floor(before / bar)) {
            seed_ = seed_ * 1664525u + 1013904223u;  // the next pattern within the group
        }
        const double into = phase_ - std::floor(phase_ / bar) * bar;
        const int k = std::min(15, static_cast<int>(into / d));
        const unsigned mask = pattern < 9 ? P[pattern] : seed_ >> 16;
        const bool open = std::fmod(into, d) / d < 0.85 && ((mask >> (15 - k)) & 1u);
        gain_ += ((open ? 1.0f : closed) - gain_) * (snap_ ? 1.0f : 1.0f - a);
        snap_ = false;
        for (unsigned c = 0; c < channels; ++c) out[c][n] = in[c][n] * gain_;
    }
}

}  // namespace zul::modules
