/*
 * Turns a block of input into an overdriven signal with one of two clipping circuits run at a
 * raised sample rate, then blends it with the dry input. Each block first derives its filter
 * coefficients, gains and mix target from the knobs, then hands a model-specific clipper to a
 * shared frame loop. That loop removes DC, shapes the low end, upsamples, clips, decimates,
 * applies the tone filter and mixes. The tanh stages average the curve between neighbouring
 * samples to reduce aliasing, so they and the filters carry state per channel from block to block,
 * and that state must be cleared before an unrelated signal starts.
 */
#include "frozen/frozen_drive_pro.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zul::modules::frozen {

// The antiderivative of tanh, as |x| + log1p(exp(−2|x|)) − ln 2. Taking log(cosh x) directly would
// overflow for large x, since cosh grows like exp(|x|). At 0 it gives log1p(1) − ln 2 = 0.
double AdaaTanh::logCosh(double x) {
    const double a = std::fabs(x);
    // Beyond 19, log1p(exp(−2a)) < 4e−17 is under half an ulp of a, so the
    // sum is a exactly: the two calls change nothing and are skipped.
    if (a > 19.0) return a - std::numbers::ln2;
    const double t = std::exp(-2.0 * a);
    // From 3 on, t < 2.5e-3 and the series of log1p t to t⁷ is within t⁸/8 <
    // 2e-22, far under half an ulp of a: the series in place of the call.
    if (a >= 3.0) {
        const double l =
            t * (1.0 - t * (1.0 / 2 - t * (1.0 / 3 - t * (1.0 / 4 - t * (1.0 / 5 - t * (1.0 / 6 - t * (1.0 / 7)))))));
        return a + l - std::numbers::ln2;
    }
    return a + std::log1p(t) - std::numbers::ln2;
}

// Gives the mean of tanh over the step from the previous input to this one, (F(x) − F(previous)) /
// dx, so `f` must be logCosh(in). A step from 0 to 1 gives about 0.434, where plain tanh(1) would
// give 0.762.
float AdaaTanh::next(float in, double f) {
    const double x = in;
    const double dx = x - previousX;
    double y;
    if (std::fabs(dx) < 1e-5) {
        // Nearly equal inputs: the midpoint tanh instead of a vanishing
        // quotient. A saturated stage before repeats its input, so the last
        // midpoint's tanh is kept.
        const double mid = (x + previousX) / 2.0;
        // Negated equality rather than !=-style caching of any match: a NaN on either side
        // compares unequal, so tanh is computed afresh.
        if (!(mid == midpoint)) {
            midpoint = mid;
            midpointTanh = std::tanh(mid);
        }
        y = midpointTanh;
    } else {
        y = (f - previousF) / dx;
    }
    // Both branches store x and its F together; the next quotient is wrong if the two ever belong
    // to different inputs.
    previousX = x;
    previousF = f;
    return static_cast<float>(y);
}

// Computes every F first and filters in a second pass, which overwrites x in place. The caller
// must keep n within kMaxBlock, the size of the local array.
void AdaaTanh::run(float* x, int n) {
    double f[kMaxBlock];
    // An input equal to the one before has its F already.
    double lastX = previousX, lastF = previousF;
    for (int j = 0; j < n; ++j) {
        const double xj = x[j];
        f[j] = xj == lastX ? lastF : logCosh(xj);
        lastX = xj;
        lastF = f[j];
    }
    for (int j = 0; j < n; ++j) x[j] = next(x[j], f[j]);
}

// Any model other than Dist becomes Green, so later code needs to test for Green alone.
DrivePro::DrivePro(Model model) : model_(model == Model::Dist ? Model::Dist : Model::Green) {
    drive_ = addKnob("DRIVE", 0.0f, 100.0f, 50.0f, Unit::Percent);
    toneParam_ = addKnob("TONE", 0.0f, 100.0f, 50.0f, Unit::Percent);
    level_ = addKnob("LEVEL", -24.0f, 12.0f, -6.0f, Unit::Decibels);  // wet gain, applied here
    bodyParam_ = addKnob("BODY", 0.0f, 100.0f, 50.0f, Unit::Percent);
    mix_ = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);  // mixed here, behind the aligned dry path
    addLevelMeter();

    // Values follow the order of the addKnob calls: drive, tone, level, body, mix. Reordering the
    // knobs would silently change every preset.
    preset("Default", {50, 50, -6, 50, 100});
    preset("Edge Of Breakup", {20, 55, -3, 50, 100});
    preset("Full Tilt", {90, 45, -10, 50, 100});
    preset("Blend", {70, 50, -8, 50, 40});
    preset("Dark", {60, 20, -6, 50, 100});
}

