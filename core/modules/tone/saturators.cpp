/*
 * Three colouring effects: a tanh drive stage, a generator that adds harmonics to the untouched
 * input, and a bit-depth and rate reducer with noise. Each constructor registers knobs and keeps
 * their indices, run turns the knob values into gains and filter coefficients once per block, and
 * clear puts the signal state back to its start. No run reads OUTPUT or MIX; the constructors only
 * leave their indices in outputIndex and mixIndex. Preset values follow the order of the addKnob
 * calls, so moving a knob means reordering its presets.
 */
#include "core/modules/tone/saturators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/engine/beat_sync.h"
#include "core/engine/dsp/one_pole.h"
#include "core/engine/dsp/rate_scale.h"

namespace zul::modules {

// ---- WarmSat ----

WarmSat::WarmSat() {
    drive_ = addKnob("DRIVE", 0.0f, 30.0f, 10.0f, Unit::Decibels);
    tone_ = addKnob("TONE", -100.0f, 100.0f, 0.0f, Unit::Percent);
    warmth_ = addKnob("WARMTH", 0.0f, 100.0f, 50.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    mixIndex = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);
    addLevelMeter();

    preset("Default", {10, 0, 50, 0, 100});
    preset("Gentle Glue", {5, 0, 40, 0, 100});
    preset("Thick", {18, -30, 80, -3, 100});
    preset("Crunchy Bus", {24, 20, 30, -5, 100});
}

void WarmSat::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float g = std::pow(10.0f, valueList[drive_] / 20.0f);
    // Takes back 80 % of the drive in decibels: at 10 dB g is 3.16 and makeup 0.398, or -8 dB, so
    // quiet signals rise by about 2 dB while loud ones are held by the tanh.
    const float makeup = std::pow(g, -0.8f);
    const float w = valueList[warmth_] / 100.0f;
    const Co warmth = design(BT::LowShelf, 150.0f, 0.7f, 2.5f * w, sampleRate);
    const Co tone = design(BT::HighShelf, 3000.0f, 0.6f, 6.0f * valueList[tone_] / 100.0f, sampleRate);
    // The bias makes the curve asymmetric (even harmonics); f(0) = 0.
    const float bias = 0.15f * w;
    const float tanhBias = std::tanh(bias);
    const auto shaper = [&](float s) {
        // Taking off tanhBias is what keeps silence at zero. With w = 1 the curve levels out near
        // +0.88 and -1.12, while w = 0 leaves a plain symmetric tanh.
        return (std::tanh(s + bias) - tanhBias) * (1.0f - 0.2f * w) + 0.2f * w * std::tanh(s);
    };
    for (unsigned c = 0; c < channels; ++c) {
        for (unsigned i = 0; i < frames; ++i) {
            const float y = os_.run(static_cast<int>(c), in[c][i] * g, shaper);
            out[c][i] = toneShelf_[c](tone, warmthShelf_[c](warmth, y)) * makeup;
        }
    }
}

void WarmSat::clear() {
    os_ = {};
    warmthShelf_[0] = warmthShelf_[1] = {};
    toneShelf_[0] = toneShelf_[1] = {};
}

// ---- Harmonics ----

Harmonics::Harmonics() {
    even_ = addKnob("EVEN", 0.0f, 100.0f, 30.0f, Unit::Percent);
    odd_ = addKnob("ODD", 0.0f, 100.0f, 20.0f, Unit::Percent);
    drive_ = addKnob("DRIVE", 0.0f, 24.0f, 6.0f, Unit::Decibels);
    focus_ = addKnob("FOCUS", 100.0f, 8000.0f, 800.0f, Unit::Hertz);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    mixIndex = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);
    addLevelMeter();

    preset("Default", {30, 20, 6, 800, 0, 100});
    preset("Tube Warmth", {60, 10, 8, 400, 0, 100});
    preset("Edge", {10, 60, 8, 2500, -2, 100});
    preset("Bass Growl", {50, 40, 12, 150, -3, 100});
}

void Harmonics::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float g = std::pow(10.0f, valueList[drive_] / 20.0f);
    const float e = valueList[even_] / 100.0f;
    const float o = valueList[odd_] / 100.0f;
    // The cutoff sits two octaves above the knob, so FOCUS 800 lets harmonics through up to about
    // 3200 Hz.
    const Co focus = design(BT::LowPass, 4.0f * valueList[focus_], 0.6f, 0.0f, sampleRate);
    const float k = dsp::onePoleCoefficientAtHz(10.0f, static_cast<float>(sampleRate));
    // Chebyshev polynomials of tanh(s): T2, T4 give even and T3 odd harmonics.
    // Their value at rest (-0.35 e) is taken off here, so that silence gives
    // silence from the first frame; what DC the signal adds goes to the tracker.
    const auto shaper = [&](float s) {
        // tanh keeps t within -1..1, where the polynomials stay within -1..1 too, so DRIVE cannot
        // make the harmonics grow without limit.
        const float t = std::tanh(s);
        const float t2 = t * t;
        const float T2 = 2.0f * t2 - 1.0f;
        const float T3 = (4.0f * t2 - 3.0f) * t;
        const float T4 = 8.0f * t2 * t2 - 8.0f * t2 + 1.0f;
        // At rest T2 is -1 and T4 is 1, so the even part is -0.6 + 0.25 + 0.35 = 0. Changing
        // either weight means changing the 0.35 as well.
        return e * (0.6f * T2 + 0.25f * T4 + 0.35f) + o * 0.7f * T3;
    };
    for (unsigned c = 0; c < channels; ++c) {
        float& dc = dc_[c];
        for (unsigned i = 0; i < frames; ++i) {
            const float x = in[c][i];
            const float h = os_.run(static_cast<int>(c), x * g, shaper);
            dc += (h - dc) * k;
            // Only the harmonics pass the DC tracker and the low-pass; x goes through unchanged,
            // so with EVEN and ODD at 0 the output settles to the input.
            out[c][i] = x + 0.35f * focusLowPass_[c](focus, h - dc);
        }
    }
}

