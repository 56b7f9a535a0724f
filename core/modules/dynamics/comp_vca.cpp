/*
 * Runs a feedforward compressor whose detector and gain curve work in decibels, and publishes it
 * as a host component. Each block is cut into short passes: the input power of the louder channel
 * is smoothed, turned into decibels over the threshold and then into a target reduction, which the
 * ballistics follow sample by sample. The resulting gain is made linear, joined with makeup and
 * output gain, and applied with saturation and mix. Detector and gain state persist between
 * blocks, and the rate-dependent coefficients must be set by prepare() before process() runs. The
 * component class only gathers parameters, calls the core and then copies its state to the meters.
 */
#include "core/modules/dynamics/comp_vca.h"

#include <algorithm>
#include <cmath>

namespace zul::modules::comp_vca {
namespace dsp {

namespace {

constexpr float kDMax = 18.0f;
constexpr float kK = 0.8f;
constexpr float kBias = 0.04f;
constexpr float kNorm = 1.001425f;
constexpr float kOverEasyKneeDb = 20.0f;
constexpr float kLinearRecoveryDbPerSecond = 120.0f;

}  // namespace

void DbqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    pair_.design(fs_, {}, {}, false, false);
    detFast_ = dyn::stepCoef(0.004, fs_);
    detSlow_ = dyn::stepCoef(0.012, fs_);
    overEasyRelease_ = dyn::stepCoef(0.15, fs_);
    // At 48 kHz this is 0.0025 dB per sample, so a 10 dB reduction takes 4000 samples, about 83
    // ms, to recover.
    slew_ = static_cast<float>(kLinearRecoveryDbPerSecond / fs_);
    smooth_.design(0.02, fs_);
    autoGain_.design(fs_);
    for (auto& n : needles_) n.design(fs_);
    reset();
}

void DbqorDSP::reset() {
    pair_.clear();
    ms_ = 0.0f;
    gainDb_ = 0.0f;
    // Starts below the -30 dB bottom of the ABOVE THRESHOLD meter, so an idle core reads empty.
    overDb_ = -40.0f;
    autoGain_.clear();
    for (auto& n : needles_) n.clear();
    smooth_.clear();
}

float DbqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const DbqorParams& p) {
    const float ratio = std::clamp(p.compression, 1.0f, 60.0f);
    // The slope is the share of the overshoot removed: 4:1 gives 0.75. From 59.5 up it snaps to 1,
    // because 60:1 would otherwise still leak 1/60 of the overshoot.
    const float slope = ratio >= 59.5f ? 1.0f : 1.0f - 1.0f / ratio;
    const float threshold = std::clamp(p.thresholdDb, -40.0f, 0.0f);
    const float outDb = std::clamp(p.outputDb, -20.0f, 20.0f);
    const float m = std::clamp(p.mix / 100.0f, 0.0f, 1.0f);
    const bool overEasy = p.overEasy >= 0.5f;
    const float knee = overEasy ? kOverEasyKneeDb : 0.0f;
    shape_.set(kDMax, kK, std::clamp(p.analog, 0.0f, 100.0f) / 100.0f, kBias, kNorm);
    const bool readOutput = p.meter == 1;
    // A member rather than a local, since vuDb() picks its needle by it after the block.
    showInput_ = p.meter == 2;
    const bool autoOn = p.autoGain >= 0.5f;

    // The order must follow the smThreshold to smMix enum, which indexes both this array and
    // track.
    const float target[kSmoothers] = {threshold, slope, knee, outDb, m};
    smooth_.begin(target);
    const int n = std::clamp(channels, 0, 2);
    const float detCoef = overEasy ? detSlow_ : detFast_;

    if (frames < 1) return needles_[showInput_ ? 1 : 0].pos;

    // Smoothers at rest hold their values for the whole block, and so does
    // the output gain while the AUTO GAIN makeup rests too.
    const bool steady = smooth_.settled(target);
    const bool fixedOut = steady && autoGain_.resting(autoOn);
    const float fixedOutGain = dyn::dbToGain(smooth_.s[smOutDb].s + autoGain_.makeup);
    const double fs = fs_;

    // In passes of up to kChunk frames, each stage over the whole pass.
    alignas(16) float track[kSmoothers][dyn::kChunk] = {};
    alignas(16) float level[dyn::kChunk] = {}, inPow[dyn::kChunk], inPeak[dyn::kChunk], g[dyn::kChunk] = {};
    alignas(16) float outPow[dyn::kChunk], makeup[dyn::kChunk] = {}, gain[dyn::kChunk], v[2][dyn::kChunk];
    for (int start = 0; start < frames; start += dyn::kChunk) {
        const int len = std::min(dyn::kChunk, frames - start);
        smooth_.run(target, len, steady, track);

        // Linked mean square read as a sine's peak level.
        for (int i = 0; i < len; ++i) {
            float p2 = 0.0f, peak = 0.0f;
            for (int c = 0; c < n; ++c) {
                const float raw = in[c][start + i];
                p2 = std::max(p2, raw * raw);
                peak = std::max(peak, std::abs(raw));
            }
            ms_ += (p2 - ms_) * detCoef;
            // A sine of peak 0.5 has mean square 0.125; doubled, it gives 0.25, or -6 dB, the
            // level of its peak. The floor of 1e-12 (-120 dB) keeps silence out of the logarithm's
            // zero.
            level[i] = std::max(1e-12f, 2.0f * ms_);
            inPow[i] = p2;
            // Kept for the input needle, because out may alias in and the samples may be
            // overwritten by the time it steps.
            inPeak[i] = peak;
        }
        dyn::overPass(level, 10.0f, track[smThreshold], len);
        // Read after overPass has turned level into decibels over the threshold; the last pass of
        // the block leaves the final value.
        overDb_ = level[len - 1];

        // Program-dependent attack: a 10 dB jump is caught with 4 ms, larger
        // jumps faster (τ ∝ jump^−1.6). Recovery is a straight 120 dB/s, or
        // exponential with 150 ms under OVEREASY.
        for (int i = 0; i < len; ++i) {
            const float r = std::max(dyn::kneeReduction(level[i], track[smSlope][i], track[smKnee][i]), -50.0f);
            const float d = r - gainDb_;
            if (d < 0.0f) {
                // The jump is the distance still to go, measured anew at each sample, so the
                // attack slows as the gain nears its target. The 0.5 dB minimum keeps the division
                // bounded.
                const float jump = std::max(0.5f, -d);
                // A 20 dB jump gives 4 ms × 0.5^1.6, about 1.3 ms; jumps below roughly 2.4 dB all
                // get the 40 ms ceiling.
                float tau = std::clamp(0.004f * std::pow(10.0f / jump, 1.6f), 0.0005f, 0.04f);
                if (overEasy) tau = std::clamp(4.0f * tau, 0.003f, 0.08f);
                gainDb_ += d * dyn::stepCoef(tau, fs);
            } else if (overEasy) {
                gainDb_ += d * overEasyRelease_;
            } else {
                // Taking the smaller step lands exactly on the target instead of overshooting it.
                gainDb_ += std::min(d, slew_);
            }
            g[i] = gainDb_;
        }
        // From here g holds linear gain, while gainDb_ stays in decibels as the state for the next
        // sample.
        dyn::dbToGainPass(g, len);

        dyn::makeupStage(autoGain_, inPow, inPow, g, autoOn, track[smOutDb], fixedOut, fixedOutGain, len, outPow, makeup,
                         gain);
        dyn::gainMixPass(pair_, shape_, in, out, n, start, len, gain, track[smMix], v, [&](int i, float o0, float o1) {
            needles_[0].step(readOutput ? dyn::kVuRectified * dyn::outputPeak(o0, o1) * dyn::kScale18dB : g[i]);
            needles_[1].step(dyn::kVuRectified * inPeak[i] * dyn::kScale18dB);
        });
    }
    return needles_[showInput_ ? 1 : 0].pos;
}

}  // namespace dsp

