/*
 * Runs a four-stage saturating low-pass ladder at four times the rate and blends it with a delayed
 * dry signal. For groups of up to four frames, run() glides cutoff and mix frame by frame,
 * upsamples, steps the ladders, downsamples and mixes. init() has to design the oversamplers
 * before run(). clear() empties the signal state and sets the glides to -1, which makes the next
 * run() start at the knob values instead of sliding towards them.
 */
#include "frozen/frozen_ladder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/modules/tone/ladder.h"

namespace zul::modules::frozen {

namespace {

// [7/6] Padé approximant of tanh, held at ±1 beyond ±4.97 where it reaches 1.
inline float saturate(float x) {
    // Past the limits the quotient would keep growing, roughly as x / 28, so these two tests are
    // what keeps the ladder states bounded at high drive and resonance.
    if (x > 4.97f) return 1.0f;
    if (x < -4.97f) return -1.0f;
    const float x2 = x * x;
    const float x4 = x2 * x2;
    const float x6 = x4 * x2;
    return x * (x6 + 378.0f * x4 + 17325.0f * x2 + 135135.0f) / (28.0f * x6 + 3150.0f * x4 + 62370.0f * x2 + 135135.0f);
}

constexpr int kFactor = 4;

}  // namespace

LadderPro::LadderPro() {
    cutoff_ = addKnob("CUTOFF", 40.0f, 20000.0f, 3000.0f, Unit::Hertz);
    resonance_ = addKnob("RESONANCE", 0.0f, 100.0f, 30.0f, Unit::Percent);
    drive_ = addKnob("DRIVE", 0.0f, 24.0f, 3.0f, Unit::Decibels);
    mix_ = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);  // mixed here, behind the aligned dry path
    // run() does not read this knob; it applies only the drive compensation to the wet path.
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    // Values follow the order of the addKnob calls: "Acid" is 1500 Hz, 90 % resonance, 12 dB
    // drive, 100 % mix and -3 dB output.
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
    // -1 cannot occur as a real value: the log2 cutoff never falls below log2(20) = 4.3 and the
    // mix share stays within 0 to 1. Resetting gCutoffLog2_ forces g_ to be computed on the next
    // frame.
    cutoffLog2_ = -1.0f;
    wetShare_ = -1.0f;
    gCutoffLog2_ = -1.0f;
}

