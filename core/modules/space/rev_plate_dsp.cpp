#include "core/modules/space/rev_plate_dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/block_math.h"
#include "core/engine/dsp/one_pole.h"
#include "core/modules/space/residue.h"

namespace zul::modules::rev_plate::dsp {
namespace {

constexpr float kRefRate = 29761.0f;
constexpr unsigned kSubBlock = 32;
constexpr float kPi = std::numbers::pi_v<float>;

// Input diffusers: nominal length and coefficient, in chain order.
constexpr int kDiffLen[4] = {142, 107, 379, 277};
constexpr float kDiffG[4] = {0.75f, 0.75f, 0.625f, 0.625f};

// Which written values a tap reads.
enum Line { ADelay1, AAp2, ADelay2, BDelay1, BAp2, BDelay2 };
struct Tap {
    Line line;
    int nominal;
    float sign;
};
constexpr Tap kTapsL[7] = {{BDelay1, 266, 1.0f},  {BDelay1, 2974, 1.0f}, {BAp2, 1913, -1.0f}, {BDelay2, 1996, 1.0f},
                           {ADelay1, 1990, -1.0f}, {AAp2, 187, -1.0f},    {ADelay2, 1066, -1.0f}};
constexpr Tap kTapsR[7] = {{ADelay1, 353, 1.0f},  {ADelay1, 3627, 1.0f}, {AAp2, 1228, -1.0f}, {ADelay2, 2673, 1.0f},
                           {BDelay1, 2111, -1.0f}, {BAp2, 335, -1.0f},    {BDelay2, 121, -1.0f}};

// Rational approximation of tanh: x (x^2 + 27) / (9 x^2 + 27).
float softSat(float x) {
    const float x2 = x * x;
    return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

// Plate all-pass (coefficient g): d is `len` back; w = x - g d written; y = d + g w.
float plateAllPass(modules::DelayRing& ring, int len, float g, float x) {
    const float d = ring.back(static_cast<std::size_t>(len));
    const float w = x - g * d;
    ring.write(w);
    return d + g * w;
}

// Plain delay of `len` samples: written, then read len before the written element.
float plateDelay(modules::DelayRing& ring, int len, float x) {
    ring.write(x);
    return ring.back(static_cast<std::size_t>(len) + 1);
}

// A tank half's delay1, ap2 and delay2 through their rings, one sample at a time.
struct RingLines {
    modules::DelayRing &delay1, &ap2, &delay2;
    int len1, ap2Len, len2;

    float first(float x, unsigned) { return plateDelay(delay1, len1, x); }
    float diffuse(float g, float x, unsigned) { return plateAllPass(ap2, ap2Len, g, x); }
    float second(float x, unsigned) { return plateDelay(delay2, len2, x); }
};

// The same lines over a sub-block whose reads and writes wrap round none of
// the rings: sample j writes slot j of a write window and reads slot j of a
// read window, the very slots the ring operations would touch.
struct WindowLines {
    float* in1;
    const float* out1;
    float* inAp;
    const float* outAp;
    float* in2;
    const float* out2;

    float first(float x, unsigned j) {
        in1[j] = x;
        return out1[j];
    }
    float diffuse(float g, float x, unsigned j) {
        const float d = outAp[j];
        const float w = x - g * d;
        inAp[j] = w;
        return d + g * w;
    }
    float second(float x, unsigned j) {
        in2[j] = x;
        return out2[j];
    }
    // The windows of a half's lines for n samples, if none wraps.
    template <class Half>
    static bool open(Half& h, std::size_t n, WindowLines& w) {
        const auto len = [](int l) { return static_cast<std::size_t>(l); };
        w = {h.delay1.writeWindow(n), h.delay1.window(len(h.len1), n), h.ap2.writeWindow(n),
             h.ap2.window(len(h.ap2Len), n), h.delay2.writeWindow(n), h.delay2.window(len(h.len2), n)};
        return w.in1 && w.out1 && w.inAp && w.outAp && w.in2 && w.out2;
    }
};

}  // namespace

int RevqorDSP::lengthOf(int nominal) const {
    return std::max(1, static_cast<int>(static_cast<float>(nominal) * scale_ + 0.5f));
}

void RevqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    scale_ = fs_ / kRefRate;
    cB_ = zul::dsp::onePoleCoefficient(0.03f, fs_ / static_cast<float>(kSubBlock));
    c60_ = zul::dsp::onePoleCoefficient(0.06f, fs_);
    c30_ = zul::dsp::onePoleCoefficient(0.03f, fs_);
    makeup_.prepare(fs_);
    const double phaseStep = 2.0 * std::numbers::pi / fs_;
    cosStepA_ = std::cos(0.9 * phaseStep);
    sinStepA_ = std::sin(0.9 * phaseStep);
    cosStepB_ = std::cos(1.1 * phaseStep);
    sinStepB_ = std::sin(1.1 * phaseStep);
    // The coefficient memos depend on the rate.
    for (Memo* m : {&dampingCoeff_, &lowCutTan_, &highCutTan_}) *m = Memo{};

