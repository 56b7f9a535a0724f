/*
 * Sweeps the read position of a short delay line per channel with an oscillator, as a flanger with
 * feedback or as a vibrato without it. run() works out the sweep from the controls, then goes
 * through the frames itself or hands a stereo flanger to runFlangerStereo(), which does the same
 * arithmetic on both channels at once. Both paths share the phase, the lines and the stored wet
 * samples, so a change to one loop has to be made in the other. init() must size the lines before
 * any frame is processed.
 */
#include "core/modules/space/mod_delay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/engine/dsp/rate_scale.h"
#include "core/modules/space/time_fx.h"

namespace zul::modules {

// Any model but Vibrato becomes Flanger. A vibrato adds no FEEDBACK or MANUAL control, so their
// indices may be used for the flanger alone.
ModDelay::ModDelay(Model model) : model_(model == Model::Vibrato ? Model::Vibrato : Model::Flanger) {
    if (model_ == Model::Flanger) {
        iRate_ = addKnob("RATE", 0.05f, 10, 0.25f, Unit::Hertz);
        iDepth_ = addKnob("DEPTH", 0, 100, 50, Unit::Percent);
        iFeedback_ = addKnob("FEEDBACK", -95, 95, 60, Unit::Percent);
        iManual_ = addKnob("MANUAL", 0.3f, 8, 2, Unit::Milliseconds);
        iWidth_ = addKnob("WIDTH", 0, 100, 80, Unit::Percent);
        mixIndex = addKnob("MIX", 0, 100, 50, Unit::Percent);
        addLevelMeter();
        preset("Default", {0.25f, 50, 60, 2, 80, 50});
        preset("Jet", {0.1f, 90, 85, 1, 100, 50});
        preset("Metal Zing", {2, 30, -80, 0.6f, 60, 50});
    } else {
        iRate_ = addKnob("RATE", 0.05f, 10, 5, Unit::Hertz);
        iDepth_ = addKnob("DEPTH", 0, 100, 30, Unit::Percent);
        iWidth_ = addKnob("WIDTH", 0, 100, 0, Unit::Percent);
        mixIndex = addKnob("MIX", 0, 100, 100, Unit::Percent);
        addLevelMeter();
        preset("Default", {5, 30, 0, 100});
        preset("Warble", {1.2f, 60, 40, 100});
        preset("Seasick", {0.4f, 100, 100, 100});
    }
}

void ModDelay::init() {
    // The longest reach is 1.9 x 8 ms = 15.2 ms for the flanger and 11 ms for the vibrato, well
    // within 60 ms.
    for (DelayRing& l : line_) l.allocate(static_cast<std::size_t>(sampleRate * 0.06) + 4);
    // The feedback comes back one frame after the swept delay at 48 kHz: as
    // late in time at other rates, to the nearest whole frame.
    feedbackFrames_ =
        std::clamp(static_cast<unsigned>(std::lround(dsp::samplesAtRate(1.0, sampleRate))), 1u, kWets - 1);
}

// Clears the stored wet samples with the lines, or old sound would re-enter through the feedback.
void ModDelay::clear() {
    for (DelayRing& l : line_) l.clear();
    phase_ = 0.0;
    lastWet_[0] = lastWet_[1] = 0.0f;
    for (auto& ch : wets_) std::fill(std::begin(ch), std::end(ch), 0.0f);
    wetAt_ = 0;
}

void ModDelay::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const double fs = sampleRate;
    const float ms = static_cast<float>(fs * 0.001);
    const bool flanger = model_ == Model::Flanger;
    // Flanger: centre MANUAL, swing 0.9 MANUAL, triangle; vibrato: 6 ms, 5 ms, sine.
    const float centre = flanger ? valueList[iManual_] * ms : 6.0f * ms;
    const float swing = flanger ? 0.9f * valueList[iManual_] * ms : 5.0f * ms;
    // With MANUAL 2 ms and DEPTH 50 % at 48 kHz the centre is 96 samples and the swing 43.2, so
    // the read moves between 52.8 and 139.2. The factor 0.9 keeps the distance above zero at full
    // depth.
    const float depth = valueList[iDepth_] / 100.0f * swing;
    const float feedback = flanger ? valueList[iFeedback_] / 100.0f : 0.0f;
    // Phase offset between neighbouring channels in cycles: full WIDTH is a quarter cycle, 80 % is
    // 0.2.
    const double spread = 0.25 * valueList[iWidth_] / 100.0;
    const double inc = valueList[iRate_] / fs;
    const bool delayed = feedbackFrames_ > 1;

    // The flanger in stereo: the two channels' sweeps in the lanes of a
    // vector, their taps and reads side by side, each with the operations of
    // the loop below.
    if (flanger && channels == 2) {
        runFlangerStereo(in, out, frames, centre, depth, feedback, spread, inc);
        return;
    }
    for (unsigned n = 0; n < frames; ++n) {
        phase_ = advancePhase(phase_, inc);
        for (unsigned c = 0; c < channels; ++c) {
            const double z = static_cast<double>(c) * spread + phase_;
            // The triangle runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, and back.
            const double lfo =
                flanger ? 1.0 - 4.0 * std::fabs(frac(z) - 0.5) : std::sin(2.0 * std::numbers::pi * z);
            const float x = in[c][n];
            const float wet = line_[c].read(static_cast<float>(lfo) * depth + centre);
            // Reads the wet sample from feedbackFrames_ frames ago in the circular store. Adding
            // kWets first keeps the unsigned difference from wrapping below zero.
            const float back = delayed ? wets_[c][(wetAt_ + kWets - feedbackFrames_) % kWets] : lastWet_[c];
            line_[c].write(x + feedback * back);
            lastWet_[c] = wet;
            wets_[c][wetAt_] = wet;
            // The flanger's output already holds the dry signal, as the sum with it makes the
            // comb; the vibrato gives the delayed signal alone.
            out[c][n] = flanger ? 0.7f * (x + wet) : wet;
        }
        // Moves once per frame, after the channels, so that they all use the same slot.
        wetAt_ = (wetAt_ + 1) % kWets;
    }
}

