/*
 * Compresses a block by turning its mean square into a level over the threshold, that into a
 * reduction in dB, and that into a gain applied together with makeup, saturation and the dry mix.
 * Busqor gathers its parameters into a BusqorParams for each block and hands it to BusqorDSP,
 * which carries filter, ballistics, smoother and needle states from one block to the next. prepare
 * has to run before process, because configure derives its coefficients from the sample rate
 * stored there.
 */
#include "core/modules/dynamics/comp_bus.h"

#include <algorithm>
#include <cmath>

namespace zul::modules::comp_bus {
namespace dsp {

namespace {

constexpr float kRatios[3] = {2, 4, 10};
constexpr double kAttack[6] = {0.0001, 0.0003, 0.001, 0.003, 0.01, 0.03};  // seconds
constexpr double kRelease[4] = {0.1, 0.3, 0.6, 1.2};                       // 90 % times, seconds
constexpr double kSidechain[5] = {0, 60, 90, 150, 250};                    // Hz
// One past the last index of kRelease, so configure tests for it before reading that table.
constexpr int kAutoRelease = 4;

constexpr float kDMax = 20.0f;
constexpr float kK = 0.8f;
constexpr float kBias = 0.03f;
constexpr float kNorm = 1.0008005f;
constexpr float kKneeDb = 4.0f;

}  // namespace

void BusqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    pair_.design(fs_, {}, {}, false, false);
    smooth_.design(0.02, fs_);
    detCoef_ = dyn::stepCoef(0.002, fs_);
    autoGain_.design(fs_);
    needle_.design(fs_);
    // No clamped index equals -1, so the next configure recomputes for the new sample rate instead
    // of keeping the old coefficients.
    attackIndex_ = releaseIndex_ = scIndex_ = -1;
    reset();
}

void BusqorDSP::reset() {
    pair_.clear();
    for (auto& pair : sc_)
        for (auto& f : pair) f.clear();
    ms_ = 0.0f;
    fastDb_ = slowDb_ = gainDb_ = 0.0f;
    autoGain_.clear();
    needle_.clear();
    smooth_.clear();
}

// The indices go straight into the tables, so process clamps them first.
void BusqorDSP::configure(int attack, int release, int sidechain) {
    if (attack != attackIndex_ || release != releaseIndex_) {
        ca_ = dyn::stepCoef(std::max(kAttack[attack], 1e-6), fs_);
        if (release == kAutoRelease) {
            cr1_ = dyn::stepCoef(0.04347826, fs_);  // 0.1 s / 2.3
            cr2_ = dyn::stepCoef(0.5217392, fs_);   // 1.2 s / 2.3
            cs_ = dyn::stepCoef(0.9, fs_);
        } else {
            // Dividing by 2.3, about ln 10, turns a 90 % time into a time constant: 0.6 s becomes
            // 0.26 s.
            cr1_ = cr2_ = dyn::stepCoef(std::max(kRelease[release] / 2.3, 1e-6), fs_);
            cs_ = dyn::stepCoef(1e9, fs_);  // the slow state never builds up
        }
        attackIndex_ = attack;
        releaseIndex_ = release;
    }
    if (sidechain != scIndex_) {
        scOn_ = sidechain > 0;
        if (scOn_)
            for (auto& pair : sc_)
                for (auto& f : pair) f.design(std::max(kSidechain[sidechain], 1.0), fs_);
        scIndex_ = sidechain;
    }
}

float BusqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const BusqorParams& p) {
    configure(std::clamp(p.attack, 0, 5), std::clamp(p.release, 0, 4), std::clamp(p.scHpf, 0, 4));
    const float threshold = std::clamp(p.thresholdDb, -40.0f, 0.0f);
    const float makeupDb = std::clamp(p.makeupDb, -10.0f, 20.0f);
    const float m = std::clamp(p.mix, 0.0f, 100.0f) / 100.0f;
    // The dB taken off per dB above the knee: 0.5 for 2:1, 0.75 for 4:1, 0.9 for 10:1.
    const float slope = 1.0f - 1.0f / kRatios[std::clamp(p.ratio, 0, 2)];
    shape_.set(kDMax, kK, std::clamp(p.analog, 0.0f, 100.0f) / 100.0f, kBias, kNorm);
    const int meter = std::clamp(p.meter, 0, 2);
    const float scale = meter == 2 ? dyn::kScale8dB : dyn::kScale18dB;
    const bool autoOn = p.autoGain >= 0.5f;

    // Keeps the order of the sm enumerators, which also index the rows of track.
    const float target[kSmoothers] = {threshold, slope, makeupDb, m};
    smooth_.begin(target);
    const int n = std::clamp(channels, 0, 2);
    if (frames < 1) return needle_.pos;

    // Smoothers at rest hold their values for the whole block, and so does
    // the makeup gain while the AUTO GAIN makeup rests too.
    const bool steady = smooth_.settled(target);
    const bool fixedMakeup = steady && autoGain_.resting(autoOn);
    const float fixedMakeupGain = dyn::dbToGain(smooth_.s[smMakeupDb].s + autoGain_.makeup);

    // In passes of up to kChunk frames, each stage over the whole pass.
    alignas(16) float track[kSmoothers][dyn::kChunk] = {};
    alignas(16) float level[dyn::kChunk] = {}, rawPow[dyn::kChunk], k[dyn::kChunk] = {}, outPow[dyn::kChunk];
    alignas(16) float makeup[dyn::kChunk] = {}, gain[dyn::kChunk], v[2][dyn::kChunk];
    for (int start = 0; start < frames; start += dyn::kChunk) {
        const int len = std::min(dyn::kChunk, frames - start);
        smooth_.run(target, len, steady, track);

        // Sidechain: 12 dB/octave high-pass from two cascaded one-pole
        // high-passes; mean square read as a sine's peak level.
        for (int i = 0; i < len; ++i) {
            // The louder channel sets the power for both, so they share one gain and the stereo
            // image holds still. rawPower is taken ahead of the high-pass, so the makeup stage
            // gets the input with its bass.
            float power = 0.0f, rawPower = 0.0f;
            for (int c = 0; c < n; ++c) {
                const float raw = in[c][start + i];
                float d = raw;
                if (scOn_) d = sc_[c][1].hp(sc_[c][0].hp(d));
                power = std::max(power, d * d);
                rawPower = std::max(rawPower, raw * raw);
            }
            ms_ += (power - ms_) * detCoef_;
            // A sine of peak 0.5 has mean square 0.125; doubled, that is 0.25, its peak squared.
            // The floor keeps silence from reaching the logarithm as zero.
            level[i] = std::max(2.0f * ms_, 1e-12f);
            rawPow[i] = rawPower;
        }
        // The level is a power, so the factor is 10, not 20: 0.25 is about -6 dB, which lies 12 dB
        // over a threshold of -18.
        dyn::overPass(level, 10.0f, track[smThreshold], len);

        // Fixed 4 dB knee; fast and slow gain states.
        for (int i = 0; i < len; ++i) {
            const float t = std::max(-40.0f, dyn::kneeReduction(level[i], track[smSlope][i], kKneeDb));
            // Reduction is negative, so a state above t still has to attack and one below it
            // releases. The deeper state wins. In Auto a short peak hardly moves the slow state,
            // and the gain recovers at the fast rate; after long compression the slow state has
            // followed and holds the gain down for its 1.2 s release. With a fixed release the
            // slow state stays near 0 and the fast one decides.
            fastDb_ += (t - fastDb_) * (fastDb_ > t ? ca_ : cr1_);
            slowDb_ += (t - slowDb_) * (slowDb_ > t ? cs_ : cr2_);
            gainDb_ = std::min(fastDb_, slowDb_);
            k[i] = gainDb_;
        }
        // From here k holds linear gain, which is what the needle gets below; gainDb_ keeps the
        // last value in dB.
        dyn::dbToGainPass(k, len);

        dyn::makeupStage(autoGain_, rawPow, rawPow, k, autoOn, track[smMakeupDb], fixedMakeup, fixedMakeupGain, len,
                         outPow, makeup, gain);
        // Output is written last because in and out may alias: the detector has already read this
        // pass's frames, and later passes read frames still unwritten.
        dyn::gainMixPass(pair_, shape_, in, out, n, start, len, gain, track[smMix], v, [&](int i, float o0, float o1) {
            needle_.step(meter == 0 ? k[i] : dyn::kVuRectified * dyn::outputPeak(o0, o1) * scale);
        });
    }
    return needle_.pos;
}

}  // namespace dsp