    const auto bound = [](int len) { return static_cast<std::size_t>(len) + 4; };
    pre_.allocate(static_cast<std::size_t>(2.1f * fs_) + 8);
    for (int i = 0; i < 4; ++i) {
        diffLen_[i] = lengthOf(kDiffLen[i]);
        diff_[i].allocate(bound(diffLen_[i]));
    }
    const int modRoom = static_cast<int>(std::ceil(32.0f * scale_));
    const auto setupHalf = [&](Half& h, int mod, int d1, int ap2, int d2) {
        h.modLen = lengthOf(mod);
        h.len1 = lengthOf(d1);
        h.ap2Len = lengthOf(ap2);
        h.len2 = lengthOf(d2);
        h.modAp.allocate(static_cast<std::size_t>(std::max(1, modRoom + h.modLen + 4)) + 4);
        h.delay1.allocate(bound(h.len1));
        h.ap2.allocate(bound(h.ap2Len));
        h.delay2.allocate(bound(h.len2));
    };
    setupHalf(a_, 672, 4453, 1800, 3720);
    setupHalf(b_, 908, 4217, 2656, 3163);
    for (int i = 0; i < 7; ++i) {
        tapsL_[i] = lengthOf(kTapsL[i].nominal);
        tapsR_[i] = lengthOf(kTapsR[i].nominal);
    }
    ringsClear_ = true;  // freshly sized rings are zeros
    reset();
}

void RevqorDSP::reset() {
    if (!ringsClear_) {
        pre_.clear();
        for (auto& d : diff_) d.clear();
        for (Half* h : {&a_, &b_}) {
            h->modAp.clear();
            h->delay1.clear();
            h->ap2.clear();
            h->delay2.clear();
        }
        ringsClear_ = true;
    }
    for (Half* h : {&a_, &b_}) {
        h->dPrev = 0.0f;
        h->damp = 0.0f;
    }
    for (zul::dsp::TptSvf* s : {&hp1_, &hp2_, &lpL_, &lpR_}) s->clear();
    phase_ = 0.0;
    feedback_ = 0.0f;
    wetPow_ = inPow_ = 0.0f;
    makeup_.clear();
    initialised_ = false;
}

void RevqorDSP::setTargets(const RevqorParams& p, Targets& t) const {
    t.preDelay = std::clamp(p.preDelayMs, 0.0f, 2000.0f) * 0.001f * fs_;
    t.freeze = p.freeze >= 0.5f ? 1.0f : 0.0f;
    const float decay = std::clamp(p.decay, 0.4f, 60.0f);
    t.tankGain = std::min(std::pow(10.0f, -0.5442f / decay), 0.985f);
    t.damping = 20000.0f * std::pow(0.075f, std::clamp(p.damping, 0.0f, 100.0f) / 100.0f);
    t.lowCut = std::clamp(p.lowCut, 20.0f, 1000.0f);
    t.highCut = std::clamp(p.highCut, 1000.0f, 20000.0f);
    t.width = std::clamp(p.width, 0.0f, 150.0f) / 100.0f;
    t.mix = std::clamp(p.mix, 0.0f, 100.0f) / 100.0f;
    t.outputDb = std::clamp(p.outputDb, -12.0f, 12.0f);
    t.modDepth = 32.0f * std::clamp(p.modDepth, 0.0f, 100.0f) / 100.0f * scale_;
}

void RevqorDSP::glide(const Targets& t) {
    const auto lin = [this](float& s, float target) { s += cB_ * (target - s); };
    const auto geo = [this](float& s, float target, Memo& memo) {
        s = memo(s, target, [this](float from, float to) { return from * std::pow(to / from, cB_); });
    };
    lin(width_, t.width);
    lin(mix_, t.mix);
    lin(outputDb_, t.outputDb);
    lin(modDepth_, t.modDepth);
    lin(freeze_, t.freeze);
    lin(tankGain_, t.tankGain);
    geo(damping_, t.damping, dampingGlide_);
    geo(lowCut_, t.lowCut, lowCutGlide_);
    geo(highCut_, t.highCut, highCutGlide_);
}

template <class Lines>
[[gnu::always_inline]] inline float RevqorDSP::runHalf(Half& h, HalfState& st, float u, float mod, const Block& k,
                                                       Lines& lines, unsigned j) {
    // All-pass interpolated read (L - 1) + mod before the element about to be
    // written: a delay of L + mod samples.
    const float p = static_cast<float>(h.modLen - 1) + mod;
    const auto i = static_cast<std::size_t>(p);
    const float f = p - static_cast<float>(i);
    const float eta = (1.0f - f) / (1.0f + f);
    // Without modulation f stays 0 and the interpolator (eta + z^-1) /
    // (1 + eta z^-1) is exactly 1; reading x1 directly keeps its pole at
    // z = -1 from sustaining rounding noise for ever.
    const float d = k.modulated ? eta * (h.modAp.back(i + 1) - st.dPrev) + h.modAp.back(i + 2) : h.modAp.back(i + 1);
    st.dPrev = d;
    const float w = u + 0.7f * d;
    h.modAp.write(w);
    const float y = d - 0.7f * w;

    const float delayed = lines.first(y, j);
    // One-pole trapezoidal low-pass; freeze bypasses it.
    const float low = zul::dsp::tptLowPass(delayed, st.damp, k.dampG);
    const float damped = (low + k.freeze * (delayed - low)) * k.J;

    return lines.second(lines.diffuse(k.d2, damped, j), j);
}

void RevqorDSP::process(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                        const RevqorParams& params) {
    if (frames == 0 || channels == 0 || pre_.empty()) return;
    ringsClear_ = false;

    Targets t{};
    setTargets(params, t);
    const bool autoGain = params.autoGain >= 0.5f;
    if (!initialised_) {
        preDelay_ = t.preDelay;
        freeze_ = t.freeze;
        tankGain_ = t.tankGain;
        damping_ = t.damping;
        lowCut_ = t.lowCut;
        highCut_ = t.highCut;
        width_ = t.width;
        mix_ = t.mix;
        outputDb_ = t.outputDb;
        modDepth_ = t.modDepth;
        initialised_ = true;
    }

    const bool stereo = channels >= 2;
    const double phaseStep = 2.0 * std::numbers::pi / fs_;
    const double phaseWrap = 20.0 * std::numbers::pi;

    // The ring each output tap reads.
    const auto lineRing = [this](Line l) -> const modules::DelayRing* {
        switch (l) {
            case ADelay1: return &a_.delay1;
            case AAp2: return &a_.ap2;
            case ADelay2: return &a_.delay2;
            case BDelay1: return &b_.delay1;
            case BAp2: return &b_.ap2;
            case BDelay2: break;
        }
        return &b_.delay2;
    };
    const modules::DelayRing* tapL[7];
    const modules::DelayRing* tapR[7];
    for (int i = 0; i < 7; ++i) {
        tapL[i] = lineRing(kTapsL[i].line);
        tapR[i] = lineRing(kTapsR[i].line);
    }

    double sinA = 0.0, cosA = 1.0, sinB = 0.0, cosB = 1.0;
    for (unsigned start = 0; start < frames; start += kSubBlock) {
        const unsigned end = std::min(frames, start + kSubBlock);
        glide(t);
        // Tangents, powers and the mix law are formed again only when their
        // argument has moved.
        const auto tanOf = [this](float f) { return std::tan(kPi * f / fs_); };
        const float dampG = dampingCoeff_(std::clamp(damping_, 1.0f, 0.49f * fs_), [&](float f) {
            const float tt = tanOf(f);
            return tt / (1.0f + tt);
        });
        const float tLow = lowCutTan_(std::clamp(lowCut_, 16.0f, 0.45f * fs_), tanOf);
        const float tHigh = highCutTan_(std::clamp(highCut_, 16.0f, 0.45f * fs_), tanOf);
        hp1_.design(tLow);
        hp2_.design(tLow);
        lpL_.design(tHigh);
        lpR_.design(tHigh);
        const float a = mix_ * kPi * 0.5f;
        const float dryGain = dryOf_(a, [](float x) { return std::cos(x); });
        const float wetGain = wetOf_(a, [](float x) {
            const float sinA = std::sin(x);
            return 1.4f * sinA * sinA;
        });
        const float J = tankGain_ + freeze_ * (1.0f - tankGain_);
        const float d2 = std::clamp(J + 0.15f, 0.25f, 0.5f);
        const float inputGain = 1.0f - freeze_;
        for (zul::dsp::TptSvf* f : {&hp1_, &hp2_, &lpL_, &lpR_}) {
            modules::dropResidue(f->ic1);
            modules::dropResidue(f->ic2);
        }
        for (Half* h : {&a_, &b_}) {
            modules::dropResidue(h->damp);
            modules::dropResidue(h->dPrev);
        }
        // The sub-block works on local copies of the per-sample states (kept
        // in registers: a store to a ring or to out could alias a member).
        const Block k{modDepth_ > 0.0f, freeze_, J, d2, dampG};
        const float modDepth = modDepth_, width = width_, outputDb = outputDb_;
        zul::dsp::TptSvf hp1 = hp1_, hp2 = hp2_, lpL = lpL_, lpR = lpR_;
        HalfState stA{a_.dPrev, a_.damp}, stB{b_.dPrev, b_.damp};
        float preDelay = preDelay_, feedback = feedback_, wetPow = wetPow_, inPow = inPow_;
        double phase = phase_;

        // Pre-delay, input low cut, diffusers and the LFO over the sub-block
        // first (the tank takes nothing from them but their outputs), so that
        // neither loop waits on the other's long chain per sample.
        float diffused[kSubBlock], modA[kSubBlock], modB[kSubBlock];
        for (unsigned n = start; n < end; ++n) {
            const float xL = in[0][n];
            const float xR = stereo ? in[1][n] : xL;

            preDelay += 0.0005f * (t.preDelay - preDelay);
            pre_.write((xL + xR) * 0.5f);
            const auto pi = static_cast<std::size_t>(preDelay);
            const float pf = preDelay - static_cast<float>(pi);
            const float pa = pre_.back(pi + 1);
            float x = (pa + (pre_.back(pi + 2) - pa) * pf) * inputGain;

            x = hp2.high(hp1.high(x));
            #pragma GCC unroll 4
            for (int i = 0; i < 4; ++i) x = plateAllPass(diff_[i], diffLen_[i], kDiffG[i], x);
            diffused[n - start] = x;

            phase += phaseStep;
            if (phase > phaseWrap) phase -= phaseWrap;
            // sin(0.9 phase) and cos(1.1 phase): evaluated at the first sample
            // of the sub-block, then turned on by one phase step per sample
            // (the wrap by 20 pi is a whole number of turns of both).
            if (n == start) {
                sinA = std::sin(0.9 * phase);
                cosA = std::cos(0.9 * phase);
                sinB = std::sin(1.1 * phase);
                cosB = std::cos(1.1 * phase);
            } else {
                const double s = sinA * cosStepA_ + cosA * sinStepA_;
                cosA = cosA * cosStepA_ - sinA * sinStepA_;
                sinA = s;
                const double c = cosB * cosStepB_ - sinB * sinStepB_;
                sinB = sinB * cosStepB_ + cosB * sinStepB_;
                cosB = c;
            }
            modA[n - start] = static_cast<float>((sinA + 1.0) * 0.5) * modDepth;
            modB[n - start] = static_cast<float>((cosB + 1.0) * 0.5) * modDepth;
        }

        // The tank, on the diffused input.
        const auto tank = [&](auto& linesA, auto& linesB) {
            for (unsigned j = 0; j < end - start; ++j) {
                const float e = diffused[j];
                const float uA = 2.0f * softSat(std::clamp(0.5f * (e + feedback), -3.0f, 3.0f));
                const float oA = runHalf(a_, stA, uA, modA[j], k, linesA, j);
                const float uB = 2.0f * softSat(std::clamp(0.5f * (e + J * oA), -3.0f, 3.0f));
                const float oB = runHalf(b_, stB, uB, modB[j], k, linesB, j);
                feedback = oB * J;
            }
        };
        if (WindowLines wA, wB; WindowLines::open(a_, end - start, wA) && WindowLines::open(b_, end - start, wB)) {
            tank(wA, wB);
            for (Half* h : {&a_, &b_})
                for (modules::DelayRing* r : {&h->delay1, &h->ap2, &h->delay2}) r->advance(end - start);
        } else {
            RingLines rA{a_.delay1, a_.ap2, a_.delay2, a_.len1, a_.ap2Len, a_.len2};
            RingLines rB{b_.delay1, b_.ap2, b_.delay2, b_.len1, b_.ap2Len, b_.len2};
            tank(rA, rB);
        }

        // The output taps of each sample, read after the tank has run the
        // sub-block: sample n's tap of length L is L + 1 + (end − 1 − n) back
        // now (the rings hold more than a tap and a sub-block). Each sum adds
        // its taps in the same order as a tap-by-tap read per sample.
        const unsigned len = end - start;
        float tapSumL[kSubBlock], tapSumR[kSubBlock];
        // Where no tap's window wraps round its ring, the sums run four
        // samples at a time straight from the windows.
        const float* winL[7];
        const float* winR[7];
        bool whole = true;
        for (int i = 0; i < 7; ++i) {
            winL[i] = tapL[i]->window(static_cast<std::size_t>(tapsL_[i]) + len, len);
            winR[i] = tapR[i]->window(static_cast<std::size_t>(tapsR_[i]) + len, len);
            whole = whole && winL[i] && winR[i];
        }
        unsigned done = 0;
        if (whole)
            for (; done + 4 <= len; done += 4) {
                zul::block::Float4 sumL = zul::block::splat(0.0f), sumR = sumL;
                for (int i = 0; i < 7; ++i) {
                    sumL += kTapsL[i].sign * zul::block::load4(winL[i] + done);
                    sumR += kTapsR[i].sign * zul::block::load4(winR[i] + done);
                }
                zul::block::store4(tapSumL + done, sumL);
                zul::block::store4(tapSumR + done, sumR);
            }
        std::fill(tapSumL + done, tapSumL + len, 0.0f);
        std::fill(tapSumR + done, tapSumR + len, 0.0f);
        for (int i = 0; i < 7; ++i) {
            const modules::DelayRing& ringL = *tapL[i];
            const modules::DelayRing& ringR = *tapR[i];
            const std::size_t backL = static_cast<std::size_t>(tapsL_[i]) + len;
            const std::size_t backR = static_cast<std::size_t>(tapsR_[i]) + len;
            for (unsigned j = done; j < len; ++j) {
                tapSumL[j] += kTapsL[i].sign * ringL.back(backL - j);
                tapSumR[j] += kTapsR[i].sign * ringR.back(backR - j);
            }
        }

        for (unsigned n = start; n < end; ++n) {
            const float xL = in[0][n];
            const float xR = stereo ? in[1][n] : xL;
            const float wl = lpL.low(tapSumL[n - start]);
            const float wr = lpR.low(tapSumR[n - start]);

            const float mid = (wl + wr) * 0.5f;
            const float side = (wl - wr) * 0.5f * width;
            const float outL = mid + side;
            const float outR = mid - side;

            wetPow += c60_ * (wetGain * wetGain * (outL * outL + outR * outR) * 0.5f - wetPow);
            const float inSq = (xL * xL + xR * xR) * 0.5f;
            inPow += c30_ * (inSq - inPow);

            float oL, oR;
            if (stereo) {
                oL = dryGain * xL + wetGain * outL;
                oR = dryGain * xR + wetGain * outR;
            } else {
                oL = oR = dryGain * xL + wetGain * mid;
            }

            const float gainDb = makeup_.step(inSq, oL, oR, autoGain, outputDb);
            const float g = gainOf_(gainDb, [](float db) { return std::pow(10.0f, db / 20.0f); });
            out[0][n] = oL * g;
            if (stereo) out[1][n] = oR * g;
        }
        hp1_ = hp1;
        hp2_ = hp2;
        lpL_ = lpL;
        lpR_ = lpR;
        a_.dPrev = stA.dPrev;
        a_.damp = stA.damp;
        b_.dPrev = stB.dPrev;
        b_.damp = stB.damp;
        preDelay_ = preDelay;
        feedback_ = feedback;
        wetPow_ = wetPow;
        inPow_ = inPow;
        phase_ = phase;
    }
    for (unsigned c = 2; c < channels; ++c)
        if (out[c] != in[c]) std::copy(in[c], in[c] + frames, out[c]);
}

void RevqorDSP::followSong(double seconds) {
    const double wrap = 20.0 * std::numbers::pi;  // as process wraps it
    const double at = 2.0 * std::numbers::pi * seconds;
    phase_ = at - std::floor(at / wrap) * wrap;
}

}  // namespace zul::modules::rev_plate::dsp
