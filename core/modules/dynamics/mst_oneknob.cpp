/*
 * Runs a mastering chain: tone filters at twice the sample rate, the density stage of an embedded
 * limiter core, width and volume, a transient shaper, a final limiter and output gain. Qor1 maps
 * its controls to Qor1Params for each call of the core's process() and then shows the
 * gain-reduction minima, volume and needle that the core has gathered. The core works in chunks of
 * at most kChunk frames, steps its smoothed controls once per chunk and passes the audio on
 * through chunk buffers. prepare() must run first; with AUTO on, the measured output loudness
 * steers the volume of the following call.
 */
#include "core/modules/dynamics/mst_oneknob.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <utility>

#include "core/engine/dsp/biquad_lanes.h"
#include "core/engine/dsp/cookbook.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/dynamics/mst_oneknob_tone_fir.h"

namespace zul::modules::mst_oneknob {
namespace dsp {

namespace {

constexpr float kLimitCeilingDb = -0.1f;

using zul::dsp::peakingPrototype;
using zul::dsp::setIdentity;

}  // namespace

void Qor1DSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    fs2_ = 2.0f * sampleRate;
    for (auto& os : os_) os.design(2);
    kw_.design(sampleRate);

    const double fs = sampleRate;
    // Smoothing steps once per chunk, so the coefficient is taken at the chunk rate to keep a 30
    // ms time constant.
    chunkStep_ = static_cast<float>(zul::dsp::onePoleCoefficient(0.03, fs / kChunk));
    followerDecay_ = static_cast<float>(zul::dsp::onePoleDecay(0.06, fs));
    fastAttack_ = static_cast<float>(zul::dsp::onePoleCoefficient(0.0001, fs));
    loudStep_ = zul::dsp::onePoleCoefficient(1.0, fs);

    density_.prepare(sampleRate);
    density_.skipIdleCleanLimiter(true);  // its clean stage stays off: it only delays
    limiter_.prepare(sampleRate, 0.0015f);

    // Side-signal low-pass at 150 Hz, Q 1/√2 (bilinear, cookbook form).
    const double w = 2.0 * std::numbers::pi * 150.0 / fs;
    const double alpha = std::sin(w) / 1.4142;
    const double norm = 1.0 + alpha;
    // All terms are divided by 1 + alpha, which leaves a gain of 1 at DC, so the width stage
    // passes the lowest side content unscaled.
    widthLp_.b0 = widthLp_.b2 = (1.0 - std::cos(w)) / 2.0 / norm;
    widthLp_.b1 = (1.0 - std::cos(w)) / norm;
    widthLp_.a1 = -2.0 * std::cos(w) / norm;
    widthLp_.a2 = (1.0 - alpha) / norm;