namespace {

// Must match the order of definitions(); the presets list the first ten, leaving out the three
// meters.
enum Param {
    kThreshold,
    kMakeupDb,
    kRatio,
    kAttack,
    kRelease,
    kScHpf,
    kAutoGain,
    kAnalog,
    kMix,
    kMeter,
    kVu,
    kGr,
    kMakeup
};

constexpr dyn::MeterRest kRests[] = {{kVu, -20.0f}, {kGr, 0.0f}, {kMakeup, 0.0f}};

// The position of a choice is the index into the tables in dsp, so the texts and those tables have
// to change together: RELEASE 4 is kAutoRelease.
std::vector<stub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    using dyn::meterChoice;
    return {
        knob("THRESHOLD", -40, 0, -18, unit::kDecibels),
        knob("MAKEUP", -10, 20, 0, unit::kDecibels),
        choice("RATIO", {"2:1", "4:1", "10:1"}, 1),
        choice("ATTACK", {"0.1 ms", "0.3 ms", "1 ms", "3 ms", "10 ms", "30 ms"}, 5),
        choice("RELEASE", {"0.1 s", "0.3 s", "0.6 s", "1.2 s", "Auto"}, 4),
        choice("SC HPF", {"Off", "60 Hz", "90 Hz", "150 Hz", "250 Hz"}, 0),
        choice("AUTO GAIN", {"Off", "On"}, 1),
        knob("ANALOG", 0, 100, 30, unit::kPercent),
        knob("MIX", 0, 100, 100, unit::kPercent),
        meterChoice({"Gain Reduction", "Output +4", "Output +10"}),
        meter("VU", -20, 3, -20),
        meter("GAIN REDUCTION", -40, 0, 0),
        meter("AUTO MAKEUP", -40, 40, 0),
    };
}

