/*
 * Compresses up to two channels with one gain shared by both, computed from the louder one. Each
 * sample first passes an input saturation stage; the detector then averages its power, turns it
 * into a soft-knee reduction in dB and feeds that to the time-smoothed stages chosen by the mode.
 * The resulting gain, joined with manual and automatic makeup, scales the signal before the output
 * saturation and the dry mix. prepare() has to run before process(), which carries detector, stage
 * and needle states from one block to the next. The wrapper class at the end maps parameters in
 * and meter values out.
 */
#include "core/modules/dynamics/comp_tube.h"

#include <algorithm>
#include <cmath>

namespace zul::modules::comp_tube {
namespace dsp {

namespace {

constexpr float kDMax = 14.0f;
constexpr float kBias = 0.16f;
constexpr float kNorm = 1.0229465f;
constexpr float kKneeDb = 8.0f;

// The values follow the entry order of the ATTACK/RELEASE choice; the last one is handled by the
// default case in process().
enum Mode { kFixed, kManual, kFixedManual };

}  // namespace

void TubqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    pair_.design(fs_, {80.0, 40000.0}, {70.0, 40000.0}, true, true);
    msCoef_ = dyn::stepCoef(0.005, fs_);
    fastAttack_ = dyn::stepCoef(0.01, fs_);
    fastRelease_ = dyn::stepCoef(0.075, fs_);
    slowAttack_ = dyn::stepCoef(0.5, fs_);
    programRise_ = dyn::stepCoef(2.0, fs_);
    programFall_ = dyn::stepCoef(6.0, fs_);
    smooth_.design(0.02, fs_);
    autoGain_.design(fs_);
    needle_.design(fs_);
    // Times are never negative, so -1 makes the next configure() recompute the manual
    // coefficients, which would otherwise still belong to the previous sample rate.
    attackS_ = releaseS_ = -1.0;
    reset();
}

// Clears signal history only. Coefficients and the cached times stay valid, so process() can go on
// without another prepare().
void TubqorDSP::reset() {
    pair_.clear();
    ms_ = 0.0f;
    fastDb_ = slowDb_ = manualDb_ = combinedDb_ = 0.0f;
    program_ = 0.0f;
    autoGain_.clear();
    needle_.clear();
    smooth_.clear();
}

void TubqorDSP::configure(double attack, double release) {
    if (attack == attackS_ && release == releaseS_) return;
    manualAttack_ = dyn::stepCoef(std::max(attack, 1e-6), fs_);
    // A one-pole step covers 90 % of the way after ln(10), about 2.3, time constants. A RELEASE of
    // 0.8 s therefore becomes a time constant of about 0.35 s.
    manualRelease_ = dyn::stepCoef(std::max(release / 2.3, 1e-6), fs_);  // release is a 90 % time
    attackS_ = attack;
    releaseS_ = release;
}

float TubqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const TubqorParams& p) {
    configure(p.attackMs < 300.0f ? 0.001 * std::max(p.attackMs, 0.5f) : 0.3,
              p.releaseS < 10.0f ? std::max(p.releaseS, 0.05f) : 10.0);
    // Slope is the share of the overshoot that is removed: 3:1 gives 0.667, and 10:1 or more gives
    // 0.9.
    const float slope = p.ratio < 10.0f ? 1.0f - 1.0f / std::max(p.ratio, 2.0f) : 0.9f;
    const float threshold = std::clamp(p.thresholdDb, -40.0f, 0.0f);
    const float gainDb = std::clamp(p.gainDb, -10.0f, 30.0f);
    const float m = std::clamp(p.mix / 100.0f, 0.0f, 1.0f);
    const float a = std::clamp(p.analog / 100.0f, 0.0f, 1.0f);
    shape_.set(kDMax, 1.0f, a, kBias, kNorm);
    const int mode = std::clamp(p.mode, 0, 2);
    meter_ = p.meter;
    const bool autoOn = p.autoGain >= 0.5f;

    // The order has to match the sm... enum, which also indexes track. The low drive keeps a floor
    // of 0.06, so low-band saturation remains at ANALOG 0; at 50 % it is 0.31.
    const float target[kSmoothers] = {threshold, slope, gainDb, m, 0.5f * a + 0.06f};
    smooth_.begin(target);
    const int n = std::clamp(channels, 0, 2);
    // Numerator for the slow release: 2.3 / (fs * T) approximates the one-pole coefficient for a
    // 90 % time T. It avoids an exponential per sample although T changes with the program amount.
    const float rhoScale = static_cast<float>(2.3 / fs_);

    if (frames < 1) return needle_.pos;

    // Smoothers at rest hold their values for the whole block, and so does
    // the output gain while the AUTO GAIN makeup rests too.
    const bool steady = smooth_.settled(target);
    const bool fixedOut = steady && autoGain_.resting(autoOn);
    const float fixedOutGain = dyn::dbToGain(smooth_.s[smGainDb].s + autoGain_.makeup);

    // In passes of up to kChunk frames, each stage over the whole pass.
    alignas(16) float track[kSmoothers][dyn::kChunk] = {};
    alignas(16) float x[2][dyn::kChunk], power[dyn::kChunk], inPow[dyn::kChunk], level[dyn::kChunk] = {};
    alignas(16) float g[dyn::kChunk] = {}, outPow[dyn::kChunk], makeup[dyn::kChunk] = {}, gain[dyn::kChunk];
    for (int start = 0; start < frames; start += dyn::kChunk) {
        const int len = std::min(dyn::kChunk, frames - start);
        smooth_.run(target, len, steady, track);

        // The detector listens after the input stage, while inPow keeps the power of the untouched
        // input for the makeup. Taking the larger channel power gives both channels the same
        // reduction, so the stereo image does not shift.
        for (int i = 0; i < len; ++i) {
            float p2 = 0.0f, raw2 = 0.0f;
            for (int c = 0; c < n; ++c) {
                const float raw = in[c][start + i];
                x[c][i] = dyn::stageTick(pair_.in[c], raw, track[smLowDrive][i]);
                p2 = std::max(p2, x[c][i] * x[c][i]);
                raw2 = std::max(raw2, raw * raw);
            }
            ms_ += (p2 - ms_) * msCoef_;
            // A sine of peak A has a mean square of A * A / 2, so doubling makes the detector read
            // its peak level: a full-scale sine gives 1.0, or 0 dB. The floor of 1e-12 (-120 dB)
            // keeps silence out of the logarithm.
            level[i] = std::max(1e-12f, 2.0f * ms_);
            power[i] = p2;
            inPow[i] = raw2;
        }
        dyn::overPass(level, 10.0f, track[smThreshold], len);

        for (int i = 0; i < len; ++i) {
            const float lvl = std::max(dyn::kneeReduction(level[i], track[smSlope][i], kKneeDb), -40.0f);

            // Program amount: full at 12 dB of reduction, rising over 2 s and
            // falling over 6 s; it stretches the slow stage's release (to a
            // tenth) from 0.4 s to 3 s, a linear step.
            const float mu = std::clamp(lvl / -12.0f, 0.0f, 1.0f);
            program_ += (mu - program_) * (program_ < mu ? programRise_ : programFall_);
            const float slowRelease = rhoScale / (0.4f + 2.6f * program_);
            // Reductions are negative, so a target below the state means more compression and
            // selects the attack coefficient; otherwise the stage releases.
            const auto stepSlow = [&] { slowDb_ += (lvl - slowDb_) * (lvl < slowDb_ ? slowAttack_ : slowRelease); };
            const auto stepManual = [&] {
                manualDb_ += (lvl - manualDb_) * (lvl < manualDb_ ? manualAttack_ : manualRelease_);
            };
            switch (mode) {
                case kFixed:
                    fastDb_ += (lvl - fastDb_) * (lvl < fastDb_ ? fastAttack_ : fastRelease_);
                    stepSlow();
                    // The slow stage can deepen the reduction but never lessen it. With fast -10
                    // and slow -5 the blend is -8, so -10 wins; once fast is back at 0 with slow
                    // at -10, -4 dB remains and fades slowly.
                    combinedDb_ = std::min(0.6f * fastDb_ + 0.4f * slowDb_, fastDb_);
                    break;
                // Here the slow stage is not stepped and keeps its last value, though program_
                // goes on following the reduction in every mode.
                case kManual:
                    stepManual();
                    combinedDb_ = manualDb_;
                    break;
                default:
                    stepManual();
                    stepSlow();
                    combinedDb_ = std::min(0.6f * manualDb_ + 0.4f * slowDb_, manualDb_);
                    break;
            }
            g[i] = combinedDb_;
        }
        // From here on g holds linear gain instead of dB, which the makeup stage and the meter
        // callback below rely on.
        dyn::dbToGainPass(g, len);

        dyn::makeupStage(autoGain_, inPow, power, g, autoOn, track[smGainDb], fixedOut, fixedOutGain, len, outPow, makeup,
                         gain);
        dyn::scalePass(x, gain, n, len);

        const float* vs[2] = {x[0], x[1]};
        const dyn::PassIo io(in, out, n, start);
        pair_.process<true>(
            vs, io.raw, io.dst, track[smLowDrive], track[smMix], shape_, n, len,
            [&](int i, float o0, float o1) { needle_.step(dyn::meterReading(meter_, g[i], dyn::outputPeak(o0, o1))); });
    }
    return needle_.pos;
}

}  // namespace dsp

