#include "core/modules/tone/enhancers.h"

#include <algorithm>
#include <cmath>

#include "core/engine/block_tanh.h"

namespace zul::nat {

namespace {

template <class T, std::size_t N>
void zero(T (&states)[N]) {
    std::fill(std::begin(states), std::end(states), T{});
}

}  // namespace

// ---- Air ----

Air::Air() {
    air_ = addKnob("AIR", 0.0f, 100.0f, 40.0f, Unit::Percent);
    freq_ = addKnob("FREQ", 6000.0f, 20000.0f, 12000.0f, Unit::Hertz);
    silk_ = addKnob("SILK", 0.0f, 100.0f, 30.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {40, 12000, 30, 0});
    preset("Vocal Sheen", {60, 10000, 40, 0});
    preset("Master Air", {30, 16000, 20, 0});
    preset("Sparkle", {80, 8000, 60, -1});
}

void Air::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float a = valueList[air_] / 100.0f;
    const float s = valueList[silk_] / 100.0f;
    const float freq = valueList[freq_];
    const Co shelf = design(BT::HighShelf, freq, 0.6f, 10.0f * a, sampleRate);
    const Co band = design(BT::HighPass, 0.6f * freq, 0.7f, 0.0f, sampleRate);
    const float amount = 2.0f * a * s;
    // h - tanh(3h)/3: about 3h^3 for small h, odd harmonics of the band.
    const auto harmonics = [amount](auto y, auto h, auto tanh3h) { return y + amount * (h - tanh3h / 3.0f); };
    for (unsigned start = 0; start < frames; start += kChunk) {
        const unsigned count = std::min(frames - start, kChunk);
        // The sections run sample by sample, both channels in one pass so
        // that their recursions overlap; the harmonics four samples at a time.
        for (unsigned i = 0; i < count; ++i)
            for (unsigned c = 0; c < channels; ++c) {
                const float x = in[c][start + i];
                bandOut_[c][i] = band_[c](band, x);
                out[c][start + i] = shelf_[c](shelf, x);
            }
        for (unsigned c = 0; c < channels; ++c) {
            const float* h = bandOut_[c].data();
            float* y = out[c] + start;
            unsigned i = 0;
            for (; i < (count & ~3u); i += 4) {
                const block::Float4 h4 = block::load4(h + i);
                block::store4(y + i, harmonics(block::load4(y + i), h4, block::tanh4(3.0f * h4)));
            }
            for (; i < count; ++i) y[i] = harmonics(y[i], h[i], block::tanh4(block::splat(3.0f * h[i]))[0]);
        }
    }
}

void Air::clear() {
    zero(shelf_);
    zero(band_);
}

// ---- Pusher ----

Pusher::Pusher() {
    push_ = addKnob("PUSH", 0.0f, 100.0f, 40.0f, Unit::Percent);
    punch_ = addKnob("PUNCH", 0.0f, 100.0f, 50.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -18.0f, 6.0f, 0.0f, Unit::Decibels);
    addGRMeter();

    preset("Default", {40, 50, 0});
    preset("Loud", {75, 60, 0});
    preset("Gentle", {20, 30, 0});
    preset("Smash", {100, 80, -2});
}

