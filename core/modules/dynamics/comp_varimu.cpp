/*
 * Compresses up to two channels, each with its own gain, which is the deepest of three reductions:
 * one from instantaneous peaks and two from averaged power at different speeds. The detector reads
 * the input, optionally high-passed, and the gain is applied to the unfiltered input together with
 * harmonics that grow with the reduction. Makeup follows, and then each stretch of samples goes
 * either through the saturating section or through a plain dry/wet mix. process() calls
 * configure() itself, but prepare() must come first; detector, filter, makeup and needle states
 * persist between blocks.
 */
#include "core/modules/dynamics/comp_varimu.h"

#include <algorithm>
#include <cmath>

namespace zul::modules::comp_varimu {
namespace dsp {

namespace {

// Entry 0 stands for "Off" and is never used to design a filter.
constexpr double kSidechain[5] = {0, 40, 80, 120, 200};  // Hz, by SC LOW CUT

constexpr float kDMax = 14.0f;
constexpr float kK = 0.85f;
constexpr float kBias = 0.06f;
constexpr float kNorm = 1.0032064f;
// The harmonic step and the choice of signal path both compare the smoothed ANALOG with this
// value, so they switch on the same sample.
constexpr float kAnalogOn = 0.0001f;  // below this the analog section is bypassed

}  // namespace

void VariqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    pair_.design(fs_, {80.0, 40000.0}, {70.0, 40000.0}, true, true);
    smooth_.design(0.02, fs_);
    // Must follow the design of the whole bank, which would otherwise overwrite this slower 50 ms
    // setting with 20 ms.
    smooth_.s[smAnalog].design(0.05, fs_);
    msCoef_ = dyn::stepCoef(0.02, fs_);
    autoGain_.design(fs_);
    for (auto& n : needles_) n.design(fs_);
    // Impossible values for the cached settings, so the next configure() rebuilds the time
    // coefficients and the sidechain filters for the new sample rate.
    attackS_ = releasePeakS_ = releaseRmsS_ = -1.0;
    scIndex_ = -1;
    reset();
}

void VariqorDSP::reset() {
    pair_.clear();
    for (auto& c : ch_) {
        for (auto& f : c.sc) f.clear();
        c.ms = c.peakDb = c.rmsADb = c.rmsBDb = 0.0f;
    }
    readingDb_ = 0.0f;
    autoGain_.clear();
    for (auto& n : needles_) n.clear();
    smooth_.clear();
}

// Called for every block; the caches limit the costly coefficient work to blocks where a setting
// has changed.
void VariqorDSP::configure(const VariqorParams& p) {
    const double attack = std::clamp(p.attackMs, 0.1f, 100.0f) / 1000.0;
    const double releasePeak = std::clamp(p.releasePeakMs, 5.0f, 500.0f) / 1000.0;
    const double releaseRms = std::clamp(p.releaseRmsMs, 20.0f, 2000.0f) / 1000.0;
    if (attack != attackS_ || releasePeak != releasePeakS_ || releaseRms != releaseRmsS_) {
        const auto coef = [this](double tau) { return dyn::stepCoef(std::max(tau, 1e-6), fs_); };
        peakAtk_ = coef(attack);
        // Releases are 90 % times, and dividing by 2.3 (about ln 10) yields the time constant: 80
        // ms becomes about 35 ms.
        peakRel_ = coef(releasePeak / 2.3);
        rmsAAtk_ = coef(attack);
        rmsARel_ = coef(releaseRms / 2.3);
        // The second RMS state ignores the ATTACK knob: it needs sustained level to build up, then
        // releases four times as slowly as the first. At RELEASE RMS 600 ms the time constants are
        // about 0.26 s and 1.04 s.
        rmsBAtk_ = coef(0.6);
        rmsBRel_ = coef(4.0 * releaseRms / 2.3);
        attackS_ = attack;
        releasePeakS_ = releasePeak;
        releaseRmsS_ = releaseRms;
    }
    const int sc = std::clamp(p.scLowCut, 0, 4);
    if (sc != scIndex_) {
        scOn_ = sc >= 1;
        if (scOn_)
            for (auto& c : ch_)
                for (auto& f : c.sc) f.design(std::max(kSidechain[sc], 1.0), fs_);
        scIndex_ = sc;
    }
}

float VariqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const VariqorParams& p) {
    configure(p);
    const float threshold = std::clamp(p.thresholdDb, -40.0f, 0.0f);
    const float crest = std::clamp(p.crestDb, 0.0f, 20.0f);
    const float ratio = std::max(p.ratio, 1.0f);
    // The share of the overshoot to remove: 2.5:1 gives 0.6, 1:1 gives 0 and so no reduction, and
    // 20:1 or more gives 0.95.
    const float slope = ratio < 20.0f ? 1.0f - 1.0f / ratio : 0.95f;
    const float knee = std::clamp(p.kneeDb, 0.0f, 24.0f);
    const float makeupDb = std::clamp(p.makeupDb, -12.0f, 24.0f);
    const float stereo = std::clamp(p.stereoSens, 0.0f, 100.0f) / 100.0f;
    const float a = std::clamp(p.analog, 0.0f, 100.0f) / 100.0f;
    const float m = std::clamp(p.mix, 0.0f, 100.0f) / 100.0f;
    const int meter = std::clamp(p.meter, 0, 2);
    const bool autoOn = p.autoGain >= 0.5f;

    // The order has to match the sm... enum, since target and track are both indexed by it.
    const float target[kSmoothers] = {threshold, crest, slope, knee, makeupDb, m, stereo, a};
    smooth_.begin(target);
    // D follows the smoothed ANALOG once per block; harmonics and low drive per sample.
    shape_.set(kDMax, kK, std::min(smooth_.s[smAnalog].s, 1.0f), kBias, kNorm);
    const int n = std::clamp(channels, 0, 2);
    if (frames < 1) return needles_[0].pos;

    // Smoothers at rest hold their values for the whole block, and so does
    // the output gain while the AUTO GAIN makeup rests too.
    const bool steady = smooth_.settled(target);
    const bool fixedOut = steady && autoGain_.resting(autoOn);
    // Used only while fixedOut holds; it saves a dB conversion per sample when neither MAKEUP nor
    // the automatic makeup is moving.
    const float fixedOutGain = dyn::dbToGain(smooth_.s[smMakeupDb].s + autoGain_.makeup);

    // In passes of up to kChunk frames, each stage over the whole pass.
    alignas(16) float track[kSmoothers][dyn::kChunk] = {};
    alignas(16) float rms[2][dyn::kChunk] = {}, peak[2][dyn::kChunk] = {}, gain[2][dyn::kChunk] = {};
    alignas(16) float reading[dyn::kChunk] = {}, inPow[dyn::kChunk], outPow[dyn::kChunk];
    alignas(16) float makeup[dyn::kChunk] = {}, outGain[dyn::kChunk] = {}, lowDrive[dyn::kChunk], v[2][dyn::kChunk];
    for (int start = 0; start < frames; start += dyn::kChunk) {
        const int len = std::min(dyn::kChunk, frames - start);
        smooth_.run(target, len, steady, track);

        // Detector powers, linked and per channel; each channel's mean square.
        for (int i = 0; i < len; ++i) {
            float det[2] = {};
            float linked = 0.0f, p2 = 0.0f;
            for (int c = 0; c < n; ++c) {
                const float raw = in[c][start + i];
                float x = raw;
                // Both filters are used through hp(), so the cascade takes low frequencies out of
                // the detector only. The audio path and the power for AUTO GAIN keep them.
                if (scOn_) x = ch_[c].sc[1].hp(ch_[c].sc[0].hp(x));
                det[c] = x * x;
                linked = std::max(linked, det[c]);
                p2 = std::max(p2, raw * raw);
            }
            for (int c = 0; c < n; ++c) {
                Channel& ch = ch_[c];
                // Blends from the louder channel's power to the channel's own. With powers 0.25
                // and 0.04 and STEREO SENS at 15 %, the quieter channel is detected at 0.25 - 0.15
                // * 0.21 = 0.2185; the louder one stays at 0.25.
                const float pw = linked + track[smStereo][i] * (det[c] - linked);
                ch.ms += (pw - ch.ms) * msCoef_;
                // Doubling the mean square of a sine gives its squared peak, which puts the RMS
                // path on the same scale as the peak path. The floor of 1e-12 keeps the logarithm
                // finite in silence.
                rms[c][i] = std::max(2.0f * ch.ms, 1e-12f);
                peak[c][i] = std::max(pw, 1e-12f);
            }
            inPow[i] = p2;
        }
        for (int c = 0; c < n; ++c) {
            dyn::overPass(rms[c], 10.0f, track[smThreshold], len);
            dyn::overPass(peak[c], 10.0f, track[smThreshold], len);
            // Lowering the peak overshoot acts like a higher threshold for peaks: with THRESHOLD
            // -24 and PEAK CREST 6, the peak path works from -18 dB.
            for (int i = 0; i < len; ++i) peak[c][i] -= track[smCrest][i];
        }

        // Per channel: RMS and peak paths through the soft knee; the gain is
        // the lowest of the peak state and the two RMS states.
        for (int i = 0; i < len; ++i) {
            // Starting at 0 keeps the reading at or below 0 dB, also when there are no channels.
            float lowest = 0.0f;
            for (int c = 0; c < n; ++c) {
                Channel& ch = ch_[c];
                const float tRms = std::max(-40.0f, dyn::kneeReduction(rms[c][i], track[smSlope][i], track[smKnee][i]));
                const float tPeak =
                    std::max(-40.0f, dyn::kneeReduction(peak[c][i], track[smSlope][i], track[smKnee][i]));
                // Reductions are negative, so a state above its target has to go deeper and takes
                // the attack coefficient. Each state moves independently, which lets a short peak
                // recover quickly while sustained reduction lingers in the slow RMS state.
                ch.rmsADb += (tRms - ch.rmsADb) * (ch.rmsADb > tRms ? rmsAAtk_ : rmsARel_);
                ch.rmsBDb += (tRms - ch.rmsBDb) * (ch.rmsBDb > tRms ? rmsBAtk_ : rmsBRel_);
                ch.peakDb += (tPeak - ch.peakDb) * (ch.peakDb > tPeak ? peakAtk_ : peakRel_);
                gain[c][i] = std::min({ch.rmsADb, ch.rmsBDb, ch.peakDb});
                lowest = std::min(lowest, gain[c][i]);
            }
            reading[i] = lowest;
        }
        // Has to be stored here, while reading is still in dB; the array is converted to linear
        // gain before the needles run. A pass holds at least one frame, so the index is valid.
        readingDb_ = reading[len - 1];

        // Tube harmonics that grow with the reduction (2nd and 3rd order).
        for (int c = 0; c < n; ++c) dyn::dbToGainPass(gain[c], len);
        for (int i = 0; i < len; ++i) {
            float p2 = 0.0f;
            const bool analogOn = track[smAnalog][i] > kAnalogOn;
            for (int c = 0; c < n; ++c) {
                float y = in[c][start + i] * gain[c][i];
                if (analogOn) {
                    // The amount is proportional to the deeper channel's reduction and stops
                    // growing at 18 dB. With ANALOG at 85 % and 6 dB of reduction h is 0.119; at 0
                    // dB it is 0 and the signal passes unchanged. Both channels share one reading
                    // and so one h.
                    const float h = 0.14f * track[smAnalog][i] * std::min(3.0f, -reading[i] / 6.0f);
                    y += h * y * y - 0.35f * h * y * y * y;
                }
                v[c][i] = y;
                // Measured after compression and harmonics but before any makeup, so AUTO GAIN
                // compares the input with the level it has to make up for.
                p2 = std::max(p2, y * y);
            }
            outPow[i] = p2;
        }
        autoGain_.run(inPow, outPow, autoOn, len, makeup);
        dyn::gainPass(track[smMakeupDb], makeup, fixedOut, fixedOutGain, len, outGain);
        dyn::scalePass(v, outGain, n, len);

        // The analog section (input stage, oversampled saturator, output
        // stage) with its aligned dry path, or, while ANALOG is at 0, the gained
        // input against the raw input with the dry path stepped alone.
        for (int i = 0; i < len; ++i) lowDrive[i] = 0.6f * track[smAnalog][i] + 0.02f;
        const dyn::PassIo io(in, out, n, start);
        const float* const* raw = io.raw;
        float* const* dst = io.dst;
        // Splits the pass into runs that stay on one side of the ANALOG limit. If the smoothed
        // value falls below it at sample 20 of 32, samples 0 to 19 take the analog path and 20 to
        // 31 the plain one. Each run has at least one sample, so the loop advances.
        for (int run = 0; run < len;) {
            const bool analogOn = track[smAnalog][run] > kAnalogOn;
            int end = run + 1;
            while (end < len && (track[smAnalog][end] > kAnalogOn) == analogOn) ++end;
            // Channels beyond n get null pointers instead of an offset from a pointer that may not
            // exist.
            const float* runRaw[2] = {n > 0 ? raw[0] + run : nullptr, n > 1 ? raw[1] + run : nullptr};
            float* runDst[2] = {n > 0 ? dst[0] + run : nullptr, n > 1 ? dst[1] + run : nullptr};
            if (analogOn) {
                for (int c = 0; c < n; ++c)
                    for (int i = run; i < end; ++i) v[c][i] = dyn::stageTick(pair_.in[c], v[c][i], lowDrive[i]);
                const float* vs[2] = {v[0] + run, v[1] + run};
                // The callback is empty because the needles are stepped further down, where both
                // kinds of run have already written their output.
                pair_.process<true>(vs, runRaw, runDst, lowDrive + run, track[smMix] + run, shape_, n, end - run,
                                    [](int, float, float) {});
            } else {
                // Keeps the dry path's history current, so that it lines up when ANALOG comes
                // back. It must read the raw input before the loop below writes dst, as the two
                // may share memory.
                pair_.stepDry(runRaw, n, end - run);
                for (int c = 0; c < n; ++c)
                    for (int i = run; i < end; ++i) dst[c][i] = raw[c][i] + (v[c][i] - raw[c][i]) * track[smMix][i];
            }
            run = end;
        }

        // The needles take linear values, so the reduction is converted before it shares them with
        // the output level.
        dyn::dbToGainPass(reading, len);
        for (int i = 0; i < len; ++i) {
            float outPeak = 0.0f;
            for (int c = 0; c < n; ++c) outPeak = std::max(outPeak, std::abs(dst[c][i]));
            const float k = reading[i];
            // Taken from the finished output, so the output readings include makeup, saturation
            // and MIX.
            const float level = dyn::kVuRectified * outPeak;
            needles_[0].step(meter == 0 ? k : level * (meter == 2 ? dyn::kScale8dB : dyn::kScale18dB));
            needles_[1].step(k);
            needles_[2].step(level * dyn::kScale18dB);
        }
    }
    return needles_[0].pos;
}

}  // namespace dsp

