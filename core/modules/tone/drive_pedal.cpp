/*
 * Turns the knob values into filter coefficients and gains at the start of a run() call, then
 * chooses a waveshaping curve by model and passes it to process(), a template compiled separately
 * for each curve. process() filters and amplifies a sample, shapes it through the oversampler,
 * removes its DC and filters it again. Coefficients are rebuilt per call, while the filter, DC and
 * oversampler states carry over between calls until clear().
 */
#include "core/modules/tone/drive_pedal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/one_pole.h"

namespace zul::modules {

namespace {

// DRIVE and TONE move the gain and the low-pass corner between their two end points. The table
// fills the fields by position, so their order must match the rows.
struct ModelRow {
    float lowCutHz, midHz, midDb, gainAt0, gainAt100, toneAt0, toneAt100, finalHz;
};
// Indexed by Model; rows 0 and 4 are never used.
const ModelRow kModels[10] = {
    {100, 900, 3, 1.5f, 25, 2000, 9000, 7500},  // (as 1)
    {100, 900, 3, 1.5f, 25, 2000, 9000, 7500},  // blues drive
    {90, 1200, 5, 3, 60, 1800, 8000, 7500},     // crunch
    {110, 800, 7, 4, 90, 2000, 7500, 7500},     // British stack
    {100, 900, 3, 1.5f, 25, 2000, 9000, 7500},  // (as 1)
    {140, 1500, 4, 20, 500, 2500, 9000, 7500},  // high-gain metal
    {50, 600, 0, 10, 300, 900, 6000, 7500},     // silicon fuzz
    {40, 500, 2, 6, 120, 900, 5000, 7500},      // germanium fuzz
    {150, 1000, 4, 6, 150, 1500, 7000, 7500},   // octave fuzz
    {30, 1000, 0, 1, 12, 2000, 16000, 18000},   // wavefolder
};

// The result indexes kModels directly, so it has to stay within 0 to 9.
Pedal::Model validModel(Pedal::Model m) {
    const auto v = static_cast<std::uint32_t>(m);
    return v == 0 || v == 4 || v > 9 ? Pedal::Model::Blues : m;
}

}  // namespace

Pedal::Pedal(Model model) : model_(validModel(model)) {
    drive_ = addKnob("DRIVE", 0.0f, 100.0f, 50.0f, Unit::Percent);
    toneParam_ = addKnob("TONE", 0.0f, 100.0f, 50.0f, Unit::Percent);
    level_ = addKnob("LEVEL", -24.0f, 12.0f, -6.0f, Unit::Decibels);  // wet gain, applied here
    // Exactly one knob is added here whatever the model, which keeps it fourth and MIX fifth.
    switch (model_) {
        case Model::Fold: own_ = addKnob("SYMMETRY", -100.0f, 100.0f, 0.0f, Unit::Percent); break;
        case Model::OctaveFuzz: own_ = addKnob("OCTAVE", 0.0f, 100.0f, 70.0f, Unit::Percent); break;
        case Model::Metal: own_ = addKnob("SCOOP", 0.0f, 100.0f, 60.0f, Unit::Percent); break;
        case Model::SiliconFuzz:
        case Model::GermaniumFuzz: own_ = addKnob("BIAS", 0.0f, 100.0f, 50.0f, Unit::Percent); break;
        default: own_ = addKnob("BODY", 0.0f, 100.0f, 50.0f, Unit::Percent); break;
    }
    mixIndex = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);
    addLevelMeter();

    // Every preset keeps the model's own control at its default.
    const float p3 = valueList[own_];
    // Values follow the order in which the knobs were added.
    preset("Default", {50, 50, -6, p3, 100});
    preset("Edge Of Breakup", {20, 55, -3, p3, 100});
    preset("Full Tilt", {90, 45, -10, p3, 100});
    preset("Blend", {70, 50, -8, p3, 40});
    preset("Dark", {60, 20, -6, p3, 100});
}

