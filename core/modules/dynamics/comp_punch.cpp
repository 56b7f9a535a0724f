/*
 * Compresses up to two channels of audio in passes of at most kChunk frames and wraps the result
 * as a plug-in with parameters, presets and meters. A pass runs the smoothers, measures the input,
 * derives a gain per channel, applies it together with output gain and makeup, and hands the
 * result with the raw input to pair_ for saturation and mixing. Detector, ballistics, smoother and
 * makeup state lives in members and carries over from pass to pass and call to call. prepare must
 * come before process, since the coefficients depend on the sample rate.
 */
#include "core/modules/dynamics/comp_punch.h"

#include <algorithm>
#include <cmath>

namespace zul::modules::comp_punch {
namespace dsp {

namespace {

// Indexed by the RATIO choice. The last entry stands in for infinity: feed-forward turns 1000 into
// a slope of 0.999, so the output barely rises above the threshold.
constexpr float kRatios[7] = {1.5f, 2, 3, 4, 6, 10, 1000};
constexpr float kKnees[3] = {0, 6, 12};                                             // dB
constexpr double kAttack[7] = {0.00003, 0.0001, 0.0003, 0.001, 0.003, 0.01, 0.03};  // time constants, s
constexpr double kRelease[6] = {0.05, 0.1, 0.2, 0.5, 1, 2};                         // 90 % times, s

constexpr float kDMax = 16.0f;
constexpr float kK = 0.85f;
constexpr float kBias = 0.08f;
constexpr float kNorm = 1.0056964f;
// Feedback slope limit: "Inf:1" in feedback mode is a 15:1 curve at the output.
constexpr float kMaxFeedbackSlope = 14.0f;

}  // namespace

void ApqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    pair_.design(fs_, {}, {70.0, 40000.0}, false, true);
    for (Channel& c : ch_) {
        c.thrust[0].design(90.0, fs_);
        c.thrust[1].design(220.0, fs_);
        c.thrust[2].design(3000.0, fs_);
    }
    msCoef_ = dyn::stepCoef(0.001, fs_);
    smooth_.design(0.02, fs_);
    autoGain_.design(fs_);
    needle_.design(fs_);
    // The attack and release coefficients depend on fs_, so an impossible index makes the next
    // configure compute them again even if the settings have not changed.
    attackIndex_ = releaseIndex_ = -1;
    reset();
}

// Clears the signal history but keeps coefficients and designs. A gainDb of 0 and a gain of 1 are
// the same state, no reduction, and have to be reset together.
void ApqorDSP::reset() {
    pair_.clear();
    for (Channel& c : ch_) {
        for (auto& f : c.thrust) f.clear();
        c.ms = c.gainDb = c.feedback = 0.0f;
        c.gain = 1.0f;
    }
    autoGain_.clear();
    needle_.clear();
    smooth_.clear();
}

// Recomputes the ballistics only when a choice has changed. The indices go straight into the
// tables, so the caller has to clamp them first, as process does.
void ApqorDSP::configure(int attack, int release) {
    if (attack == attackIndex_ && release == releaseIndex_) return;
    attackCoef_ = dyn::stepCoef(std::max(kAttack[attack], 1e-6), fs_);
    // The table holds 90 % times, and a one-pole step reaches 90 % after ln 10, about 2.3, time
    // constants. The 0.2 s entry thus becomes a time constant of about 0.087 s.
    releaseCoef_ = dyn::stepCoef(std::max(kRelease[release] / 2.3, 1e-6), fs_);
    attackIndex_ = attack;
    releaseIndex_ = release;
}

float ApqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const ApqorParams& p) {
    configure(std::clamp(p.attack, 0, 6), std::clamp(p.release, 0, 5));
    const float ratio = kRatios[std::clamp(p.ratio, 0, 6)];
    const bool feedback = p.type == 1;
    // Feed-forward measures the input, so 4:1 needs a slope of 0.75: 12 dB over gives 9 dB of
    // reduction. Feedback measures the output, so 4:1 needs a slope of 3: the loop settles where
    // the output is 3 dB over and the reduction is again 9 dB.
    const float slope = feedback ? std::min(ratio - 1.0f, kMaxFeedbackSlope) : 1.0f - 1.0f / ratio;
    const float threshold = std::clamp(p.thresholdDb, -40.0f, 0.0f);
    const float outDb = std::clamp(p.outputDb, -24.0f, 24.0f);
    const float link = std::clamp(p.link / 100.0f, 0.0f, 1.0f);
    const float a = std::clamp(p.analog / 100.0f, 0.0f, 1.0f);
    const float m = std::clamp(p.mix / 100.0f, 0.0f, 1.0f);
    const float knee = kKnees[std::clamp(p.knee, 0, 2)];
    // Kept as a float so the choice can glide through the smoothers; the detector blends its
    // curves at values between 0, 1 and 2.
    const float thrust = float(std::clamp(p.thrust, 0, 2));
    shape_.set(kDMax, kK, a, kBias, kNorm);
    const float lowDrive = 0.5f * a + 0.05f;
    meter_ = p.meter;
    const bool autoOn = p.autoGain >= 0.5f;

    // The order has to match the sm indices, which pick the rows of track later on.
    const float target[kSmoothers] = {threshold, slope, knee, outDb, m, link, thrust};
    smooth_.begin(target);
    const int n = std::clamp(channels, 0, 2);
    if (frames < 1) return needle_.pos;

    // Smoothers at rest hold their values for the whole block, and so does
    // the output gain while the AUTO GAIN makeup rests too.
    const bool steady = smooth_.settled(target);
    const bool fixedOut = steady && autoGain_.resting(autoOn);
    const float fixedOutGain = dyn::dbToGain(smooth_.s[smOutDb].s + autoGain_.makeup);

    // THRUST-shaped detector: "Norm" passes the source, "Med" takes out half
    // of the band below 90 Hz, "Loud" detects a high-passed signal with a
    // presence lift above 3 kHz. Returns the updated mean square.
    const auto detect = [this](Channel& ch, float xs, float tau) {
        const float l90 = ch.thrust[0].lp(xs);
        const float l220 = ch.thrust[1].lp(xs);
        const float l3k = ch.thrust[2].lp(xs);
        // From tau 0 to 1 the share of low band removed grows from none to half; from 1 to 2 the
        // result crossfades from u1 to u2. At 1 the crossfade weight is 0 and at 2 it is 1, so a
        // gliding tau moves without a jump.
        const float u1 = xs - 0.5f * std::min(tau, 1.0f) * l90;
        // Well above 3 kHz both low-passes fall away and the sum tends to 1.4 times the input, a
        // lift of about 3 dB.
        const float u2 = (xs - l220) + 0.4f * (xs - l3k);
        const float d = u1 + std::max(tau - 1.0f, 0.0f) * (u2 - u1);
        ch.ms += (d * d - ch.ms) * msCoef_;
        return ch.ms;
    };
    // Soft-knee gain computer on the linked RMS level read as a sine's peak; dB ballistics.
    const auto ballistics = [this](Channel& ch, float over, float slope, float knee) {
        const float r = std::max(dyn::kneeReduction(over, slope, knee), -40.0f);
        // gainDb is zero or negative, so a target below it means more reduction is wanted and the
        // attack coefficient applies; otherwise the gain recovers at the release rate.
        ch.gainDb += (r - ch.gainDb) * (ch.gainDb > r ? attackCoef_ : releaseCoef_);
        return ch.gainDb;
    };

    // In passes of up to kChunk frames, each stage over the whole pass.
    alignas(16) float track[kSmoothers][dyn::kChunk] = {};
    alignas(16) float level[2][dyn::kChunk] = {}, gain[2][dyn::kChunk] = {}, gMin[dyn::kChunk] = {};
    alignas(16) float inPow[dyn::kChunk], outPow[dyn::kChunk], makeup[dyn::kChunk] = {}, outGain[dyn::kChunk] = {};
    alignas(16) float v[2][dyn::kChunk], drive[dyn::kChunk];
    std::fill_n(drive, dyn::kChunk, lowDrive);
    for (int start = 0; start < frames; start += dyn::kChunk) {
        const int len = std::min(dyn::kChunk, frames - start);
        smooth_.run(target, len, steady, track);
        for (int i = 0; i < len; ++i) {
            float p2 = 0.0f;
            // Keeps the louder channel's power, matching how outPow is taken below, so the makeup
            // compares like with like.
            for (int c = 0; c < n; ++c) p2 = std::max(p2, in[c][start + i] * in[c][start + i]);
            inPow[i] = p2;
        }

        if (feedback) {
            // The detector hears the previous compressed sample: one frame at a time.
            for (int i = 0; i < len; ++i) {
                float msMax = 0.0f;
                // Both channels must be measured before either gain is computed, because linking
                // needs the louder mean square.
                for (int c = 0; c < n; ++c)
                    msMax = std::max(msMax, detect(ch_[c], ch_[c].feedback, track[smThrust][i]));
                for (int c = 0; c < n; ++c) {
                    Channel& ch = ch_[c];
                    // Link moves each channel towards the louder one: with mean squares of 0.02
                    // and 0.08 and a link of 0.5, the quieter channel is treated as 0.05. At 1
                    // both channels get the same level.
                    const float lvl = ch.ms + track[smLink][i] * (msMax - ch.ms);
                    // A sine of peak A has a mean square of A²/2, so doubling it gives the peak
                    // level in dB. The floor of 1e-12 keeps silence at -120 dB instead of taking
                    // the logarithm of zero.
                    const float over = 10.0f * std::log10(std::max(1e-12f, 2.0f * lvl)) - track[smThreshold][i];
                    ch.gain = dyn::dbToGain(ballistics(ch, over, track[smSlope][i], track[smKnee][i]));
                    // Taken before output gain and makeup, so neither of them shifts the level the
                    // detector compares with the threshold.
                    ch.feedback = ch.gain * in[c][start + i];
                    gain[c][i] = ch.gain;
                    level[c][i] = ch.gainDb;
                }
            }
        } else {
            for (int i = 0; i < len; ++i) {
                float msMax = 0.0f;
                for (int c = 0; c < n; ++c) {
                    // In this branch level is reused in place: mean square, then linked peak
                    // power, then dB over the threshold, then gain reduction in dB.
                    level[c][i] = detect(ch_[c], in[c][start + i], track[smThrust][i]);
                    msMax = std::max(msMax, level[c][i]);
                }
                for (int c = 0; c < n; ++c) {
                    const float lvl = level[c][i] + track[smLink][i] * (msMax - level[c][i]);
                    level[c][i] = std::max(1e-12f, 2.0f * lvl);
                }
            }
            for (int c = 0; c < n; ++c) dyn::overPass(level[c], 10.0f, track[smThreshold], len);
            for (int i = 0; i < len; ++i)
                for (int c = 0; c < n; ++c)
                    level[c][i] = ballistics(ch_[c], level[c][i], track[smSlope][i], track[smKnee][i]);
            for (int c = 0; c < n; ++c) {
                // The conversion overwrites its buffer, and level must stay in dB for the meter
                // minimum below, so it works on a copy.
                std::copy_n(level[c], len, gain[c]);
                dyn::dbToGainPass(gain[c], len);
                // Leaves the state the feedback branch would have left, so a switch of TYPE
                // continues from the last compressed sample.
                ch_[c].gain = gain[c][len - 1];
                ch_[c].feedback = ch_[c].gain * in[c][start + len - 1];
            }
        }

        for (int i = 0; i < len; ++i) {
            // Starting lowest at 0 makes gMin the deepest reduction of the channels, never a
            // boost.
            float p2 = 0.0f, lowest = 0.0f;
            for (int c = 0; c < n; ++c) {
                v[c][i] = gain[c][i] * in[c][start + i];
                p2 = std::max(p2, v[c][i] * v[c][i]);
                lowest = std::min(lowest, level[c][i]);
            }
            // Measured before outGain is applied, so the makeup sees what compression took away
            // and not its own effect.
            outPow[i] = p2;
            gMin[i] = lowest;
        }
        autoGain_.run(inPow, outPow, autoOn, len, makeup);
        dyn::gainPass(track[smOutDb], makeup, fixedOut, fixedOutGain, len, outGain);
        dyn::scalePass(v, outGain, n, len);
        // The meter reading takes the reduction as a linear gain, so the dB values are converted
        // before the needle steps through them.
        dyn::dbToGainPass(gMin, len);

        const float* vs[2] = {v[0], v[1]};
        const dyn::PassIo io(in, out, n, start);
        pair_.process<true>(vs, io.raw, io.dst, drive, track[smMix], shape_, n, len, [&](int i, float o0, float o1) {
            needle_.step(dyn::meterReading(meter_, gMin[i], dyn::outputPeak(o0, o1)));
        });
    }
    return needle_.pos;
}

}  // namespace dsp

