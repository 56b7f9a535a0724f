/*
 * Implements three resonant filter effects on a shared state-variable filter: one with a fixed
 * cutoff, one swept by a tempo-based oscillator and one driven by the input level. Their
 * constructors register controls and presets, and run reads the control values afresh for each
 * block. The fixed filter is tuned once per block, while the two moving ones count frames down in
 * tuneIn_ and retune when it reaches zero. The count survives between blocks, and clear resets it
 * so that the next frame is tuned before it is filtered.
 */
#include "core/modules/tone/filter_svf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/beat_sync.h"
#include "core/engine/dsp/one_pole.h"
#include "core/engine/dsp/rate_scale.h"

namespace zul::modules {

namespace {

float rateOf(double sampleRate) { return static_cast<float>(sampleRate); }

// Coefficients move on every 16th frame at 48 kHz (every third of a
// millisecond, as often in time at other rates) counted from clear,
// whatever the lengths of the blocks.
unsigned updateEvery(double sampleRate) {
    // The interval is 32 frames at 96 kHz. It must be at least 1, because the callers decrement an
    // unsigned counter right after loading it and zero would wrap round to a huge wait.
    return std::max(1u, static_cast<unsigned>(std::lround(dsp::samplesAtRate(16.0, sampleRate))));
}

}  // namespace

void Svf::tune(float fc, float q, float fs) {
    // The upper limit is applied last, so it wins over the 16 Hz floor. It keeps the tangent away
    // from its pole at half the sample rate: at 48 kHz the cutoff stops at 21600 Hz, however far a
    // sweep asks it to go.
    fc = std::min(std::max(fc, 16.0f), 0.45f * fs);
    const float t = std::tan(std::numbers::pi_v<float> * fc / fs);
    // Damping is the inverse of Q, and the floor of 0.5 limits it to 2. The channels share these
    // coefficients but filter with separate memory.
    const float k = 1.0f / std::max(q, 0.5f);
    for (dsp::TptSvf& f : ch) f.design(t, k);
}

// ---- Multimode ----

Multimode::Multimode() {
    // Registration order is also the order of the preset values, so moving a control means
    // rewriting the rows below. The level meter comes last and has no preset value.
    mode_ = addList("MODE", {"Low Pass", "Band Pass", "High Pass", "Notch", "Peak"}, 0);
    cutoff_ = addKnob("CUTOFF", 20.0f, 20000.0f, 1500.0f, Unit::Hertz);
    resonance_ = addKnob("RESONANCE", 0.5f, 12.0f, 1.5f, Unit::Generic);
    mixIndex = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {0, 1500, 1.5f, 100, 0});
    preset("Wah Spot", {1, 900, 5, 100, 6});
    preset("Thin", {2, 600, 0.9f, 100, 0});
    preset("Phasey Notch", {3, 1200, 2, 100, 0});
}

void Multimode::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const long mode = std::lround(valueList[mode_]);
    // The settings hold for the whole block, so one tuning is enough and the channels can be
    // processed one after another.
    svf_.tune(valueList[cutoff_], valueList[resonance_], rateOf(sampleRate));
    for (unsigned c = 0; c < channels; ++c) {
        const int ch = static_cast<int>(c);
        for (unsigned i = 0; i < frames; ++i) {
            const Svf::Out o = svf_.tick(ch, in[c][i]);
            float y;
            switch (mode) {
                case 0: y = o.low; break;
                case 1: y = o.band; break;
                case 2: y = o.high; break;
                // At the cutoff the low and high outputs are equal in size and opposite in phase.
                // Adding them cancels there and gives a notch; subtracting them, as the default
                // case does, reinforces and gives a peak.
                case 3: y = o.low + o.high; break;
                default: y = o.low - o.high; break;
            }
            out[c][i] = y;
        }
    }
}

// ---- AutoFilter ----

