#include "core/modules/tone/ladder.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/fir_reassociated.h"
#include "core/engine/dsp/one_pole.h"
#include "core/engine/dsp/rate_scale.h"

namespace zul::modules {

namespace {

// [7/6] Padé approximant of tanh, held at ±1 beyond ±4.97 where it reaches 1:
// x(x⁶ + 378x⁴ + 17325x² + 135135) / (28x⁶ + 3150x⁴ + 62370x² + 135135),
// with z = x² as (x/28)·P(z)/Q(z), Q made monic by the 28 and both cubics
// split into halves that run side by side, so that few operations wait on
// each other between the argument and the result. Each lane of an SSE
// register is one channel. The quotient is formed from the unclamped
// argument and passed over beyond ±4.97, so neither a clamp of x nor a
// branch lies on the way. For an argument that may be anything (the input
// stage's), z is held finite, under 1e12, so that the quotient is too; a
// stage's state stays within a few units (each step moves it toward g·tanh
// of the stage before, |g| < 1), so its z needs no bound.
struct Tanh {
    __m128 pq;        // P/Q
    __m128 inside;    // |x| ≤ 4.97 (false for NaN, which reads as -1)
    __m128 positive;  // x > 0
};

inline __m128 pick(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

template <bool kAnyArgument = false>
inline Tanh padeTanh(__m128 x) {
    const __m128 square = _mm_mul_ps(x, x);
    const __m128 z = kAnyArgument ? _mm_min_ps(square, _mm_set1_ps(1e12f)) : square;  // NaN gives 1e12
    const __m128 z2 = _mm_mul_ps(z, z);
    const __m128 p = _mm_add_ps(_mm_mul_ps(_mm_add_ps(z, _mm_set1_ps(378.0f)), z2),
                                _mm_add_ps(_mm_mul_ps(_mm_set1_ps(17325.0f), z), _mm_set1_ps(135135.0f)));
    const __m128 q = _mm_add_ps(_mm_mul_ps(_mm_add_ps(z, _mm_set1_ps(112.5f)), z2),
                                _mm_add_ps(_mm_mul_ps(_mm_set1_ps(2227.5f), z), _mm_set1_ps(4826.25f)));
    return {_mm_div_ps(p, q), _mm_cmple_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), x), _mm_set1_ps(4.97f)),
            _mm_cmpgt_ps(x, _mm_setzero_ps())};
}

// tanh x.
inline __m128 value(__m128 x, const Tanh& h) {
    return pick(h.inside, _mm_mul_ps(_mm_mul_ps(x, _mm_set1_ps(1.0f / 28.0f)), h.pq),
                pick(h.positive, _mm_set1_ps(1.0f), _mm_set1_ps(-1.0f)));
}

// A gain m and m/28.
struct Scale {
    __m128 m, minusM, mOver28;
    explicit Scale(float v) : m(_mm_set1_ps(v)), minusM(_mm_set1_ps(-v)), mOver28(_mm_set1_ps(v * (1.0f / 28.0f))) {}
};

// r + m·tanh x, with m·tanh x as (x·m/28)·P/Q: beyond ±4.97, ±m joins r and
// the product is 0. Only a product and a sum wait on the quotient.
inline __m128 addScaled(__m128 r, __m128 x, const Tanh& h, const Scale& m) {
    const __m128 held = _mm_andnot_ps(h.inside, pick(h.positive, m.m, m.minusM));
    const __m128 factor = _mm_and_ps(h.inside, _mm_mul_ps(x, m.mOver28));
    return _mm_add_ps(_mm_add_ps(r, held), _mm_mul_ps(factor, h.pq));
}

constexpr int kFactor = 4;

