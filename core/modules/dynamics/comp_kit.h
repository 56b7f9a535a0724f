#pragma once
// Stage kit of the hosted compressors: small value types that the DSP cores
// compose. Every type holds fixed-size state only; `design` computes
// rate-dependent coefficients (main thread), `clear` empties the signal state
// and keeps the coefficients, the per-sample steps run on the render thread.
#include <algorithm>
#include <cmath>

#include "core/engine/dsp/dry_aligner.h"
#include "core/engine/dsp/halfband.h"

namespace qor::dyn {

// Soft-clip curve P(u) = u·(u² + 27)/(9·u² + 27) on u clamped to [-3, 3], a
// Padé approximant of tanh with P(±3) = ±1 and unit slope at 0.
inline float softClip(float u) {
    u = std::clamp(u, -3.0f, 3.0f);
    const float u2 = u * u;
    return u * (u2 + 27.0f) / (9.0f * u2 + 27.0f);
}

// Static gain computer with a quadratic soft knee of width W dB around the
// threshold; `over` is the level above the threshold in dB, `slope` = 1 − 1/ratio.
// Returns the reduction in dB (≤ 0 for slope ≥ 0). W ≤ 0 is a hard knee.
inline float kneeReduction(float over, float slope, float width) {
    if (width > 0.0f) {
        if (2.0f * over < -width) return 0.0f;
        if (2.0f * over <= width) {
            const float t = over + 0.5f * width;
            return -slope * t * t / (2.0f * width);
        }
        return -slope * over;
    }
    return over > 0.0f ? -slope * over : 0.0f;
}

// Per-sample coefficient of a one-pole follower step y += (x − y)·c with time
// constant `seconds`: c = 1 − exp(−1/(τ·fs)).
inline float stepCoef(double seconds, double sampleRate) {
    return static_cast<float>(1.0 - std::exp(-1.0 / (seconds * sampleRate)));
}

// Decay factor of the form y = (y − x)·d + x: d = exp(−1/(τ·fs)).
inline float decayCoef(double seconds, double sampleRate) {
    return static_cast<float>(std::exp(-1.0 / (seconds * sampleRate)));
}

inline float dbToGain(float db) {
    return std::pow(10.0f, db * 0.05f);
}

// One-pole low-pass in topology-preserving (trapezoidal) form,
// G = t/(1 + t) with t = tan(π·min(fc, 0.49·fs)/fs); the high-pass is x − lp(x).
struct OnePole {
    float g = 0.0f;
    float s = 0.0f;

    void design(double cornerHz, double sampleRate);
    float lp(float x) {
        const float v = (x - s) * g;
        const float y = s + v;
        s = y + v;
        return y;
    }
    float hp(float x) { return x - lp(x); }
    void clear() { s = 0.0f; }
};

// First-order DC blocker y = x − x₁ + R·y₁ with R = 1 − 2π·fc/fs.
struct DcBlocker {
    float r = 0.9995f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    void design(double cornerHz, double sampleRate);
    float tick(float x) { return ::qor::dcBlock(x, x1, y1, r); }
    void clear() { x1 = y1 = 0.0f; }
};

// Channel stage, on the record the dry aligner shares (::qor::ChannelStage):
// the split low-pass (splitState, splitGain) for the low-band saturation, a
// 7 Hz DC blocker and an anti-alias one-pole that is on only when 0.4·fs
// exceeds its corner.
struct StageCorners {
    double splitHz = 60.0;
    double antiAliasHz = 40000.0;
};
void designStage(::qor::ChannelStage& s, StageCorners corners, double sampleRate);
inline void clearStage(::qor::ChannelStage& s) {
    s.clear();
    s.splitState = 0.0f;
}
// Low-band saturation x − lp + P(clamp(g·lp, −3, 3))/g on the split low-pass
// lp of x, with low drive g > 0; then the DC blocker and anti-alias low-pass.
inline float stageTick(::qor::ChannelStage& s, float x, float lowDrive) {
    const float v = (x - s.splitState) * s.splitGain;
    const float lp = s.splitState + v;
    s.splitState = lp + v;
    return s.condition(x - lp + softClip(lowDrive * lp) / lowDrive);
}

// Exponential parameter smoother s ← (s − target)·c + target, c = exp(−1/(τ·fs)).
struct Smoother {
    float c = 0.995f;
    float s = 0.0f;