namespace {

// These are indices into definitions(), so both lists must keep the same order. The meters come
// last because each preset row covers just the ten controls before them.
enum Param { kThreshold, kRatio, kAttack, kRelease, kMode, kGain, kAutoGain, kAnalog, kMix, kMeter, kVu, kGr, kMakeup };

constexpr dyn::MeterRest kRests[] = {{kVu, -20.0f}, {kGr, 0.0f}, {kMakeup, 0.0f}};

std::vector<stub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    using dyn::meterChoice;
    return {
        knob("THRESHOLD", -40, 0, -20, unit::kDecibels),
        knob("RATIO", 2, 10, 3, unit::kRatio),
        knob("ATTACK", 0.5f, 300, 30, unit::kMilliseconds),
        knob("RELEASE", 0.05f, 10, 0.8f, unit::kSeconds),
        choice("ATTACK/RELEASE", {"Fixed", "Manual", "Fixed + Manual"}, 0),
        knob("GAIN", -10, 30, 0, unit::kDecibels),
        choice("AUTO GAIN", {"Off", "On"}, 1),
        knob("ANALOG", 0, 100, 50, unit::kPercent),
        knob("MIX", 0, 100, 100, unit::kPercent),
        meterChoice({"Compression", "Output +4", "Output +10"}),
        meter("VU", -20, 3, -20),
        meter("GAIN REDUCTION", -40, 0, 0),
        meter("AUTO MAKEUP", -40, 40, 0),
    };
}