// The feedback gain at which the linear ladder rings for ever, at cutoff
// `hz` and stage rate `fo`: four one-poles G / (1 - (1 - G) z^-1) in a loop
// with the feedback (z^-1 + z^-2) / 2; found where the loop's phase is -pi.
double criticalGain(double hz, double fo) {
    const double g = dsp::onePoleCoefficientAtHz(hz, fo);
    const double a = 1.0 - g;
    const auto phase = [a](double w) { return -4.0 * std::atan2(a * std::sin(w), 1.0 - a * std::cos(w)) - 1.5 * w; };
    double lo = 0.0, hi = std::numbers::pi;  // phase falls from 0 to below -pi
    for (int i = 0; i < 48; ++i) {
        const double mid = 0.5 * (lo + hi);
        (phase(mid) > -std::numbers::pi ? lo : hi) = mid;
    }
    const double w = 0.5 * (lo + hi);
    const double magnitude = g / std::hypot(1.0 - a * std::cos(w), a * std::sin(w));
    return 1.0 / (std::pow(magnitude, 4.0) * std::cos(0.5 * w));
}

}  // namespace

float ladderResonanceScale(float cutoffHz, float stageRate) {
    const double tuned = static_cast<double>(kFactor) * dsp::kTuningRate;
    if (stageRate == static_cast<float>(tuned)) return 1.0f;
    return static_cast<float>(criticalGain(cutoffHz, stageRate) / criticalGain(cutoffHz, tuned));
}

LadderPro::LadderPro() {
    cutoff_ = addKnob("CUTOFF", 40.0f, 20000.0f, 3000.0f, Unit::Hertz);
    resonance_ = addKnob("RESONANCE", 0.0f, 100.0f, 30.0f, Unit::Percent);
    drive_ = addKnob("DRIVE", 0.0f, 24.0f, 3.0f, Unit::Decibels);
    mix_ = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);  // mixed here, behind the aligned dry path
    outputIndex = addKnob("OUTPUT", -24.0f, 24.0f, 0.0f, Unit::Decibels);
    addLevelMeter();

    preset("Default", {3000, 30, 3, 100, 0});
    preset("Squelch", {900, 80, 9, 100, 0});
    preset("Muffled", {600, 10, 0, 100, 0});
    preset("Acid", {1500, 90, 12, 100, -3});
}

void LadderPro::init() {
    for (auto& os : os_) os.design(kFactor);
}

void LadderPro::clear() {
    for (auto& os : os_) restart(os);
    for (auto& d : dry_) d.clear();
    for (auto& s : stages_) s = {};
    cutoffLog2_ = -1.0f;
    wetShare_ = -1.0f;
    gCutoffLog2_ = -1.0f;
}