    // The three delays lie in series, and the sum is taken after both inner cores are prepared.
    // LatentFrame reports it in seconds.
    latency_ = kToneDelay + density_.latencySamples() + limiter_.audioDelay();
    reset();
}

void Qor1DSP::reset() {
    needlePos_ = needleVel_ = 0.0f;
    for (auto& os : os_) {
        os.hist.fill(0.0f);
        std::fill(os.ring.begin(), os.ring.end(), 0.0f);
        os.ringPos = 0;
    }
    for (ToneFilters& t : tone_) {
        t.low.clear();
        t.high.clear();
        t.presence.clear();
        t.companion.clear();
    }
    kw_.clear();
    grDb_ = 0.0f;
    grReading_ = 0.0f;
    widthLp_.clear();
    for (auto& d : dry_) d.fill(0.0f);
    dryPos_ = 0;
    density_.reset();
    limiter_.reset();
    follower_ = 0.0f;
    fastEnv_ = slowEnv_ = 1e-6f;
    toneWeight_ = 0.0f;
    meanSquare_ = 1e-6;
    // No control can come near −1e9, so the next designEq() has to compute the filters again, also
    // for a new sample rate, since prepare() ends in this method.
    std::fill(std::begin(cache_), std::end(cache_), -1e9f);
    // Makes the next process() copy its targets instead of gliding to them from old values.
    primed_ = false;
}

// Hands over the deepest push reduction since the last call and starts again at 0, so a second
// call before more audio returns 0.
float Qor1DSP::takePushGrMin() {
    return std::exchange(pushGrMin_, 0.0f);
}

float Qor1DSP::takeLimitGrMin() {
    return std::exchange(limitGrMin_, 0.0f);
}

// Filters are redesigned only when a control has moved by more than 0.002 from the values of the
// last design: 0.002 dB for the gains, 2 Hz for the frequency, which is held in kHz. cache_
// changes only with a redesign, so a slow drift adds up until it passes the threshold.
void Qor1DSP::designEq() {
    const float now[4] = {smooth_[smAir], smooth_[smFocus], smooth_[smBass], smooth_[smFocusFreq] / 1000.0f};
    bool moved = false;
    for (int i = 0; i < 4; ++i) moved = moved || std::abs(now[i] - cache_[i]) > 0.002f;
    if (!moved) return;
    std::copy(now, now + 4, cache_);

    const double r2 = fs2_;
    const double f = smooth_[smFocusFreq];
    const double focus = smooth_[smFocus];
    ToneFilters& t = tone_[0];

    // Presence peak at FOCUS FREQ, Q from 1.2 near 0 dB down to 0.48 at ±12 dB.
    if (std::abs(focus) < 0.001) {
        setIdentity(t.presence);
    } else {
        const double q = 1.2 * (1.0 - 0.6 * std::abs(focus) / 12.0);
        t.presence.designMatched(peakingPrototype(std::pow(10.0, focus / 40.0), 2.0 * std::numbers::pi * f, q), r2, f);
    }
    // Companion peak at 2.5× FOCUS FREQ (at most 0.4 of the 2× rate), Q 0.8,
    // 0.6·F·(|F|/12)^0.7 dB: it grows faster than FOCUS.
    const double g2 = 0.6 * focus * std::pow(std::abs(focus) / 12.0, 0.7);
    if (std::abs(focus) < 0.001 || std::abs(g2) < 0.001) {
        setIdentity(t.companion);
    } else {
        const double h = std::min(0.4 * r2, 2.5 * f);
        t.companion.designMatched(peakingPrototype(std::pow(10.0, g2 / 40.0), 2.0 * std::numbers::pi * h, 0.8), r2, h);
    }
    t.low.design(true, 41.4, smooth_[smBass], 0.015, r2);
    t.high.design(false, 11624.0, smooth_[smAir], 0.0, r2);

    ToneFilters& u = tone_[1];
    u.presence.copyCoefficients(t.presence);
    u.companion.copyCoefficients(t.companion);
    u.low.copyCoefficients(t.low);
    u.high.copyCoefficients(t.high);
}

// Filters one chunk and writes it to toneOut_. The chain is low shelf, active peaks, high shelf;
// shape applies it at the doubled rate and finish blends each result with the delayed input. It
// runs even at tone weight 0, which keeps filters and delay up to date for the moment tone
// returns.
void Qor1DSP::toneStage(const float* const* in, int n, int offset, int frames) {
    using zul::dsp::BiquadLanes;
    using zul::dsp::Float2;
    using zul::block::Double2;
    // Both channels' filters in the two lanes of one vector; peaks at rest
    // as the identity (no gain) pass the signal through and are passed over.
    zul::dsp::Shelf1Lanes low(tone_[0].low, tone_[1].low), high(tone_[0].high, tone_[1].high);
    zul::dsp::Biquad ToneFilters::*const peaks[2] = {&ToneFilters::presence, &ToneFilters::companion};
    BiquadLanes active[2];
    int activeAt[2], nActive = 0;
    for (int k = 0; k < 2; ++k) {
        const zul::dsp::Biquad &l = tone_[0].*peaks[k], &r = tone_[1].*peaks[k];
        // A peak is skipped only if every channel in use passes through. activeAt remembers which
        // peak sits in each packed slot, so the states go back to the right filter below.
        if (!zul::dsp::passesThrough(l) || (n > 1 && !zul::dsp::passesThrough(r))) {
            active[nActive] = BiquadLanes(l, r);
            activeAt[nActive++] = k;
        }
    }
    const auto shape = [&](float* left, float* right, int count) {
        for (int k = 0; k < count; ++k) {
            Double2 v = __builtin_convertvector(low.tick(Float2{left[k], right[k]}), Double2);
            for (int a = 0; a < nActive; ++a) v = zul::dsp::roundToFloat(active[a].tick(v));
            const Float2 y = high.tick(__builtin_convertvector(v, Float2));
            left[k] = y[0];
            right[k] = y[1];
        }
    };
    const auto finish = [&](unsigned i, const float* x, const float* wet) {
        for (int k = 0; k < n; ++k) {
            // The slot holds the input from kToneDelay frames ago and is read before it is
            // overwritten. That lines the dry sample up with the filtered one, and weight 0 gives
            // the plain delayed input.
            float& slot = dry_[k][dryPos_];
            const float d = slot;
            slot = x[k];
            toneOut_[k][i - offset] = d + (wet[k] - d) * toneWeight_;
        }
        dryPos_ = (dryPos_ + 1) % kToneDelay;
    };
    tonefir::run(os_[0], os_[1], n, in, offset, offset + frames, shape, finish);
    // Filter memory lives in the local lanes during the chunk and must be written back, or the
    // next chunk would start from old states.
    low.store(tone_[0].low, tone_[1].low, n > 1);
    high.store(tone_[0].high, tone_[1].high, n > 1);
    for (int a = 0; a < nActive; ++a) active[a].store(tone_[0].*peaks[activeAt[a]], tone_[1].*peaks[activeAt[a]], n > 1);
}

void Qor1DSP::transientGains(float* g, int frames, float depth) {
    for (int i = 0; i < frames; ++i) g[i] = dyn::dbToGain(std::clamp(20.0f * std::log10(g[i]) * depth, -12.0f, 12.0f));
}

// Limits the chunk in place with the transient gains. One index runs through all three loops, so
// 23 frames go as two eights, one four and three singles. Without channels only the last loop
// runs, which still ticks the limiter once per frame.
void Qor1DSP::limitChunk(float (*s)[kChunk], int n, int frames, const float* gain) {
    static constexpr float kCeilings[8] = {kLimitCeilingDb, kLimitCeilingDb, kLimitCeilingDb, kLimitCeilingDb,
                                           kLimitCeilingDb, kLimitCeilingDb, kLimitCeilingDb, kLimitCeilingDb};
    float gainDb[kChunk];
    int i = 0;
    if (n > 0) {
        for (; i + 8 <= frames; i += 8) {
            float l[2][8] = {};
            for (int k = 0; k < n; ++k) std::copy(s[k] + i, s[k] + i + 8, l[k]);
            limiter_.tick8(l, n, kCeilings, gain + i, gainDb + i);
            for (int k = 0; k < n; ++k) std::copy(l[k], l[k] + 8, s[k] + i);
        }
        for (; i + 4 <= frames; i += 4) {
            float l[2][4] = {};
            for (int k = 0; k < n; ++k) std::copy(s[k] + i, s[k] + i + 4, l[k]);
            limiter_.tick4(l, n, kCeilings, gain + i, gainDb + i);
            for (int k = 0; k < n; ++k) std::copy(l[k], l[k] + 4, s[k] + i);
        }
    }
    for (; i < frames; ++i) {
        float f[2] = {s[0][i], s[1][i]};
        limiter_.tick(f, n, kLimitCeilingDb, gain[i]);
        s[0][i] = f[0];
        s[1][i] = f[1];
        gainDb[i] = limiter_.gainDb();
    }
    // The reading is that of the limiter's linear gain, 10^(dB/20) of its dB
    // gain (≤ 0). Formed by the C library, 20·log10(10^(x/20)) never falls as
    // x rises (checked over every float x ≤ 0), so the deepest reading of the
    // chunk is that of its lowest gain; a NaN gain takes each frame's reading.
    float lowest = 0.0f;
    bool nan = false;
    for (i = 0; i < frames; ++i) {
        nan = nan || gainDb[i] != gainDb[i];
        lowest = std::min(lowest, gainDb[i]);
    }
    if (nan) {
        for (i = 0; i < frames; ++i) limitGrMin_ = std::min(limitGrMin_, limitReading(gainDb[i]));
        return;
    }
    if (frames > 0) limitGrMin_ = std::min(limitGrMin_, limitReading(lowest));
}

// Keeps the last gain and its reading as a pair. The negated equality also recomputes for NaN,
// which equals nothing; the floor of 1e-9 bounds the reading at −180 dB.
float Qor1DSP::limitReading(float gainDb) {
    if (!(gainDb == grDb_)) {  // formed anew only when the gain changes
        grDb_ = gainDb;
        grReading_ = 20.0f * std::log10(std::max(1e-9f, std::pow(10.0f, 0.05f * gainDb)));
    }
    return grReading_;
}

float Qor1DSP::process(const float* const* in, float* const* out, int channels, int frames, const Qor1Params& p) {
    const bool autoOn = p.autoLufs >= 0.5f;
    // With AUTO off autoVolume_ follows VOLUME, so switching AUTO on starts from the volume in
    // use.
    if (!autoOn) autoVolume_ = std::clamp(p.volume, 0.0f, 15.0f);

    float target[kSmoothed];
    target[smAir] = std::clamp(p.air, -12.0f, 12.0f);
    target[smFocus] = std::clamp(p.focus, -12.0f, 12.0f);
    target[smBass] = std::clamp(p.bassPunch, -12.0f, 12.0f);
    target[smPush] = std::clamp(p.push, 0.0f, 30.0f);
    target[smVolume] = autoOn ? autoVolume_ : std::clamp(p.volume, 0.0f, 15.0f);
    target[smWidth] = std::clamp(p.width, -5.0f, 5.0f);
    target[smTransient] = std::clamp(p.transient, -10.0f, 10.0f);
    target[smOutput] = std::clamp(p.output, -12.0f, 12.0f);
    target[smFocusFreq] = std::clamp(p.focusFreq, 300.0f, 5000.0f);
    // FOCUS FREQ alone does not switch the tone path in, as it has no effect while the three gains
    // are zero.
    const float toneTarget =
        std::abs(target[smAir]) + std::abs(target[smFocus]) + std::abs(target[smBass]) > 1e-4f ? 1.0f : 0.0f;
    const float densityOn = target[smPush] > 0.05f ? 1.0f : 0.0f;

    if (!primed_) {
        std::copy(target, target + kSmoothed, smooth_);
        toneWeight_ = toneTarget;
        primed_ = true;
    }
    if (frames < 1) return needlePos_;

    // Transient envelope times: TR ATTACK and TR RELEASE are milliseconds.
    const double fs = fs_;
    const double attack = std::max(std::clamp(p.trAttack, 1.0f, 30.0f) / 1000.0, 1e-6);
    const double release = std::max(std::clamp(p.trRelease, 5.0f, 300.0f) / 1000.0, 1e-6);
    const float slowAttack = static_cast<float>(zul::dsp::onePoleCoefficient(attack, fs));
    const float releaseStep = static_cast<float>(zul::dsp::onePoleCoefficient(release, fs));
    const int n = std::clamp(channels, 0, 2);

    for (int start = 0; start < frames; start += kChunk) {
        const int len = std::min(kChunk, frames - start);
        // Covers the indices below smFocusFreq, which must therefore stay last; that one is
        // stepped after the design.
        for (int i = 0; i < smFocusFreq; ++i) smooth_[i] += (target[i] - smooth_[i]) * chunkStep_;
        designEq();  // with the focus frequency of the previous chunk

        // The embedded core runs its density stage only; its clean stage just delays.
        mst_limiter::dsp::LimqorParams dp;
        // PUSH works by lowering the threshold while the density ceiling stays at 0: 6 dB of PUSH
        // puts it at −6.
        dp.threshold = -smooth_[smPush];
        dp.densityCeiling = 0.0f;
        dp.densityRelease = 2.0f;
        dp.link = 0;
        dp.densityMode = 0;
        dp.densityOn = densityOn;
        dp.densityMix = 100.0f;
        dp.push = 0.0f;
        dp.ceiling = -1.0f;
        dp.cleanOn = 0.0f;
        dp.autoLoudness = 0.0f;

        smooth_[smFocusFreq] += (target[smFocusFreq] - smooth_[smFocusFreq]) * chunkStep_;
        toneWeight_ += (toneTarget - toneWeight_) * chunkStep_;
        // An exponential glide never quite reaches 0. From full weight the snap comes after about
        // 9 time constants, some 0.28 s, and leaves the dry signal exact.
        if (toneTarget == 0.0f && toneWeight_ < 1e-4f) toneWeight_ = 0.0f;

        toneStage(in, n, start, len);
        const float* toneIn[2] = {toneOut_[0].data(), toneOut_[1].data()};
        float* densityIo[2] = {densityOut_[0].data(), densityOut_[1].data()};
        density_.process(toneIn, densityIo, n, len, dp);
        pushGrMin_ = std::min(pushGrMin_, density_.takeDensityGrMin());

        const float width = smooth_[smWidth];
        const float sideGain = dyn::dbToGain(width);
        const float volume = dyn::dbToGain(smooth_[smVolume]);
        const float output = dyn::dbToGain(smooth_[smOutput]);
        const float shaping = smooth_[smTransient];
        const float depth = shaping * (shaping >= 0.0f ? 0.085f : 0.05f);
        const bool shaped = std::abs(depth) > 1e-4f;

        // Width, volume and the transient follower of each frame; the
        // shaper's gains then four at a time.
        float s[2][kChunk] = {};
        float gain[kChunk];
        for (int i = 0; i < len; ++i) {
            float f[2] = {densityOut_[0][i], densityOut_[1][i]};
            if (n == 2) {
                const float side = (f[0] - f[1]) / 2.0f;
                // The low-pass runs at any width, so its memory is current when WIDTH leaves 0.
                // Only side content above it is scaled.
                const float lp = static_cast<float>(widthLp_.tick(side));
                if (std::abs(width) > 0.001f) {
                    const float mid = (f[0] + f[1]) / 2.0f;
                    const float wide = (side - lp) * sideGain + lp;
                    f[0] = mid + wide;
                    f[1] = mid - wide;
                }
            }
            float peak = 0.0f;
            for (int k = 0; k < n; ++k) {
                f[k] *= volume;
                peak = std::max(peak, std::abs(f[k]));
                s[k][i] = f[k];
            }

            // Transients: a fast against a slow envelope of the peak follower, in dB.
            follower_ = peak > follower_ ? peak : peak + (follower_ - peak) * followerDecay_;
            // Both envelopes share the release and differ in attack, 0.1 ms against TR ATTACK. An
            // onset lifts the fast one first, and the ratio above 1 raises the gain if TRANSIENT
            // is positive and lowers it if negative.
            fastEnv_ += (follower_ - fastEnv_) * (fastEnv_ < follower_ ? fastAttack_ : releaseStep);
            slowEnv_ += (follower_ - slowEnv_) * (slowEnv_ < follower_ ? slowAttack : releaseStep);
            if (shaped) gain[i] = std::max(fastEnv_, 1e-6f) / std::max(slowEnv_, 1e-6f);
        }
        if (shaped) transientGains(gain, len, depth);
        else std::fill(gain, gain + len, 1.0f);

        // The limiter delays each gain with the audio, so it meets the samples it was measured on.
        limitChunk(s, n, len, gain);

        for (int i = 0; i < len; ++i) {
            double sum = 0.0;
            float level = 0.0f;
            float o[2] = {s[0][i] * output, s[1][i] * output};
            float z[2];
            if (n == 2) kw_.run(o[0], o[1], z[0], z[1]);
            else if (n == 1) z[0] = kw_.run0(o[0]);
            for (int k = 0; k < n; ++k) {
                out[k][start + i] = o[k];
                sum += static_cast<double>(z[k]) * z[k];
                level += std::abs(o[k]);
            }
            // The channel powers are summed and averaged over about a second. OUTPUT is already
            // included, so AUTO also works against changes of OUTPUT.
            meanSquare_ += (sum - meanSquare_) * loudStep_;
            if (autoOn) {
                const double loudness = dyn::lufs(meanSquare_);
                // At −60 LUFS and below the volume holds, so pauses do not drive it up. Otherwise
                // it moves 0.6 dB per second for each LU of error: −20 LUFS raises it by 3.6 dB
                // per second.
                if (loudness > -60.0)
                    autoVolume_ =
                        std::clamp(autoVolume_ + static_cast<float>((-14.0 - loudness) * 0.6 / fs), 0.0f, 15.0f);
            }

            // Needle: critically damped, 6 rad/s.
            const float v = n > 0 ? level / static_cast<float>(n) : 0.0f;
            const float acc = (v - needlePos_) * 36.0f - 12.0f * needleVel_;
            needleVel_ += acc / fs_;
            needlePos_ += needleVel_ / fs_;
        }
    }
    return needlePos_;
}

}  // namespace dsp

