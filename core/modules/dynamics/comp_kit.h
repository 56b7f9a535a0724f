#pragma once
// Stage kit of the hosted compressors: small value types that the DSP cores
// compose. Every type holds fixed-size state only; `design` computes
// rate-dependent coefficients (main thread), `clear` empties the signal state
// and keeps the coefficients, the per-sample steps run on the render thread.
#include <algorithm>
#include <cmath>

#include "core/engine/block_math.h"
#include "core/engine/dsp/dry_aligner.h"
#include "core/engine/dsp/halfband.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/dynamics/decibels4.h"

namespace zul::modules::dyn {

// Frames per pass of the cores' render loops (a multiple of four).
inline constexpr int kChunk = 64;

// Soft-clip curve P(u) = u·(u² + 27)/(9·u² + 27) on u clamped to [-3, 3], a
// Padé approximant of tanh with P(±3) = ±1 and unit slope at 0.
inline float softClip(float u) {
    u = std::clamp(u, -3.0f, 3.0f);
    const float u2 = u * u;
    return u * (u2 + 27.0f) / (9.0f * u2 + 27.0f);
}

// P on four lanes, each as softClip computes it.
inline Float4 softClip4(Float4 u) {
    u = ::zul::block::clamp4(u, -3.0f, 3.0f);
    const Float4 u2 = u * u;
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

// kneeReduction on four lanes, each as kneeReduction computes it.
inline Float4 kneeReduction4(Float4 over, Float4 slope, Float4 width) {
    const Float4 zero = {};
    const Float4 t = over + 0.5f * width;
    const Float4 inKnee = -slope * t * t / (2.0f * width);
    const Float4 above = -slope * over;
    const Float4 soft = 2.0f * over < -width ? zero : (2.0f * over <= width ? inKnee : above);
    const Float4 hard = over > 0.0f ? above : zero;
    return width > 0.0f ? soft : hard;
}

// Per-sample coefficient of a one-pole follower step y += (x − y)·c with time
// constant `seconds`: c = 1 − exp(−1/(τ·fs)).
inline float stepCoef(double seconds, double sampleRate) {
    return static_cast<float>(dsp::onePoleCoefficient(seconds, sampleRate));
}

// Decay factor of the form y = (y − x)·d + x: d = exp(−1/(τ·fs)).
inline float decayCoef(double seconds, double sampleRate) {
    return static_cast<float>(dsp::onePoleDecay(seconds, sampleRate));
}

// One conversion at a time: the C library's, whose latency is short; the
// render loops convert four at a time with exp10x4.
inline float dbToGain(float db) {
    return std::pow(10.0f, db * 0.05f);
}

// The kit's one-pole filters and DC blockers are the engine's (one_pole.h):
// designed in double precision, stored as floats.
using dsp::DcBlocker;
using dsp::OnePole;

// Channel stage, on the record the dry aligner shares (zul::dsp::ChannelStage):
// the split low-pass (splitState, splitGain) for the low-band saturation, a
// 7 Hz DC blocker and an anti-alias one-pole that is on only when 0.4·fs
// exceeds its corner.
struct StageCorners {
    double splitHz = 60.0;
    double antiAliasHz = 40000.0;
};
void designStage(dsp::ChannelStage& s, StageCorners corners, double sampleRate);
inline void clearStage(dsp::ChannelStage& s) {
    s.clear();
    s.splitState = 0.0f;
}
// Low-band saturation x − lp + P(clamp(g·lp, −3, 3))/g on the split low-pass
// lp of x, with low drive g > 0; then the DC blocker and anti-alias low-pass.
inline float stageTick(dsp::ChannelStage& s, float x, float lowDrive) {
    const float lp = dsp::tptLowPass(x, s.splitState, s.splitGain);
    return s.condition(x - lp + softClip(lowDrive * lp) / lowDrive);
}

// The input stages (stageTick) of two channels on vector lanes 0 and 1, each
// lane computing what stageTick computes on its record; lanes 2 and 3 repeat
// them and are dropped. The states are loaded from the records, kept here
// over a pass (so a serial loop holds them in registers) and stored back.
// Both records must share lpOn, as those of a CompPair do.
struct StageLanes {
    Float4 split, splitGain, lpState, lpGain, dcX1, dcY1, dcR;
    bool lpOn;

    explicit StageLanes(const dsp::ChannelStage (&s)[2])
        : split{s[0].splitState, s[1].splitState, s[0].splitState, s[1].splitState},
          splitGain{s[0].splitGain, s[1].splitGain, s[0].splitGain, s[1].splitGain},
          lpState{s[0].lpState, s[1].lpState, s[0].lpState, s[1].lpState},
          lpGain{s[0].lpGain, s[1].lpGain, s[0].lpGain, s[1].lpGain},
          dcX1{s[0].dcX1, s[1].dcX1, s[0].dcX1, s[1].dcX1},
          dcY1{s[0].dcY1, s[1].dcY1, s[0].dcY1, s[1].dcY1},
          dcR{s[0].dcR, s[1].dcR, s[0].dcR, s[1].dcR},
          lpOn(s[0].lpOn) {}

    // One step of both channels, channel c's sample in lane c.
    Float4 tick(Float4 x, float lowDrive) {
        const Float4 lp = dsp::tptLowPass(x, split, splitGain);
        const Float4 u = x - lp + softClip4(lowDrive * lp) / lowDrive;
        const Float4 y = dsp::dcBlock(u, dcX1, dcY1, dcR);
        if (!lpOn) return y;
        const Float4 w = (y - lpState) * lpGain;
        const Float4 out = lpState + w;
        lpState = out + w;
        return out;
    }
    // Back into the records of the first n channels (0..2).
    void store(dsp::ChannelStage (&s)[2], int n) const {
        for (int c = 0; c < n; ++c) {
            s[c].splitState = split[c];
            s[c].lpState = lpState[c];
            s[c].dcX1 = dcX1[c];
            s[c].dcY1 = dcY1[c];
        }
    }
};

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

// x into p[0 .. frames) of an array of kChunk floats, four at a time (the
// lanes up to the next multiple of four are written too).
inline void fillPass(float* p, float x, int frames) {
    const Float4 v = ::zul::block::splat(x);
    for (int i = 0; i < frames; i += 4) ::zul::block::store4(p + i, v);
}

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
    // True when a step would leave every state where it is: then every step
    // of the block does, and the values hold for the whole block.
    bool settled(const float (&target)[N]) const {
        for (int i = 0; i < N; ++i)
            if ((s[i].s - target[i]) * s[i].c + target[i] != s[i].s) return false;
        return true;
    }
    // The values of the next `frames` steps (at most kChunk), value k of step
    // i in track[k][i]; `steady` as settled() returned for this target.
    void run(const float (&target)[N], int frames, bool steady, float (&track)[N][kChunk]) {
        if (steady) {
            for (int k = 0; k < N; ++k) fillPass(track[k], s[k].s, frames);
            return;
        }
        for (int i = 0; i < frames; ++i)
            for (int k = 0; k < N; ++k) track[k][i] = s[k].step(target[k]);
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
    Float4 operator()(Float4 s) const { return d * norm * (softClip4(bias + s / d) - pBias); }
};

// The 2× polyphase all-pass half-band pair with a shape applied to each of the
// two sub-samples between up- and down-sampling. Up-sampling feeds x to both
// paths (A: odd coefficients, B: even); down-sampling pairs this step's B
// sub-sample with the previous step's A sub-sample and averages them.
struct HalfBandPair {
    dsp::AllpassChain6 upA, upB, downA, downB;
    float heldA = 0.0f;

    template <class Shape>
    float tick(float x, const Shape& shape) {
        const float a = shape(upA.run(x, dsp::kHalfBandOdd));
        const float b = shape(upB.run(x, dsp::kHalfBandEven));
        const float y = 0.5f * (downB.run(b, dsp::kHalfBandEven) + downA.run(heldA, dsp::kHalfBandOdd));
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

// AUTO GAIN estimator, power-ratio form: a gated 1.2 s average of output and
// input power gives the level change in dB; the makeup follows its negation
// with 80 ms while AUTO GAIN is on and returns to 0 dB while it is off.
// The level change is formed from the averages of the last gated sample
// only when the makeup reads it (AUTO GAIN on).
struct AutoGain {
    float envRelease = 0.0f;  // exp(−1/(0.3·fs))
    double avgCoef = 0.0;     // 1 − exp(−1/(1.2·fs))
    float makeupCoef = 0.0f;  // exp(−1/(0.08·fs))
    float env = 0.0f;
    double outAvg = 0.0;
    double inAvg = 0.0;
    double heldOut = 0.0;  // the averages when both last exceeded 1e-12
    double heldIn = 0.0;
    bool fresh = false;  // ratioDb not yet formed from heldOut and heldIn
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
            if (outAvg > 1e-12 && inAvg > 1e-12) {
                heldOut = outAvg;
                heldIn = inAvg;
                fresh = true;
            }
        }
        if (!on) return follow(0.0f);
        if (fresh) {
            ratioDb = static_cast<float>(10.0 * std::log10(heldOut / heldIn));
            fresh = false;
        }
        return follow(std::clamp(-ratioDb, -40.0f, 40.0f));
    }
    // The gate's and the averages' states, for a serial loop to hold in
    // locals (and so in registers where stores could alias the members).
    struct Running {
        float env;
        double outAvg, inAvg;
    };
    Running running() const { return {env, outAvg, inAvg}; }
    void setRunning(const Running& r) {
        env = r.env;
        outAvg = r.outAvg;
        inAvg = r.inAvg;
    }
    // tick(inPow, outPow, false) on the states in r (from running()), all
    // but its step of the makeup, for callers where resting(false) held:
    // then every such step after the first leaves the makeup as it is, so
    // one follow(0.0f) stands for all of a block's (at least one).
    void tickResting(float inPow, float outPow, Running& r) {
        const float root = std::sqrt(inPow);
        r.env = root > r.env ? root : root + (r.env - root) * envRelease;
        if (r.env > 0.00316f) {
            r.outAvg += avgCoef * (outPow - r.outAvg);
            r.inAvg += avgCoef * (inPow - r.inAvg);
            if (r.outAvg > 1e-12 && r.inAvg > 1e-12) {
                heldOut = r.outAvg;
                heldIn = r.inAvg;
                fresh = true;
            }
        }
    }
    // `frames` samples (at most kChunk) at once: makeup[i] is what tick
    // returns for inPow[i] and outPow[i]; the logarithms run two at a time.
    void run(const float* inPow, const float* outPow, bool on, int frames, float* makeupDb);
    float follow(float target) {
        makeup = (makeup - target) * makeupCoef + target;
        return makeup;
    }
    // True when AUTO GAIN is off and the makeup has come to rest: every tick
    // of the block then returns the makeup as it is.
    bool resting(bool on) const { return !on && makeup * makeupCoef == makeup; }
    void clear() {
        env = 0.0f;
        outAvg = inAvg = 0.0;
        heldOut = heldIn = 0.0;
        fresh = false;
        ratioDb = 0.0f;
        makeup = 0.0f;
    }
};

// VU needle: a damped second-order follower of the rectified meter input
// (natural frequency 13.5 rad/s, damping ratio 0.81), semi-implicit Euler.
// The velocity is kept as the needle's move per sample (velocity·dt), so that
// a step is move ← move·(1 − 21.87·dt) + (v − pos)·182.25·dt², pos ← pos + move:
// four operations from one position to the next, against seven for the
// acceleration formed first. The needle is often the longest recursion of a
// compressor's last loop.
struct VuNeedle {
    float keep = 1.0f - 21.87f / 48000.0f;              // 1 − 21.87·dt
    float pull = 182.25f / (48000.0f * 48000.0f);       // 182.25·dt²
    float pos = 0.0f;
    float move = 0.0f;

    void design(double sampleRate) {
        const double dt = 1.0 / sampleRate;
        keep = static_cast<float>(1.0 - 21.87 * dt);
        pull = static_cast<float>(182.25 * dt * dt);
    }
    void step(float v) {
        move = move * keep + (v - pos) * pull;
        pos += move;
    }
    // Needle position on a dB scale, clamped to [lo, hi].
    float db(float lo = -20.0f, float hi = 3.0f) const {
        return std::clamp(20.0f * std::log10(std::max(pos, 1e-6f)), lo, hi);
    }
    void clear() { pos = move = 0.0f; }
};

// Six all-pass sections of the half-band pair on four lanes: the A (odd
// coefficients) and B (even) paths of channel 0, then those of channel 1.
// Each lane computes what AllpassChain6 computes; a section's previous input
// is the previous output of the section before it, so only the chain's
// previous input and the six previous outputs are kept.
inline constexpr Float4 halfBandLanes(int k) {
    return Float4{dsp::kHalfBandOdd[k], dsp::kHalfBandEven[k], dsp::kHalfBandOdd[k], dsp::kHalfBandEven[k]};
}
struct HalfBandLanes {
    static constexpr Float4 kCoef[6] = {halfBandLanes(0), halfBandLanes(1), halfBandLanes(2),
                                        halfBandLanes(3), halfBandLanes(4), halfBandLanes(5)};

    Float4 x1 = {};
    Float4 y1[6] = {};

    Float4 run(Float4 u) {
        Float4 previousIn = x1;
        x1 = u;
        // Unrolled, so that a local copy's states stay in registers.
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) {
            const Float4 previousOut = y1[k];
            u = (u - previousOut) * kCoef[k] + previousIn;
            y1[k] = u;
            previousIn = previousOut;
        }
        return u;
    }
    void clear() {
        x1 = Float4{};
        for (Float4& y : y1) y = Float4{};
    }
};

// The HalfBandPair of two channels on the lanes of HalfBandLanes; a shape
// on four sub-samples goes between up- and down-sampling.
struct HalfBandPairLanes {
    HalfBandLanes up, down;
    Float4 held = {};  // each channel's A sub-sample of the previous step, lanes 0 and 2

