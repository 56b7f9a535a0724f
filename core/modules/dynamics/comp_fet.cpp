#include "core/modules/dynamics/comp_fet.h"

#include <algorithm>
#include <cmath>

#include "core/engine/cpu_features.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/dynamics/comp_fet_pair.h"

namespace zul::modules::comp_fet {
namespace dsp {

namespace dyn = modules::dyn;

namespace {

// Per-ratio tables, index = RATIO choice ("4:1", "8:1", "12:1", "20:1", "ALL").
constexpr float kRatio[5] = {4, 8, 12, 20, 20};
constexpr float kThr[5] = {-22, -20, -18, -16, -26};
constexpr float kKnee[5] = {6, 4, 3, 2, 10};

constexpr float kDMax = 12.0f;
constexpr float kBias = 0.1f;
constexpr float kNorm = 1.008917f;

}  // namespace

double FetqorDSP::attackSeconds(float knob) {
    knob = std::max(knob, 1.0f);
    return knob < 7.0f ? 0.025 * std::pow(0.0008, (knob - 1.0) / 6.0) : 20e-6;
}

double FetqorDSP::releaseSeconds(float knob) {
    knob = std::max(knob, 1.0f);
    return knob < 7.0f ? 1.1 * std::pow(1.0 / 22.0, (knob - 1.0) / 6.0) : 0.05;
}

void FetqorDSP::prepare(float sampleRate) {
    avx2_ = !forceBaseline && zul::cpu::hasAvx2();
    fs_ = sampleRate;
    pair_.design(fs_, {60.0, 40000.0}, {60.0, 32000.0}, true, true);
    smooth_.design(0.02, fs_);
    autoGain_.design(fs_);
    needle_.design(fs_);
    reset();
}

void FetqorDSP::reset() {
    pair_.clear();
    gainDb_ = 0.0f;
    autoGain_.clear();
    needle_.clear();
    smooth_.clear();
}

float FetqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const FetqorParams& p) {
    return avx2_ ? runAvx2(in, out, channels, frames, p) : runBase(in, out, channels, frames, p);
}

__attribute__((flatten)) float FetqorDSP::runBase(const float* const* in, float* const* out, int channels, int frames,
                                                  const FetqorParams& p) {
    return run<false>(in, out, channels, frames, p);
}

// Everything the block calls is inlined here (flatten), so the kit's filters
// take the AVX2 encodings too.
__attribute__((target("avx2"), flatten)) float FetqorDSP::runAvx2(const float* const* in, float* const* out,
                                                                   int channels, int frames, const FetqorParams& p) {
    return run<true>(in, out, channels, frames, p);
}

template <bool Avx2>
float FetqorDSP::run(const float* const* in, float* const* out, int channels, int frames, const FetqorParams& p) {
    const int ri = std::clamp(p.ratio, 0, 4);
    const bool all = p.ratio >= 4;
    const float slope = all ? 1.12f : 1.0f - 1.0f / kRatio[ri];
    const float releaseMul = all ? 0.7f : 1.0f;
    const float distortionMul = all ? 2.0f : 1.0f;

    const float a = std::min(std::max(p.analog, 0.0f), 100.0f) / 100.0f;
    const float m = std::min(std::max(p.mix, 0.0f), 100.0f) / 100.0f;
    const float inDb = std::clamp(p.inputDb, -10.0f, 40.0f);
    const float outDb = std::clamp(p.outputDb, -20.0f, 20.0f);
    const float lowDrive = 0.45f * a + 0.1f;
    shape_.set(kDMax, 1.0f, a, kBias, kNorm);
    const int meter = std::clamp(p.meter, 0, 2);
    const bool autoOn = p.autoGain >= 0.5f;

    const float target[kSmoothers] = {inDb, outDb, m, kThr[ri], slope, kKnee[ri], lowDrive};
    smooth_.begin(target);
    if (frames < 1) return needle_.pos;

    const float k2 = distortionMul * (0.12f * a + 0.03f);
    const float attackE = static_cast<float>(zul::dsp::onePoleDecay(std::max(attackSeconds(p.attack), 1e-6), fs_));
    const float releaseE =
        static_cast<float>(zul::dsp::onePoleDecay(std::max(releaseMul * releaseSeconds(p.release) / 2.3, 1e-6), fs_));
    const int n = std::clamp(channels, 0, 2);
    const float scale = meter == 1 ? dyn::kScale18dB : dyn::kScale10dB;

    // Smoothers at rest hold their values for the whole block, and so do the
    // input gain and (with the makeup at rest too) the output gain.
    const bool steady = smooth_.settled(target);
    const bool fixedOut = steady && autoGain_.resting(autoOn);
    const float fixedInGain = dyn::dbToGain(smooth_.s[smInDb].s);
    const float fixedOutGain = dyn::dbToGain(smooth_.s[smOutDb].s + autoGain_.makeup);

    // In passes of up to kChunk frames, each stage over the whole pass: the
    // decibel conversions run four frames at a time between the recursions.
    // The serial loops keep their states in locals over the block (stores
    // to the pass arrays could alias members), stored back at the end. The
    // input stages of the next pass step inside this pass's ballistics loop,
    // so that their chains overlap.
    const float attackStep = 1.0f - attackE, releaseStep = 1.0f - releaseE;
    float gainDb = gainDb_;
    dyn::VuNeedle needle = needle_;
    // While the output gain rests AUTO GAIN is off, and the estimator's
    // running states step in scalar locals (as scalars a loop holds them in
    // registers; a record it kept in memory).
    const dyn::AutoGain::Running resting = autoGain_.running();
    float restingEnv = resting.env;
    double restingOut = resting.outAvg, restingIn = resting.inAvg;
    // The smoothers, input gain and input stages of a pass.
    struct Pass {
        int start = 0, len = 0;
        alignas(16) float track[kSmoothers][dyn::kChunk] = {};
        alignas(16) float inGain[dyn::kChunk] = {};
        alignas(16) float x[2][dyn::kChunk] = {};
    };
    Pass passes[2];
    alignas(16) float v[2][dyn::kChunk] = {};
    alignas(16) float level[dyn::kChunk] = {}, inPow[dyn::kChunk] = {}, k[dyn::kChunk] = {};
    alignas(16) float outPow[dyn::kChunk] = {}, makeup[dyn::kChunk] = {}, outGain[dyn::kChunk];
    using ::zul::block::load4;
    using ::zul::block::max4;
    using ::zul::block::splat;
    using ::zul::block::store4;
    const auto begin = [&](Pass& pass, int start) {
        pass.start = start;
        pass.len = std::min(dyn::kChunk, frames - start);
        smooth_.run(target, pass.len, steady, pass.track);
        dyn::gainPass<Avx2>(pass.track[smInDb], nullptr, steady, fixedInGain, pass.len, pass.inGain);
    };
    // Input stages, both channels on vector lanes (a missing channel runs on
    // silence and is dropped); their states in a local over the block.
    dyn::StageLanes stages(pair_.in);
    const auto stageStep = [&](Pass& pass, int i) __attribute__((always_inline)) {
        const int f = pass.start + i;
        const float x1 = n > 1 ? in[1][f] * pass.inGain[i] : 0.0f;
        const dyn::Float4 y = stages.tick(dyn::Float4{in[0][f] * pass.inGain[i], x1, 0.0f, 0.0f},
                                          pass.track[smLowDrive][i]);
        pass.x[0][i] = y[0];
        pass.x[1][i] = y[1];
    };
    Pass* pass = &passes[0];
    begin(*pass, 0);
    if (n > 0)
        for (int i = 0; i < pass->len; ++i) stageStep(*pass, i);
    for (;;) {
        const int start = pass->start, len = pass->len;
        const auto& track = pass->track;
        const auto& x = pass->x;
        // The next pass reads frames this one has not written (in may be out).
        Pass* next = start + len < frames ? &passes[pass == &passes[0] ? 1 : 0] : nullptr;
        if (next) begin(*next, start + len);
        const int nextLen = next && n > 0 ? next->len : 0;
        int cursor = 0;

        // Peak detector, stereo-linked; the input power for AUTO GAIN (the
        // input ends with the pass: its last frames one at a time).
        const int whole = len & ~3;
        for (int i = 0; i < whole; i += 4) {
            dyn::Float4 d = {}, p2 = {};
            for (int c = 0; c < n; ++c) {
                d = max4(d, ::zul::block::abs4(load4(x[c] + i)));
                const dyn::Float4 raw = load4(in[c] + start + i);
                p2 = max4(p2, raw * raw);
            }
            store4(level + i, max4(d, splat(1e-9f)));
            store4(inPow + i, p2);
        }
        for (int i = whole; i < len; ++i) {
            float d = 0.0f, p2 = 0.0f;
            for (int c = 0; c < n; ++c) {
                d = std::max(d, std::abs(x[c][i]));
                const float raw = in[c][start + i];
                p2 = std::max(p2, raw * raw);
            }
            level[i] = std::max(d, 1e-9f);
            inPow[i] = p2;
        }

        // Soft-knee gain computer on the level in dB; dB ballistics, with the
        // next pass's input stages beside them.
        dyn::overPass<Avx2>(level, 20.0f, track[smThreshold], len);
        for (int i = 0; i < len; i += 4) {
            const dyn::Float4 t =
                dyn::kneeReduction4(load4(level + i), load4(track[smSlope] + i), load4(track[smKnee] + i));
            store4(level + i, t > -40.0f ? t : splat(-40.0f));
        }
        for (int i = 0; i < len; ++i) {
            const float t = level[i];
            gainDb += (gainDb > t ? attackStep : releaseStep) * (t - gainDb);
            k[i] = gainDb;
            if (cursor < nextLen) stageStep(*next, cursor++);
        }
        dyn::dbToGainPass<Avx2>(k, len);

        // Gain with the FET second harmonic, which grows with the reduction;
        // AUTO GAIN; output gain.
        for (int i = 0; i < len; i += 4) {
            const dyn::Float4 ki = load4(k + i);
            const dyn::Float4 h = 2.0f * (1.0f - ki) * k2;
            dyn::Float4 p2 = {};
            for (int c = 0; c < n; ++c) {
                dyn::Float4 y = ki * load4(x[c] + i);
                y += h * y * y;
                store4(v[c] + i, y);
                p2 = max4(p2, y * y);
            }
            store4(outPow + i, p2);
        }
        // While the output gain rests the estimator steps beside the filters below.
        if (!fixedOut) autoGain_.run(inPow, outPow, autoOn, len, makeup);
        dyn::gainPass<Avx2>(track[smOutDb], makeup, fixedOut, fixedOutGain, len, outGain);
        dyn::scalePass(v, outGain, n, len);

        const float* vs[2] = {v[0], v[1]};
        const dyn::PassIo io(in, out, n, start);
        const auto restingStep = [&](int i) __attribute__((always_inline)) {
            if (fixedOut) {
                dyn::AutoGain::Running r{restingEnv, restingOut, restingIn};
                autoGain_.tickResting(inPow[i], outPow[i], r);
                restingEnv = r.env;
                restingOut = r.outAvg;
                restingIn = r.inAvg;
            }
        };
        const auto needleStep = [&](int i, float o0, float o1) __attribute__((always_inline)) {
            needle.step(meter == 0 ? k[i] : dyn::kVuRectified * dyn::outputPeak(o0, o1) * scale);
        };
        if (Avx2 && n > 0) {
            // The estimator steps beside the tail's first stages, where
            // registers are free for its states (beside the output stages its
            // averages went through memory and set that loop's pace).
            dyn::CompPairKernel<FetqorDSP>::processSplit(pair_, vs, io.raw, io.dst, track[smLowDrive], track[smMix],
                                                         shape_, n, len, restingStep, needleStep);
        } else {
            pair_.processSplit<true>(vs, io.raw, io.dst, track[smLowDrive], track[smMix], shape_, n, len,
                                     [&](int i, float o0, float o1) __attribute__((always_inline)) {
                                         restingStep(i);
                                         needleStep(i, o0, o1);
                                     });
        }
        if (!next) break;
        for (; cursor < nextLen; ++cursor) stageStep(*next, cursor);
        pass = next;
    }
    stages.store(pair_.in, n);
    gainDb_ = gainDb;
    needle_ = needle;
    if (fixedOut) {
        autoGain_.setRunning({restingEnv, restingOut, restingIn});
        autoGain_.follow(0.0f);
    }
    return needle_.pos;
}

}  // namespace dsp

