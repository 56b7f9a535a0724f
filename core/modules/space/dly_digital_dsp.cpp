#include "core/modules/space/dly_digital_dsp.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "core/engine/dsp/one_pole.h"
#include "core/modules/dynamics/decibels4.h"
#include "core/modules/space/residue.h"
#include "core/modules/space/sine2.h"

namespace zul::modules::dly_digital::dsp {
namespace {

constexpr unsigned kSubBlock = DelqorDSP::kSubBlock;
using zul::block::Double2;
using zul::block::Float4;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Rational approximation of tanh: x (x^2 + 27) / (9 x^2 + 27).
Float4 softSat(Float4 x) {
    const Float4 x2 = x * x;
    return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

// Per lane std::sqrt (both round the exact root once).
Float4 sqrt4(Float4 x) {
#if defined(__SSE2__)
    return _mm_sqrt_ps(x);
#else
    return Float4{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])};
#endif
}

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The two sides' filters in lanes 0 and 1 of vectors, each lane with the
// operations of TptSvf, so the results are bit for bit the same.
struct SvfLanes : zul::dsp::BasicTptSvf<Float4> {
    SvfLanes(const zul::dsp::TptSvf& l, const zul::dsp::TptSvf& r) {
        ic1 = Float4{l.ic1, r.ic1, 0.0f, 0.0f};
        ic2 = Float4{l.ic2, r.ic2, 0.0f, 0.0f};
        a1 = Float4{l.a1, r.a1, 0.0f, 0.0f};
        a2 = Float4{l.a2, r.a2, 0.0f, 0.0f};
        a3 = Float4{l.a3, r.a3, 0.0f, 0.0f};
    }
    void store(zul::dsp::TptSvf& l, zul::dsp::TptSvf& r) const {
        l.ic1 = ic1[0];
        l.ic2 = ic2[0];
        r.ic1 = ic1[1];
        r.ic2 = ic2[1];
    }
};

}  // namespace

void DelqorDSP::prepare(float sampleRate) {
    fs_ = sampleRate;
    cB_ = zul::dsp::onePoleCoefficient(0.03f, fs_ / static_cast<float>(kSubBlock));
    fadeStep_ = 1.0f / (0.03f * fs_);
    c80_ = zul::dsp::onePoleCoefficient(0.08f, fs_);
    c30_ = zul::dsp::onePoleCoefficient(0.03f, fs_);
    cAttack_ = zul::dsp::onePoleCoefficient(0.004f, fs_);
    cRelease_ = zul::dsp::onePoleCoefficient(0.25f, fs_);
    lfoStep_ = kTwoPi * 0.45 / fs_;
    turnSin_ = std::sin(lfoStep_);
    turnCos_ = std::cos(lfoStep_);
    makeup_.prepare(fs_);
    for (Side& s : side_) s.ring.allocate(static_cast<std::size_t>(4.16f * fs_) + 8);
    reset();
}

void DelqorDSP::reset() {
    for (Side& s : side_) {
        s.ring.clear();
        s.highPass.clear();
        s.lowPass.clear();
        s.progress = 0.0f;
        s.fading = false;
    }
    phase_ = 0.0;
    echoPow_ = inPow_ = duckEnv_ = duckDb_ = 0.0f;
    designedLow_ = designedHigh_ = std::numeric_limits<float>::quiet_NaN();
    makeup_.clear();
    initialised_ = false;
}

float DelqorDSP::readSide(Side& s, float m) {
    float y = s.ring.read(std::max(s.delay + m, 2.0f));
    if (s.fading) {
        const float y2 = s.ring.read(std::max(s.target + m, 2.0f));
        const float a = s.progress * kPi * 0.5f;
        y = y * std::cos(a) + y2 * std::sin(a);
        s.progress += fadeStep_;
        if (s.progress >= 1.0f) {
            s.delay = s.target;
            s.fading = false;
        }
    }
    return filterSide(s, y);
}

float DelqorDSP::filterSide(Side& s, float y) {
    const float low = s.lowPass.low(s.highPass.high(y));
    return low + freeze_ * (y - low);
}