    // One step of both channels; channel c's result in lane 2c.
    template <class Shape4>
    Float4 tick(float x0, float x1, const Shape4& shape) {
        const Float4 sub = shape(up.run(Float4{x0, x0, x1, x1}));
        const Float4 y = down.run(__builtin_shufflevector(held, sub, 0, 5, 2, 7));
        held = sub;
        return (__builtin_shufflevector(y, y, 1, 0, 3, 2) + y) * 0.5f;
    }
    void clear() {
        up.clear();
        down.clear();
        held = Float4{};
    }
};

// First-order DC blocker on four lanes, y = x − x₁ + R·y₁, one pole for all.
using DcLanes = dsp::BasicDcBlocker<Float4>;

// The anti-alias one-pole low-pass of a channel stage on four lanes.
using LowPassLanes = dsp::BasicOnePole<Float4>;

// A core's own rendering of CompPair::process (wider lanes, say), with
// access to the pair's states; specialised by the core that needs one.
template <class Core>
struct CompPairKernel;

// The wet paths of both channels beside their aligned dry paths, stepped side
// by side on vector lanes. Per channel, sample for sample: the input stage
// (run by the core), the ANALOG saturator between a HalfBandPair, a 5 Hz
// DcBlocker, the output stage (stageTick); and a zul::dsp::DryAligner with the
// same coefficients, mixed as dry + (wet − dry)·mix. The half-band chains hold the A
// and B paths of both channels (lanes A0 B0 A1 B1); after down-sampling the
// lanes are wet 0, wet 1, dry 0, dry 1, which share the 5 Hz blocker and the
// output stage's 7 Hz blocker and anti-alias low-pass (the dry path copies
// the wet coefficients). A channel that a block does not process runs on
// silence.
struct CompPair {
    template <class Core>
    friend struct CompPairKernel;

