#include "core/modules/dynamics/limit_tube.h"

#include <algorithm>
#include <cmath>

#include "core/engine/dsp/one_pole.h"

namespace zul::modules::limit_tube {
namespace dsp {

namespace dyn = modules::dyn;

namespace {

constexpr float kDMax = 12.0f;
constexpr float kK = 0.9f;
constexpr float kBias = 0.07f;
constexpr float kNorm = 1.0043607f;

// Step coefficient 1 − exp(−1/(τ·fs)) in single precision: a 10^9 s attack
// then gives exactly 0, so stage B of programs 1 to 4 stays at 0 dB.
float programCoef(double seconds, double sampleRate) {
    return zul::dsp::onePoleCoefficient(static_cast<float>(std::max(seconds, 1e-6)), static_cast<float>(sampleRate));
}

}  // namespace

void FairqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    pair_.design(fs_, {80.0, 35000.0}, {70.0, 28000.0}, true, true);
    smooth_.design(0.02, fs_);
    autoGain_.design(fs_);
    for (auto& n : needles_) n.design(fs_);
    timeConstant_ = agcFilter_ = -1;
    reset();
}

void FairqorDSP::reset() {
    pair_.clear();
    for (auto& k : ctl_) k.clear();
    autoGain_.clear();
    for (auto& n : needles_) n.clear();
    smooth_.clear();
}

void FairqorDSP::configure(int timeConstant, int agcFilter) {
    // Per program: stage A attack, stage A release, stage B attack, stage B
    // release (s). Attacks are time constants, releases times to a tenth.
    static const double kPrograms[6][4] = {
        {0.0002, 0.3, 1e9, 0.3}, {0.0002, 0.8, 1e9, 0.8}, {0.0004, 2, 1e9, 2},
        {0.0008, 5, 1e9, 5},     {0.0002, 2, 1.5, 10},    {0.0004, 0.3, 1, 10},
    };
    static const double kFilterHz[4] = {0, 90, 180, 300};
    if (timeConstant != timeConstant_) {
        const double* row = kPrograms[timeConstant];
        for (Control& k : ctl_) {
            k.coef[0] = programCoef(row[0], fs_);
            k.coef[1] = programCoef(row[1] / 2.3, fs_);
            k.coef[2] = programCoef(row[2], fs_);
            k.coef[3] = programCoef(row[3] / 2.3, fs_);
        }
        timeConstant_ = timeConstant;
    }
    if (agcFilter != agcFilter_) {
        filterOn_ = agcFilter > 0;
        if (filterOn_)
            for (Control& k : ctl_)
                for (auto& f : k.hp) f.design(std::clamp(kFilterHz[agcFilter], 1.0, 0.49 * fs_), fs_);
        agcFilter_ = agcFilter;
    }
}

float FairqorDSP::process(const float* const* in, float* const* out, int channels, int frames, const FairqorParams& p) {
    configure(std::clamp(p.timeConstant, 0, 5), std::clamp(p.agcFilter, 0, 3));
    const float a = std::clamp(p.analog, 0.0f, 100.0f) / 100.0f;
    shape_.set(kDMax, kK, a, kBias, kNorm);
    const float colour = 0.16f * a;
    readOutput_ = p.meter == 1;
    const int n = std::clamp(channels, 0, 2);
    channels_ = n;
    const bool latVert = p.agc == 1 && n >= 2;
    const bool autoOn = p.autoGain >= 0.5f;

    const float target[kSmoothers] = {std::clamp(p.inputDb, -10.0f, 20.0f), std::clamp(p.outputDb, -20.0f, 20.0f),
                                      dyn::dbToGain(std::clamp(p.thresholdDb, -40.0f, 0.0f)),
                                      std::clamp(p.dryWet / 100.0f, 0.0f, 1.0f), 0.6f * a + 0.1f};
    smooth_.begin(target);

    if (frames < 1) return needles_[0].pos;

    // Smoothers at rest hold their values for the whole block, and so do the
    // input gain and (with the AUTO GAIN makeup at rest too) the output gain.
    const bool steady = smooth_.settled(target);
    const bool fixedOut = steady && autoGain_.resting(autoOn);
    const float fixedInGain = dyn::dbToGain(smooth_.s[smInDb].s);
    const float fixedOutGain = dyn::dbToGain(smooth_.s[smOutDb].s + autoGain_.makeup);

    // In passes of up to kChunk frames, each stage over the whole pass.
    alignas(16) float track[kSmoothers][dyn::kChunk] = {};
    alignas(16) float inGain[dyn::kChunk] = {}, x[2][dyn::kChunk] = {}, inPow[dyn::kChunk], gain[2][dyn::kChunk];
    alignas(16) float outPow[dyn::kChunk], makeup[dyn::kChunk] = {}, outGain[dyn::kChunk] = {};
    for (int start = 0; start < frames; start += dyn::kChunk) {
        const int len = std::min(dyn::kChunk, frames - start);
        smooth_.run(target, len, steady, track);
        dyn::gainPass(track[smInDb], nullptr, steady, fixedInGain, len, inGain);

        for (int i = 0; i < len; ++i) {
            float p2 = 0.0f;
            for (int c = 0; c < n; ++c) {
                const float raw = in[c][start + i];
                x[c][i] = dyn::stageTick(pair_.in[c], inGain[i] * raw, track[smLowDrive][i]);
                p2 = std::max(p2, raw * raw);
            }
            inPow[i] = p2;
        }

        for (int i = 0; i < len; ++i) {
            // Feedback detection: each control channel's detector hears the
            // gain stage's output, made with the previous sample's gain. The
            // AGC filter high-passes the control signal ahead of that gain:
            // the same as filtering the output while the gain holds, but a
            // fast gain step is not differentiated into a spike that drives
            // the gain further down (which would make bass pump the limiter to
            // full reduction).
            float v[2] = {n > 0 ? x[0][i] : 0.0f, n > 1 ? x[1][i] : 0.0f};
            if (latVert) {
                const float sum = 0.5f * (v[0] + v[1]);
                v[1] = 0.5f * (v[0] - v[1]);
                v[0] = sum;
            }
            float level[2];
            for (int j = 0; j < 2; ++j) {
                Control& k = ctl_[j];
                const float d = filterOn_ ? k.hp[1].hp(k.hp[0].hp(v[j])) : v[j];
                v[j] *= k.gain;
                level[j] = std::abs(d * k.gain);
            }

            // 6 dB of reduction for each unit by which level/threshold exceeds 1.
            const float threshold = track[smThreshold][i];
            const auto targetDb = [threshold](float l) { return -6.0f * std::max(0.0f, l / threshold - 1.0f); };
            if (latVert) {
                for (int j = 0; j < 2; ++j) {
                    const float rho = ctl_[j].step(targetDb(level[j]));
                    ctl_[j].gain = dyn::dbToGain(rho);
                    ctl_[j].amount = rho / -6.0f;
                }
            } else {
                const float rho = ctl_[0].step(targetDb(n >= 2 ? std::max(level[0], level[1]) : level[0]));
                for (Control& k : ctl_) {
                    k.gain = dyn::dbToGain(rho);
                    k.amount = rho / -6.0f;
                }
            }

            // Reduction-dependent asymmetric colour (2nd and 3rd harmonics).
            for (int j = 0; j < 2; ++j) {
                const float chi = colour * std::min(3.0f, ctl_[j].amount);
                v[j] += chi * v[j] * v[j] - 0.35f * chi * v[j] * v[j] * v[j];
                gain[j][i] = ctl_[j].gain;
            }
            float w[2] = {v[0], v[1]};
            if (latVert) {
                w[0] = v[0] + v[1];
                w[1] = v[0] - v[1];
            }
            float p2 = 0.0f;
            for (int c = 0; c < n; ++c) {
                x[c][i] = w[c];
                p2 = std::max(p2, w[c] * w[c]);
            }
            outPow[i] = p2;
        }

        autoGain_.run(inPow, outPow, autoOn, len, makeup);
        dyn::gainPass(track[smOutDb], makeup, fixedOut, fixedOutGain, len, outGain);
        dyn::scalePass(x, outGain, n, len);

        const float* vs[2] = {x[0], x[1]};
        const dyn::PassIo io(in, out, n, start);
        pair_.process<true>(vs, io.raw, io.dst, track[smLowDrive], track[smDryWet], shape_, n, len,
                            [&](int i, float o0, float o1) {
                                // A mono block drives both needles from channel 0.
                                const float o[2] = {o0, n >= 2 ? o1 : o0};
                                for (int j = 0; j < 2; ++j) {
                                    const float reading = dyn::kVuRectified * std::abs(o[j]) * dyn::kScale18dB;
                                    needles_[j].step(readOutput_ ? reading : gain[n >= 2 ? j : 0][i]);
                                }
                            });
    }
    return needles_[0].pos;
}

}  // namespace dsp

