#include "frozen/frozen_mst_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zul::modules::frozen::mst_limiter {
namespace dsp {

namespace {

// Soft knee of the density saturator at 2×: unchanged below 0.875, then a
// tanh shoulder of height 0.11.
float densityClip(float v) {
    const float a = std::abs(v);
    return a < 0.875f ? v : std::copysign(0.875f + 0.11f * std::tanh((a - 0.875f) / 0.11f), v);
}

// densityClip on four sub-samples; lanes on the shoulder (rare) one at a time.
dyn::Float4 densityClip4(dyn::Float4 v) {
    const auto below = zul::block::abs4(v) < 0.875f;
    if (below[0] && below[1] && below[2] && below[3]) return v;
    for (int k = 0; k < 4; ++k) v[k] = densityClip(v[k]);
    return v;
}

// Shoulder after down-sampling: unchanged up to 1, then a tanh of height 0.16.
float overClip(float s) {
    const float a = std::abs(s);
    return a <= 1.0f ? s : std::copysign(1.0f + 0.16f * std::tanh((a - 1.0f) / 0.16f), s);
}

// The rest of HalfBandPairLanes::tick once its up-sampled (and shaped) sub-samples are known.
dyn::Float4 downStep(dyn::HalfBandPairLanes& pair, dyn::Float4 sub) {
    const dyn::Float4 y = pair.down.run(__builtin_shufflevector(pair.held, sub, 0, 5, 2, 7));
    pair.held = sub;
    return (__builtin_shufflevector(y, y, 1, 0, 3, 2) + y) * 0.5f;
}

bool allZero(const float* v, int count) {
    std::uint32_t bits = 0;
    for (int i = 0; i < count; ++i) {
        std::uint32_t b;
        std::memcpy(&b, v + i, sizeof b);
        bits |= b;
    }
    return bits == 0;
}

}  // namespace

void LimqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    densityDelay_ = std::max(1L, std::lround(static_cast<double>(sampleRate) * 0.0033));
    limiter_.prepare(sampleRate, 0.0015f);
    for (Lane& lane : lanes_) {
        lane.driven.resize(densityDelay_);
        lane.raw.resize(densityDelay_);
        lane.grMean.resize(densityDelay_);
        lane.clean.resize(cleanDelay());
        lane.late.resize(kTruePeakDelay);
    }
    kw_.design(sampleRate);
    unityGain_ = dyn::exp10x4(dyn::Float4{} * 0.05f)[0];
    const double fs = sampleRate;
    c20_ = static_cast<float>(1.0 - std::exp(-1.0 / (0.02 * fs)));
    c1_ = 1.0 - std::exp(-1.0 / fs);
    peakDecay_ = static_cast<float>(std::exp(-1.0 / (1.5 * fs)));
    reset();
}

void LimqorDSP::reset() {
    for (Lane& lane : lanes_) {
        lane.driven.clear();
        lane.raw.clear();
        lane.clean.clear();
        lane.late.clear();
        lane.grMean.clear();
        lane.envelope = -120.0f;
        lane.releaseCount = 0;
        lane.outputPeak = 0.0f;
        lane.peakHold = 0.0f;
    }
    saturated_.clear();
    aligned_.clear();
    mirrored_ = true;
    kw_.clear();
    limiter_.reset();
    meanSquare_ = 1e-6;
    primed_ = false;
    autoPush_ = 0.0f;
    groupPush_ = 0.0f;
    grid_ = 0;
    densityGrMin_ = cleanGrMin_ = 0.0f;
}

float LimqorDSP::takeDensityGrMin() {
    return std::exchange(densityGrMin_, 0.0f);
}

float LimqorDSP::takeCleanGrMin() {
    return std::exchange(cleanGrMin_, 0.0f);
}

float LimqorDSP::takeOutputPeak(int lane) {
    return std::exchange(lanes_[lane & 1].outputPeak, 0.0f);
}

float LimqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const LimqorParams& p) {
    float target[kSmoothed];
    target[smDrive] = std::clamp(-p.threshold, 0.0f, 30.0f);
    target[smDensityCeiling] = std::clamp(p.densityCeiling, -12.0f, 0.0f);
    target[smDensityOn] = p.densityOn >= 0.5f ? 1.0f : 0.0f;
    target[smCleanOn] = p.cleanOn >= 0.5f ? 1.0f : 0.0f;
    target[smMix] = std::clamp(p.densityMix, 0.0f, 100.0f) / 100.0f;
    target[smCeiling] = std::clamp(p.ceiling, -3.0f, 0.0f);
    const bool autoOn = p.autoLoudness >= 0.5f;
    target[smPush] = autoOn ? autoPush_ : std::clamp(p.push, 0.0f, 15.0f);
    if (!primed_) {
        std::copy(target, target + kSmoothed, smooth_);
        smooth_[smPush] = p.push;
        primed_ = true;
    }

    // Density release: 90 % of T for the first 50 ms, then T.
    const double fs = fs_;
    const double release = std::clamp(p.densityRelease, 0.5f, 2.0f) * (p.densityMode == 1 ? 0.06 : 0.228);
    const float releaseE = static_cast<float>(std::exp(-1.0 / (std::max(release, 1e-6) * fs)));
    const float earlyE = static_cast<float>(std::exp(-1.0 / (std::max(0.9 * release, 1e-6) * fs)));
    const int earlyWindow = static_cast<int>(0.05 * fs);
    const float attackStep = static_cast<float>(1.0 - std::exp(-1.0 / (0.0002 * fs)));
    const bool autoActive = p.cleanOn >= 0.5f && autoOn;
    const int n = std::clamp(channels, 0, 2);
    const bool truePeak = p.truePeak >= 0.5f;
    limiter_.setTruePeak(truePeak);

    // Σ over the channels of the K-weighted output squared, for one frame.
    const auto weightedSum = [this](const float* y, int channels) {
        float z[2];
        if (channels == 2) kw_.run(y[0], y[1], z[0], z[1]);
        else if (channels == 1) z[0] = kw_.run0(y[0]);
        double sum = 0.0;
        for (int k = 0; k < channels; ++k) sum += static_cast<double>(z[k]) * z[k];
        return sum;
    };

    // The smoothers step once per frame; the push's target follows the
    // automatic push frame by frame when AUTO is on, so it steps with the
    // clean stage. Smoothers at rest hold their values for the block, and
    // so do the gains they set.
    const auto moves = [this](int i, const float* t) { return smooth_[i] + (t[i] - smooth_[i]) * c20_ != smooth_[i]; };
    bool steady = true;
    for (int i = 0; i < kSmoothed; ++i)
        if (i != smPush || !autoOn) steady = steady && !moves(i, target);
    const float fixedDrive = dyn::dbToGain(smooth_[smDrive]);
    const float fixedDensityScale = dyn::dbToGain(smooth_[smDensityCeiling]);
    const float fixedPush = dyn::dbToGain(smooth_[smPush] * smooth_[smCleanOn]);
    const float fixedCeiling = dyn::dbToGain(smooth_[smCeiling]);
    // Clean on at rest at exactly 0: y = dd + (l − dd)·0 is the delayed density output.
    const bool idleClean = skipIdleClean_ && steady && smooth_[smCleanOn] == 0.0f && !autoOn;

    // The density stage's conversions run four frames at a time between its recursions.
    alignas(16) float track[kSmoothed][dyn::kChunk] = {};
    alignas(16) float drive[dyn::kChunk] = {}, densityScale[dyn::kChunk] = {}, push[dyn::kChunk] = {};
    alignas(16) float ceiling[dyn::kChunk] = {};
    alignas(16) float x[2][dyn::kChunk] = {}, level[2][dyn::kChunk] = {}, mean[2][dyn::kChunk] = {};
    alignas(16) float xd[2][dyn::kChunk] = {}, r[2][dyn::kChunk] = {}, d[2][dyn::kChunk] = {};
    for (int start = 0; start < frames; start += dyn::kChunk) {
        const int len = std::min(dyn::kChunk, frames - start);
        // Smoothers at rest step to their own values: they hold them.
        if (steady) {
            for (int k = 0; k < kSmoothed; ++k)
                if (k != smPush || !autoOn) std::fill_n(track[k], len, smooth_[k]);
        } else {
            for (int i = 0; i < len; ++i)
                for (int k = 0; k < kSmoothed; ++k) {
                    if (k == smPush && autoOn) continue;
                    smooth_[k] += (target[k] - smooth_[k]) * c20_;
                    track[k][i] = smooth_[k];
                }
        }
        if (steady) {
            std::fill_n(drive, len, fixedDrive);
            std::fill_n(densityScale, len, fixedDensityScale);
            std::fill_n(push, len, fixedPush);
            std::fill_n(ceiling, len, fixedCeiling);
        } else {
            for (int i = 0; i < len; ++i) {
                drive[i] = track[smDrive][i];
                densityScale[i] = track[smDensityCeiling][i];
                push[i] = track[smPush][i] * track[smCleanOn][i];
                ceiling[i] = track[smCeiling][i];
            }
            dyn::dbToGainPass(drive, len);
            dyn::dbToGainPass(densityScale, len);
            if (!autoOn) dyn::dbToGainPass(push, len);
            dyn::dbToGainPass(ceiling, len);
        }

        // Envelope of the driven signal in dB; the reduction holds it at 0 dBFS.
        for (int k = 0; k < n; ++k) {
            for (int i = 0; i < len; ++i) x[k][i] = in[k][start + i] * drive[i];
            for (int i = 0; i < len; i += 4) {
                const dyn::Float4 a = zul::block::abs4(zul::block::load4(x[k] + i)) + 1e-12f;
                zul::block::store4(level[k] + i, 20.0f * dyn::log10x4(1e-9f < a ? a : zul::block::splat(1e-9f)));
            }
        }
        // The mean over N frames of a requirement taken N frames ahead of the
        // audio makes the density stage a look-ahead limiter.
        float gr[2][dyn::kChunk];
        for (int i = 0; i < len; ++i) {
            for (int k = 0; k < n; ++k) {
                Lane& lane = lanes_[k];
                // Both branches computed and one taken: noise makes the choice unpredictable.
                const float lvl = level[k][i];
                const float env = lane.envelope;
                const float attacked = env + (lvl - env) * attackStep;
                const int count = std::min(lane.releaseCount + 1, earlyWindow);
                const float e = count < earlyWindow ? earlyE : releaseE;
                const float released = env + (1.0f - e) * (std::max(lvl, 0.0f) - env);
                const bool attack = lvl > env;
                lane.envelope = attack ? attacked : released;
                lane.releaseCount = attack ? 0 : count;
                gr[k][i] = std::min(-lane.envelope, 0.0f);
            }
            if (n == 2 && p.link == 0) gr[0][i] = gr[1][i] = std::min(gr[0][i], gr[1][i]);
        }
        for (int k = 0; k < n; ++k) {
            Lane& lane = lanes_[k];
            lane.grMean.run(gr[k], mean[k], len);
            lane.driven.run(x[k], xd[k], len);
            lane.raw.run(in[k] + start, r[k], len);
        }
        for (int i = 0; i < len; ++i) {
            float meanMin = 0.0f;
            for (int k = 0; k < n; ++k) meanMin = std::min(meanMin, mean[k][i]);
            densityGrMin_ = std::min(densityGrMin_, meanMin * track[smDensityOn][i]);
        }
        // No reduction (all +0 dB) is common: the pass would give unity throughout.
        for (int k = 0; k < n; ++k) {
            if (allZero(mean[k], len)) std::fill_n(mean[k], len, unityGain_);
            else dyn::dbToGainPass(mean[k], len);
        }

        // Saturator in the 2× pair, blended with the aligned driven signal.
        if (!mirrored_ && std::memcmp(&saturated_, &aligned_, sizeof aligned_) == 0) mirrored_ = true;
        // Each frame's saturated (s) and aligned (a) pair outputs, then the blend.
        dyn::Float4 sat[dyn::kChunk], al[dyn::kChunk];
        int from = 0;
        if (mirrored_) {
            // The common run of a mirrored pair with the same input whose
            // sub-samples stay under the knee: all its up-sampling first, then
            // all its down-sampling (two shorter dependency chains), up to the
            // first frame that leaves it.
            int up = 0;
            bool shaped = false;
            for (; up < len; ++up) {
                // Gains of exactly 1 give the saturator the aligned signal itself (lanes past n hold 0 in both).
                const bool sameInput = mean[0][up] == 1.0f && (n < 2 || mean[1][up] == 1.0f);
                if (!sameInput) break;
                const dyn::Float4 sub = aligned_.up.run(dyn::Float4{xd[0][up], xd[0][up], xd[1][up], xd[1][up]});
                al[up] = sub;
                const auto below = zul::block::abs4(sub) < 0.875f;
                if (!(below[0] && below[1] && below[2] && below[3])) {
                    shaped = true;
                    break;
                }
            }
            for (int i = 0; i < up; ++i) sat[i] = al[i] = downStep(aligned_, al[i]);
            from = up;
            if (shaped) {
                // That frame as the loop below takes it after up-sampling.
                const dyn::Float4 sub = al[up];
                saturated_.up = aligned_.up;
                saturated_.down = aligned_.down;
                saturated_.held = aligned_.held;
                mirrored_ = false;
                sat[up] = downStep(saturated_, densityClip4(sub));
                al[up] = downStep(aligned_, sub);
                from = up + 1;
            }
        }
        // The rest of the chunk runs both pairs (the run above ends only where
        // the mirror breaks): all up-sampling, then all down-sampling.
        if (from < len) {
            if (mirrored_) {
                saturated_ = aligned_;
                mirrored_ = false;
            }
            for (int i = from; i < len; ++i) {
                const float s0 = xd[0][i] * mean[0][i], s1 = xd[1][i] * mean[1][i];
                sat[i] = densityClip4(saturated_.up.run(dyn::Float4{s0, s0, s1, s1}));
                al[i] = aligned_.up.run(dyn::Float4{xd[0][i], xd[0][i], xd[1][i], xd[1][i]});
            }
            for (int i = from; i < len; ++i) {
                sat[i] = downStep(saturated_, sat[i]);
                al[i] = downStep(aligned_, al[i]);
            }
        }
        for (int i = 0; i < len; ++i)
            for (int k = 0; k < n; ++k) {
                const float wet = al[i][2 * k] + (overClip(sat[i][2 * k]) - al[i][2 * k]) * track[smMix][i];
                d[k][i] = r[k][i] + (wet * densityScale[i] - r[k][i]) * track[smDensityOn][i];
            }

        // The clean stage's dry path, as late as the limiter: `late` runs in
        // either mode so that a switch finds it filled.
        alignas(16) float dry[2][dyn::kChunk], later[dyn::kChunk];
        for (int k = 0; k < n; ++k) {
            Lane& lane = lanes_[k];
            lane.clean.run(d[k], dry[k], len);
            lane.late.run(dry[k], later, len);
            if (truePeak) std::copy_n(later, len, dry[k]);
        }

        // Clean stage, crossfaded against the density output delayed alike;
        // off for the whole block, it only delays.
        if (idleClean) {
            for (int k = 0; k < n; ++k) {
                Lane& lane = lanes_[k];
                for (int i = 0; i < len; ++i) {
                    const float y = dry[k][i];
                    out[k][start + i] = y;
                    lane.outputPeak = std::max(lane.outputPeak, std::abs(y));
                }
            }
            for (int i = 0; i < len; ++i) {
                float y[2] = {};
                for (int k = 0; k < n; ++k) y[k] = out[k][start + i];
                meanSquare_ += (weightedSum(y, n) - meanSquare_) * c1_;
            }
            continue;
        }
        // The limiter's output l of frame i on to the output, the meters and the loudness.
        const auto finish = [&](int i, const float* l, float gainDb) {
            const float cleanOn = track[smCleanOn][i];
            float ys[2] = {};
            for (int k = 0; k < n; ++k) {
                Lane& lane = lanes_[k];
                const float dd = dry[k][i];
                float y = dd + (l[k] - dd) * cleanOn;
                if (cleanOn > 0.5f && std::abs(y) > ceiling[i]) y = std::copysign(ceiling[i], y);
                out[k][start + i] = y;
                ys[k] = y;
                lane.outputPeak = std::max(lane.outputPeak, std::abs(y));
            }
            cleanGrMin_ = std::min(cleanGrMin_, gainDb * cleanOn);

            // Loudness over 1 s; the automatic push integrates 0.6 dB/s per dB toward −14 LUFS.
            // Without the automatic push, the loudness follows the chunk's clean stage.
            if (autoActive) {
                meanSquare_ += (weightedSum(ys, n) - meanSquare_) * c1_;
                const double loudness = dyn::lufs(meanSquare_);
                if (loudness > -60.0)
                    autoPush_ = std::clamp(autoPush_ + static_cast<float>((-14.0 - loudness) * 0.6 / fs), 0.0f, 15.0f);
            }
        };
        // Four frames at a time on a grid counted from reset (single frames up
        // to the grid at either end of a block). With AUTO on, the push of each
        // four follows the automatic push as it stood before them (it moves by
        // some 1e-5 dB a frame), so block lengths do not change the sound.
        const auto pushOf = [&](int i) {
            if (grid_ == 0) groupPush_ = autoPush_;
            grid_ = (grid_ + 1) & 3;
            if (!autoOn) return push[i];
            target[smPush] = groupPush_;
            smooth_[smPush] += (target[smPush] - smooth_[smPush]) * c20_;
            return dyn::dbToGain(smooth_[smPush] * track[smCleanOn][i]);
        };
        int i = 0;
        for (; i < len && grid_ != 0; ++i) {
            const float pushGain = pushOf(i);
            float l[2] = {d[0][i] * pushGain, d[1][i] * pushGain};
            limiter_.tick(l, n, track[smCeiling][i], 1.0f);
            finish(i, l, limiter_.gainDb());
        }
        static constexpr float kOnes[16] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                            1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        // Without the automatic push, no frame's push waits for the loudness
        // of the frames before it: sixteen frames at a time, then eight; four
        // at a time in either case.
        const auto inGroups = [&]<int N>(bool allowed) {
            for (; allowed && i + N <= len; i += N) {
                float pushGain[N];
                for (int j = 0; j < N; ++j) pushGain[j] = pushOf(i + j);
                float l[2][N] = {};
                for (int k = 0; k < n; ++k)
                    for (int j = 0; j < N; ++j) l[k][j] = d[k][i + j] * pushGain[j];
                float gainDb[N];
                if constexpr (N == 16) limiter_.tick16(l, n, &track[smCeiling][i], kOnes, gainDb);
                else if constexpr (N == 8) limiter_.tick8(l, n, &track[smCeiling][i], kOnes, gainDb);
                else limiter_.tick4(l, n, &track[smCeiling][i], kOnes, gainDb);
                for (int j = 0; j < N; ++j) {
                    const float frame[2] = {l[0][j], l[1][j]};
                    finish(i + j, frame, gainDb[j]);
                }
            }
        };
        inGroups.template operator()<16>(!autoOn);
        inGroups.template operator()<8>(!autoOn);
        inGroups.template operator()<4>(true);
        for (; i < len; ++i) {
            const float pushGain = pushOf(i);
            float l[2] = {d[0][i] * pushGain, d[1][i] * pushGain};
            limiter_.tick(l, n, track[smCeiling][i], 1.0f);
            finish(i, l, limiter_.gainDb());
        }
        if (!autoActive)
            for (i = 0; i < len; ++i) {
                float y[2] = {};
                for (int k = 0; k < n; ++k) y[k] = out[k][start + i];
                meanSquare_ += (weightedSum(y, n) - meanSquare_) * c1_;
            }
    }

    const float decay = std::pow(peakDecay_, static_cast<float>(std::max(frames, 0)));
    for (Lane& lane : lanes_) lane.peakHold = std::max(lane.peakHold * decay, lane.outputPeak);
    return limiter_.outputGain();
}

}  // namespace dsp