    dsp::ChannelStage in[2];  // wet input stages; the core runs them where its module puts them

    void design(double sampleRate, StageCorners inCorners, StageCorners outCorners, bool dryInStage, bool dryOutStage);
    void clear();

    // Frames [0, frames) of the first n channels (0..2), frames ≤ kChunk: the
    // wet samples v[c] through the saturator, the 5 Hz blocker and (OutStage)
    // the output stage with low drive g[i]; dst[c][i] = dry + (wet − dry)·mix[i]
    // against the aligned dry path of raw[c]. dst[c] may be raw[c]. Then
    // frame(i, out0, out1) for each frame in turn (0 for a channel not
    // processed), where a core steps what follows its output, such as a
    // needle, beside the filters.
    template <bool OutStage, class Frame>
    void process(const float* const* v, const float* const* raw, float* const* dst, const float* g, const float* mix,
                 const SaturatorShape& shape, int n, int frames, Frame&& frame) {
        process<OutStage>(v, raw, dst, g, mix, shape, n, frames, frame, [](int) {});
    }
    // process with up(i) run in step i of the up-sampling loop too, for a
    // core that spreads a serial chain of its own over both loops.
    template <bool OutStage, class Frame, class Up>
    void process(const float* const* v, const float* const* raw, float* const* dst, const float* g, const float* mix,
                 const SaturatorShape& shape, int n, int frames, Frame&& frame, Up&& up);
    // What process computes, in more loops of fewer states each, so that
    // every loop keeps its states in registers: the four half-band chains
    // (wet up, wet down, dry up, dry down) each on their own, then the tail
    // stages with frame(). For a core whose frame() is light.
    template <bool OutStage, class Frame>
    void processSplit(const float* const* v, const float* const* raw, float* const* dst, const float* g,
                      const float* mix, const SaturatorShape& shape, int n, int frames, Frame&& frame);
    // The dry paths alone over `frames` frames of raw (the wet paths hold
    // their state), for a core whose wet path is bypassed.
    void stepDry(const float* const* raw, int n, int frames);

private:
    HalfBandLanes wetUp_, wetDown_, dryUp_, dryDown_;
    Float4 wetHeld_ = {};  // each channel's A sub-sample of the previous frame, lanes 0 and 2
    Float4 dryHeld_ = {};
    DcLanes dryInDc_;  // dry input conditioning, lanes as in the chains
    LowPassLanes dryInLp_;
    bool dryInOn_ = false;  // dry input stage on (as its 7 Hz blocker; its low-pass when dryInLpOn_)
    bool dryInLpOn_ = false;
    DcLanes tailDc_;     // 5 Hz, lanes wet 0, wet 1, dry 0, dry 1
    Float4 split_ = {};  // output stages' split low-pass states, lanes wet 0, wet 1
    float splitGain_ = 0.0f;
    DcLanes outDc_;  // output stages' 7 Hz blockers
    LowPassLanes outLp_;
    bool outLpOn_ = false;
    bool dryOutOn_ = false;