    void design(double seconds, double sampleRate) { c = decayCoef(seconds, sampleRate); }
    float step(float target) {
        s = (s - target) * c + target;
        return s;
    }
    void jump(float target) { s = target; }
};

// The smoothed controls of a core, stepped together once per sample. The first
// block after prepare or reset starts them at their targets (no ramp).
template <int N>
struct SmootherBank {
    Smoother s[N];
    bool primed = false;

    void design(double seconds, double sampleRate) {
        for (Smoother& x : s) x.design(seconds, sampleRate);
    }
    // Once per block, before the first sample.
    void begin(const float (&target)[N]) {
        if (primed) return;
        for (int i = 0; i < N; ++i) s[i].jump(target[i]);
        primed = true;
    }
    void step(const float (&target)[N], float (&value)[N]) {
        for (int i = 0; i < N; ++i) value[i] = s[i].step(target[i]);
    }
    void clear() { primed = false; }
};

// Shape of the ANALOG saturator, set once per block: divisor D (large is
// gentle), asymmetry bias, P(bias) and the small-signal normalisation.
struct SaturatorShape {
    float d = 1.0f;
    float bias = 0.0f;
    float pBias = 0.0f;
    float norm = 1.0f;

    // D = Dmax·(1/Dmax)^clamp(k·a, 0, 1) for ANALOG fraction a.
    void set(float dMax, float k, float analog, float biasIn, float normIn) {
        d = dMax * std::pow(1.0f / dMax, std::clamp(k * analog, 0.0f, 1.0f));
        bias = biasIn;
        pBias = softClip(biasIn);
        norm = normIn;
    }
    float operator()(float s) const { return d * norm * (softClip(bias + s / d) - pBias); }
};

// The 2× polyphase all-pass half-band pair with a shape applied to each of the
// two sub-samples between up- and down-sampling. Up-sampling feeds x to both
// paths (A: odd coefficients, B: even); down-sampling pairs this step's B
// sub-sample with the previous step's A sub-sample and averages them.
struct HalfBandPair {
    ::qor::AllpassChain6 upA, upB, downA, downB;
    float heldA = 0.0f;

    template <class Shape>
    float tick(float x, const Shape& shape) {
        const float a = shape(upA.run(x, ::qor::kHalfBandOdd));
        const float b = shape(upB.run(x, ::qor::kHalfBandEven));
        const float y = 0.5f * (downB.run(b, ::qor::kHalfBandEven) + downA.run(heldA, ::qor::kHalfBandOdd));
        heldA = a;
        return y;
    }
    // Up and down with nothing between: the pair's delay and phase alone.
    float tick(float x) {
        return tick(x, [](float v) { return v; });
    }
    void clear() {
        upA.clear();
        upB.clear();
        downA.clear();
        downB.clear();
        heldA = 0.0f;
    }
};

// The ANALOG saturator run at twice the rate between the half-band pair,
// followed by the 5 Hz DC blocker.
struct OversampledSaturator {
    HalfBandPair pair;
    DcBlocker dc;

    void design(double sampleRate) { dc.design(5.0, sampleRate); }
    float tick(float x, const SaturatorShape& shape) { return dc.tick(pair.tick(x, shape)); }
    void clear() {
        pair.clear();
        dc.clear();
    }
};

// AUTO GAIN estimator, power-ratio form: a gated 1.2 s average of output and
// input power gives the level change in dB; the makeup follows its negation
// with 80 ms while AUTO GAIN is on and returns to 0 dB while it is off.
struct AutoGain {
    float envRelease = 0.0f;  // exp(−1/(0.3·fs))
    double avgCoef = 0.0;     // 1 − exp(−1/(1.2·fs))
    float makeupCoef = 0.0f;  // exp(−1/(0.08·fs))
    float env = 0.0f;
    double outAvg = 0.0;
    double inAvg = 0.0;
    float ratioDb = 0.0f;
    float makeup = 0.0f;