namespace {

// Positions must match the order of definitions(), and the presets list the first thirteen. The
// meters come last and have no preset value.
enum Param {
    kAir,
    kFocus,
    kBassPunch,
    kPush,
    kVolume,
    kWidth,
    kTransient,
    kOutput,
    kAuto,
    kReleaseMax,
    kTrAttack,
    kTrRelease,
    kFocusFreq,
    kPushGr,
    kLimitGr,
    kAutoVolume,
    kVu,
};

std::vector<stub::ParamDef> definitions() {
    using namespace ::zul::hosting;
    return {
        knob("AIR", -12, 12, 0, unit::kDecibels),
        knob("FOCUS", -12, 12, 0, unit::kDecibels),
        knob("BASS PUNCH", -12, 12, 0, unit::kDecibels),
        knob("PUSH", 0, 30, 0, unit::kDecibels),
        knob("VOLUME", 0, 15, 0, unit::kDecibels),
        knob("WIDTH", -5, 5, 0, unit::kDecibels),
        knob("TRANSIENT", -10, 10, 0, unit::kGeneric),
        knob("OUTPUT", -12, 12, 0, unit::kDecibels),
        choice("AUTO -14 LUFS", {"Off", "On"}, 0),
        noKnob(knob("RELEASE MAX", 50, 1000, 500, unit::kMilliseconds)),
        knob("TR ATTACK", 1, 30, 20, unit::kMilliseconds),
        knob("TR RELEASE", 5, 300, 40, unit::kMilliseconds),
        knob("FOCUS FREQ", 300, 5000, 1000, unit::kHertz),
        meter("PUSH GR", -40, 0, 0),
        meter("LIMIT GR", -40, 0, 0),
        meter("AUTO VOLUME", 0, 15, 0),
        meter("VU", -20, 3, -20),
    };
}

std::vector<stub::PresetDef> presets() {
    // AIR, FOCUS, BASS PUNCH, PUSH, VOLUME, WIDTH, TRANSIENT, OUTPUT, then
    // AUTO -14 LUFS, RELEASE MAX, TR ATTACK, TR RELEASE, FOCUS FREQ.
    return {
        {"Default", {0, 0, 0, 0, 0, 0, 0, 0, 0, 500, 20, 40, 1000}},
        {"Gentle Master", {1.5f, 0.5f, 1, 6, 3, 0, 0, 0, 0, 500, 20, 40, 1000}},
        {"Loud & Clean", {2, 1, 1, 10, 6, 1, 0, 0, 0, 500, 20, 40, 1000}},
        {"Punchy Drums", {1, 1, 3, 8, 3, 0, 5, 0, 0, 500, 20, 40, 1000}},
        {"Vocal Forward", {2, 2, 0, 6, 3, 0, 0, 0, 0, 500, 20, 40, 1000}},
        {"Bright & Wide", {4, 0, 0, 4, 3, 2, 0, 0, 0, 500, 20, 40, 1000}},
        {"Dense Bus", {0, 0, 1, 18, 2, 0, 2, 0, 0, 500, 20, 40, 1000}},
        {"Streaming Ready", {1, 0.5f, 1, 10, 5, 1, 1, 0, 0, 500, 20, 40, 1000}},
    };
}

}  // namespace