void DelqorDSP::mixAhead(const float* const* in, float* const* out, unsigned start, unsigned count, bool stereo,
                         const float (&raw)[2][kPadded], const float* wet, bool autoGain, bool duckLater,
                         const Mix& m) {
    using zul::block::load4;
    using zul::block::store4;
    // The frames of the sub-block in runs of four; the last run's extra lanes
    // hold zeros and go nowhere.
    const unsigned runs = (count + 3) / 4 * 4;
    alignas(16) float x[2][kPadded], d[2][kPadded], inSq[kPadded], level[kPadded];
    std::copy(in[0] + start, in[0] + start + count, x[0]);
    std::copy(in[stereo ? 1 : 0] + start, in[stereo ? 1 : 0] + start + count, x[1]);
    for (unsigned i = count; i < runs; ++i) x[0][i] = x[1][i] = d[0][i] = d[1][i] = 0.0f;
    for (unsigned i = 0; i < runs; i += 4) {
        const Float4 xL = load4(x[0] + i), xR = load4(x[1] + i);
        const Float4 sq = (xL * xL + xR * xR) * 0.5f;
        store4(inSq + i, sq);
        store4(level + i, sqrt4(sq));
    }

    // The two sides' filters in the lanes of vectors, the makeup's gate, and
    // the duck envelope where it is only followed: three chains side by side.
    SvfLanes highPass(side_[0].highPass, side_[1].highPass), lowPass(side_[0].lowPass, side_[1].lowPass);
    const float freeze = freeze_;
    float duckEnv = duckEnv_;
    modules::AutoMakeup makeup = makeup_;
    bool open[kSubBlock];
    for (unsigned i = 0; i < count; ++i) {
        open[i] = makeup.gate(level[i]);
        if (duckLater) {
            const float peak = std::max(std::fabs(x[0][i]), std::fabs(x[1][i]));
            duckEnv += (peak > duckEnv ? cAttack_ : cRelease_) * (peak - duckEnv);
        }
        const Float4 y = {raw[0][i], raw[1][i], 0.0f, 0.0f};
        const Float4 low = lowPass.low(highPass.high(y));
        const Float4 v = low + freeze * (y - low);
        d[0][i] = v[0];
        d[1][i] = v[1];
    }
    highPass.store(side_[0].highPass, side_[1].highPass);
    lowPass.store(side_[0].lowPass, side_[1].lowPass);
    duckEnv_ = duckEnv;

    // Sends, saturators, echoes and mix: each frame's operations in a lane.
    alignas(16) float sends[2][kPadded], o[2][kPadded], echoSq[kPadded];
    const float q = m.pingPong, width = width_;
    for (unsigned i = 0; i < runs; i += 4) {
        const Float4 xL = load4(x[0] + i), xR = load4(x[1] + i);
        const Float4 dL = load4(d[0] + i), dR = load4(d[1] + i);
        // Ping-pong sends the mono sum into the left line only and crosses the feedback.
        const Float4 inL = xL + q * ((xL + xR) * 0.5f - xL);
        const Float4 inR = (1.0f - q) * xR;
        const Float4 srcL = dL + q * (dR - dL);
        const Float4 srcR = dR + q * (dL - dR);
        const Float4 sendL = 0.5f * (m.input * inL + m.feedback * srcL);
        const Float4 sendR = 0.5f * (m.input * inR + m.feedback * srcR);
        store4(sends[0] + i, 2.0f * softSat(zul::block::clamp4(sendL, -3.0f, 3.0f)));
        store4(sends[1] + i, 2.0f * softSat(zul::block::clamp4(sendR, -3.0f, 3.0f)));

        const Float4 mid = (dL + dR) * 0.5f;
        const Float4 side = (dL - dR) * 0.5f * width;
        const Float4 w = load4(wet + i);
        const Float4 wL = (mid + side) * w;
        const Float4 wR = (mid - side) * w;
        store4(echoSq + i, (wL * wL + wR * wR) * 0.5f);
        if (stereo) {
            store4(o[0] + i, m.dry * xL + wL);
            store4(o[1] + i, m.dry * xR + wR);
        } else {
            const Float4 mono = m.dry * xL + (wL + wR) * 0.5f;
            store4(o[0] + i, mono);
            store4(o[1] + i, mono);
        }
    }
    for (int k = 0; k < 2; ++k) {
        modules::DelayRing& ring = side_[k].ring;
        if (float* slots = ring.writeWindow(count)) {
            std::copy(sends[k], sends[k] + count, slots);
            ring.advance(count);
        } else {
            for (unsigned i = 0; i < count; ++i) ring.write(sends[k][i]);
        }
    }

    // The powers and the output gain, frame by frame; the states in locals,
    // as the output's stores could alias the members.
    Float4 powers = {echoPow_, inPow_, 0.0f, 0.0f};
    const Float4 powerCoefs = {c80_, c30_, 0.0f, 0.0f};
    const float outputDb = outputDb_;
    modules::DbGainMemo gain = gain_;
    // A settled makeup gives the same gain every frame.
    const bool settled = makeup.settled(autoGain);
    const float settledGain = settled ? gain(makeup.gainDb(autoGain, outputDb)) : 1.0f;
    alignas(16) float g[kPadded];
    for (unsigned i = 0; i < count; ++i) {
        powers += powerCoefs * (Float4{echoSq[i], inSq[i], 0.0f, 0.0f} - powers);
        if (open[i]) makeup.average(inSq[i], o[0][i], o[1][i]);
        if (!settled) g[i] = gain(makeup.gainDb(autoGain, outputDb));
    }
    if (settled) std::fill(g, g + runs, settledGain);
    for (unsigned c = 0; c < (stereo ? 2u : 1u); ++c) {
        float* const y = out[c] + start;
        unsigned i = 0;
        for (; i + 4 <= count; i += 4) store4(y + i, load4(o[c] + i) * load4(g + i));
        for (; i < count; ++i) y[i] = o[c][i] * g[i];
    }
    echoPow_ = powers[0];
    inPow_ = powers[1];
    makeup_ = makeup;
    gain_ = gain;
}