namespace {

enum Param {
    kInput,
    kThreshold,
    kTimeConstant,
    kAgc,
    kAgcFilter,
    kOutput,
    kAutoGain,
    kAnalog,
    kDryWet,
    kMeter,
    kVu,
    kGr,
    kMakeup,
    kMeterLeft,
    kMeterRight
};

constexpr dyn::MeterRest kRests[] = {
    {kVu, -20.0f}, {kGr, 0.0f}, {kMakeup, 0.0f}, {kMeterLeft, 0.0f}, {kMeterRight, 0.0f}};

std::vector<stub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    using dyn::meterChoice;
    return {
        knob("INPUT GAIN", -10, 20, 0, unit::kDecibels),
        knob("THRESHOLD", -40, 0, -8, unit::kDecibels),
        choice("TIME CONSTANT",
               {"1 (0.3 s)", "2 (0.8 s)", "3 (2 s)", "4 (5 s)", "5 (auto 2/10 s)", "6 (auto 0.3/10 s)"}, 1),
        choice("AGC", {"Left/Right", "Lat/Vert"}, 1),
        choice("AGC FILTER", {"Off", "90 Hz", "180 Hz", "Mid Range"}, 0),
        knob("OUTPUT", -20, 20, 0, unit::kDecibels),
        choice("AUTO GAIN", {"Off", "On"}, 1),
        knob("ANALOG", 0, 100, 60, unit::kPercent),
        knob("DRY/WET", 0, 100, 100, unit::kPercent),
        meterChoice({"Gain Reduction", "Output"}),
        meter("VU", -20, 3, -20),
        meter("GAIN REDUCTION", -30, 0, 0),
        meter("AUTO MAKEUP", -40, 40, 0),
        meter("METER LEFT/LAT", -20, 3, 0),
        meter("METER RIGHT/VERT", -20, 3, 0),
    };
}