namespace {

enum Param {
    kThreshold,
    kDensityCeiling,
    kDensityRelease,
    kLink,
    kDensityMode,
    kDensityOn,
    kPush,
    kCeiling,
    kRelease,
    kTruePeak,
    kCleanOn,
    kCleanLink,
    kLookAhead,
    kDensityMix,
    kAuto,
    kDensityGr,
    kCleanGr,
    kOutL,
    kOutR,
    kPeakL,
    kPeakR,
    kLufs,
    kPushApplied,
};

std::vector<stub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    // The four noKnob controls are declared, stored and carried in presets;
    // of them only TRUE PEAK has a role in processing.
    return {
        knob("THRESHOLD", 0, 30, 0, unit::kDecibels),
        knob("DENSITY CEILING", -12, 0, 0, unit::kDecibels),
        knob("DENSITY RELEASE", 0.5f, 2, 1, unit::kGeneric),
        choice("LINK", {"Stereo", "Dual"}, 0),
        choice("DENSITY MODE", {"Slow", "Fast"}, 0),
        choice("DENSITY ON", {"Off", "On"}, 1),
        knob("PUSH", 0, 15, 0, unit::kDecibels),
        knob("CEILING", -3, 0, -0.1f, unit::kDecibels),
        noKnob(choice("RELEASE", {"Auto", "10 ms", "30 ms", "100 ms", "300 ms", "1 s"}, 0)),
        noKnob(choice("TRUE PEAK", {"Off", "On"}, 1)),
        choice("CLEAN ON", {"Off", "On"}, 1),
        noKnob(knob("CLEAN LINK", 0, 100, 0, unit::kPercent)),
        noKnob(choice("LOOK-AHEAD", {"1 ms", "3 ms", "5 ms"}, 1)),
        knob("DENSITY MIX", 0, 100, 100, unit::kPercent),
        choice("AUTO -14 LUFS", {"Off", "On"}, 0),
        meter("DENSITY GR", -40, 0, 0),
        meter("CLEAN GR", -40, 0, 0),
        meter("OUT L", -60, 6, -60),
        meter("OUT R", -60, 6, -60),
        meter("PEAK L", -60, 6, -60),
        meter("PEAK R", -60, 6, -60),
        meter("LUFS", -70, 0, -70, unit::kGeneric),
        meter("PUSH APPLIED", 0, 15, 0),
    };
}