void DrivePro::init() {
    for (Channel& ch : ch_) ch.os.design(kFactor);
}

void DrivePro::clear() {
    for (Channel& ch : ch_) {
        restart(ch.os);
        ch.dry.clear();
        ch.clean.clear();
        ch.preState = ch.limitState = 0.0f;
        ch.dcState = 0.0;
        ch.body = ch.tone = {};
        ch.stage1 = ch.stage2 = {};
    }
    // A share lies between 0 and 1, so −1 marks "not started": the next run jumps straight to the
    // mix target instead of gliding to it.
    wetShare_ = -1.0f;
}

void DrivePro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const bool green = model_ == Model::Green;
    const float fs = static_cast<float>(sampleRate);
    // Rate inside the clippers. Their one-pole filters use fo, while the body, tone, DC and mix
    // smoothing work at fs.
    const float fo = kFactor * fs;
    const float d = valueList[drive_] / 100.0f;
    const float t = valueList[toneParam_] / 100.0f;

    // Maps 0 to 100 % onto −6 to +6 dB, with 50 % flat.
    const float bodyDb = (valueList[bodyParam_] / 100.0f - 0.5f) * 12.0f;
    bodyCo_ = design(BT::LowShelf, std::min(green ? 220.0f : 140.0f, 0.45f * fs), 0.7f, bodyDb, sampleRate);
    // Green tilts the highs from −14 to +4 dB (−5 dB at half). Dist moves a low-pass exponentially
    // from 475 Hz to 21850 Hz, about 3.2 kHz at half.
    toneCo_ = green ? design(BT::HighShelf, std::min(1200.0f, 0.45f * fs), 0.6f, 18.0f * t - 14.0f, sampleRate)
                    : design(BT::LowPass, 475.0f * std::pow(46.0f, t), 0.6f, 0.0f, sampleRate);

    float limitHz;
    if (green) {
        // Runs from about 11.9 at zero drive to 118 at full; half drive gives 1 + 176 / 4.7, about
        // 38.4.
        stageGain_ = 1.0f + (500.0f * d * d + 51.0f) / 4.7f;
        // Band limit of the gain stage: feedback resistance (500 kΩ·d² + 51 kΩ) across 51 pF.
        const double r = 500000.0 * double(d) * double(d) + 51000.0;
        // Falls from about 61 kHz at zero drive to 5.7 kHz at full, so more gain means a darker
        // stage.
        limitHz = static_cast<float>(1.0 / (2.0 * std::numbers::pi * r * 5.1e-11));
    } else {
        stageGain_ = 2.0f + 1500.0f * std::pow(d, 2.2f);
        // Bandwidth shrinks as gain grows: at half drive the gain is about 328 and the limit about
        // 3.65 kHz. Full drive would give 799 Hz and is held at 3 kHz.
        limitHz = std::clamp(1.2e6f / stageGain_, 3000.0f, 40000.0f);
    }
    const auto onePole = [fo](float f) {
        return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * std::min(f, 0.49f * fo) / fo);
    };
    preCoef_ = onePole(green ? 720.0f : 60.0f);
    limitCoef_ = onePole(std::max(limitHz, 1.0f));
    dcCoef_ = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * std::min(15.0f, 0.49f * fs) / fs);
    wetGain_ = std::pow(10.0f, valueList[level_] / 20.0f);
    mixTarget_ = valueList[mix_] / 100.0f;
    if (wetShare_ == -1.0f) wetShare_ = mixTarget_;
    // Per-frame step of a glide with a 20 ms time constant, which keeps mix changes from clicking.
    mixStep_ = 1.0f - std::exp(-1.0f / (0.02f * fs));

    if (green) {
        // Soft-clipped, high-passed, band-limited gain stage; the clean path
        // is added after decimation.
        const float k = 0.32f;
        // Leaves out the 1 of the stage gain, which the clean path supplies in process(). Dividing
        // by k here and multiplying by k after tanh puts the ceiling at ±0.32 without changing the
        // small-signal gain.
        const float gain = (stageGain_ - 1.0f) / k;
        process(in, out, channels, frames, [=, this](float* v, Channel& ch) {
            float s[kFactor];
            for (int j = 0; j < kFactor; ++j) {
                ch.preState += (v[j] - ch.preState) * preCoef_;
                // Input minus its low-pass is a high-pass, here at 720 Hz, so the lows are barely
                // driven.
                s[j] = (v[j] - ch.preState) * gain;
            }
            ch.stage1.run(s, kFactor);
            for (int j = 0; j < kFactor; ++j) {
                const float c1 = k * s[j];
                ch.limitState += (c1 - ch.limitState) * limitCoef_;
                v[j] = ch.limitState;
            }
        });
    } else {
        // Band limit, soft limit at ±4, clip at ±0.55, then × 1.6.
        const float k = 0.55f;
        process(in, out, channels, frames, [=, this](float* v, Channel& ch) {
            float s[kFactor];
            for (int j = 0; j < kFactor; ++j) {
                ch.preState += (v[j] - ch.preState) * preCoef_;
                // The 15 % of unfiltered input keeps some of the lows below the 60 Hz high-pass in
                // the drive signal.
                const float e = (0.85f * (v[j] - ch.preState) + 0.15f * v[j]) * stageGain_;
                ch.limitState += (e - ch.limitState) * limitCoef_;
                s[j] = ch.limitState / 4.0f;
            }
            ch.stage1.run(s, kFactor);
            for (int j = 0; j < kFactor; ++j) {
                const float r = 4.0f * s[j];
                s[j] = r / k;
            }
            ch.stage2.run(s, kFactor);
            // The second tanh stays within ±1, so the output peaks at 1.6 × 0.55 = 0.88.
            for (int j = 0; j < kFactor; ++j) v[j] = 1.6f * k * s[j];
        });
    }
}