    void design(double sampleRate);
    // Gate of the estimators: instant attack, 0.3 s release; open above −50 dBFS.
    bool gate(float inPow) {
        const float r = std::sqrt(inPow);
        env = r > env ? r : r + (env - r) * envRelease;
        return env > 0.00316f;
    }
    // One sample; returns the makeup in dB.
    float tick(float inPow, float outPow, bool on) {
        if (gate(inPow)) {
            outAvg += avgCoef * (outPow - outAvg);
            inAvg += avgCoef * (inPow - inAvg);
            if (outAvg > 1e-12 && inAvg > 1e-12) ratioDb = static_cast<float>(10.0 * std::log10(outAvg / inAvg));
        }
        return follow(on ? std::clamp(-ratioDb, -40.0f, 40.0f) : 0.0f);
    }
    float follow(float target) {
        makeup = (makeup - target) * makeupCoef + target;
        return makeup;
    }
    void clear() {
        env = 0.0f;
        outAvg = inAvg = 0.0;
        ratioDb = 0.0f;
        makeup = 0.0f;
    }
};

// VU needle: a damped second-order follower of the rectified meter input
// (natural frequency 13.5 rad/s, damping ratio 0.81), semi-implicit Euler.
struct VuNeedle {
    float dt = 1.0f / 48000.0f;
    float pos = 0.0f;
    float vel = 0.0f;

    void design(double sampleRate) { dt = static_cast<float>(1.0 / sampleRate); }
    void step(float v) {
        const float acc = (v - pos) * 182.25f - 21.87f * vel;
        vel += acc * dt;
        pos += vel * dt;
    }
    // Needle position on a dB scale, clamped to [lo, hi].
    float db(float lo = -20.0f, float hi = 3.0f) const {
        return std::clamp(20.0f * std::log10(std::max(pos, 1e-6f)), lo, hi);
    }
    void clear() { pos = vel = 0.0f; }
};

// One channel of a compressor's wet path beside its aligned dry path: input
// and output channel stages, the oversampled saturator and the dry aligner,
// which copies the stages' coefficients and the 5 Hz blocker's pole.
struct CompChannel {
    ::qor::ChannelStage in;
    ::qor::ChannelStage out;
    OversampledSaturator sat;
    ::qor::DryAligner dry;

    void design(double sampleRate, StageCorners inCorners, StageCorners outCorners, bool dryInOn, bool dryOutOn);
    // The wet sample v through the saturator and the output stage.
    float saturateOut(float v, const SaturatorShape& shape, float lowDrive) {
        return stageTick(out, sat.tick(v, shape), lowDrive);
    }
    // MIX against the aligned dry sample of the raw input.
    float mix(float wet, float raw, float fraction) {
        const float d = dry.tick(raw);
        return d + (wet - d) * fraction;
    }
    void clear() {
        clearStage(in);
        clearStage(out);
        sat.clear();
        dry.clear();
    }
};

// Rectified sine to RMS: π/(2·√2). A steady sine then reads its RMS level.
inline constexpr float kVuRectified = 1.1107f;
// Output-reading scales of the METER selector: +18, +10 and +8 dB.
inline constexpr float kScale18dB = 7.943283f;
inline constexpr float kScale10dB = 3.1622777f;
inline constexpr float kScale8dB = 2.5118864f;

// Needle input of a METER selector with the choices "Gain Reduction",
// "Output +4", "Output +10": choice 0 reads the linear gain; the others read
// the rectified output peak with +18 dB of scale, or +8 dB for choice 2.
inline float meterReading(int meter, float gain, float outPeak) {
    if (meter == 0) return gain;
    return kVuRectified * outPeak * (meter == 2 ? kScale8dB : kScale18dB);
}

}  // namespace qor::dyn