void LadderPro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float fs = static_cast<float>(sampleRate);
    const float fo = kFactor * fs;
    // The glide runs on log2 of the cutoff, so it moves by equal ratios. The 0.2 * fo limit only
    // takes over from 20000 Hz below a sample rate of 25 kHz.
    const float cutoffTarget = std::log2(std::max(std::min({valueList[cutoff_], 0.2f * fo, 20000.0f}), 20.0f));
    const float mixTarget = valueList[mix_] / 100.0f;
    if (cutoffLog2_ == -1.0f) cutoffLog2_ = cutoffTarget;
    if (wetShare_ == -1.0f) wetShare_ = mixTarget;

    const float drive = std::pow(10.0f, valueList[drive_] / 20.0f);
    // Resonance 100 % gives k = 1.05 * 4.2 = 4.41 and an input gain of 2.4 * 3.205 = 7.69; 30 %
    // gives k = 1.323.
    const float k = std::min(valueList[resonance_] / 100.0f * 1.05f, 1.05f) * 4.2f;
    const float inGain = 2.4f * (1.0f + k / 2.0f);  // feedback loss compensated at the input
    // The live module's correction of the resonance for the rate.
    const float kLoop = k * ladderResonanceScale(std::exp2(cutoffTarget), fo);
    // Takes back half of the drive in dB: 24 dB of drive leaves the wet path 12 dB lower.
    const float outGain = 1.0f / std::sqrt(drive);
    const float cutoffStep = 1.0f - std::exp(-1.0f / (0.012f * fs));  // 12 ms glide
    const float mixStep = 1.0f - std::exp(-1.0f / (0.02f * fs));      // 20 ms glide
    const float toRad = 2.0f * std::numbers::pi_v<float> / fo;

    const unsigned nch = std::min(channels, 2u);
    // Four frames at a time through the oversampler, whose sums of the four
    // run side by side; the ladders keep their order, frame by frame.
    const auto stage = [&](unsigned count, float (*u)[4 * kFactor], const float* g, float (*y)[4 * kFactor]) {
        for (unsigned f = 0; f < count; ++f)
            // The channels' ladders are independent; running them step by step
            // side by side lets their serial stage chains overlap.
            for (unsigned j = kFactor * f; j < kFactor * (f + 1); ++j)
                for (unsigned c = 0; c < nch; ++c) {
                    Stages& st = stages_[c];
                    // Feedback from the mean of the two latest stage-4 values.
                    const float v = u[c][j] * inGain - kLoop * (st.s[3] + st.previousS4) / 2.0f;
                    // Each stage moves by g times the difference between its saturated input and
                    // its own saturated state. st.t holds that last saturation, so it still has
                    // the old value on this line and must be refreshed right after s changes,
                    // before the next stage reads it.
                    st.s[0] += g[f] * (saturate(v) - st.t[0]);
                    st.t[0] = saturate(st.s[0]);
                    st.s[1] += g[f] * (st.t[0] - st.t[1]);
                    st.t[1] = saturate(st.s[1]);
                    st.s[2] += g[f] * (st.t[1] - st.t[2]);
                    st.t[2] = saturate(st.s[2]);
                    // Saved before s[3] moves, because the next step averages the old and new
                    // values for its feedback.
                    st.previousS4 = st.s[3];
                    st.s[3] += g[f] * (st.t[2] - st.t[3]);
                    st.t[3] = saturate(st.s[3]);
                    // Undoes the 0.35 input scaling and trims the level. With no resonance a
                    // small, slow signal leaves at 2.4 * 0.6667 = 1.6 times its input, before
                    // drive.
                    y[c][j] = st.s[3] * 0.6666666f / 0.35f;
                }
    };
    // Ten frames run as groups of 4, 4 and 2. A group's input is read in full before its output is
    // written, so out may be the same buffer as in.
    for (unsigned start = 0; start < frames; start += 4) {
        const unsigned count = std::min(4u, frames - start);
        float g[4], share[4], dry[2][4], x[2][4] = {};
        for (unsigned f = 0; f < count; ++f) {
            const unsigned n = start + f;
            cutoffLog2_ += (cutoffTarget - cutoffLog2_) * cutoffStep;
            wetShare_ += (mixTarget - wetShare_) * mixStep;
            if (cutoffLog2_ != gCutoffLog2_) {  // the glide has settled otherwise: same G
                gCutoffLog2_ = cutoffLog2_;
                // For 3000 Hz at an oversampled rate of 192 kHz this gives 1 - exp(-0.0982) =
                // 0.0935.
                g_ = 1.0f - std::exp(-toRad * std::exp2(cutoffLog2_));
            }
            g[f] = g_;
            share[f] = wetShare_;
            for (unsigned c = 0; c < nch; ++c) {
                // The dry delay is fed even at 100 % mix, so its history is right when the mix is
                // turned down.
                dry[c][f] = dry_[c].push(in[c][n]);
                x[c][f] = in[c][n] * drive * 0.35f;
            }
        }
        float u[2][4 * kFactor], y[2][4 * kFactor], wet[2][4];
        if (count == 4) {
            if (nch == 2) Oversampler::up4Pair(os_[0], os_[1], x[0], x[1], u[0], u[1]);
            else os_[0].up4(x[0], u[0]);
        } else {
            // A remainder of one to three frames is converted singly, at the same kFactor * f
            // offsets that stage() reads.
            for (unsigned f = 0; f < count; ++f) {
                if (nch == 2)
                    Oversampler::upPair(os_[0], os_[1], x[0][f], x[1][f], u[0] + kFactor * f, u[1] + kFactor * f);
                else os_[0].up(x[0][f], u[0] + kFactor * f);
            }
        }
        stage(count, u, g, y);
        if (count == 4) {
            if (nch == 2) Oversampler::down4Pair(os_[0], os_[1], y[0], y[1], wet[0], wet[1]);
            else os_[0].down4(y[0], wet[0]);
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

}  // namespace zul::modules::frozen
