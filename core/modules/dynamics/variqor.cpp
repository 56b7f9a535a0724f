/*
 * Compresses up to two channels with gain computed from the input. Each channel keeps one peak
 * state and two RMS states in dB, and the deepest of them sets its gain; harmonics, makeup,
 * saturation and the dry/wet mix follow. Time constants and filters are refreshed once per block,
 * while smoothed controls move per sample. The component wrapper at the end gathers the
 * parameters, runs the core and then publishes its meters. prepare has to run before process,
 * since it designs the filters and invalidates the cached settings.
 */
#include "core/modules/dynamics/variqor.h"

#include <algorithm>
#include <cmath>

namespace zulm_variqor {
namespace qor {

namespace dyn = ::qor::dyn;

namespace {

constexpr double kSidechain[5] = {0, 40, 80, 120, 200};  // Hz, by SC LOW CUT

constexpr float kDMax = 14.0f;
constexpr float kK = 0.85f;
constexpr float kBias = 0.06f;
constexpr float kNorm = 1.0032064f;
constexpr float kAnalogOn = 0.0001f;  // below this the analog section is bypassed

}  // namespace

void VariqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    for (auto& c : ch_) c.path.design(fs_, {80.0, 40000.0}, {70.0, 40000.0}, true, true);
    smooth_.design(0.02, fs_);
    // ANALOG glides over 50 ms instead of the bank's 20 ms, so this follows the general design.
    smooth_.s[smAnalog].design(0.05, fs_);
    msCoef_ = dyn::stepCoef(0.02, fs_);
    autoGain_.design(fs_);
    for (auto& n : needles_) n.design(fs_);
    // Negative values lie outside the clamped ranges, so the next configure recomputes every
    // coefficient for the new rate.
    attackS_ = releasePeakS_ = releaseRmsS_ = -1.0;
    scIndex_ = -1;
    reset();
}

// Clears signal state only; coefficients and the cached control values remain valid. A level of 0
// dB in the gain states means no reduction.
void VariqorDSP::reset() {
    for (auto& c : ch_) {
        c.path.clear();
        for (auto& f : c.sc) f.clear();
        c.ms = c.peakDb = c.rmsADb = c.rmsBDb = 0.0f;
    }
    readingDb_ = 0.0f;
    autoGain_.clear();
    for (auto& n : needles_) n.clear();
    smooth_.clear();
}

// Recomputes coefficients only when a clamped control differs from its cached value, so steady
// settings cost a few comparisons per block.
void VariqorDSP::configure(const VariqorParams& p) {
    const double attack = std::clamp(p.attackMs, 0.1f, 100.0f) / 1000.0;
    const double releasePeak = std::clamp(p.releasePeakMs, 5.0f, 500.0f) / 1000.0;
    const double releaseRms = std::clamp(p.releaseRmsMs, 20.0f, 2000.0f) / 1000.0;
    if (attack != attackS_ || releasePeak != releasePeakS_ || releaseRms != releaseRmsS_) {
        const auto coef = [this](double tau) { return dyn::stepCoef(std::max(tau, 1e-6), fs_); };
        peakAtk_ = coef(attack);
        // The divisor 2.3 is about ln 10, so a one-pole with this time constant covers 90 % of the
        // way in the set time: 80 ms gives a tau of 34.8 ms.
        peakRel_ = coef(releasePeak / 2.3);
        rmsAAtk_ = coef(attack);
        rmsARel_ = coef(releaseRms / 2.3);
        // The second RMS state ignores ATTACK and takes 0.6 s to build, then releases four times
        // slower than the first, so only sustained compression leaves a long tail.
        rmsBAtk_ = coef(0.6);
        rmsBRel_ = coef(4.0 * releaseRms / 2.3);
        attackS_ = attack;
        releasePeakS_ = releasePeak;
        releaseRmsS_ = releaseRms;
    }
    const int sc = std::clamp(p.scLowCut, 0, 4);
    if (sc != scIndex_) {
        scOn_ = sc >= 1;
        // Both filters of the cascade get the same corner; with the choice at Off they are left
        // alone, as process skips them.
        if (scOn_)
            for (auto& c : ch_)
                for (auto& f : c.sc) f.design(std::max(kSidechain[sc], 1.0), fs_);
        scIndex_ = sc;
    }
}

// Handles at most two channels and returns the position of the switchable needle. Each frame reads
// all its inputs before writing outputs, so the buffers may alias.
float VariqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const VariqorParams& p) {
    configure(p);
    const float threshold = std::clamp(p.thresholdDb, -40.0f, 0.0f);
    const float crest = std::clamp(p.crestDb, 0.0f, 20.0f);
    const float ratio = std::max(p.ratio, 1.0f);
    // A ratio of 2.5 gives a slope of 0.6. The slope stays at 0.95 from 20:1 upward, which joins
    // the formula without a step.
    const float slope = ratio < 20.0f ? 1.0f - 1.0f / ratio : 0.95f;
    const float knee = std::clamp(p.kneeDb, 0.0f, 24.0f);
    const float makeupDb = std::clamp(p.makeupDb, -12.0f, 24.0f);
    const float stereo = std::clamp(p.stereoSens, 0.0f, 100.0f) / 100.0f;
    const float a = std::clamp(p.analog, 0.0f, 100.0f) / 100.0f;
    const float m = std::clamp(p.mix, 0.0f, 100.0f) / 100.0f;
    const int meter = std::clamp(p.meter, 0, 2);
    const bool autoOn = p.autoGain >= 0.5f;

    // The order must match the sm indices used to read s below.
    const float target[kSmoothers] = {threshold, crest, slope, knee, makeupDb, m, stereo, a};
    smooth_.begin(target);
    // D follows the smoothed ANALOG once per block; harmonics and low drive per sample.
    shape_.set(kDMax, kK, std::min(smooth_.s[smAnalog].s, 1.0f), kBias, kNorm);
    const int n = std::clamp(channels, 0, 2);

    for (int f = 0; f < frames; ++f) {
        float s[kSmoothers];
        smooth_.step(target, s);

        float raw[2] = {}, det[2] = {};
        float linked = 0.0f, inPow = 0.0f;
        for (int c = 0; c < n; ++c) {
            raw[c] = in[c][f];
            float x = raw[c];
            // Filters the detector signal only; the audio path and the input power for auto gain
            // use the raw sample.
            if (scOn_) x = ch_[c].sc[1].hp(ch_[c].sc[0].hp(x));
            det[c] = x * x;
            linked = std::max(linked, det[c]);
            inPow = std::max(inPow, raw[c] * raw[c]);
        }

        // Per channel: RMS and peak paths through the soft knee; the gain is
        // the lowest of the peak state and the two RMS states.
        float y[2] = {};
        float reading = 0.0f;
        for (int c = 0; c < n; ++c) {
            Channel& ch = ch_[c];
            // At STEREO SENS 0 both channels follow the louder one, at 100 % each follows itself.
            // With powers 0.5 and 0.1 at 50 %, the quieter channel is detected as 0.3.
            const float pw = linked + s[smStereo] * (det[c] - linked);
            ch.ms += (pw - ch.ms) * msCoef_;
            // Doubling the mean square makes a full-scale sine, whose mean square is 0.5, read 0
            // dB, in line with its peak. The floor limits silence to −120 dB.
            const float overRms = 10.0f * std::log10(std::max(2.0f * ch.ms, 1e-12f)) - s[smThreshold];
            // PEAK CREST raises the threshold of the peak path: −24 dB with a crest of 6 dB acts
            // on peaks above −18 dB.
            const float overPeak = 10.0f * std::log10(std::max(pw, 1e-12f)) - s[smThreshold] - s[smCrest];
            const float tRms = std::max(-40.0f, dyn::kneeReduction(overRms, s[smSlope], s[smKnee]));
            const float tPeak = std::max(-40.0f, dyn::kneeReduction(overPeak, s[smSlope], s[smKnee]));
            // Gains are negative dB, so a state above its target needs more reduction and takes
            // the attack coefficient; otherwise it releases.
            ch.rmsADb += (tRms - ch.rmsADb) * (ch.rmsADb > tRms ? rmsAAtk_ : rmsARel_);
            ch.rmsBDb += (tRms - ch.rmsBDb) * (ch.rmsBDb > tRms ? rmsBAtk_ : rmsBRel_);
            ch.peakDb += (tPeak - ch.peakDb) * (ch.peakDb > tPeak ? peakAtk_ : peakRel_);
            const float gainDb = std::min({ch.rmsADb, ch.rmsBDb, ch.peakDb});
            y[c] = raw[c] * dyn::dbToGain(gainDb);
            // Keeps the deepest gain of the channels, which drives the harmonics and the needles
            // for both.
            reading = std::min(reading, gainDb);
        }
        readingDb_ = reading;

        const bool analogOn = s[smAnalog] > kAnalogOn;
        float outPow = 0.0f;
        for (int c = 0; c < n; ++c) {
            if (analogOn) {
                // Tube harmonics that grow with the reduction (2nd and 3rd order).
                const float h = 0.14f * s[smAnalog] * std::min(3.0f, -reading / 6.0f);
                // Without reduction h is 0 and the signal passes unchanged. At ANALOG 85 % and 6
                // dB of reduction h is 0.119; growth stops at 18 dB.
                y[c] += h * y[c] * y[c] - 0.35f * h * y[c] * y[c] * y[c];
            }
            outPow = std::max(outPow, y[c] * y[c]);
        }
        // The output power is taken after the harmonics but before makeup, so the correction does
        // not feed back into its own measurement. It is ticked even when AUTO GAIN is off.
        const float makeup = autoGain_.tick(inPow, outPow, autoOn);
        const float outGain = dyn::dbToGain(s[smMakeupDb] + makeup);

        const float lowDrive = 0.6f * s[smAnalog] + 0.02f;
        float outPeak = 0.0f;
        for (int c = 0; c < n; ++c) {
            dyn::CompChannel& path = ch_[c].path;
            const float v = y[c] * outGain;
            float o;
            if (analogOn) {
                o = path.mix(path.saturateOut(dyn::stageTick(path.in, v, lowDrive), shape_, lowDrive), raw[c],
                             s[smMix]);
            } else {
                path.dry.tick(raw[c]);  // stepped while bypassed so that its state stays current
                o = raw[c] + (v - raw[c]) * s[smMix];
            }
            out[c][f] = o;
            outPeak = std::max(outPeak, std::abs(o));
        }

        const float k = dyn::dbToGain(reading);
        const float level = dyn::kVuRectified * outPeak;
        // The first needle shows what METER selects, whereas the other two always follow reduction
        // and output level.
        needles_[0].step(meter == 0 ? k : level * (meter == 2 ? dyn::kScale8dB : dyn::kScale18dB));
        needles_[1].step(k);
        needles_[2].step(level * dyn::kScale18dB);
    }
    return needles_[0].pos;
}

}  // namespace qor