std::vector<stub::PresetDef> presets() {
    // THRESHOLD, MAKEUP, RATIO, ATTACK, RELEASE, SC HPF, AUTO GAIN, ANALOG, MIX, METER
    return {
        {"Default", {-18, 0, 1, 5, 4, 0, 1, 30, 100, 0}},
        {"Mix Glue", {-16, 3, 0, 4, 4, 2, 0, 50, 100, 0}},
        {"Drum Bus Punch", {-22, 10, 1, 3, 1, 1, 0, 40, 100, 0}},
        {"Parallel Smash", {-30, 18.5f, 2, 0, 0, 0, 0, 50, 40, 0}},
        {"Master Gentle", {-12, 1, 0, 5, 4, 2, 0, 20, 100, 0}},
        {"Pump It", {-28, 16.5f, 2, 2, 0, 0, 0, 60, 100, 0}},
        {"Hot Console", {-20, 7.5f, 1, 4, 4, 1, 0, 90, 100, 0}},
    };
}

}  // namespace

Busqor::Busqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : CompressorFrame(instance, description, definitions(), presets(), kMakeupDb, kAutoGain, kRests) {}

void Busqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    // Filled by position in the field order of BusqorParams, which differs from Param: makeup
    // comes sixth here but second there.
    const dsp::BusqorParams p{value(kThreshold), listIndex(kRatio), listIndex(kAttack), listIndex(kRelease),
                              listIndex(kScHpf), value(kMakeupDb),  value(kAutoGain),   value(kAnalog),
                              value(kMix),       listIndex(kMeter)};
    core_.process(in, out, count(channels), count(frames), p);
    writeCoreMeters(kVu, kGr, kMakeup, -40.0f);
}

}  // namespace zul::modules::comp_bus
