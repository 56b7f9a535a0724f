/*
 * Shapes transients by turning level differences between envelope followers into one gain shared
 * by all channels. Each pass runs the followers sample by sample on the louder of the first two
 * channels, converts them to gains four frames at a time, then multiplies the channels. Follower
 * values carry over between passes and calls. init must set the steps for the current rate before
 * run, because with steps of zero the followers never move.
 */
#include "core/modules/dynamics/transient.h"

#include <algorithm>
#include <cmath>

#include "core/engine/dsp/one_pole.h"
#include "core/modules/dynamics/decibels4.h"

namespace zul::modules {

namespace {

// Frames per pass of the render loop (a multiple of four).
constexpr unsigned kChunk = 64;

}  // namespace

Transient::Transient() {
    attack_ = addKnob("ATTACK", -100, 100, 40, Unit::Percent);
    sustain_ = addKnob("SUSTAIN", -100, 100, 0, Unit::Percent);
    outputIndex = addKnob("OUTPUT", -24, 24, 0, Unit::Decibels);
    mixIndex = addKnob("MIX", 0, 100, 100, Unit::Percent);
    addLevelMeter();
    // Values follow the order in which the knobs were added: ATTACK, SUSTAIN, OUTPUT, MIX.
    preset("Default", {40, 0, 0, 100});
    preset("Snap", {80, -20, 0, 100});
    preset("Room Bring-Out", {0, 70, -2, 100});
    preset("Soften", {-60, 0, 0, 100});
}

void Transient::init() {
    const double fs = sampleRate;
    const auto step = [fs](double seconds) { return float(dsp::onePoleCoefficient(seconds, fs)); };
    // (rising, falling) times in seconds.
    fast_.rise = step(0.0005);
    // The fast and slow followers share this fall time, so it is their rise, 0.5 against 20 ms,
    // that opens the gap at an onset.
    fast_.fall = step(0.06);
    slow_.rise = step(0.02);
    slow_.fall = step(0.06);
    short_.rise = step(0.005);
    // Here the rises match and the falls differ, 40 against 400 ms, so the long follower stays
    // above the short one while a sound decays.
    short_.fall = step(0.04);
    long_.rise = step(0.005);
    long_.fall = step(0.4);
}

void Transient::clear() {
    fast_.v = slow_.v = short_.v = long_.v = 0.0f;
}

void Transient::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    using ::zul::block::Float4;
    using ::zul::block::load4;
    using ::zul::block::splat;
    const float attack = valueList[std::size_t(attack_)] / 100.0f;
    const float sustain = valueList[std::size_t(sustain_)] / 100.0f;
    constexpr float kFloorGain = 0.12589253f;  // −18 dB
    // The offset keeps the logarithm finite: silence reads −120 dB in both followers of a pair,
    // and the difference is 0.
    const auto dB = [](Float4 v) { return 20.0f * dyn::log10x4(v + 1e-6f); };
    const auto clamp = [](Float4 v) { return v < 0.0f ? splat(0.0f) : 24.0f < v ? splat(24.0f) : v; };

    // In passes of up to kChunk frames: the four followers, then the gains
    // four frames at a time, then the channels.
    alignas(16) float fast[kChunk], slow[kChunk], shortEnv[kChunk], longEnv[kChunk];
    for (unsigned start = 0; start < frames; start += kChunk) {
        const unsigned n = std::min(kChunk, frames - start);
        for (unsigned i = 0; i < n; ++i) {
            float d = std::abs(in[0][start + i]);
            if (channels >= 2) d = std::max(d, std::abs(in[1][start + i]));
            fast[i] = fast_.tick(d);
            slow[i] = slow_.tick(d);
            shortEnv[i] = short_.tick(d);
            longEnv[i] = long_.tick(d);
        }
        // Fills the last group of four with defined values; the gains computed for these extra
        // lanes are not applied.
        for (unsigned i = n; i % 4 != 0; ++i) fast[i] = slow[i] = shortEnv[i] = longEnv[i] = 1.0f;
        for (unsigned i = 0; i < n; i += 4) {
            const Float4 lead = dB(load4(fast + i)) - dB(load4(slow + i));
            const Float4 tail = dB(load4(longEnv + i)) - dB(load4(shortEnv + i));
            // With ATTACK at 40 % and a lead of 12 dB this adds 4.8 dB, a gain of about 1.74.
            const Float4 g = attack * clamp(lead) + sustain * clamp(tail);
            const Float4 gain = dyn::exp10x4((kLimitDb < g ? splat(kLimitDb) : g) / 20.0f);
            ::zul::block::store4(fast + i, g < -kLimitDb ? splat(kFloorGain) : gain);
        }
        // The array fast now holds gains, its envelope having been used up above. Detection for
        // the pass is finished before any output is written, so a channel may be processed in
        // place.
        for (unsigned c = 0; c < channels; ++c)
            for (unsigned i = 0; i < n; ++i) out[c][start + i] = in[c][start + i] * fast[i];
    }
}

}  // namespace zul::modules