AutoFilter::AutoFilter() {
    mode_ = addList("MODE", {"Low Pass", "Band Pass", "High Pass"}, 0);
    cutoff_ = addKnob("CUTOFF", 60.0f, 12000.0f, 800.0f, Unit::Hertz);
    depth_ = addKnob("DEPTH", 0.0f, 100.0f, 60.0f, Unit::Percent);
    // The stored index is later passed to noteBeats, so the names listed here and the beat lengths
    // there must stay in the same order.
    rate_ = addList("RATE", noteNames(), 7);
    shape_ = addList("SHAPE", {"Sine", "Triangle", "Square", "Saw Up", "Saw Down"}, 0);
    resonance_ = addKnob("RESONANCE", 0.5f, 10.0f, 3.0f, Unit::Generic);
    mixIndex = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);
    addLevelMeter();

    preset("Default", {0, 800, 60, 7, 0, 3, 100});
    preset("Wobble", {0, 300, 90, 10, 1, 6, 100});
    preset("Slow Sweep", {0, 600, 80, 0, 0, 2, 100});
    preset("Chop", {2, 1500, 70, 10, 2, 2, 100});
}

void AutoFilter::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float fs = rateOf(sampleRate);
    const long mode = std::lround(valueList[mode_]);
    const long shape = std::lround(valueList[shape_]);
    const double beats = noteBeats(static_cast<int>(std::lround(valueList[rate_])));
    // One sweep lasts one note value: a note of 1 beat at 120 BPM takes 0.5 s, which gives a rate
    // of 2 Hz.
    const float rate = static_cast<float>(1.0 / (beats * 60.0 / tempo));
    const double increment = rate / sampleRate;
    const float cutoff = valueList[cutoff_];
    // Full depth moves the cutoff three octaves either way. The defaults, 800 Hz and 60 percent,
    // give 1.8 octaves, a sweep from about 230 to 2786 Hz.
    const float octaves = valueList[depth_] / 100.0f * 3.0f;
    const float q = valueList[resonance_];
    const unsigned every = updateEvery(sampleRate);

    for (unsigned i = 0; i < frames; ++i) {
        phase_ += increment;
        // Taking the floor away keeps the phase in 0..1 even when a step passes more than one
        // whole cycle.
        phase_ -= std::floor(phase_);
        if (tuneIn_ == 0) {
            tuneIn_ = every;
            const double p = phase_;
            double u;
            switch (shape) {
                // The triangle starts at -1, crosses zero at a quarter cycle and peaks at 1
                // halfway. The sine starts at zero, so changing the shape also changes where the
                // sweep begins.
                case 1: u = 1.0 - 4.0 * std::fabs(p - 0.5); break;
                case 2: u = p < 0.5 ? 1.0 : -1.0; break;
                case 3: u = 2.0 * p - 1.0; break;
                case 4: u = 1.0 - 2.0 * p; break;
                default: u = std::sin(2.0 * std::numbers::pi * p); break;
            }
            svf_.tune(cutoff * std::exp2(static_cast<float>(u) * octaves), q, fs);
        }
        --tuneIn_;
        // Channels are the inner loop because the coefficients may change between frames, and both
        // channels must see the change at the same frame.
        for (unsigned c = 0; c < channels; ++c) {
            const Svf::Out o = svf_.tick(static_cast<int>(c), in[c][i]);
            out[c][i] = mode == 0 ? o.low : mode == 1 ? o.band * 1.5f : o.high;
        }
    }
}

void AutoFilter::setTransport(const Transport& t) noexcept {
    // When the song position isn't being followed, the oscillator keeps running freely from its
    // present phase.
    if (!followsSong(t)) return;
    const double beats = noteBeats(static_cast<int>(std::lround(valueList[rate_])));
    // The increment repeats run's calculation, including the rounding through float, so that the
    // advance made there is cancelled.
    const double increment = static_cast<float>(1.0 / (beats * 60.0 / tempo)) / sampleRate;
    // run() advances the phase before reading it.
    const double p = sync::beatsIntoPattern(t, beats) / beats - increment;
    // At the start of a pattern p is slightly negative. The floor wraps it to just below 1, and
    // the next advance brings it back to the start of the cycle.
    phase_ = p - std::floor(p);
    tuneIn_ = 0;  // the cutoff follows at once, and from here on its steps
}