// Choices are stored as list indices, so 2 under ATTACK/RELEASE means "Fixed + Manual". Only
// "Default" has AUTO GAIN on; the other rows carry a fixed GAIN instead.
std::vector<stub::PresetDef> presets() {
    // THRESHOLD, RATIO, ATTACK, RELEASE, ATTACK/RELEASE, GAIN, AUTO GAIN, ANALOG, MIX, METER
    return {
        {"Default", {-20, 3, 30, 0.8f, 0, 0, 1, 50, 100, 0}},
        {"Creamy Vocal", {-24, 3, 20, 0.6f, 0, 9.5f, 0, 55, 100, 0}},
        {"Vocal Upfront", {-28, 4, 10, 0.3f, 2, 14, 0, 60, 100, 0}},
        {"Bass Smooth", {-22, 4, 30, 0.8f, 0, 9, 0, 60, 100, 0}},
        {"Acoustic Gentle", {-18, 2, 40, 1, 0, 4.5f, 0, 45, 100, 0}},
        {"Drum Room Tube", {-30, 8, 5, 0.15f, 1, 17.5f, 0, 75, 60, 0}},
        {"Mix Bus Warm", {-14, 2, 50, 1.5f, 2, 3, 0, 50, 100, 0}},
        {"Hot Tube Push", {-20, 3, 30, 0.8f, 0, 7, 0, 100, 100, 0}},
    };
}

}  // namespace

Tubqor::Tubqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : CompressorFrame(instance, description, definitions(), presets(), kGain, kAutoGain, kRests) {}

void Tubqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    // Positional initialisation: the order must follow the fields of TubqorParams. Swapping two
    // floats would still compile. ATTACK is passed in milliseconds, RELEASE in seconds.
    const dsp::TubqorParams p{value(kThreshold), value(kRatio),    value(kAttack), value(kRelease), listIndex(kMode),
                              value(kGain),      value(kAutoGain), value(kAnalog), value(kMix),     listIndex(kMeter)};
    core_.process(in, out, count(channels), count(frames), p);
    // Runs after the core so that the meters show the state at the end of this block; -40 matches
    // the lower end of GAIN REDUCTION.
    writeCoreMeters(kVu, kGr, kMakeup, -40.0f);
}

}  // namespace zul::modules::comp_tube