Qor1::Qor1(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description)
    : LatentFrame(instance, description, definitions(), presets()) {}

// Display values are cleared too, or an old reduction would take time to fade.
void Qor1::reset() {
    core_.reset();
    pushDisplay_.value = limitDisplay_.value = 0.0f;
}

void Qor1::process(const float* const* in, float* const* out, std::uint32_t channelCount, std::uint32_t frames) {
    const dsp::Qor1Params p{value(kAir),    value(kFocus),    value(kBassPunch), value(kPush),
                            value(kVolume), value(kWidth),    value(kTransient), value(kOutput),
                            value(kAuto),   value(kTrAttack), value(kTrRelease), value(kFocusFreq)};
    const int frameCount = count(frames);
    core_.process(in, out, count(channelCount), frameCount, p);

    // The minima are taken after the core has run, as each take empties them.
    writeMeter(kPushGr, pushDisplay_.update(core_.takePushGrMin(), frameCount, rate_));
    writeMeter(kLimitGr, limitDisplay_.update(core_.takeLimitGrMin(), frameCount, rate_));
    writeMeter(kAutoVolume, std::clamp(core_.autoVolume(), 0.0f, 15.0f));
    // A needle of 0.1 reads about −10.1; the floor keeps the logarithm finite in silence.
    const float vu = 20.0f * std::log10(std::max(1e-6f, core_.needle()) / 0.9f) + 9.0f;
    writeMeter(kVu, std::clamp(vu, -20.0f, 0.0f));
}

}  // namespace zul::modules::mst_oneknob
