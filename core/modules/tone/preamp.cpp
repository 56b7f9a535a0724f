/*
 * Colours an input block channel by channel: optional high-pass, drive, a waveshaper, DC removal,
 * three tone filters and a level makeup. run() first turns the current knob values into gains and
 * coefficients, then picks the shaper for the model and passes it as a lambda to process(), which
 * holds the sample loop. Coefficients are thus fixed for one call, while the oversampler, filter
 * memories and DC trackers carry on from call to call until clear() resets them.
 */
#include "core/modules/tone/preamp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/one_pole.h"

namespace zul::modules {

namespace {

struct ModelRow {
    float colourDb, colourHz, highShelfHz, lowShelfHz;
};
// Rows must stay in the order of Model, because run() uses the enum value as the row number.
const ModelRow kModels[5] = {
    {1.0f, 180.0f, 9000.0f, 90.0f},     // tube
    {1.5f, 80.0f, 7000.0f, 70.0f},      // transformer
    {1.2f, 3500.0f, 12000.0f, 110.0f},  // console
    {-2.0f, 6000.0f, 6000.0f, 120.0f},  // germanium
    {1.5f, 2500.0f, 11000.0f, 100.0f},  // FET
};

// Q 0.7 for every section (alpha = sin w / 1.4).
constexpr float kQ = 0.7f;

}  // namespace

Preamp::Preamp(Model model) : model_(static_cast<std::uint32_t>(model) <= 4 ? model : Model::Tube) {
    const float gainDefault = model_ == Model::Console ? 12.0f : 16.0f;
    gain_ = addKnob("GAIN", 0.0f, 40.0f, gainDefault, Unit::Decibels);
    low_ = addKnob("LOW", -12.0f, 12.0f, 0.0f, Unit::Decibels);
    high_ = addKnob("HIGH", -12.0f, 12.0f, 0.0f, Unit::Decibels);
    hpf_ = addList("HPF", {"Off", "50 Hz", "80 Hz", "120 Hz"}, 0);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    mixIndex = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);
    addLevelMeter();

    // Values follow the order of the add calls above: GAIN, LOW, HIGH, HPF as a list position,
    // OUTPUT, MIX. Default reads GAIN back because its default depends on the model.
    preset("Default", {valueList[gain_], 0, 0, 0, 0, 100});
    preset("Warm Vocal", {18, 2, 1, 2, 0, 100});
    preset("Driven", {32, 1, -1, 1, -4, 100});
    preset("Parallel Color", {30, 0, 2, 1, -2, 100});
    preset("Clean Lift", {8, 1, 2, 1, 0, 100});
}

void Preamp::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    static const float hz[4] = {0.0f, 50.0f, 80.0f, 120.0f};
    const ModelRow& row = kModels[static_cast<std::uint32_t>(model_)];
    const float fs = static_cast<float>(sampleRate);
    drive_ = std::pow(10.0f, valueList[gain_] / 20.0f);
    // Takes back part of the drive, so a higher GAIN is still louder before saturation: 16 dB is a
    // drive of 6.31 and a makeup of 0.238, or -12.5 dB.
    makeup_ = 1.0f / std::pow(drive_, 0.78f);
    // Capping at 0.45 fs keeps each section below half the sample rate: at 16 kHz the tube high
    // shelf moves from 9000 to 7200 Hz.
    lowCo_ = design(BT::LowShelf, std::min(0.45f * fs, row.lowShelfHz), kQ, valueList[low_], sampleRate);
    highCo_ = design(BT::HighShelf, std::min(0.45f * fs, row.highShelfHz), kQ, valueList[high_], sampleRate);
    colourCo_ = design(BT::Peak, std::min(0.45f * fs, row.colourHz), kQ, row.colourDb, sampleRate);
    const long step = std::clamp(std::lround(valueList[hpf_]), 0L, 3L);
    highPassCo_ = design(BT::HighPass, std::min(0.45f * fs, std::max(20.0f, hz[step])), kQ, 0.0f, sampleRate);
    highPassOn_ = step > 0;
    dcCoef_ = dsp::onePoleCoefficientAtHz(8.0f, fs);

    switch (model_) {
        case Model::Tube: {
            // Subtracting the bias point makes zero input give zero output.
            const float t = std::tanh(0.35f);
            process(in, out, channels, frames,
                    [t](float u, Channel&) { return 1.25f * (std::tanh(0.8f * u + 0.35f) - t); });
            break;
        }
        case Model::Iron:
            // First-difference emphasis against the previous high-rate sample.
            process(in, out, channels, frames, [](float u, Channel& ch) {
                const float y = 1.3f * std::tanh(0.7f * (u + 0.6f * (u - ch.previous)));
                ch.previous = u;
                return y;
            });
            break;
        case Model::Console:
            process(in, out, channels, frames, [](float u, Channel&) { return 1.1f * u / (1.0f + 0.35f * std::fabs(u)); });
            break;
        case Model::Germanium:
            process(in, out, channels, frames, [](float u, Channel&) {
                // The halves differ, levelling off at 0.9 and -1.08; the DC tracker in process()
                // takes out the offset this causes.
                return u > 0.0f ? 0.9f * std::tanh(1.3f * u) : 0.9f * 1.2f * std::tanh(0.7f * u);
            });
            break;
        case Model::Fet:
            process(in, out, channels, frames, [](float u, Channel&) {
                const float u2 = u * u;
                return 1.05f * (u + 0.15f * u2) / (1.0f + 0.25f * u2);
            });
            break;
    }
}

template <class Shaper>
void Preamp::process(const float* const* in, float* const* out, unsigned channels, unsigned frames, Shaper&& shaper) {
    // ch_ and the oversampler hold two channels, so channels must not exceed 2.
    for (unsigned c = 0; c < channels; ++c) {
        Channel& ch = ch_[c];
        const auto shape = [&](float u) { return shaper(u, ch); };
        for (unsigned j = 0; j < frames; ++j) {
            float x = in[c][j];
            if (highPassOn_) x = ch.highPass(highPassCo_, x);
            const float y = os_.run(static_cast<int>(c), x * drive_, shape);
            ch.dc += (y - ch.dc) * dcCoef_;
            const float z = ch.high(highCo_, ch.low(lowCo_, ch.colour(colourCo_, static_cast<float>(y - ch.dc))));
            out[c][j] = z * makeup_;
        }
    }
}

void Preamp::clear() {
    os_ = {};
    ch_[0] = ch_[1] = {};
}

}  // namespace zul::modules