std::vector<stub::PresetDef> presets() {
    // THRESHOLD, D.CEILING, D.RELEASE, LINK, MODE, D.ON, PUSH, CEILING, RELEASE,
    // TRUE PEAK, CLEAN ON, CLEAN LINK, LOOK-AHEAD, D.MIX, AUTO
    return {
        {"Default", {0, 0, 1, 0, 0, 1, 0, -0.1f, 0, 1, 1, 0, 1, 100, 0}},
        {"Dense Bus", {24, 0, 1, 0, 0, 1, 0, -0.1f, 0, 1, 1, 0, 1, 100, 0}},
        {"Heavy Press", {30, 0, 1, 0, 0, 1, 0, -0.1f, 0, 1, 1, 0, 1, 100, 0}},
        {"Punchy Drums", {12, 0, 1, 0, 1, 1, 0, -0.1f, 0, 1, 1, 0, 1, 100, 0}},
        {"Clean Master", {0, 0, 1, 0, 0, 0, 4, -0.1f, 0, 1, 1, 0, 2, 100, 0}},
        {"Dense + Clean", {18, -3, 1, 0, 0, 1, 3, -0.1f, 0, 1, 1, 0, 1, 100, 0}},
        {"Streaming -14", {12, -3, 1, 0, 0, 1, 0, -1, 0, 1, 1, 0, 1, 100, 1}},
        {"Parallel Density", {24, 0, 1, 0, 0, 1, 0, -0.1f, 0, 1, 1, 0, 1, 50, 0}},
    };
}