void Harmonics::clear() {
    os_ = {};
    dc_[0] = dc_[1] = 0.0f;
    focusLowPass_[0] = focusLowPass_[1] = {};
}

// ---- LoFi ----

LoFi::LoFi() {
    bits_ = addKnob("BITS", 2.0f, 16.0f, 10.0f, Unit::Generic);
    rate_ = addKnob("RATE", 1000.0f, 48000.0f, 16000.0f, Unit::Hertz);
    noise_ = addKnob("NOISE", 0.0f, 100.0f, 10.0f, Unit::Percent);
    bandwidth_ = addKnob("BANDWIDTH", 1000.0f, 20000.0f, 9000.0f, Unit::Hertz);
    // MIX comes before OUTPUT here, unlike in the other two effects, so the presets end in mix,
    // then output.
    mixIndex = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {10, 16000, 10, 9000, 100, 0});
    preset("8-Bit Game", {6, 11025, 0, 20000, 100, -3});
    preset("Old Sampler", {12, 26000, 5, 12000, 100, 0});
    preset("Walkie-Talkie", {7, 8000, 30, 3000, 100, 0});
    preset("Destroyed", {3, 4000, 20, 6000, 70, -6});
}

void LoFi::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    // Steps per unit of amplitude: 10 bits give 512, and 3 bits give 4, which turns 0.3 into 1.2,
    // then 1, then 0.25.
    const float steps = std::pow(2.0f, valueList[bits_] - 1.0f);  // fractional depths allowed
    const float inc = valueList[rate_] / static_cast<float>(sampleRate);
    // White noise spreads its power up to half the rate: as loud below
    // BANDWIDTH at every rate as at 48 kHz.
    const auto noiseAmp = static_cast<float>(valueList[noise_] / 100.0f * 0.02f *
                                             std::sqrt(dsp::samplesAtRate(1.0, sampleRate)));
    const Co lowPass = design(BT::LowPass, valueList[bandwidth_], 0.7f, 0.0f, sampleRate);
    if (channels == 0) {
        // Keeps the hold clock running without audio. The whole part may pile up here, as the
        // floor in the loop removes it at the next wrap.
        phase_ += static_cast<float>(frames) * inc;
        return;
    }
    // Frames form the outer loop because the channels share phase_ and random_: they take new
    // samples on the same frame and draw noise in turn.
    for (unsigned i = 0; i < frames; ++i) {
        phase_ += inc;
        if (phase_ >= 1.0f) {
            // Subtracting the floor rather than 1 also copes with a RATE above the sample rate,
            // where inc can exceed 1 and phase_ can pass 2.
            phase_ -= std::floor(phase_);
            // Nearest step, halves away from zero.
            for (unsigned c = 0; c < channels; ++c) {
                const float v = in[c][i] * steps;
                // The constant is the largest float below 0.5. With 0.5 itself, a v just under one
                // half would round up to 1 in the addition and land on the wrong step.
                held_[c] = std::trunc(v + std::copysign(0.49999997f, v)) / steps;
            }
        }
        for (unsigned c = 0; c < channels; ++c) {
            // One draw per channel and frame, even with NOISE at 0; followSong counts on this when
            // it works out the generator's position.
            random_ = random_ * 1664525u + 1013904223u;
            const float n = static_cast<float>(static_cast<std::int32_t>(random_)) * 0x1p-31f * noiseAmp;
            out[c][i] = lowPass_[c](lowPass, held_[c] + n);
        }
    }
}

void LoFi::clear() {
    held_[0] = held_[1] = 0.0f;
    phase_ = 0.0f;
    random_ = kSeed;
    lowPass_[0] = lowPass_[1] = {};
}

// Sets clock and noise as if run had played from clear up to this time with the present RATE. At
// 48 kHz, RATE 16000 and frame 100, held is 33.33, so phase_ becomes 0.33, and two channels have
// used 200 draws. The product stays in double because a float would lose the fraction late in a
// song.
void LoFi::followSong(double seconds) {
    const double frames = std::round(seconds * sampleRate);
    const double held = valueList[rate_] / sampleRate * frames;
    phase_ = static_cast<float>(held - std::floor(held));
    // The step through a signed integer lets a negative frame count wrap modulo 2^64; converting a
    // negative double straight to unsigned is undefined.
    random_ = sync::lcgAfter(kSeed, static_cast<std::uint64_t>(static_cast<std::int64_t>(frames)) * channels);
}

}  // namespace zul::modules
