/*
 * Modulates level or pan with one LFO whose phase, in cycles, persists from block to block. run()
 * reads the controls at the start of a block, then for each sample advances the phase, turns the
 * shape's value into target gains and glides the two stored gains towards them. followSong() and
 * setTransport() overwrite that phase so the LFO stays tied to the song position. setTransport()
 * also raises a flag at a new start, which the next run() consumes to skip the glide.
 */
#include "core/modules/space/tremolo.h"

#include <cmath>
#include <numbers>

#include "core/engine/beat_sync.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {

// The shapes do not share a starting point: at p = 0 Sine is 0 and rising, Triangle and Saw Up are
// at -1, Square and Saw Down at 1. Shape 0 and any value outside 1..4 give the sine.
float lfoShape(int shape, double p) {
    switch (shape) {
        case 1: return static_cast<float>(1.0 - 4.0 * std::fabs(p - 0.5));
        case 2: return p < 0.5 ? 1.0f : -1.0f;
        case 3: return static_cast<float>(2.0 * p - 1.0);
        case 4: return static_cast<float>(1.0 - 2.0 * p);
        default: return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
    }
}

Tremolo::Tremolo(bool autoPan) : autoPan_(autoPan) {
    iSync_ = addSwitch("SYNC", true);
    iNote_ = addList("NOTE", noteNames(), autoPan ? 4 : 10);
    iRate_ = addKnob("RATE", 0.1f, 20, autoPan ? 0.5f : 5.0f, Unit::Hertz);
    iDepth_ = addKnob("DEPTH", 0, 100, autoPan ? 80.0f : 60.0f, Unit::Percent);
    iShape_ = addList("SHAPE", {"Sine", "Triangle", "Square", "Saw Up", "Saw Down"}, 0);
    // In auto-pan mode iStereo_ stays -1, so it must not be used as an index there.
    if (!autoPan) iStereo_ = addKnob("STEREO", 0, 100, 0, Unit::Percent);
    addLevelMeter();
    if (autoPan) {
        // Values follow the order in which the controls were added: five for auto-pan, six with
        // STEREO for the tremolo.
        preset("Default", {1, 4, 0.5f, 80, 0});
        preset("Fast Swirl", {1, 10, 4, 100, 1});
        preset("Slow Drift", {0, 4, 0.1f, 60, 0});
    } else {
        preset("Default", {1, 10, 5, 60, 0, 0});
        preset("Choppy", {1, 10, 5, 100, 2, 0});
        preset("Vintage Amp", {0, 10, 4.5f, 50, 0, 30});
        preset("Helicopter", {1, 13, 8, 100, 2, 100});
    }
}

void Tremolo::clear() {
    phase_ = 0.0;
    // With rolled_ false, the next rolling transport counts as a new start and snaps the gains.
    rolled_ = snap_ = false;
    gain_[0] = gain_[1] = 1.0f;
}

double Tremolo::rateHz() const {
    // With SYNC one note lasts one cycle, so a note of 0.5 s gives 2 Hz.
    return valueList[iSync_] >= 0.5f ? 1.0 / noteSeconds(valueList[iNote_], tempo) : valueList[iRate_];
}

void Tremolo::setTransport(const Transport& t) noexcept {
    const bool rolled = rolled_;
    rolled_ = followsSong(t);
    // A new start takes the song's place at once, the gains with it.
    if (rolled_ && !rolled) snap_ = true;
    if (valueList[iSync_] < 0.5f) {
        Native::setTransport(t);  // a rate in Hz follows the song's time
        return;
    }
    // While the song stands still the phase is left alone, and run() carries it on from where it
    // was.
    if (!rolled_) return;
    const double beats = noteBeats(listIndex(valueList[iNote_], 14));
    // run() advances the phase before reading it.
    phase_ = frac(sync::beatsIntoPattern(t, beats) / beats - rateHz() / sampleRate);
}

void Tremolo::followSong(double seconds) {
    // 5 Hz at 1.3 s is 6.5 cycles, so the phase becomes 0.5.
    phase_ = frac(valueList[iRate_] * seconds);
}

void Tremolo::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const double inc = rateHz() / sampleRate;
    const float glide = 1.0f - static_cast<float>(dsp::onePoleDecay(0.002, sampleRate));
    const float depth = valueList[iDepth_] / 100.0f;
    const int shape = listIndex(valueList[iShape_], 4);
    // STEREO 0..100 % becomes 0..0.5 cycle. The auto-pan has no such control and must not look it
    // up.
    const double offset = autoPan_ ? 0.0 : valueList[iStereo_] / 100.0 * 0.5;

    // A step of 1 puts the gains on their targets at the first sample; the later samples glide as
    // usual.
    const float firstGlide = snap_ ? 1.0f : glide;
    snap_ = false;
    for (unsigned n = 0; n < frames; ++n) {
        const float step = n == 0 ? firstGlide : glide;
        phase_ = advancePhase(phase_, inc);
        if (autoPan_) {
            const float x = lfoShape(shape, phase_) * depth;
            // The squares of the two targets add up to 1, which keeps the power constant. At the
            // centre, x = 0, both are 0.707, and the factor 1.414 below brings that back to about
            // unity. With DEPTH at most 100 %, x stays in -1..1 and the roots stay real.
            gain_[0] += (std::sqrt((1.0f - x) * 0.5f) - gain_[0]) * step;
            gain_[1] += (std::sqrt((1.0f + x) * 0.5f) - gain_[1]) * step;
            if (channels >= 2) {
                out[0][n] = in[0][n] * gain_[0] * 1.414f;
                out[1][n] = in[1][n] * gain_[1] * 1.414f;
            } else if (channels == 1) {
                // One channel has nowhere to pan to, so it passes unchanged while the gains keep
                // gliding.
                out[0][n] = in[0][n];
            }
            continue;
        }
        // With DEPTH 60 % the LFO's bottom, -1, gives 1 - 0.6 x 0.5 x 2 = 0.4. gain_ holds two
        // entries, so channels must not exceed 2.
        for (unsigned c = 0; c < channels; ++c) {
            // 1 at the LFO top, 1 - DEPTH at its bottom.
            const float target = 1.0f - depth * 0.5f * (1.0f - lfoShape(shape, frac(phase_ + offset * c)));
            gain_[c] += (target - gain_[c]) * step;
            out[c][n] = gain_[c] * in[c][n];
        }
    }
}

}  // namespace zul::modules