template <class Clipper>
void DrivePro::process(const float* const* in, float* const* out, unsigned channels, unsigned frames, Clipper&& clip) {
    const bool green = model_ == Model::Green;
    // Only the first two channels are processed; the output of further ones is left as it was.
    const unsigned nch = std::min(channels, 2u);
    // Up to four frames at a time: the oversampler's sums of the four run side
    // by side; everything else keeps its per-frame order.
    for (unsigned start = 0; start < frames; start += 4) {
        const unsigned count = std::min(4u, frames - start);
        float share[4], dry[2][4] = {}, b[2][4] = {};
        for (unsigned j = 0; j < count; ++j) {
            // Advanced once per frame, outside the channel loop, so both channels share one mix
            // glide.
            wetShare_ += (mixTarget_ - wetShare_) * mixStep_;
            share[j] = wetShare_;
            for (unsigned c = 0; c < nch; ++c) {
                Channel& ch = ch_[c];
                const float x = in[c][start + j];
                // Dry and filtered samples are copied for the whole group before any output is
                // written, which lets `in` and `out` be the same buffers.
                dry[c][j] = ch.dry.push(x);
                ch.dcState += (x - ch.dcState) * dcCoef_;
                b[c][j] = ch.body(bodyCo_, static_cast<float>(x - ch.dcState));
            }
        }
        float sub[2][4 * kFactor], w[2][4];
        if (count == 4) {
            if (nch == 2) Oversampler::up4Pair(ch_[0].os, ch_[1].os, b[0], b[1], sub[0], sub[1]);
            else ch_[0].os.up4(b[0], sub[0]);
        } else {
            for (unsigned j = 0; j < count; ++j) {
                if (nch == 2) Oversampler::upPair(ch_[0].os, ch_[1].os, b[0][j], b[1][j], sub[0] + kFactor * j,
                                                  sub[1] + kFactor * j);
                else ch_[0].os.up(b[0][j], sub[0] + kFactor * j);
            }
        }
        // Frames go through in time order because the clipper's filters and tanh stages continue
        // from the previous sub-sample.
        for (unsigned c = 0; c < nch; ++c)
            for (unsigned j = 0; j < count; ++j) clip(sub[c] + kFactor * j, ch_[c]);
        if (count == 4) {
            if (nch == 2) Oversampler::down4Pair(ch_[0].os, ch_[1].os, sub[0], sub[1], w[0], w[1]);
            else ch_[0].os.down4(sub[0], w[0]);
        } else {
            for (unsigned j = 0; j < count; ++j) {
                if (nch == 2) Oversampler::downPair(ch_[0].os, ch_[1].os, sub[0] + kFactor * j, sub[1] + kFactor * j,
                                                    w[0][j], w[1][j]);
                else w[0][j] = ch_[0].os.down(sub[0] + kFactor * j);
            }
        }
        for (unsigned j = 0; j < count; ++j)
            for (unsigned c = 0; c < nch; ++c) {
                Channel& ch = ch_[c];
                float v = w[c][j];
                if (green) v += ch.clean.push(b[c][j]);
                const float y = ch.tone(toneCo_, v);
                // Written as dry plus a share of the difference: share 0 returns the dry sample,
                // share 1 the wet one. LEVEL therefore scales the wet part alone.
                out[c][start + j] = (y * wetGain_ - dry[c][j]) * share[j] + dry[c][j];
            }
    }
}

}  // namespace zul::modules::frozen