// advancePhase for a phase in [0, 1) and a step in [0, 1): their sum lies
// in [0, 2), whose whole part is 0 or 1 (a shorter chain than the floor).
inline double advanceShort(double phase, double inc) {
    // For example 0.9 + 0.2 = 1.1 becomes 0.1.
    const double x = phase + inc;
    return x >= 1.0 ? x - 1.0 : x - 0.0;
}

void ModDelay::runFlangerStereo(const float* const* in, float* const* out, unsigned frames, float centre, float depth,
                                float feedback, double spread, double inc) {
    using block::Double2;
    using Float2 = float __attribute__((vector_size(8)));
    using Long2 = std::int64_t __attribute__((vector_size(16)));
    // z = c spread + phase lies in [0, 1.25): its fractional part is z, or z - 1 from 1 on.
    const Double2 offset = {0.0, spread};
    const Float2 depth2 = {depth, depth}, centre2 = {centre, centre};
    const bool delayed = feedbackFrames_ > 1;
    DelayRing& left = line_[0];
    DelayRing& right = line_[1];
    float lastL = lastWet_[0], lastR = lastWet_[1];
    // Checked once per call: a phase that starts in range stays there under advanceShort(), so the
    // test holds for every frame.
    const bool shortStep = inc >= 0.0 && inc < 1.0 && phase_ >= 0.0 && phase_ < 1.0;
    for (unsigned n = 0; n < frames; ++n) {
        phase_ = shortStep ? advanceShort(phase_, inc) : advancePhase(phase_, inc);
        const Double2 z = offset + phase_;
        const Double2 f = z >= 1.0 ? z - 1.0 : z - 0.0;
        Double2 dist = f - 0.5;
        // Clearing the sign bit gives the absolute value in both lanes.
        dist = reinterpret_cast<Double2>(reinterpret_cast<Long2>(dist) & 0x7fffffffffffffff);
        const Double2 lfo = 1.0 - 4.0 * dist;
        const Float2 distance = __builtin_convertvector(lfo, Float2) * depth2 + centre2;
        const float xL = in[0][n], xR = in[1][n];
        // DelayRing::read of both channels, the cubic in lanes.
        const DelayRing::Tap tapL = left.tap(distance[0]), tapR = right.tap(distance[1]);
        // Collects the four samples around the read point, from the oldest to the newest. Near the
        // write position the indices stop at 1, so the last sample repeats: k1 = 2 reads 3, 2, 1,
        // 1.
        const auto neighbours = [](const DelayRing& ring, std::size_t k1, float* x) {
            x[0] = ring.back(k1 + 1);
            x[1] = ring.back(k1);
            x[2] = ring.back(std::max<std::size_t>(k1 - 1, 1));
            x[3] = ring.back(k1 > 2 ? k1 - 2 : 1);
        };
        float l[4], r[4];
        neighbours(left, tapL.k1, l);
        neighbours(right, tapR.k1, r);
        const Float2 x0 = {l[0], r[0]}, x1 = {l[1], r[1]}, x2 = {l[2], r[2]}, x3 = {l[3], r[3]};
        const Float2 t = {tapL.t, tapR.t};
        // Cubic through x1 at t = 0 and x2 at t = 1, with x0 and x3 shaping the slopes.
        const Float2 wet = ((((x3 - x0) * 0.5f + (x1 - x2) * 1.5f) * t + (x0 + 2.0f * x2 - 2.5f * x1 - 0.5f * x3)) * t +
                            (x2 - x0) * 0.5f) *
                               t +
                           x1;
        const float wetL = wet[0], wetR = wet[1];
        if (delayed) {
            // The old slot is read before the current one is filled; feedbackFrames_ stays below
            // kWets, so the two never coincide.
            const unsigned back = (wetAt_ + kWets - feedbackFrames_) % kWets;
            left.write(xL + feedback * wets_[0][back]);
            right.write(xR + feedback * wets_[1][back]);
            wets_[0][wetAt_] = wetL;
            wets_[1][wetAt_] = wetR;
            wetAt_ = (wetAt_ + 1) % kWets;
        } else {
            // With one frame of feedback the last wet sample is enough, and the circular store is
            // left untouched.
            left.write(xL + feedback * lastL);
            right.write(xR + feedback * lastR);
        }
        lastL = wetL;
        lastR = wetR;
        out[0][n] = 0.7f * (xL + wetL);
        out[1][n] = 0.7f * (xR + wetR);
    }
    // Hands the last wet samples back to the members, from which the next call takes its first
    // feedback.
    lastWet_[0] = lastL;
    lastWet_[1] = lastR;
}

void ModDelay::followSong(double seconds) {
    // Counts the cycles as if the present RATE had held since the start: 0.25 Hz at 10 s is 2.5
    // cycles, so phase 0.5.
    phase_ = frac(valueList[iRate_] * seconds);
}

}  // namespace zul::modules
