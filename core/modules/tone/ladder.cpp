#include "core/modules/tone/ladder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/fir_reassociated.h"

namespace zul::nat {

namespace {

// [7/6] Padé approximant of tanh, held at ±1 beyond ±4.97 where it reaches 1:
// x(x⁶ + 378x⁴ + 17325x² + 135135) / (28x⁶ + 3150x⁴ + 62370x² + 135135),
// with z = x² as (x/28)·P(z)/Q(z), Q made monic by the 28 and both cubics
// split into halves that run side by side, so that few operations wait on
// each other between the argument and the result. The argument is clamped
// rather than branched on.
inline float saturate(float x) {
    const float c = std::min(std::max(x, -4.97f), 4.97f);
    const float z = c * c;
    const float z2 = z * z;
    const float p = (z + 378.0f) * z2 + (17325.0f * z + 135135.0f);
    const float q = (z + 112.5f) * z2 + (2227.5f * z + 4826.25f);
    const float r = (c * (1.0f / 28.0f)) * (p / q);
    return c == x ? r : (x > 0.0f ? 1.0f : -1.0f);
}

constexpr int kFactor = 4;

}  // namespace

LadderPro::LadderPro() {
    cutoff_ = addKnob("CUTOFF", 40.0f, 20000.0f, 3000.0f, Unit::Hertz);
    resonance_ = addKnob("RESONANCE", 0.0f, 100.0f, 30.0f, Unit::Percent);
    drive_ = addKnob("DRIVE", 0.0f, 24.0f, 3.0f, Unit::Decibels);
    mix_ = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);  // mixed here, behind the aligned dry path
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {3000, 30, 3, 100, 0});
    preset("Squelch", {900, 80, 9, 100, 0});
    preset("Muffled", {600, 10, 0, 100, 0});
    preset("Acid", {1500, 90, 12, 100, -3});
}

void LadderPro::init() {
    for (auto& os : os_) os.design(kFactor);
}

void LadderPro::clear() {
    for (auto& os : os_) restart(os);
    for (auto& d : dry_) d.clear();
    for (auto& s : stages_) s = {};
    cutoffLog2_ = -1.0f;
    wetShare_ = -1.0f;
    gCutoffLog2_ = -1.0f;
}