namespace {

// Indices into definitions(), whose order must match. kMakeupDb is the MAKEUP knob, whereas
// kMakeup is the AUTO MAKEUP meter.
enum Param {
    kThreshold,
    kCrest,
    kRatio,
    kKnee,
    kAttack,
    kReleasePeak,
    kReleaseRms,
    kStereoSens,
    kScLowCut,
    kMakeupDb,
    kAutoGain,
    kAnalog,
    kMix,
    kMeter,
    kVu,
    kGr,
    kMakeup,
    kGrMeter,
    kOutputVu
};

// The values equal the defaults of the matching meters in definitions().
constexpr dyn::MeterRest kRests[] = {
    {kVu, -20.0f}, {kGr, 0.0f}, {kMakeup, 0.0f}, {kGrMeter, 0.0f}, {kOutputVu, -20.0f}};

std::vector<stub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    using dyn::meterChoice;
    return {
        knob("THRESHOLD", -40, 0, -24, unit::kDecibels),
        knob("PEAK CREST", 0, 20, 6, unit::kDecibels),
        knob("RATIO", 1, 20, 2.5f, unit::kRatio),
        knob("SOFT KNEE", 0, 24, 12, unit::kDecibels),
        knob("ATTACK", 0.1f, 100, 20, unit::kMilliseconds),
        knob("RELEASE PEAK", 5, 500, 80, unit::kMilliseconds),
        knob("RELEASE RMS", 20, 2000, 600, unit::kMilliseconds),
        knob("STEREO SENS", 0, 100, 0, unit::kPercent),
        choice("SC LOW CUT", {"Off", "40 Hz", "80 Hz", "120 Hz", "200 Hz"}, 1),
        knob("MAKEUP", -12, 24, 0, unit::kDecibels),
        choice("AUTO GAIN", {"Off", "On"}, 1),
        knob("ANALOG", 0, 100, 85, unit::kPercent),
        knob("MIX", 0, 100, 100, unit::kPercent),
        meterChoice({"Gain Reduction", "Output +4", "Output +10"}),
        meter("VU", -20, 3, -20),
        meter("GAIN REDUCTION", -40, 0, 0),
        meter("AUTO MAKEUP", -40, 40, 0),
        meter("GR METER", -20, 0, 0),
        meter("OUTPUT VU", -20, 3, -20),
    };
}