    // The tail stages of a frame in locals (loaded from and stored back to
    // the pair): the half sums of the down-sampled wet and dry lanes through
    // the 5 Hz blocker, the output stages and the mix.
    struct Tail {
        using Mask = ::zul::block::Bits4;
        static constexpr Mask kWet = Mask{~0u, ~0u, 0u, 0u};
        const CompPair& pair;  // its coefficients and switches
        DcLanes tailDc, outDc;
        LowPassLanes outLp;
        Float4 split;
        Mask staged;

        explicit Tail(const CompPair& p)
            : pair(p),
              tailDc(p.tailDc_),
              outDc(p.outDc_),
              outLp(p.outLp_),
              split(p.split_),
              staged(p.dryOutOn_ ? Mask{~0u, ~0u, ~0u, ~0u} : kWet) {}
        void store(CompPair& p) const {
            p.tailDc_ = tailDc;
            p.outDc_ = outDc;
            p.outLp_ = outLp;
            p.split_ = split;
        }
        // w and d: the down-sampled wet and dry lanes A0 B0 A1 B1 of a frame;
        // g and mix its low drive and mix. Lanes 0 and 1 of the result are
        // the output of channels 0 and 1.
        template <bool OutStage>
        Float4 step(Float4 w, Float4 d, float g, float mix);
    };
};

template <bool OutStage, class Frame, class Up>
void CompPair::process(const float* const* v, const float* const* raw, float* const* dst, const float* g,
                       const float* mix, const SaturatorShape& shape, int n, int frames, Frame&& frame, Up&& up) {
    if (n < 1) {
        for (int i = 0; i < frames; ++i) up(i);
        for (int i = 0; i < frames; ++i) frame(i, 0.0f, 0.0f);
        return;
    }
    const bool stereo = n > 1;
    Float4 wetSub[kChunk], drySub[kChunk];

    // Up-sampling: the wet sub-samples through the saturator, the dry ones
    // bare. States are worked on in locals, which stay in registers.
    HalfBandLanes wet = wetUp_, dry = dryUp_;
    DcLanes dryInDc = dryInDc_;
    LowPassLanes dryInLp = dryInLp_;
    for (int i = 0; i < frames; ++i) {
        const float v1 = stereo ? v[1][i] : 0.0f;
        wetSub[i] = shape(wet.run(Float4{v[0][i], v[0][i], v1, v1}));
        const float r1 = stereo ? raw[1][i] : 0.0f;
        Float4 d = {raw[0][i], raw[0][i], r1, r1};
        if (dryInOn_) {
            d = dryInDc.tick(d);
            if (dryInLpOn_) d = dryInLp.lp(d);
        }
        drySub[i] = dry.run(d);
        up(i);
    }
    wetUp_ = wet;
    dryUp_ = dry;
    dryInDc_ = dryInDc;
    dryInLp_ = dryInLp;

    // Down-sampling pairs each frame's B sub-sample with the previous frame's
    // A sub-sample; the half sums go through the shared tail stages and mix.
    wet = wetDown_;
    dry = dryDown_;
    Float4 wetHeld = wetHeld_, dryHeld = dryHeld_;
    Tail tail(*this);
    for (int i = 0; i < frames; ++i) {
        const Float4 w = wet.run(__builtin_shufflevector(wetHeld, wetSub[i], 0, 5, 2, 7));
        const Float4 d = dry.run(__builtin_shufflevector(dryHeld, drySub[i], 0, 5, 2, 7));
        wetHeld = wetSub[i];
        dryHeld = drySub[i];
        const Float4 o = tail.step<OutStage>(w, d, OutStage ? g[i] : 0.0f, mix[i]);
        dst[0][i] = o[0];
        if (stereo) dst[1][i] = o[1];
        frame(i, o[0], stereo ? o[1] : 0.0f);
    }
    wetDown_ = wet;
    dryDown_ = dry;
    wetHeld_ = wetHeld;
    dryHeld_ = dryHeld;
    tail.store(*this);
}

template <bool OutStage, class Frame>
void CompPair::processSplit(const float* const* v, const float* const* raw, float* const* dst, const float* g,
                            const float* mix, const SaturatorShape& shape, int n, int frames, Frame&& frame) {
    if (n < 1) {
        for (int i = 0; i < frames; ++i) frame(i, 0.0f, 0.0f);
        return;
    }
    const bool stereo = n > 1;
    Float4 wetOut[kChunk], dryOut[kChunk];
    {
        HalfBandLanes up = wetUp_, down = wetDown_;
        Float4 held = wetHeld_;
        for (int i = 0; i < frames; ++i) {
            const float v1 = stereo ? v[1][i] : 0.0f;
            wetOut[i] = shape(up.run(Float4{v[0][i], v[0][i], v1, v1}));
        }
        for (int i = 0; i < frames; ++i) {
            const Float4 sub = wetOut[i];
            wetOut[i] = down.run(__builtin_shufflevector(held, sub, 0, 5, 2, 7));
            held = sub;
        }
        wetUp_ = up;
        wetDown_ = down;
        wetHeld_ = held;
    }
    {
        HalfBandLanes up = dryUp_, down = dryDown_;
        Float4 held = dryHeld_;
        DcLanes dryInDc = dryInDc_;
        LowPassLanes dryInLp = dryInLp_;
        for (int i = 0; i < frames; ++i) {
            const float r1 = stereo ? raw[1][i] : 0.0f;
            Float4 d = {raw[0][i], raw[0][i], r1, r1};
            if (dryInOn_) {
                d = dryInDc.tick(d);
                if (dryInLpOn_) d = dryInLp.lp(d);
            }
            dryOut[i] = up.run(d);
        }
        for (int i = 0; i < frames; ++i) {
            const Float4 sub = dryOut[i];
            dryOut[i] = down.run(__builtin_shufflevector(held, sub, 0, 5, 2, 7));
            held = sub;
        }
        dryUp_ = up;
        dryDown_ = down;
        dryHeld_ = held;
        dryInDc_ = dryInDc;
        dryInLp_ = dryInLp;
    }
    Tail tail(*this);
    for (int i = 0; i < frames; ++i) {
        const Float4 o = tail.step<OutStage>(wetOut[i], dryOut[i], OutStage ? g[i] : 0.0f, mix[i]);
        dst[0][i] = o[0];
        if (stereo) dst[1][i] = o[1];
        frame(i, o[0], stereo ? o[1] : 0.0f);
    }
    tail.store(*this);
}

template <bool OutStage>
__attribute__((always_inline)) inline Float4 CompPair::Tail::step(Float4 w, Float4 d, float g, float mix) {
    // (B + A)/2 of each channel, lanes wet 0, wet 1, dry 0, dry 1.
    Float4 z = (__builtin_shufflevector(w, d, 1, 3, 5, 7) + __builtin_shufflevector(w, d, 0, 2, 4, 6)) * 0.5f;
    z = tailDc.tick(z);
    if constexpr (OutStage) {
        // Low-band saturation of the wet lanes: x − lp + P(g·lp)/g on the split low-pass lp.
        const Float4 u = __builtin_shufflevector(z, z, 0, 1, 0, 1);
        const Float4 lp = dsp::tptLowPass(u, split, pair.splitGain_);
        const Float4 saturated = u - lp + softClip4(g * lp) / g;
        Float4 y =
            reinterpret_cast<Float4>((reinterpret_cast<Mask>(saturated) & kWet) | (reinterpret_cast<Mask>(z) & ~kWet));
        y = outDc.tick(y);
        if (pair.outLpOn_) y = outLp.lp(y);
        z = reinterpret_cast<Float4>((reinterpret_cast<Mask>(y) & staged) | (reinterpret_cast<Mask>(z) & ~staged));
    } else if (pair.dryOutOn_) {
        Float4 y = outDc.tick(z);
        if (pair.outLpOn_) y = outLp.lp(y);
        z = reinterpret_cast<Float4>((reinterpret_cast<Mask>(y) & ~kWet) | (reinterpret_cast<Mask>(z) & kWet));
    }
    const Float4 dryPart = __builtin_shufflevector(z, z, 2, 3, 2, 3);
    return dryPart + (z - dryPart) * mix;
}

// Passes over arrays of kChunk floats, `frames` (at most kChunk) of them
// used; four lanes at a time, so the lanes up to the next multiple of four
// are converted too (each array is whole and initialised).

// Wide: with exp10x4Wide and log10x4Wide, for callers compiled for AVX
// (the same numbers).

// db[i] → 10^(db[i]/20) in place, as dbToGain forms it (db·0.05 first).
template <bool Wide = false>
inline void dbToGainPass(float* db, int frames) {
    for (int i = 0; i < frames; i += 4) {
        const Float4 y = ::zul::block::load4(db + i) * 0.05f;
        ::zul::block::store4(db + i, Wide ? exp10x4Wide(y) : exp10x4(y));
    }
}

// level[i] → scale·log10(level[i]) − threshold[i] in place, for levels
// already floored above zero (scale 10 for powers, 20 for amplitudes).
template <bool Wide = false>
inline void overPass(float* level, float scale, const float* threshold, int frames) {
    for (int i = 0; i < frames; i += 4) {
        const Float4 x = ::zul::block::load4(level + i);
        ::zul::block::store4(level + i, scale * (Wide ? log10x4Wide(x) : log10x4(x)) - ::zul::block::load4(threshold + i));
    }
}

// gain[i] = 10^((db[i] + makeup[i])/20) (no makeup when null), or `fixed`
// throughout.
template <bool Wide = false>
inline void gainPass(const float* db, const float* makeup, bool useFixed, float fixed, int frames, float* gain) {
    if (useFixed) {
        fillPass(gain, fixed, frames);
        return;
    }
    for (int i = 0; i < frames; i += 4) {
        const Float4 level = ::zul::block::load4(db + i);
        const Float4 y = (makeup ? level + ::zul::block::load4(makeup + i) : level) * 0.05f;
        ::zul::block::store4(gain + i, Wide ? exp10x4Wide(y) : exp10x4(y));
    }
}

// v[c][i] *= gain[i] over the first n channels.
inline void scalePass(float (&v)[2][kChunk], const float* gain, int n, int frames) {
    const int whole = frames & ~3;
    for (int c = 0; c < n; ++c) {
        for (int i = 0; i < whole; i += 4)
            ::zul::block::store4(v[c] + i, ::zul::block::load4(v[c] + i) * ::zul::block::load4(gain + i));
        for (int i = whole; i < frames; ++i) v[c][i] *= gain[i];
    }
}

// The raw input and output channel pointers of a pass from frame `start`;
// null for a channel beyond n.
struct PassIo {
    const float* raw[2];
    float* dst[2];