void LadderPro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float fs = static_cast<float>(sampleRate);
    const float fo = kFactor * fs;
    const float cutoffTarget = std::log2(std::max(std::min({valueList[cutoff_], 0.2f * fo, 20000.0f}), 20.0f));
    const float mixTarget = valueList[mix_] / 100.0f;
    if (cutoffLog2_ == -1.0f) cutoffLog2_ = cutoffTarget;
    if (wetShare_ == -1.0f) wetShare_ = mixTarget;

    const float drive = std::pow(10.0f, valueList[drive_] / 20.0f);
    const float k = std::min(valueList[resonance_] / 100.0f * 1.05f, 1.05f) * 4.2f;
    const float inGain = 2.4f * (1.0f + k / 2.0f);  // feedback loss compensated at the input
    const float outGain = 1.0f / std::sqrt(drive);
    const float cutoffStep = 1.0f - std::exp(-1.0f / (0.012f * fs));  // 12 ms glide
    const float mixStep = 1.0f - std::exp(-1.0f / (0.02f * fs));      // 20 ms glide
    const float toRad = 2.0f * std::numbers::pi_v<float> / fo;

    const unsigned nch = std::min(channels, 2u);
    const float halfK = k / 2.0f;
    // Four frames at a time through the oversampler; the ladders keep their
    // order, frame by frame. Each update s += g·(in − t) is formed as
    // (s − g·t) + g·in, and the feedback as (u·inGain − k/2·previous) −
    // k/2·s4, so that only a product and a sum lie between one saturation
    // and the next; the channels' ladders run step by step side by side.
    const auto stage = [&](unsigned count, float (*u)[4 * kFactor], const float* g, float (*y)[4 * kFactor]) {
        // The states in locals, out of reach of the stores to y.
        float s[2][4], t[2][4], previous[2];
        for (unsigned c = 0; c < nch; ++c) {
            for (int i = 0; i < 4; ++i) {
                s[c][i] = stages_[c].s[static_cast<std::size_t>(i)];
                t[c][i] = stages_[c].t[static_cast<std::size_t>(i)];
            }
            previous[c] = stages_[c].previousS4;
        }
        for (unsigned f = 0; f < count; ++f) {
            const float gf = g[f];
            for (unsigned j = kFactor * f; j < kFactor * (f + 1); ++j)
#pragma GCC unroll 2
                for (unsigned c = 0; c < nch; ++c) {
                    const float v = (u[c][j] * inGain - halfK * previous[c]) - halfK * s[c][3];
                    const float r0 = s[c][0] - gf * t[c][0], r1 = s[c][1] - gf * t[c][1];
                    const float r2 = s[c][2] - gf * t[c][2], r3 = s[c][3] - gf * t[c][3];
                    s[c][0] = r0 + gf * saturate(v);
                    t[c][0] = saturate(s[c][0]);
                    s[c][1] = r1 + gf * t[c][0];
                    t[c][1] = saturate(s[c][1]);
                    s[c][2] = r2 + gf * t[c][1];
                    t[c][2] = saturate(s[c][2]);
                    previous[c] = s[c][3];
                    s[c][3] = r3 + gf * t[c][2];
                    t[c][3] = saturate(s[c][3]);
                    y[c][j] = s[c][3] * (0.6666666f / 0.35f);
                }
        }
        for (unsigned c = 0; c < nch; ++c) {
            for (int i = 0; i < 4; ++i) {
                stages_[c].s[static_cast<std::size_t>(i)] = s[c][i];
                stages_[c].t[static_cast<std::size_t>(i)] = t[c][i];
            }
            stages_[c].previousS4 = previous[c];
        }
    };
    for (unsigned start = 0; start < frames; start += 4) {
        const unsigned count = std::min(4u, frames - start);
        float g[4], share[4], dry[2][4], x[2][4] = {};
        for (unsigned f = 0; f < count; ++f) {
            const unsigned n = start + f;
            cutoffLog2_ += (cutoffTarget - cutoffLog2_) * cutoffStep;
            wetShare_ += (mixTarget - wetShare_) * mixStep;
            if (cutoffLog2_ != gCutoffLog2_) {  // the glide has settled otherwise: same G
                gCutoffLog2_ = cutoffLog2_;
                g_ = 1.0f - std::exp(-toRad * std::exp2(cutoffLog2_));
            }
            g[f] = g_;
            share[f] = wetShare_;
            for (unsigned c = 0; c < nch; ++c) {
                dry[c][f] = dry_[c].push(in[c][n]);
                x[c][f] = in[c][n] * drive * 0.35f;
            }
        }
        float u[2][4 * kFactor], y[2][4 * kFactor], wet[2][4];
        if (count == 4) {
            if (nch == 2) Oversampler::up4Pair(os_[0], os_[1], x[0], x[1], u[0], u[1]);
            else os_[0].up4(x[0], u[0]);
        } else {
            for (unsigned f = 0; f < count; ++f) {
                if (nch == 2)
                    Oversampler::upPair(os_[0], os_[1], x[0][f], x[1][f], u[0] + kFactor * f, u[1] + kFactor * f);
                else os_[0].up(x[0][f], u[0] + kFactor * f);
            }
        }
        stage(count, u, g, y);
        if (count == 4) {
            // Held to a tolerance, not to the oversampler's order of adds.
            Oversampler* os[2] = {&os_[0], &os_[1]};
            const float* in4[2] = {y[0], y[1]};
            float* out4[2] = {wet[0], wet[1]};
            if (nch == 2) qor::fir::reassociatedDown4<2>(os, in4, out4);
            else qor::fir::reassociatedDown4<1>(os, in4, out4);
        } else {
            for (unsigned f = 0; f < count; ++f) {
                if (nch == 2)
                    Oversampler::downPair(os_[0], os_[1], y[0] + kFactor * f, y[1] + kFactor * f, wet[0][f], wet[1][f]);
                else wet[0][f] = os_[0].down(y[0] + kFactor * f);
            }
        }
        for (unsigned f = 0; f < count; ++f)
            for (unsigned c = 0; c < nch; ++c)
                out[c][start + f] = (wet[c][f] * outGain - dry[c][f]) * share[f] + dry[c][f];
    }
}

}  // namespace zul::nat