// Each row fills the fourteen controls before the first meter. "Vari Glow" repeats the sound
// settings of "Default" but replaces AUTO GAIN with 8 dB of MAKEUP; "Clean Master" sets ANALOG to
// 0 and so takes the path without the saturating section.
std::vector<stub::PresetDef> presets() {
    // THRESHOLD, PEAK CREST, RATIO, SOFT KNEE, ATTACK, RELEASE PEAK, RELEASE RMS, STEREO SENS, SC LOW CUT,
    // MAKEUP, AUTO GAIN, ANALOG, MIX, METER
    return {
        {"Default", {-24, 6, 2.5f, 12, 20, 80, 600, 0, 1, 0, 1, 85, 100, 0}},
        {"Velvet Bus", {-20, 6, 2, 10, 15, 60, 350, 15, 2, 4.5f, 0, 45, 100, 0}},
        {"Vocal Silk", {-26, 9, 3, 6, 5, 40, 150, 0, 2, 9.5f, 0, 40, 100, 0}},
        {"Thick Drums", {-28, 3, 4, 6, 3, 30, 120, 0, 1, 13, 0, 70, 70, 0}},
        {"Bass Weight", {-22, 6, 3, 8, 20, 80, 300, 0, 0, 7, 0, 60, 100, 0}},
        {"Vari Glow", {-24, 6, 2.5f, 12, 20, 80, 600, 0, 1, 8, 0, 85, 100, 1}},
        {"Breathing Room", {-30, 4, 6, 6, 1, 25, 90, 0, 2, 15.5f, 0, 55, 50, 0}},
        {"Clean Master", {-14, 8, 1.5f, 12, 20, 60, 400, 0, 1, 1.5f, 0, 0, 100, 0}},
    };
}

}  // namespace

Variqor::Variqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : CompressorFrame(instance, description, definitions(), presets(), kMakeupDb, kAutoGain, kRests) {}

void Variqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    // Filled by position, so the order must follow the fields of VariqorParams; two swapped floats
    // would compile unnoticed.
    const dsp::VariqorParams p{value(kThreshold),    value(kCrest),       value(kRatio),      value(kKnee),
                               value(kAttack),       value(kReleasePeak), value(kReleaseRms), value(kStereoSens),
                               listIndex(kScLowCut), value(kMakeupDb),    value(kAutoGain),   value(kAnalog),
                               value(kMix),          listIndex(kMeter)};
    core_.process(in, out, count(channels), count(frames), p);
    writeCoreMeters(kVu, kGr, kMakeup, -40.0f);
    // This needle has its own ballistics and is limited to -20..0 dB, while GAIN REDUCTION above
    // reports the last computed reduction down to -40 dB.
    writeMeter(kGrMeter, core_.grNeedleDb());
    writeMeter(kOutputVu, core_.outputVuDb());
}

}  // namespace zul::modules::comp_varimu
