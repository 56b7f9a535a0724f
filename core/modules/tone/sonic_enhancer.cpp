/*
 * Shapes the lows, compresses, then brightens, sample by sample. Each channel first gets its low
 * shelf, saturated bass harmonics and low-mid cut; the louder channel's peak then drives one gain
 * for both, so the stereo balance holds. Presence and air follow that gain and therefore do not
 * trigger compression. Filters and compressor settings are worked out once per chunk from smoothed
 * controls.
 */
#include "core/modules/tone/sonic_enhancer.h"

#include <algorithm>
#include <cmath>

#include "core/engine/dsp/one_pole.h"
#include "core/modules/tone/fast_tanh.h"

namespace zul::modules {

namespace {

// Static curve of the compressor: output level for input level L (dB), with
// threshold t, ratio r and a quadratic knee over the first 6 dB above t.
float curveDb(float L, float t, float r) {
    // Level and slope both join up at d = 6. With t = -7.8 and r = 2.2 (GLUE 0.3), L = 0 gives d =
    // 7.8 and -1.8 + 1.8 / 2.2 - 1.64 = -2.62 dB.
    const float d = L - t;
    const float slope = 1.0f - 1.0f / r;
    if (d <= 0.0f) return L;
    if (d < 6.0f) return L - slope * d * d / 12.0f;
    return t + 6.0f + (d - 6.0f) / r - 3.0f * slope;
}

}  // namespace

SonicEnhancer::SonicEnhancer() {
    lo_ = addKnob("LO CONTOUR", 0.0f, 1.0f, 0.3f, Unit::Generic);
    hi_ = addKnob("HI PROCESS", 0.0f, 1.0f, 0.3f, Unit::Generic);
    glue_ = addKnob("GLUE", 0.0f, 1.0f, 0.3f, Unit::Generic);
    outputIndex = addKnob("OUTPUT", -12.0f, 6.0f, 0.0f, Unit::Decibels);
    addLevelMeter();
    addGRMeter();

    preset("Default", {0.3f, 0.3f, 0.3f, 0});
    preset("Vocal Shine", {0.15f, 0.6f, 0.35f, -1});
    preset("Bass Contour", {0.7f, 0.15f, 0.4f, -1});
    preset("Mix Glue", {0.25f, 0.25f, 0.7f, -0.5f});
}

void SonicEnhancer::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float fs = static_cast<float>(sampleRate);
    const float k = dsp::onePoleCoefficientOver(frames, 0.02f, fs);
    // lo_ is the knob's index in valueList, lo its smoothed value; hi and gl pair with hi_ and
    // glue_ in the same way.
    lo += (valueList[lo_] - lo) * k;
    hi += (valueList[hi_] - hi) * k;
    gl += (valueList[glue_] - gl) * k;

    Co co[kSections];
    co[kLowShelf] = design(BT::LowShelf, 90.0f, 0.70710678f, 8.0f * lo, sampleRate);
    co[kBandLow] = design(BT::LowPass, 160.0f, 1.08480085f, 0.0f, sampleRate);
    co[kHarmonicsHigh] = design(BT::HighPass, 90.0f, 1.08480085f, 0.0f, sampleRate);
    co[kLowMidCut] = design(BT::Peak, 300.0f, 1.0f, -3.0f * lo, sampleRate);
    co[kPresence] = design(BT::Peak, 4500.0f, 0.7f, 10.0f * hi, sampleRate);
    co[kAir] = design(BT::HighShelf, 10000.0f, 0.70710678f, 18.0f * hi, sampleRate);

    // At GLUE 0 the ratio is 1, so curveDb returns its input and makeup is 0 dB: the compressor
    // does nothing.
    const float threshold = -26.0f * gl;
    const float ratio = 1.0f + 4.0f * gl;
    // 60 % of the reduction a 0 dBFS level receives, plus 2·GLUE dB.
    const float makeup = std::pow(10.0f, (-0.6f * curveDb(0.0f, threshold, ratio) + 2.0f * gl) / 20.0f);
    const float attack = dsp::onePoleCoefficient(0.012f, fs);
    const float release = dsp::onePoleCoefficient(0.28f, fs);
    const float harmonics = 0.6f * lo;
    // The clamp keeps tanhFast's argument within ±8. With the 0.375 input factor the band is
    // driven by 3 until it reaches about ±2.67.
    auto shaper = [](float u) { return tanhFast(8.0f * std::clamp(u, -1.0f, 1.0f)); };

    for (unsigned i = 0; i < frames; ++i) {
        // Both channels wait here, because the gain depends on the peak of the two.
        float z[2] = {};
        float peak = 0.0f;
        for (unsigned c = 0; c < channels; ++c) {
            Tdf2* s = state_[c];
            const float x = in[c][i];
            const float b = os_.run(static_cast<int>(c), 0.375f * s[kBandLow](co[kBandLow], x), shaper);
            const float h = s[kHarmonicsHigh](co[kHarmonicsHigh], b);
            z[c] = s[kLowMidCut](co[kLowMidCut], s[kLowShelf](co[kLowShelf], x) + harmonics * h);
            peak = std::max(peak, std::fabs(z[c]));
        }
        // The floor keeps the logarithm finite in silence, which reads -180 dB and lets env_
        // return to 0.
        const float level = 20.0f * std::log10(std::max(1e-9f, peak));
        const float reduction = curveDb(level, threshold, ratio) - level;
        // Reductions are negative, so a target below env_ means more compression and takes the 12
        // ms attack; recovery takes 280 ms.
        env_ += (reduction - env_) * (reduction < env_ ? attack : release);
        const float g = std::pow(10.0f, env_ / 20.0f) * makeup;
        for (unsigned c = 0; c < channels; ++c) {
            Tdf2* s = state_[c];
            out[c][i] = s[kAir](co[kAir], s[kPresence](co[kPresence], z[c] * g));
        }
    }
    // The meter shows the reduction after the chunk's last sample, without makeup.
    valueList[grIndex] = std::clamp(env_, -30.0f, 0.0f);
}

void SonicEnhancer::clear() {
    for (auto& channel : state_)
        for (Tdf2& s : channel) s = {};
    os_ = {};
    env_ = 0.0f;
    lo = valueList[lo_];
    hi = valueList[hi_];
    gl = valueList[glue_];
    valueList[grIndex] = 0.0f;
}

// Unlike clear, this leaves the section states and env_ alone while the smoothers jump.
void SonicEnhancer::settle() noexcept {
    Native::settle();
    lo = valueList[lo_];
    hi = valueList[hi_];
    gl = valueList[glue_];
}

}  // namespace zul::modules