namespace {

enum Param { kInput, kOutput, kAttack, kRelease, kRatio, kAutoGain, kAnalog, kMix, kMeter, kVu, kGr, kMakeup };

constexpr dyn::MeterRest kRests[] = {{kVu, -20.0f}, {kGr, 0.0f}, {kMakeup, 0.0f}};

std::vector<stub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    using dyn::meterChoice;
    return {
        knob("INPUT", -10, 40, 0, unit::kDecibels),
        knob("OUTPUT", -20, 20, 0, unit::kDecibels),
        knob("ATTACK", 1, 7, 3, unit::kGeneric),
        knob("RELEASE", 1, 7, 5, unit::kGeneric),
        choice("RATIO", {"4:1", "8:1", "12:1", "20:1", "ALL"}, 0),
        choice("AUTO GAIN", {"Off", "On"}, 1),
        knob("ANALOG", 0, 100, 50, unit::kPercent),
        knob("MIX", 0, 100, 100, unit::kPercent),
        meterChoice({"Gain Reduction", "Output +4", "Output +8"}),
        meter("VU", -20, 3, -20),
        meter("GAIN REDUCTION", -40, 0, 0),
        meter("AUTO MAKEUP", -40, 40, 0),
    };
}

std::vector<stub::PresetDef> presets() {
    // INPUT, OUTPUT, ATTACK, RELEASE, RATIO, AUTO GAIN, ANALOG, MIX, METER
    return {
        {"Default", {0, 0, 3, 5, 0, 1, 50, 100, 0}},      {"Vocal Grab", {12, 5.5f, 3, 6, 0, 0, 50, 100, 0}},
        {"Drum Smash", {25, 14, 6, 7, 4, 0, 70, 40, 0}},  {"Bass Control", {10, 7.5f, 2, 4, 1, 0, 50, 100, 0}},
        {"Room Crush", {30, 10, 7, 7, 4, 0, 80, 100, 0}}, {"Gentle Peak", {5, 8, 2, 4, 0, 0, 40, 100, 0}},
        {"Guitar Bite", {15, 5, 4, 6, 2, 0, 60, 100, 0}},
    };
}

}  // namespace

Fetqor::Fetqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : CompressorFrame(instance, description, definitions(), presets(), kOutput, kAutoGain, kRests) {}

void Fetqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    const dsp::FetqorParams p{value(kInput),    value(kOutput), value(kAttack), value(kRelease),  listIndex(kRatio),
                              value(kAutoGain), value(kAnalog), value(kMix),    listIndex(kMeter)};
    core_.process(in, out, count(channels), count(frames), p);
    writeCoreMeters(kVu, kGr, kMakeup, -40.0f);
}

}  // namespace zul::modules::comp_fet