void Pedal::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const ModelRow& row = kModels[static_cast<std::uint32_t>(model_)];
    const float fs = static_cast<float>(sampleRate);
    // 0 to 1, except for SYMMETRY, which gives −1 to 1.
    const float q = valueList[own_] / 100.0f;
    const bool bodyMovesMid = model_ == Model::Blues || model_ == Model::Crunch || model_ == Model::Brit;

    // Geometric, so equal knob steps multiply the gain equally: Crunch goes from 3 to 60 and has
    // about 13.4 at DRIVE 50.
    gain_ = row.gainAt0 * std::pow(row.gainAt100 / row.gainAt0, valueList[drive_] / 100.0f);
    // BODY shifts the bell by up to ±3 dB; Crunch at 100 gets 5 + 3 = 8 dB.
    const float midDb = row.midDb + (bodyMovesMid ? 6.0f * (q - 0.5f) : 0.0f);
    lowCutCo_ = design(BT::HighPass, std::min(row.lowCutHz, 0.45f * fs), 0.7f, 0.0f, sampleRate);
    midCo_ = design(BT::Peak, std::min(row.midHz, 0.45f * fs), 0.8f, midDb, sampleRate);
    const float toneHz = row.toneAt0 * std::pow(row.toneAt100 / row.toneAt0, valueList[toneParam_] / 100.0f);
    toneCo_ = design(BT::LowPass, toneHz, 0.7f, 0.0f, sampleRate);
    // Metal at the default SCOOP of 60 cuts 7.2 dB; the other models ask for 0 dB.
    scoopCo_ = design(BT::Peak, std::min(650.0f, 0.45f * fs), 0.7f, model_ == Model::Metal ? -12.0f * q : 0.0f,
                      sampleRate);
    // The cap keeps the corner below half the sample rate: Fold's 18000 Hz becomes 14400 Hz at 32
    // kHz.
    finalCo_ = design(BT::LowPass, std::min(row.finalHz, 0.45f * fs), 0.6f, 0.0f, sampleRate);
    dcCoef_ = dsp::onePoleCoefficientAtHz(12.0f, fs);
    wetGain_ = std::pow(10.0f, valueList[level_] / 20.0f);

    const float b = 0.6f * (q - 0.5f);  // bias of the fuzz models
    switch (model_) {
        case Model::Crunch: {
            const float t = std::tanh(0.2f);
            // The 0.2 offset makes the clipping asymmetric, with limits near +0.80 and −1.20;
            // subtracting t keeps zero at zero.
            process(in, out, channels, frames, [t](float u) { return std::tanh(u + 0.2f) - t; });
            break;
        }
        case Model::Brit: {
            const float t = std::tanh(0.3f);
            process(in, out, channels, frames,
                    [t](float u) { return 0.9f * std::tanh(2.2f * (std::tanh(0.7f * u + 0.3f) - t)); });
            break;
        }
        case Model::Metal:
            // The inner curves could reach about 1.1, so the clamp flattens the tops from |u| near
            // 0.34.
            process(in, out, channels, frames,
                    [](float u) { return std::clamp(1.1f * std::tanh(4.0f * std::tanh(u)), -0.95f, 0.95f); });
            break;
        case Model::SiliconFuzz: {
            const float t = std::tanh(b);
            // At BIAS 100 the positive side levels off near 0.71, short of the clamp, while the
            // negative side is cut at −0.85.
            process(in, out, channels, frames,
                    [b, t](float u) { return std::clamp(std::tanh(u + b) - t, -0.85f, 0.85f); });
            break;
        }
        case Model::GermaniumFuzz:
            // Asymmetric exponential curve; its offset at 0 goes to the DC blocker.
            process(in, out, channels, frames, [b](float u) {
                const float x = u + b;
                // The limits are +1 and −0.8, and the negative side bends more slowly.
                return x > 0.0f ? 1.0f - std::exp(-x) : -0.8f * (1.0f - std::exp(0.6f * x));
            });
            break;
        case Model::OctaveFuzz:
            // Full-wave rectified share: the octave above.
            process(in, out, channels, frames, [q](float u) {
                // fabs makes both half-waves push the same way, which doubles the frequency.
                return (1.0f - q) * std::tanh(u) + q * std::tanh(2.0f * std::fabs(u) - 0.6f);
            });
            break;
        case Model::Fold:
            // Folds back once the argument passes ±π/2; SYMMETRY shifts the fold point.
            process(in, out, channels, frames, [q](float u) { return std::sin(1.5f * (u + 0.5f * q)); });
            // At SYMMETRY 0 the folds start at u = ±1.05; at 100 they move to about 0.55 and
            // −1.55.
            break;
        default:
            // Blues lands here: a soft curve that stays within ±1.
            process(in, out, channels, frames, [](float u) { return u / std::sqrt(1.0f + u * u); });
            break;
    }
}

template <class Shaper>
void Pedal::process(const float* const* in, float* const* out, unsigned channels, unsigned frames, Shaper&& shaper) {
    // The curve's value at rest is taken off before the oversampler, so that
    // silence gives silence from the first frame (the DC blocker would take
    // a fraction of a second to learn it, a thump on a fresh instance).
    const float rest = shaper(0.0f);
    const auto centred = [&shaper, rest](float u) { return shaper(u) - rest; };
    // ch_ has two entries, so channels must not exceed 2.
    for (unsigned c = 0; c < channels; ++c) {
        Channel& ch = ch_[c];
        for (unsigned j = 0; j < frames; ++j) {
            // The gain follows both filters, so they decide which frequencies are driven hardest.
            float v = ch.mid(midCo_, ch.lowCut(lowCutCo_, in[c][j])) * gain_;
            v = os_.run(static_cast<int>(c), v, centred);
            ch.dc += (v - ch.dc) * dcCoef_;
            v = static_cast<float>(v - ch.dc);
            // Level comes after the shaper, so it changes loudness without changing the
            // distortion.
            out[c][j] = ch.closing(finalCo_, ch.scoop(scoopCo_, ch.tone(toneCo_, v))) * wetGain_;
        }
    }
}

// Coefficients and gains need no reset, because run() recomputes them before use.
void Pedal::clear() {
    os_ = {};
    ch_[0] = ch_[1] = {};
}

}  // namespace zul::modules