float outDb(float linear) {
    return ::zul::hosting::meterDb(linear, -60.0f, 6.0f);
}

}  // namespace

Limqor::Limqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : LatentFrame(instance, description, definitions(), presets()) {}

void Limqor::process(const float* const* in, float* const* out, std::uint32_t channelCount, std::uint32_t frames) {
    const dsp::LimqorParams p{
        -value(kThreshold),      value(kDensityCeiling), value(kDensityRelease), listIndex(kLink),
        listIndex(kDensityMode), value(kDensityOn),      value(kDensityMix),     value(kPush),
        value(kCeiling),         value(kCleanOn),        value(kAuto),           value(kTruePeak)};
    const int n = std::min(count(channelCount), 2);
    const int frameCount = count(frames);
    core_.process(in, out, n, frameCount, p);

    writeMeter(kDensityGr, densityDisplay_.update(core_.takeDensityGrMin(), frameCount, rate_));
    writeMeter(kCleanGr, std::clamp(core_.takeCleanGrMin(), -40.0f, 0.0f));
    const int right = n >= 2 ? 1 : 0;
    const float outL = core_.takeOutputPeak(0);
    const float outR = core_.takeOutputPeak(1);
    writeMeter(kOutL, outDb(outL));
    writeMeter(kOutR, outDb(right ? outR : outL));
    writeMeter(kPeakL, outDb(core_.peakHold(0)));
    writeMeter(kPeakR, outDb(core_.peakHold(right)));
    writeMeter(kLufs, static_cast<float>(std::clamp(dyn::lufs(core_.meanSquare()), -70.0, 0.0)));
    writeMeter(kPushApplied, core_.autoPush());
}

double Limqor::latencySeconds() const {
    return core_.latencySamples(value(kTruePeak) >= 0.5f) / rate_;
}

}  // namespace zul::modules::frozen::mst_limiter
