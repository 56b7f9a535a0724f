#include "core/modules/tone/formant_comb.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/beat_sync.h"
#include "core/engine/dsp/one_pole.h"
#include "core/engine/dsp/rate_scale.h"

namespace zul::modules {
namespace {

// Sweep period in beats per MOVE item ("Off" is never read).
constexpr double kMoveBeats[5] = {0.0, 4.0, 2.0, 1.0, 0.5};

}  // namespace

// ---- Formant ----

Formant::Formant() {
    vowel_ = addKnob("VOWEL", 0.0f, 4.0f, 0.0f, Unit::Generic);
    shift_ = addKnob("SHIFT", -12.0f, 12.0f, 0.0f, Unit::Generic);
    resonance_ = addKnob("RESONANCE", 1.0f, 20.0f, 8.0f, Unit::Generic);
    move_ = addList("MOVE", {"Off", "1/1", "1/2", "1/4", "1/8"}, 0);
    mixIndex = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {0, 0, 8, 0, 100, 0});
    preset("Talking", {1, 0, 10, 3, 100, 0});
    preset("Robot", {3, -5, 15, 4, 100, 0});
}

void Formant::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const long move = std::min(std::lround(valueList[move_]), 4L);
    if (move <= 0) {
        designBands(valueList[vowel_]);
        filter(in, out, channels, 0, frames);
        return;
    }
    // A triangle from A to U and back once per period. The bands follow it in
    // steps of 32 frames at 48 kHz (as long at other rates), each designed for
    // where the sweep is at its step's end; the steps run on across calls, so
    // neither the rate nor the host's block length changes the sweep.
    const double inc = tempo / 60.0 / kMoveBeats[move] / sampleRate;
    const int step = stepFrames();
    unsigned done = 0;
    while (done < frames) {
        if (stepLeft_ <= 0 || stepLeft_ > step) {
            stepLeft_ = step;
            double end = phase_ + step * inc;
            end -= std::floor(end);
            designBands(static_cast<float>((1.0 - std::fabs(2.0 * end - 1.0)) * 4.0));
        }
        const unsigned n = std::min(frames - done, static_cast<unsigned>(stepLeft_));
        filter(in, out, channels, done, n);
        stepLeft_ -= static_cast<int>(n);
        phase_ += n * inc;
        phase_ -= std::floor(phase_);
        done += n;
    }
}

int Formant::stepFrames() const {
    return std::max(1, static_cast<int>(std::lround(dsp::samplesAtRate(32.0, sampleRate))));
}

void Formant::designBands(float v) {
    // Formants F1..F3 in Hz of A, E, I, O, U.
    static const float F[5][3] = {
        {800, 1150, 2900}, {400, 1600, 2700}, {350, 2000, 2800}, {450, 800, 2830}, {325, 700, 2530},
    };
    const int lo = std::clamp(static_cast<int>(v), 0, 4);
    const int hi = std::min(lo, 3) + 1;
    const float t = std::clamp(v - static_cast<float>(lo), 0.0f, 1.0f);
    const float shift = std::exp2(valueList[shift_] / 12.0f);
    const float q = std::max(valueList[resonance_], 0.1f);
    for (int i = 0; i < 3; ++i)
        co_[i] = design(BT::BandPass, shift * (F[lo][i] + t * (F[hi][i] - F[lo][i])), q, 0.0f, sampleRate);
}

void Formant::filter(const float* const* in, float* const* out, unsigned channels, unsigned from, unsigned n) {
    for (unsigned c = 0; c < channels; ++c) {
        Tdf2* b = band_[c];
        for (unsigned i = from; i < from + n; ++i) {
            const float x = in[c][i];
            out[c][i] = (b[0](co_[0], x) + 0.6f * b[1](co_[1], x) + 0.35f * b[2](co_[2], x)) * 2.2f;
        }
    }
}

