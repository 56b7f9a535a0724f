#include "core/modules/dynamics/deesser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/cookbook.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/dynamics/decibels4.h"

namespace zul::modules {

namespace {

// Frames per pass of the render loop (a multiple of four).
constexpr unsigned kChunk = 64;

}  // namespace

DeEsserPro::DeEsserPro() {
    freq_ = addKnob("FREQ", 3000, 12000, 6500, Unit::Hertz);
    threshold_ = addKnob("THRESHOLD", -60, 0, -30, Unit::Decibels);
    range_ = addKnob("RANGE", 0, 24, 10, Unit::Decibels);
    listen_ = addSwitch("LISTEN", false);
    addGRMeter();
    preset("Default", {6500, -30, 10, 0});
    preset("Female Vocal", {7500, -32, 12, 0});
    preset("Male Vocal", {5500, -30, 10, 0});
}

void DeEsserPro::init() {
    const auto step = [this](double seconds) { return float(dsp::onePoleCoefficient(seconds, sampleRate)); };
    bandRise_ = step(0.0004);
    bandFall_ = step(0.045);
    fullRise_ = step(0.002);
    fullFall_ = step(0.08);
    release_ = step(0.002);
    designedFreq_ = 0;
}

void DeEsserPro::clear() {
    detector_.z1 = detector_.z2 = 0;
    for (auto& ch : split_)
        for (auto& s : ch) s.z1 = s.z2 = 0;
    bandEnv_ = fullEnv_ = 0;
    gain_ = 1;
}

void DeEsserPro::design(float freq) {
    const double fs = sampleRate;
    const auto limitFreq = [fs](double f) { return std::min(f < 10.0 ? 10.0 : f, 0.45 * fs); };
    const double fd = limitFreq(freq);
    const double fsplit = limitFreq(0.8 * freq);
    // Cookbook band-pass (0 dB peak, Q 1.4) for the detector.
    const auto w = [fs](double f) { return 2.0 * std::numbers::pi * f / fs; };
    detector_.setCoefficients(dsp::cookbookSection(dsp::Cookbook::BandPass, w(fd), 2.8));
    // Split: two cookbook Butterworth low-pass sections (Q 1/√2), a
    // fourth-order Linkwitz-Riley low-pass; the upper band is its complement.
    const dsp::SectionCoefficients<double> split = dsp::cookbookSection(dsp::Cookbook::LowPass, w(fsplit), 1.4142);
    for (auto& ch : split_)
        for (auto& section : ch) section.setCoefficients(split);
    designedFreq_ = freq;
}

void DeEsserPro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    using ::zul::block::Float4;
    using ::zul::block::load4;
    using ::zul::block::splat;
    if (valueList[freq_] != designedFreq_) design(valueList[freq_]);
    const float threshold = valueList[threshold_];
    const float range = std::max(valueList[range_], 0.0f);
    const bool listen = valueList[listen_] >= 0.5f;

    // In passes of up to kChunk frames: the detector and both envelopes, then
    // the target gains four frames at a time, then the applied gain and the
    // split of each channel. The detector's serial loop of the next pass runs
    // inside the split loop of this one, so that the two overlap.
    struct Pass {
        alignas(16) float bandEnv[kChunk];
        alignas(16) float fullEnv[kChunk];
        alignas(16) float target[kChunk];
    };
    Pass passes[2];
    // The filter and envelope states, in locals for the block so that the
    // serial loops keep them in registers.
    Section detector = detector_;
    Section split00 = split_[0][0], split01 = split_[0][1], split10 = split_[1][0], split11 = split_[1][1];
    float bandEnvState = bandEnv_, fullEnvState = fullEnv_, gain = gain_;
    const auto detect = [&](Pass& pass, unsigned j, unsigned i) {
        const float x = channels >= 2 ? 0.5f * (in[0][j] + in[1][j]) : channels == 1 ? in[0][j] : 0.0f;
        const float b = std::abs(detector.tick(x));
        const float ax = std::abs(x);
        bandEnvState += (b - bandEnvState) * (b > bandEnvState ? bandRise_ : bandFall_);
        fullEnvState += (ax - fullEnvState) * (ax > fullEnvState ? fullRise_ : fullFall_);
        pass.bandEnv[i] = bandEnvState;
        pass.fullEnv[i] = fullEnvState;
    };
    float minGain = 1.0f;
    const unsigned first = std::min(kChunk, frames);
    for (unsigned i = 0; i < first; ++i) detect(passes[0], i, i);
    for (unsigned start = 0, k = 0; start < frames; start += kChunk, k ^= 1) {
        Pass& pass = passes[k];
        Pass& next = passes[k ^ 1];
        const unsigned n = std::min(kChunk, frames - start);
        const unsigned nextStart = start + n;
        const unsigned nextN = std::min(kChunk, frames - nextStart);
        for (unsigned i = n; i % 4 != 0; ++i) pass.bandEnv[i] = pass.fullEnv[i] = 1.0f;

        for (unsigned i = 0; i < n; i += 4) {
            // Band level against the threshold, raised when the band dominates the full level.
            const Float4 bandDb = 20.0f * dyn::log10x4(load4(pass.bandEnv + i) + 1e-7f);
            const Float4 fullDb = 20.0f * dyn::log10x4(load4(pass.fullEnv + i) + 1e-7f);
            const Float4 dominance = bandDb - fullDb + 6.0f;
            const Float4 over = bandDb - threshold + (dominance < 0.0f ? splat(0.0f) : dominance) / 2.0f;
            // Soft knee 6 dB wide, slope 0.8.
            const Float4 knee = 0.8f * (over + 3.0f) * (over + 3.0f) / 12.0f;
            Float4 r = over < 3.0f ? knee : 0.8f * over;
            r = over <= -3.0f ? splat(0.0f) : r;
            r = range < r ? splat(range) : r;
            ::zul::block::store4(pass.target + i, dyn::exp10x4(-r / 20.0f));
        }

        // Upper band h = input − low band, so the two always sum to the input:
        // without reduction the output is the input, and a reduction can only
        // lower the level (|g + (1 − g)·LP| ≤ 1), never lift it.
        for (unsigned i = 0; i < n; ++i) {
            const unsigned j = start + i;
            const float t = pass.target[i];
            gain += (t - gain) * (t < gain ? 0.5f : release_);
            minGain = std::min(minGain, gain);
            // One or two channels, each with its own sections (named, so that
            // their states stay in registers).
            const auto band = [&](unsigned c, Section& first, Section& second) {
                const float v = in[c][j];
                const float h = v - second.tick(first.tick(v));
                out[c][j] = listen ? h : h * gain + (v - h);
            };
            if (channels > 0) band(0, split00, split01);
            if (channels > 1) band(1, split10, split11);
            // The next pass reads frames this one has not written (in may be out).
            if (i < nextN) detect(next, nextStart + i, i);
        }
        for (unsigned i = n; i < nextN; ++i) detect(next, nextStart + i, i);
    }
    detector_ = detector;
    split_[0][0] = split00;
    split_[0][1] = split01;
    split_[1][0] = split10;
    split_[1][1] = split11;
    bandEnv_ = bandEnvState;
    fullEnv_ = fullEnvState;
    gain_ = gain;
    valueList[grIndex] = std::clamp(20.0f * std::log10(std::max(1e-9f, minGain)), -30.0f, 0.0f);
}

}  // namespace zul::modules