void DelqorDSP::process(const float* const* in, float* const* out, unsigned channels, unsigned frames,
                        const DelqorParams& p) {
    if (frames == 0 || channels == 0 || side_[0].ring.empty()) return;

    Targets t{};
    t.delay[0] = std::clamp(p.leftMs, 1.0f, 4100.0f) * 0.001f * fs_;
    t.delay[1] = std::clamp(p.rightMs, 1.0f, 4100.0f) * 0.001f * fs_;
    t.feedback = std::clamp(p.feedback, 0.0f, 100.0f) / 100.0f;
    t.freeze = p.freeze >= 0.5f ? 1.0f : 0.0f;
    t.width = std::clamp(p.width, 0.0f, 150.0f) / 100.0f;
    t.mix = std::clamp(p.mix, 0.0f, 100.0f) / 100.0f;
    t.outputDb = std::clamp(p.outputDb, -12.0f, 12.0f);
    t.lowCut = std::clamp(p.lowCut, 20.0f, 1000.0f);
    t.highCut = std::clamp(p.highCut, 1000.0f, 20000.0f);
    t.modDepth = fs_ * 0.002f * std::clamp(p.modDepth, 0.0f, 100.0f) / 100.0f;
    t.duck = std::clamp(p.duck, 0.0f, 100.0f) / 100.0f;
    t.pingPong = p.pingPong == 1 ? 1.0f : 0.0f;
    const bool autoGain = p.autoGain >= 0.5f;
    if (!initialised_) {
        for (int i = 0; i < 2; ++i) side_[i].delay = side_[i].target = t.delay[i];
        freeze_ = t.freeze;
        feedback_ = t.feedback;
        lowCut_ = t.lowCut;
        highCut_ = t.highCut;
        width_ = t.width;
        mix_ = t.mix;
        outputDb_ = t.outputDb;
        modDepth_ = t.modDepth;
        duck_ = t.duck;
        pingPong_ = t.pingPong;
        initialised_ = true;
    }

    const bool stereo = channels >= 2;
    for (unsigned start = 0; start < frames; start += kSubBlock) {
        const unsigned end = std::min(frames, start + kSubBlock);
        const auto lin = [this](float& s, float target) { s += cB_ * (target - s); };
        // At its target a glide stays put (pow(1, c) is 1).
        const auto geo = [this](float& s, float target) {
            if (s != target) s *= std::pow(target / s, cB_);
        };
        lin(width_, t.width);
        lin(mix_, t.mix);
        lin(outputDb_, t.outputDb);
        lin(modDepth_, t.modDepth);
        lin(freeze_, t.freeze);
        lin(feedback_, t.feedback);
        lin(duck_, t.duck);
        lin(pingPong_, t.pingPong);
        geo(lowCut_, t.lowCut);
        geo(highCut_, t.highCut);

        // The filters are designed again only when a cut moves.
        const bool redesign = !sameBits(lowCut_, designedLow_) || !sameBits(highCut_, designedHigh_);
        const float tLow = redesign ? std::tan(kPi * std::clamp(lowCut_, 16.0f, 0.45f * fs_) / fs_) : 0.0f;
        const float tHigh = redesign ? std::tan(kPi * std::clamp(highCut_, 16.0f, 0.45f * fs_) / fs_) : 0.0f;
        designedLow_ = lowCut_;
        designedHigh_ = highCut_;
        for (int i = 0; i < 2; ++i) {
            Side& s = side_[i];
            if (redesign) {
                s.highPass.design(tLow);
                s.lowPass.design(tHigh);
            }
            for (float* state : {&s.highPass.ic1, &s.highPass.ic2, &s.lowPass.ic1, &s.lowPass.ic2})
                modules::dropResidue(*state);
            // A change arriving during a crossfade waits for its end.
            if (!s.fading && std::fabs(t.delay[i] - s.delay) > 0.5f) {
                s.fading = true;
                s.target = t.delay[i];
                s.progress = 0.0f;
            }
        }
        const float dryGain = mix_ <= 0.5f ? 1.0f : 2.0f * (1.0f - mix_);
        const float wetGain = mix_ > 0.5f ? 1.0f : 2.0f * mix_;
        const float J = feedback_ + freeze_ * (1.0f - feedback_);
        const float inputGain = 1.0f - freeze_;
        const float q = pingPong_;

        // What does not wait on the lines runs ahead over the sub-block, four or
        // two frames at a time: the oscillator's sine and cosine, the duck
        // envelope's level in dB and the echoes' gain.
        const unsigned count = end - start;
        alignas(16) float mod[2][kSubBlock + 3] = {}, wet[kSubBlock + 3];
        // The oscillator turns by the same angle every frame: its sine and
        // cosine are turned frame by frame from their values at the sub-block's
        // first frame (within 1e-14 of the sines they replace).
        // Without depth the offsets are all 0 whatever the oscillator's phase,
        // which turns on regardless (the sine and cosine are taken again from
        // the phase at each sub-block's start).
        const bool still = modDepth_ == 0.0f;
        for (unsigned i = 0; i < count; ++i) {
            phase_ += lfoStep_;
            if (phase_ > kTwoPi) phase_ -= kTwoPi;
            if (still) continue;  // the offsets stay at their 0
            if (i == 0) {
                Double2 sine, cosine;
                modules::sinCos2(Double2{phase_, phase_}, sine, cosine);
                sin_ = sine[0];
                cos_ = cosine[0];
            } else {
                const double turned = sin_ * turnCos_ + cos_ * turnSin_;
                cos_ = cos_ * turnCos_ - sin_ * turnSin_;
                sin_ = turned;
            }
            mod[0][i] = static_cast<float>(sin_ + 1.0) * modDepth_;
            mod[1][i] = static_cast<float>(cos_ + 1.0) * modDepth_;
        }
        alignas(16) float duckDb[kSubBlock + 3] = {};
        // At depth 0 the envelope is only followed, in the frame loop below,
        // where its chain overlaps the others.
        const bool duckLater = duck_ == 0.0f;
        for (unsigned i = 0; i < count && !duckLater; ++i) {
            const float xL = in[0][start + i];
            const float xR = stereo ? in[1][start + i] : xL;
            const float peak = std::max(std::fabs(xL), std::fabs(xR));
            duckEnv_ += (peak > duckEnv_ ? cAttack_ : cRelease_) * (peak - duckEnv_);
            duckDb[i] = std::max(1e-9f, duckEnv_);
        }
        // Ducking: no reduction below -50 dBFS, up to 20 dB at full depth and 0 dBFS.
        // At depth 0 every reduction is -0 dB and the gain exactly 1.
        for (unsigned i = 0; i < count && duckLater; i += 4) {
            zul::block::store4(duckDb + i, zul::block::splat(-0.0f));
            zul::block::store4(wet + i, zul::block::splat(wetGain));
        }
        for (unsigned i = 0; i < count && !duckLater; i += 4) {
            const Float4 envDb = 20.0f * dyn::log10x4(zul::block::load4(duckDb + i));
            for (unsigned j = 0; j < 4; ++j)
                duckDb[i + j] = -std::min(24.0f, 0.4f * duck_ * std::clamp(envDb[j] + 50.0f, 0.0f, 50.0f));
            zul::block::store4(wet + i, wetGain * dyn::exp10x4(zul::block::load4(duckDb + i) / 20.0f));
        }
        duckDb_ = duckDb[count - 1];

        // While no line cross-fades and both are longer than the sub-block, no
        // read reaches a sample written in it: the reads of the sub-block run
        // first, four frames at a time, each as it will be at its frame.
        alignas(16) float raw[2][kPadded];
        const bool readAhead = !side_[0].fading && !side_[1].fading &&
                               std::min(side_[0].delay, side_[1].delay) >= static_cast<float>(count + 3);
        if (readAhead) {
            for (int k = 0; k < 2; ++k) {
                // Without modulation every frame reads at the line's delay (its
                // sum with an offset of 0), found once.
                if (still && side_[k].ring.readRun(side_[k].delay, count, raw[k])) continue;
                for (unsigned i = 0; i < count; i += 4) {
                    const Float4 d = side_[k].delay + zul::block::load4(mod[k] + i);
                    const Float4 distance = d < 2.0f ? zul::block::splat(2.0f) : d;
                    zul::block::store4(raw[k] + i, side_[k].ring.read4(distance, -static_cast<std::ptrdiff_t>(i)));
                }
            }
            mixAhead(in, out, start, count, stereo, raw, wet, autoGain, duckLater,
                     Mix{dryGain, J, inputGain, q});
            continue;
        }

        // Frame by frame, each line read before it is written. The states the
        // frame loop carries, in locals: the output's stores could alias the
        // members, which would then go through memory. The echo and input
        // powers share the lanes of a vector.
        float duckEnv = duckEnv_;
        Float4 powers = {echoPow_, inPow_, 0.0f, 0.0f};
        const Float4 powerCoefs = {c80_, c30_, 0.0f, 0.0f};
        const float width = width_, outputDb = outputDb_;
        modules::AutoMakeup makeup = makeup_;
        modules::DbGainMemo gain = gain_;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned n = start + i;
            const float xL = in[0][n];
            const float xR = stereo ? in[1][n] : xL;
            if (duckLater) {
                const float peak = std::max(std::fabs(xL), std::fabs(xR));
                duckEnv += (peak > duckEnv ? cAttack_ : cRelease_) * (peak - duckEnv);
            }
            const float dL = readSide(side_[0], mod[0][i]);
            const float dR = readSide(side_[1], mod[1][i]);

            // Ping-pong sends the mono sum into the left line only and crosses the feedback.
            const float inL = xL + q * ((xL + xR) * 0.5f - xL);
            const float inR = (1.0f - q) * xR;
            const float srcL = dL + q * (dR - dL);
            const float srcR = dR + q * (dL - dR);
            const Float4 send =
                0.5f * (inputGain * Float4{inL, inR, 0.0f, 0.0f} + J * Float4{srcL, srcR, 0.0f, 0.0f});
            const Float4 written = 2.0f * softSat(zul::block::clamp4(send, -3.0f, 3.0f));
            side_[0].ring.write(written[0]);
            side_[1].ring.write(written[1]);

            const float mid = (dL + dR) * 0.5f;
            const float side = (dL - dR) * 0.5f * width;
            const float wL = (mid + side) * wet[i];
            const float wR = (mid - side) * wet[i];

            const float inSq = (xL * xL + xR * xR) * 0.5f;
            powers += powerCoefs * (Float4{(wL * wL + wR * wR) * 0.5f, inSq, 0.0f, 0.0f} - powers);

            float oL, oR;
            if (stereo) {
                oL = dryGain * xL + wL;
                oR = dryGain * xR + wR;
            } else {
                oL = oR = dryGain * xL + (wL + wR) * 0.5f;
            }
            if (makeup.gate(std::sqrt(inSq))) makeup.average(inSq, oL, oR);
            const float g = gain(makeup.gainDb(autoGain, outputDb));
            out[0][n] = oL * g;
            if (stereo) out[1][n] = oR * g;
        }
        duckEnv_ = duckEnv;
        echoPow_ = powers[0];
        inPow_ = powers[1];
        makeup_ = makeup;
        gain_ = gain;
    }
    for (unsigned c = 2; c < channels; ++c)
        if (out[c] != in[c]) std::copy(in[c], in[c] + frames, out[c]);
}

void DelqorDSP::followSong(double seconds) {
    const double at = kTwoPi * 0.45 * seconds;
    phase_ = at - std::floor(at / kTwoPi) * kTwoPi;
}

}  // namespace zul::modules::dly_digital::dsp