void AutoFilter::clear() {
    svf_.clear();
    phase_ = 0.0;
    tuneIn_ = 0;
}

// ---- AutoWah ----

AutoWah::AutoWah() {
    // The preset rows follow this order of registration, with the direction stored as 0 for up and
    // 1 for down.
    sensitivity_ = addKnob("SENSITIVITY", 0.0f, 100.0f, 60.0f, Unit::Percent);
    freq_ = addKnob("FREQ", 150.0f, 2000.0f, 350.0f, Unit::Hertz);
    range_ = addKnob("RANGE", 0.0f, 100.0f, 70.0f, Unit::Percent);
    q_ = addKnob("Q", 1.0f, 12.0f, 5.0f, Unit::Generic);
    direction_ = addList("DIRECTION", {"Up", "Down"}, 0);
    mixIndex = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);
    addLevelMeter();

    preset("Default", {60, 350, 70, 5, 0, 100});
    preset("Funky", {80, 300, 90, 7, 0, 100});
    preset("Gentle", {40, 500, 50, 3, 0, 60});
}

void AutoWah::init() {
    const float fs = rateOf(sampleRate);
    // A 4 ms attack opens the filter quickly on a note, while the 120 ms release lets it fall back
    // smoothly. Both depend on the sample rate, so they have to be recalculated when it changes.
    attack_ = dsp::onePoleCoefficient(0.004f, fs);
    release_ = dsp::onePoleCoefficient(0.12f, fs);
}

void AutoWah::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float fs = rateOf(sampleRate);
    // The added 0.5 keeps some response at a setting of 0. At 60 percent the factor is 7.7, so an
    // envelope of about 0.13 already gives the full sweep.
    const float sensitivity = valueList[sensitivity_] / 100.0f * 12.0f + 0.5f;
    const bool down = std::lround(valueList[direction_]) == 1;
    const float freq = valueList[freq_];
    // Full range is four octaves. The default of 70 percent gives 2.8, taking 350 Hz up to about
    // 2437 Hz.
    const float octaves = valueList[range_] / 100.0f * 4.0f;
    const float q = valueList[q_];
    const unsigned every = updateEvery(sampleRate);

    for (unsigned i = 0; i < frames; ++i) {
        if (channels > 0) {
            // The mean of both channels, so out-of-phase content cancels.
            const float d = std::fabs(channels == 1 ? in[0][i] : (in[0][i] + in[1][i]) / 2.0f);
            // A single envelope drives the filter for both channels, so the stereo image doesn't
            // shift as the cutoff moves. The input is read here before the frame's output is
            // written, which matters if the buffers are the same.
            env_ += (d - env_) * (d > env_ ? attack_ : release_);
        }
        if (tuneIn_ == 0) {
            tuneIn_ = every;
            float e = std::min(env_ * sensitivity, 1.0f);
            // Downward mode mirrors the sweep: silence rests at the top of the range and a loud
            // note pulls the cutoff down to FREQ.
            if (down) e = 1.0f - e;
            svf_.tune(freq * std::exp2(e * octaves), q, fs);
        }
        --tuneIn_;
        for (unsigned c = 0; c < channels; ++c) {
            const Svf::Out o = svf_.tick(static_cast<int>(c), in[c][i]);
            // The band output carries the resonant sweep, and the smaller share of low output
            // keeps some of the bass that a band-pass alone would remove.
            out[c][i] = 1.4f * o.band + 0.3f * o.low;
        }
    }
}

void AutoWah::clear() {
    svf_.clear();
    env_ = 0.0f;
    tuneIn_ = 0;
}

}  // namespace zul::modules