void Pusher::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float fs = static_cast<float>(sampleRate);
    const float p = valueList[push_] / 100.0f;
    const float attackMs = std::max(0.01f, 2.0f + 30.0f * valueList[punch_] / 100.0f);
    attack_ = 1.0f - std::exp(-1.0f / (attackMs * 0.001f * fs));
    release_ = 1.0f - std::exp(-1.0f / (0.12f * fs));
    const float drive = std::pow(10.0f, 4.0f * p / 20.0f);
    const float makeupDb = 18.0f * p;

    float minGr = 0.0f;
    for (unsigned i = 0; i < frames; ++i) {
        float d = channels > 0 ? std::abs(in[0][i]) : 0.0f;
        if (channels > 1) d = std::max(d, std::abs(in[1][i]));
        env_ += (d - env_) * (d > env_ ? attack_ : release_);
        // 5:1 above -30 dBFS, hard knee.
        const float level = 20.0f * std::log10(std::max(1e-9f, env_ + 1e-7f));
        const float over = 0.8f * (level + 30.0f);
        const float gr = over > 0.0f ? -over : 0.0f;
        const float parallel = std::pow(10.0f, (std::max(gr, -30.0f) + makeupDb) / 20.0f);
        for (unsigned c = 0; c < channels; ++c) {
            const float x = in[c][i];
            out[c][i] = std::tanh(0.9f * drive * (x + 0.9f * p * parallel * x)) / 0.9f;
        }
        minGr = std::min(minGr, gr * p);
    }
    if (grIndex >= 0) valueList[grIndex] = std::clamp(minGr, -30.0f, 0.0f);
}

void Pusher::clear() { env_ = 0.0f; }

// ---- Boomer ----

Boomer::Boomer() {
    boom_ = addKnob("BOOM", 0.0f, 100.0f, 40.0f, Unit::Percent);
    freq_ = addKnob("FREQ", 30.0f, 150.0f, 60.0f, Unit::Hertz);
    tight_ = addKnob("TIGHT", 0.0f, 100.0f, 40.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {40, 60, 40, 0});
    preset("808 Weight", {70, 50, 30, -2});
    preset("Kick Thump", {55, 70, 70, 0});
    preset("Bass Growl", {60, 90, 50, -1});
}

void Boomer::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float b = valueList[boom_] / 100.0f;
    const float f = valueList[freq_];
    const float tight = 18.0f + 30.0f * valueList[tight_] / 100.0f;
    const Co co[5] = {
        design(BT::LowPass, 1.6f * f, 0.7f, 0.0f, sampleRate),
        design(BT::HighPass, 0.5f * f, 0.7f, 0.0f, sampleRate),
        design(BT::LowPass, 5.0f * f, 0.7f, 0.0f, sampleRate),
        design(BT::Peak, f, 0.9f, 9.0f * b, sampleRate),
        design(BT::HighPass, tight, 0.7f, 0.0f, sampleRate),
    };
    const float amount = 1.2f * b;
    for (unsigned c = 0; c < channels; ++c) {
        Tdf2* st = state_[c];
        for (unsigned i = 0; i < frames; ++i) {
            const float x = in[c][i];
            const float band = st[1](co[1], st[0](co[0], x));
            const float harmonics = st[2](co[2], 0.25f * std::tanh(4.0f * band));
            const float bell = st[3](co[3], x);
            out[c][i] = st[4](co[4], bell + amount * harmonics);
        }
    }
}

void Boomer::clear() {
    for (auto& channel : state_) zero(channel);
}

// ---- Focus ----

Focus::Focus() {
    focus_ = addKnob("FOCUS", 0.0f, 100.0f, 40.0f, Unit::Percent);
    presence_ = addKnob("PRESENCE", 1000.0f, 6000.0f, 2800.0f, Unit::Hertz);
    clean_ = addKnob("CLEAN", 0.0f, 100.0f, 40.0f, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {40, 2800, 40, 0});
    preset("Vocal Forward", {65, 3200, 50, 0});
    preset("Guitar Bite", {55, 2200, 30, 0});
    preset("Snare Crack", {60, 4500, 40, 0});
}

void Focus::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const Co cut = design(BT::Peak, 300.0f, 1.0f, -7.0f * valueList[clean_] / 100.0f, sampleRate);
    const Co presence = design(BT::Peak, valueList[presence_], 0.8f, 8.0f * valueList[focus_] / 100.0f, sampleRate);
    for (unsigned c = 0; c < channels; ++c) {
        Tdf2* st = state_[c];
        for (unsigned i = 0; i < frames; ++i) out[c][i] = st[1](presence, st[0](cut, in[c][i]));
    }
}

void Focus::clear() {
    for (auto& channel : state_) zero(channel);
}

}  // namespace zul::nat