    PassIo(const float* const* in, float* const* out, int n, int start)
        : raw{n > 0 ? in[0] + start : nullptr, n > 1 ? in[1] + start : nullptr},
          dst{n > 0 ? out[0] + start : nullptr, n > 1 ? out[1] + start : nullptr} {}
};

// The largest absolute output of a frame, from 0 (a channel not processed is 0).
inline float outputPeak(float out0, float out1) {
    return std::max(std::max(0.0f, std::abs(out0)), std::abs(out1));
}

// The make-up stage behind a gain computer's linear gain g: the output power
// levelPow[i]·g[i]² against inPow feeds the auto gain, then
// gain[i] = g[i]·10^((makeupDb[i] + makeup[i])/20), or g[i]·fixed throughout.
inline void makeupStage(AutoGain& autoGain, const float* inPow, const float* levelPow, const float* g, bool autoOn,
                        const float* makeupDb, bool useFixed, float fixed, int frames, float* outPow, float* makeup,
                        float* gain) {
    for (int i = 0; i < frames; ++i) outPow[i] = levelPow[i] * g[i] * g[i];
    autoGain.run(inPow, outPow, autoOn, frames, makeup);
    gainPass(makeupDb, makeup, useFixed, fixed, frames, gain);
    for (int i = 0; i < frames; ++i) gain[i] = g[i] * gain[i];
}

// The tail of a compressor without channel stages: the input from `start`
// times gain into v, then the saturator and the MIX against the dry input,
// with meter(i, out0, out1) stepped beside it (CompPair::process).
template <class Meter>
void gainMixPass(CompPair& pair, const SaturatorShape& shape, const float* const* in, float* const* out, int n,
                 int start, int frames, const float* gain, const float* mix, float (&v)[2][kChunk], Meter&& meter) {
    for (int c = 0; c < n; ++c)
        for (int i = 0; i < frames; ++i) v[c][i] = in[c][start + i] * gain[i];
    const float* vs[2] = {v[0], v[1]};
    const PassIo io(in, out, n, start);
    pair.process<false>(vs, io.raw, io.dst, nullptr, mix, shape, n, frames, meter);
}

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

}  // namespace zul::modules::dyn