namespace {

// These values index the list in definitions(), so both must keep the same order; the controls
// come first, as presets fill them by position.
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

// Resting values equal the defaults of the same meters in definitions().
constexpr ::qor::dyn::MeterRest kRests[] = {
    {kVu, -20.0f}, {kGr, 0.0f}, {kMakeup, 0.0f}, {kGrMeter, 0.0f}, {kOutputVu, -20.0f}};

std::vector<zulstub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    using ::qor::dyn::meterChoice;
    // The control ranges agree with the clamps in configure and process; widening one here has no
    // effect beyond the clamp there.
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

// Apart from Default, the presets switch AUTO GAIN off and carry their own MAKEUP.
std::vector<zulstub::PresetDef> presets() {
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

Variqor::Variqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description)
    : CompressorFrame(instance, description, definitions(), presets(), kMakeupDb, kAutoGain, kRests) {}

void Variqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    // The initialisation is positional, so the order must match the struct's fields.
    const qor::VariqorParams p{value(kThreshold),    value(kCrest),       value(kRatio),      value(kKnee),
                               value(kAttack),       value(kReleasePeak), value(kReleaseRms), value(kStereoSens),
                               listIndex(kScLowCut), value(kMakeupDb),    value(kAutoGain),   value(kAnalog),
                               value(kMix),          listIndex(kMeter)};
    core_.process(in, out, count(channels), count(frames), p);
    // Meters are written after processing so that they show the state this block left in the core.
    writeCoreMeters(kVu, kGr, kMakeup, -40.0f);
    writeMeter(kGrMeter, core_.grNeedleDb());
    writeMeter(kOutputVu, core_.outputVuDb());
}

}  // namespace zulm_variqor