void LadderPro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float fs = static_cast<float>(sampleRate);
    const float fo = kFactor * fs;
    const float cutoffTarget = std::log2(std::max(std::min({valueList[cutoff_], 0.2f * fo, 20000.0f}), 20.0f));
    const float mixTarget = valueList[mix_] / 100.0f;
    if (cutoffLog2_ == -1.0f) cutoffLog2_ = cutoffTarget;
    if (wetShare_ == -1.0f) wetShare_ = mixTarget;

    const float drive = std::pow(10.0f, valueList[drive_] / 20.0f);
    const float k = std::min(valueList[resonance_] / 100.0f * 1.05f, 1.05f) * 4.2f;
    const float inGain = 2.4f * (1.0f + k / 2.0f);  // feedback loss compensated at the input
    const float outGain = 1.0f / std::sqrt(drive);
    const float cutoffStep = dsp::onePoleCoefficient(0.012f, fs);  // 12 ms glide
    const float mixStep = dsp::onePoleCoefficient(0.02f, fs);      // 20 ms glide
    const float toRad = 2.0f * std::numbers::pi_v<float> / fo;

    const unsigned nch = std::min(channels, 2u);
    // The loop's delay costs phase in proportion to the cutoff over the
    // stage rate, which moves the point of self-oscillation: the resonance
    // is scaled so that it stands as far from that point as at 48 kHz.
    const float cutoffHz = std::exp2(cutoffTarget);
    if (cutoffHz != resonanceCutoff_ || fo != resonanceRate_) {
        resonanceCutoff_ = cutoffHz;
        resonanceRate_ = fo;
        resonanceScale_ = ladderResonanceScale(cutoffHz, fo);
    }
    const float halfK = k * resonanceScale_ / 2.0f;
    // Four frames at a time through the oversampler; the ladders keep their
    // order, frame by frame. Each update s += g·(in − t) is formed as
    // (s − g·t) + g·in, and the feedback as (u·inGain − k/2·previous) −
    // k/2·s4 (the latter formed beside s4 from the same quotient), with g·T
    // from the saturation's quotient itself, so that only a product and a
    // sum lie between one quotient and the next; the channels' ladders run
    // in the lanes of one register.
    const auto stage = [&](unsigned count, float (*u)[4 * kFactor], const float* g, float (*y)[4 * kFactor],
                           auto&& afterFrame) {
        // The states in locals, one channel a lane (a missing channel runs
        // on silence and is dropped).
        __m128 s[4], t[4], previous, feedback;
        {
            alignas(16) float sv[4][4] = {}, tv[4][4] = {}, pv[4] = {}, fv[4] = {};
            for (unsigned c = 0; c < nch; ++c) {
                for (int i = 0; i < 4; ++i) {
                    sv[i][c] = stages_[c].s[static_cast<std::size_t>(i)];
                    tv[i][c] = stages_[c].t[static_cast<std::size_t>(i)];
                }
                pv[c] = stages_[c].previousS4;
                // Formed again when the resonance has moved since.
                fv[c] = stages_[c].feedbackHalfK == halfK ? stages_[c].feedback : halfK * stages_[c].s[3];
            }
            for (int i = 0; i < 4; ++i) {
                s[i] = _mm_load_ps(sv[i]);
                t[i] = _mm_load_ps(tv[i]);
            }
            previous = _mm_load_ps(pv);
            feedback = _mm_load_ps(fv);
        }
        const __m128 inGain4 = _mm_set1_ps(inGain), halfK4 = _mm_set1_ps(halfK);
        const __m128 yScale = _mm_set1_ps(0.6666666f / 0.35f);
        const float* u1 = nch > 1 ? u[1] : u[0];  // lane 1 dropped for one channel
        for (unsigned f = 0; f < count; ++f) {
            const Scale gk(g[f]), feedbackGain(halfK * g[f]);
            for (unsigned j = kFactor * f; j < kFactor * (f + 1); ++j) {
                const __m128 uj = _mm_unpacklo_ps(_mm_load_ss(u[0] + j), _mm_load_ss(u1 + j));
                const __m128 v = _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(uj, inGain4), _mm_mul_ps(halfK4, previous)),
                                            feedback);
                __m128 r[4];
                for (int i = 0; i < 4; ++i) r[i] = _mm_sub_ps(s[i], _mm_mul_ps(gk.m, t[i]));
                const Tanh hv = padeTanh<true>(v);
                s[0] = addScaled(r[0], v, hv, gk);
                const Tanh h0 = padeTanh(s[0]);
                t[0] = value(s[0], h0);
                s[1] = addScaled(r[1], s[0], h0, gk);
                const Tanh h1 = padeTanh(s[1]);
                t[1] = value(s[1], h1);
                s[2] = addScaled(r[2], s[1], h1, gk);
                const Tanh h2 = padeTanh(s[2]);
                t[2] = value(s[2], h2);
                previous = s[3];
                s[3] = addScaled(r[3], s[2], h2, gk);
                // k/2·s4 for the next step, from the same quotient as s4.
                feedback = addScaled(_mm_mul_ps(halfK4, r[3]), s[2], h2, feedbackGain);
                t[3] = value(s[3], padeTanh(s[3]));
                alignas(16) float out4[4];
                _mm_store_ps(out4, _mm_mul_ps(s[3], yScale));
                y[0][j] = out4[0];
                y[1][j] = out4[1];
            }
            afterFrame(f);
        }
        alignas(16) float sv[4][4], tv[4][4], pv[4], fv[4];
        for (int i = 0; i < 4; ++i) {
            _mm_store_ps(sv[i], s[i]);
            _mm_store_ps(tv[i], t[i]);
        }
        _mm_store_ps(pv, previous);
        _mm_store_ps(fv, feedback);
        for (unsigned c = 0; c < nch; ++c) {
            for (int i = 0; i < 4; ++i) {
                stages_[c].s[static_cast<std::size_t>(i)] = sv[i][c];
                stages_[c].t[static_cast<std::size_t>(i)] = tv[i][c];
            }
            stages_[c].previousS4 = pv[c];
            stages_[c].feedback = fv[c];
            stages_[c].feedbackHalfK = halfK;
        }
    };
    // A block of up to four frames, from the input to the output.
    struct Block {
        unsigned start, count;
        float g[4], share[4], dry[2][4];
        float u[2][4 * kFactor], y[2][4 * kFactor];
    };
    // The glides, the dry path and the oversampled input of a block.
    const auto prepare = [&](Block& b, unsigned start) {
        b.start = start;
        b.count = std::min(4u, frames - start);
        float x[2][4] = {};
        for (unsigned f = 0; f < b.count; ++f) {
            const unsigned n = start + f;
            cutoffLog2_ += (cutoffTarget - cutoffLog2_) * cutoffStep;
            wetShare_ += (mixTarget - wetShare_) * mixStep;
            if (cutoffLog2_ != gCutoffLog2_) {  // the glide has settled otherwise: same G
                gCutoffLog2_ = cutoffLog2_;
                g_ = 1.0f - std::exp(-toRad * std::exp2(cutoffLog2_));
            }
            b.g[f] = g_;
            b.share[f] = wetShare_;
            for (unsigned c = 0; c < nch; ++c) {
                b.dry[c][f] = dry_[c].push(in[c][n]);
                x[c][f] = in[c][n] * drive * 0.35f;
            }
        }
        if (b.count == 4) {
            if (nch == 2) Oversampler::up4Pair(os_[0], os_[1], x[0], x[1], b.u[0], b.u[1]);
            else os_[0].up4(x[0], b.u[0]);
        } else {
            for (unsigned f = 0; f < b.count; ++f) {
                if (nch == 2)
                    Oversampler::upPair(os_[0], os_[1], x[0][f], x[1][f], b.u[0] + kFactor * f,
                                        b.u[1] + kFactor * f);
                else os_[0].up(x[0][f], b.u[0] + kFactor * f);
            }
        }
    };
    // Decimation and the mix of a block whose ladders have run.
    const auto finish = [&](Block& b) {
        float wet[2][4];
        if (b.count == 4) {
            // Held to a tolerance, not to the oversampler's order of adds.
            Oversampler* os[2] = {&os_[0], &os_[1]};
            const float* in4[2] = {b.y[0], b.y[1]};
            float* out4[2] = {wet[0], wet[1]};
            if (nch == 2) dsp::fir::reassociatedDown4<2>(os, in4, out4);
            else dsp::fir::reassociatedDown4<1>(os, in4, out4);
        } else {
            for (unsigned f = 0; f < b.count; ++f) {
                if (nch == 2)
                    Oversampler::downPair(os_[0], os_[1], b.y[0] + kFactor * f, b.y[1] + kFactor * f, wet[0][f],
                                          wet[1][f]);
                else wet[0][f] = os_[0].down(b.y[0] + kFactor * f);
            }
        }
        for (unsigned f = 0; f < b.count; ++f)
            for (unsigned c = 0; c < nch; ++c)
                out[c][b.start + f] = (wet[c][f] * outGain - b.dry[c][f]) * b.share[f] + b.dry[c][f];
    };
    // The ladders wait on each other step by step and leave most of the
    // core idle, so the next block's input and the last block's output are
    // worked in between, after the first and the second frame.
    if (frames == 0) return;
    Block blocks[3];
    prepare(blocks[0], 0);
    for (unsigned n = 0, start = 0; start < frames; ++n, start += 4) {
        Block& current = blocks[n % 3];
        Block* next = start + 4 < frames ? &blocks[(n + 1) % 3] : nullptr;
        Block* last = n > 0 ? &blocks[(n + 2) % 3] : nullptr;
        const auto between = [&](unsigned f) {
            if (f == 0 && next) prepare(*next, start + 4);
            if (f == 1 && last) finish(*last);
        };
        stage(current.count, current.u, current.g, current.y, between);
        for (unsigned f = current.count; f < 2; ++f) between(f);
    }
    finish(blocks[((frames - 1) / 4) % 3]);
}

}  // namespace zul::modules