namespace {

// The order is shared with definitions() and with the value lists in presets(). Controls come
// first and meters last, because a preset lists values for the controls only.
enum Param {
    kThreshold,
    kRatio,
    kAttack,
    kRelease,
    kKnee,
    kThrust,
    kType,
    kOutput,
    kAutoGain,
    kLink,
    kAnalog,
    kMix,
    kMeter,
    kVu,
    kGr,
    kMakeup
};

constexpr dyn::MeterRest kRests[] = {{kVu, -20.0f}, {kGr, 0.0f}, {kMakeup, 0.0f}};

// Each choice list must have as many entries, in the same order, as the table its index selects in
// the processor; process clamps to the table sizes.
std::vector<stub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    using dyn::meterChoice;
    return {
        knob("THRESHOLD", -40, 0, -16, unit::kDecibels),
        choice("RATIO", {"1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1", "Inf:1"}, 3),
        choice("ATTACK", {"0.03 ms", "0.1 ms", "0.3 ms", "1 ms", "3 ms", "10 ms", "30 ms"}, 5),
        choice("RELEASE", {"0.05 s", "0.1 s", "0.2 s", "0.5 s", "1 s", "2 s"}, 2),
        choice("KNEE", {"Hard", "Med", "Soft"}, 1),
        choice("THRUST", {"Norm", "Med", "Loud"}, 1),
        choice("TYPE", {"New (feed-forward)", "Old (feedback)"}, 0),
        knob("OUTPUT", -24, 24, 0, unit::kDecibels),
        choice("AUTO GAIN", {"Off", "On"}, 1),
        knob("L/R LINK", 0, 100, 100, unit::kPercent),
        knob("ANALOG", 0, 100, 50, unit::kPercent),
        knob("MIX", 0, 100, 100, unit::kPercent),
        meterChoice({"Gain Reduction", "Output +4", "Output +10"}),
        meter("VU", -20, 3, -20),
        meter("GAIN REDUCTION", -40, 0, 0),
        meter("AUTO MAKEUP", -40, 40, 0),
    };
}