void Formant::setTransport(const Transport& t) noexcept {
    const long move = std::min(std::lround(valueList[move_]), 4L);
    if (!followsSong(t) || move <= 0) return;
    // The position at the chunk's start, and the bands' steps laid from the
    // sweep's start, so that where they fall follows from the song alone.
    const double beats = sync::beatsIntoPattern(t, kMoveBeats[move]);
    phase_ = beats / kMoveBeats[move];
    const int step = stepFrames();
    const double frames = beats * 60.0 / std::max(tempo, 1.0) * sampleRate;
    stepLeft_ = step - static_cast<int>(static_cast<long long>(std::floor(frames)) % step);
}

void Formant::clear() {
    for (auto& channel : band_)
        for (auto& s : channel) s = {};
    phase_ = 0.0;
    stepLeft_ = 0;
}

// ---- Comb ----

Comb::Comb() {
    freq_ = addKnob("FREQ", 40.0f, 4000.0f, 220.0f, Unit::Hertz);
    feedback_ = addKnob("FEEDBACK", -95.0f, 95.0f, 70.0f, Unit::Percent);
    dampParam_ = addKnob("DAMP", 0.0f, 100.0f, 30.0f, Unit::Percent);
    mixIndex = addKnob("MIX", 0.0f, 100.0f, 50.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {220, 70, 30, 50, 0});
    preset("Metallic", {880, 90, 10, 60, -3});
    preset("Hollow", {110, -80, 40, 50, 0});
}

void Comb::init() {
    const int need = static_cast<int>(sampleRate / 30.0) + 4;
    int size = 1;
    while (size < need) size <<= 1;
    for (Line& l : line_) {
        l.buf.assign(static_cast<std::size_t>(size), 0.0f);
        l.mask = size - 1;
        l.write = 0;
        l.full = false;
    }
}

void Comb::clear() {
    for (Line& l : line_) {
        l.damp = 0.0f;
        l.write = 0;
        l.full = false;
    }
}

void Comb::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float fs = static_cast<float>(sampleRate);
    float fd = 20000.0f * std::pow(0.05f, valueList[dampParam_] / 100.0f);
    fd = fd < 5.0f ? 5.0f : std::min(fd, 0.49f * fs);
    const float damp = dsp::onePoleCoefficientAtHz(fd, fs);
    const float fb = valueList[feedback_] / 100.0f;
    const float delay = fs / valueList[freq_];

    for (unsigned c = 0; c < channels; ++c) {
        Line& l = line_[c];
        if (l.buf.empty()) continue;  // not prepared
        // Four interpolation points stay inside the line.
        const float d = delay < 1.0f ? 1.0f : std::min(delay, static_cast<float>(l.mask - 3));
        const float* buf = l.buf.data();
        // A slot not written since the last clear reads as silence.
        const auto held = [&l, buf](int k) {
            k &= l.mask;
            return l.full || k < l.write ? buf[k] : 0.0f;
        };
        for (unsigned n = 0; n < frames; ++n) {
            const float x = in[c][n];
            const float r = static_cast<float>(l.write) - d;
            const float fi = std::floor(r);
            const float t = r - fi;
            const int i = static_cast<int>(fi);
            const float ym1 = held(i - 1);
            const float y0 = held(i);
            const float y1 = held(i + 1);
            const float y2 = held(i + 2);
            // Catmull-Rom cubic through y0 (t = 0) and y1 (t = 1).
            const float y =
                (((0.5f * (y2 - ym1) + 1.5f * (y0 - y1)) * t + (ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)) * t +
                 0.5f * (y1 - ym1)) *
                    t +
                y0;
            l.damp += (y - l.damp) * damp;
            l.buf[static_cast<std::size_t>(l.write)] = fb * l.damp + x;
            out[c][n] = (y + x) / 2.0f;
            l.write = (l.write + 1) & l.mask;
            l.full = l.full || l.write == 0;
        }
    }
}

}  // namespace zul::modules