std::vector<stub::PresetDef> presets() {
    // INPUT GAIN, THRESHOLD, TIME CONSTANT, AGC, AGC FILTER, OUTPUT, AUTO GAIN, ANALOG, DRY/WET, METER
    return {
        {"Default", {0, -8, 1, 1, 0, 0, 1, 60, 100, 0}},
        {"Mix Glue", {0, -16, 4, 0, 1, 4, 0, 55, 100, 0}},
        {"Vocal Gold", {2, -24, 1, 0, 0, 8, 0, 65, 100, 0}},
        {"Drum Bus Thick", {3, -26, 0, 0, 1, 7, 0, 75, 100, 0}},
        {"Mastering Lat/Vert", {0, -12, 5, 1, 1, 1.5f, 0, 45, 100, 0}},
        {"Bass Tube", {2, -22, 2, 0, 0, 7, 0, 70, 100, 0}},
        {"Slow Glue", {0, -18, 3, 0, 2, 3.5f, 0, 60, 100, 0}},
        {"Tube Drive", {10, -6, 1, 0, 0, -5.5f, 0, 100, 100, 0}},
    };
}

}  // namespace

Fairqor::Fairqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : CompressorFrame(instance, description, definitions(), presets(), kOutput, kAutoGain, kRests) {}

void Fairqor::process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) {
    const dsp::FairqorParams p{value(kInput),         value(kThreshold), listIndex(kTimeConstant), listIndex(kAgc),
                               listIndex(kAgcFilter), value(kOutput),    value(kAutoGain),         value(kAnalog),
                               value(kDryWet),        listIndex(kMeter)};
    core_.process(in, out, count(channels), count(frames), p);

    // The two needles on a −40..6 dB scale; VU shows the louder with an
    // output reading, else the deeper reduction.
    const float n0 = core_.needleDb(0, -40.0f, 6.0f);
    const float n1 = core_.blockChannels() >= 2 ? core_.needleDb(1, -40.0f, 6.0f) : n0;
    writeMeter(kVu, std::clamp(core_.readsOutput() ? std::max(n0, n1) : std::min(n0, n1), -20.0f, 3.0f));
    const float g = std::min(core_.controlGain(0), core_.controlGain(1));
    writeMeter(kGr, std::clamp(20.0f * std::log10(std::max(g, 1e-9f)), -30.0f, 0.0f));
    writeMeter(kMakeup, std::clamp(core_.makeupDb(), -40.0f, 40.0f));
    writeMeter(kMeterLeft, std::clamp(n0, -20.0f, 3.0f));
    writeMeter(kMeterRight, core_.needleDb(1, -20.0f, 3.0f));
}

}  // namespace zul::modules::limit_tube