// Choice values are list indices, not units: a RATIO of 3 means 4:1. Only the default preset turns
// AUTO GAIN on; the others set their level with OUTPUT.
std::vector<stub::PresetDef> presets() {
    // THRESHOLD, RATIO, ATTACK, RELEASE, KNEE, THRUST, TYPE, OUTPUT, AUTO GAIN, L/R LINK, ANALOG, MIX, METER
    return {
        {"Default", {-16, 3, 5, 2, 1, 1, 0, 0, 1, 100, 50, 100, 0}},
        {"Drum Bus Punch", {-22, 3, 5, 1, 0, 2, 0, 7, 0, 100, 60, 100, 0}},
        {"Mix Bus Glue", {-14, 1, 6, 2, 2, 1, 1, 2.5f, 0, 100, 50, 100, 0}},
        {"Snare Snap", {-24, 4, 4, 0, 0, 2, 0, 9.5f, 0, 100, 60, 100, 0}},
        {"Vocal Forward", {-22, 2, 3, 2, 1, 0, 1, 9.5f, 0, 100, 45, 100, 0}},
        {"Bass Tight", {-20, 3, 5, 2, 1, 1, 0, 7.5f, 0, 100, 55, 100, 0}},
        {"Room Slam", {-30, 6, 0, 0, 0, 2, 0, 17.5f, 0, 100, 70, 50, 0}},
        {"Gentle Master", {-10, 0, 6, 3, 2, 1, 1, 1, 0, 100, 30, 100, 0}},
    };
}

}  // namespace

Apqor::Apqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : CompressorFrame(instance, description, definitions(), presets(), kOutput, kAutoGain, kRests) {}

// Gathers the parameter values once per call, so changes reach the processor at block boundaries
// and are smoothed there. The meters are written last, to show the state after this block.
void Apqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    const dsp::ApqorParams p{value(kThreshold), listIndex(kRatio),  listIndex(kAttack), listIndex(kRelease),
                             listIndex(kKnee),  listIndex(kThrust), listIndex(kType),   value(kOutput),
                             value(kAutoGain),  value(kLink),       value(kAnalog),     value(kMix),
                             listIndex(kMeter)};
    core_.process(in, out, count(channels), count(frames), p);
    writeCoreMeters(kVu, kGr, kMakeup, -40.0f);
}

}  // namespace zul::modules::comp_punch