namespace {

// The order must match definitions(), and the first eight entries also the preset columns.
enum Param {
    kThreshold,
    kCompression,
    kOutput,
    kOverEasy,
    kAutoGain,
    kAnalog,
    kMix,
    kMeter,
    kVu,
    kGr,
    kMakeup,
    kAbove
};

// These repeat the resting values given to the four meters in definitions().
constexpr dyn::MeterRest kRests[] = {{kVu, -20.0f}, {kGr, 0.0f}, {kMakeup, 0.0f}, {kAbove, -30.0f}};

std::vector<stub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    using dyn::meterChoice;
    return {
        knob("THRESHOLD", -40, 0, -16, unit::kDecibels),
        knob("COMPRESSION", 1, 60, 4, unit::kRatio),
        knob("OUTPUT GAIN", -20, 20, 0, unit::kDecibels),
        choice("OVEREASY", {"Off", "On"}, 1),
        choice("AUTO GAIN", {"Off", "On"}, 1),
        knob("ANALOG", 0, 100, 40, unit::kPercent),
        knob("MIX", 0, 100, 100, unit::kPercent),
        meterChoice({"Gain Change", "Output", "Input"}),
        meter("VU", -20, 3, -20),
        meter("GAIN REDUCTION", -50, 0, 0),
        meter("AUTO MAKEUP", -40, 40, 0),
        meter("ABOVE THRESHOLD", -30, 30, -30),
    };
}

// Default repeats the knob defaults; the other presets switch AUTO GAIN off and set a fixed output
// gain instead.
std::vector<stub::PresetDef> presets() {
    // THRESHOLD, COMPRESSION, OUTPUT GAIN, OVEREASY, AUTO GAIN, ANALOG, MIX, METER
    return {
        {"Default", {-16, 4, 0, 1, 1, 40, 100, 0}},           {"Kick Snap", {-22, 4, 7, 0, 0, 45, 100, 0}},
        {"Snare Crack", {-24, 6, 9, 0, 0, 50, 100, 0}},       {"Bass Even", {-22, 3, 6, 1, 0, 40, 100, 0}},
        {"Vocal Level", {-26, 2.5f, 7.5f, 1, 0, 35, 100, 0}}, {"Drum Smash", {-30, 60, 17, 0, 0, 60, 50, 0}},
        {"Guitar Thick", {-20, 3, 5, 1, 0, 65, 100, 0}},      {"Master Touch", {-12, 1.5f, 0.5f, 1, 0, 25, 100, 0}},
    };
}

}  // namespace

Dbqor::Dbqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : CompressorFrame(instance, description, definitions(), presets(), kOutput, kAutoGain, kRests) {}

void Dbqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    // Filled by position, so the order must match the fields of DbqorParams.
    const dsp::DbqorParams p{value(kThreshold), value(kCompression), value(kOutput), value(kOverEasy),
                             value(kAutoGain),  value(kAnalog),      value(kMix),    listIndex(kMeter)};
    core_.process(in, out, count(channels), count(frames), p);
    // Must follow core_.process(), whose state it publishes; -50 dB is both the meter's bottom and
    // the core's reduction limit.
    writeCoreMeters(kVu, kGr, kMakeup, -50.0f);
    writeMeter(kAbove, std::clamp(core_.overshootDb(), -30.0f, 30.0f));
}

}  // namespace zul::modules::comp_vca
