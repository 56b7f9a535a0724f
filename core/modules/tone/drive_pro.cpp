#include "core/modules/tone/drive_pro.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine/dsp/fir_reassociated.h"
#include "core/engine/dsp/one_pole.h"

namespace zul::modules {

double ExactLogCosh::logCosh(double x) {
    const double a = std::fabs(x);
    // Beyond 19, log1p(exp(−2a)) < 4e−17 is under half an ulp of a, so the
    // sum is a exactly: the two calls change nothing and are skipped.
    if (a > 19.0) return a - std::numbers::ln2;
    const double t = std::exp(-2.0 * a);
    // From 3 on, t < 2.5e-3 and the series of log1p t to t⁷ is within t⁸/8 <
    // 2e-22, far under half an ulp of a: the series in place of the call.
    if (a >= 3.0) {
        const double l =
            t * (1.0 - t * (1.0 / 2 - t * (1.0 / 3 - t * (1.0 / 4 - t * (1.0 / 5 - t * (1.0 / 6 - t * (1.0 / 7)))))));
        return a + l - std::numbers::ln2;
    }
    return a + std::log1p(t) - std::numbers::ln2;
}

namespace {

// g(a) = log1p(exp(−2a)) and its first five derivatives at a = j/32, j = 0..
// kLogCoshEnd (a = 19), each over k!, eight doubles an entry (the last two
// unused). With s = 1/(1 + e^(2a)), g' = −2s and s' = −2s(1 − s), so every
// derivative is a polynomial in s. Built by series(), in long double, on
// first use rather than when the library loads (no module renders through
// it, so a host loading the library does not pay for it). Between entries,
// the nearest one's Taylor series to t^4 (|t| ≤ 1/64) is within 4e−11 (the
// module's output differs from that with the series to t^5 by some 2e−7 of
// its RMS); tanh takes its series to t^4 from the t^5 entries.
constexpr int kLogCoshEnd = 608;
constexpr double kLogCoshStep = 1.0 / 32.0;

struct LogCoshTable {
    alignas(64) double taylor[kLogCoshEnd + 1][8];  // g^(k)(j/32) / k!

    LogCoshTable() {
        for (int j = 0; j <= kLogCoshEnd; ++j) {
            TabledLogCosh::series(j, taylor[j]);
            taylor[j][6] = taylor[j][7] = 0.0;
        }
    }
};

const LogCoshTable& logCoshTable() {
    static const LogCoshTable table;
    return table;
}
static_assert(TabledLogCosh::kRows == kLogCoshEnd + 1);

// The entries nearest two arguments a ≥ 0 (past 19, the last one) and the
// steps t from them, as logCosh(double) finds them.
struct Entries {
    explicit Entries(__m128d a) {
        const __m128d grid = _mm_mul_pd(_mm_min_pd(a, _mm_set1_pd(19.0)), _mm_set1_pd(1.0 / kLogCoshStep));
        const __m128i index = _mm_cvttpd_epi32(_mm_add_pd(grid, _mm_set1_pd(0.5)));
        t = _mm_mul_pd(_mm_sub_pd(grid, _mm_cvtepi32_pd(index)), _mm_set1_pd(kLogCoshStep));
        e0 = logCoshTable().taylor[_mm_cvtsi128_si32(index)];
        e1 = logCoshTable().taylor[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1))];
    }
    // Coefficient k of both entries.
    __m128d coefficient(int k) const { return _mm_set_pd(e1[k], e0[k]); }

    __m128d t;
    const double *e0, *e1;
};

}  // namespace

void TabledLogCosh::series(int j, double* e) {
    const long double a = j * static_cast<long double>(kLogCoshStep);
    const long double s = 1.0L / (1.0L + std::exp(2.0L * a));
    e[0] = static_cast<double>(std::log1p(std::exp(-2.0L * a)));
    long double poly[8] = {0.0L, -2.0L};  // g' = −2s
    double factorial = 1.0;
    for (int k = 1; k < 6; ++k) {
        long double value = 0.0L;
        for (int i = 7; i >= 0; --i) value = value * s + poly[i];
        factorial *= k;
        e[k] = static_cast<double>(value) / factorial;
        // d/da P(s) = P'(s)·(−2s(1 − s)) = P'(s)·(2s² − 2s).
        long double next[8] = {};
        for (int i = 1; i < 8; ++i) {
            const long double d = i * poly[i];
            next[i] -= 2.0L * d;
            if (i + 1 < 8) next[i + 1] += 2.0L * d;
        }
        for (int i = 0; i < 8; ++i) poly[i] = next[i];
    }
}


// Without branches: past 19 the entry is the last one and its series is
// left unused.
double TabledLogCosh::logCosh(double x) {
    const double a = std::fabs(x);
    const double grid = (a < 19.0 ? a : 19.0) * (1.0 / kLogCoshStep);  // NaN takes the last entry
    const int j = static_cast<int>(grid + 0.5);
    const double t = (grid - j) * kLogCoshStep;
    const double* e = logCoshTable().taylor[j];
    const double l = e[0] + t * (e[1] + t * (e[2] + t * (e[3] + t * e[4])));
    return (a > 19.0 ? a : a + l) - std::numbers::ln2;
}

// Two at a time in the lanes of an SSE2 register, each lane with the
// operations of logCosh(double).
void TabledLogCosh::logCosh(const float* x, double* f, int n) {
    int j = 0;
    for (; j + 2 <= n; j += 2) {
        const __m128 pair = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + j)));
        const __m128d a = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_cvtps_pd(pair));
        const __m128d far = _mm_cmpgt_pd(a, _mm_set1_pd(19.0));
        const Entries at(a);
        const __m128d t = at.t;
        const auto coef = [&at](int k) { return at.coefficient(k); };
        const __m128d c0 = coef(0), c1 = coef(1), c2 = coef(2), c3 = coef(3), c4 = coef(4);
        __m128d l = _mm_add_pd(c3, _mm_mul_pd(t, c4));
        l = _mm_add_pd(c2, _mm_mul_pd(t, l));
        l = _mm_add_pd(c1, _mm_mul_pd(t, l));
        l = _mm_add_pd(c0, _mm_mul_pd(t, l));
        const __m128d sum = _mm_or_pd(_mm_and_pd(far, a), _mm_andnot_pd(far, _mm_add_pd(a, l)));
        _mm_storeu_pd(f + j, _mm_sub_pd(sum, _mm_set1_pd(std::numbers::ln2)));
    }
    for (; j < n; ++j) f[j] = logCosh(x[j]);
}

double TabledLogCosh::tanh(double x) {
    // tanh a = 1 + g'(a), g' to t^4.
    const double a = std::fabs(x);
    if (!(a <= 19.0)) return std::copysign(1.0, x);  // NaN too, which has no entry
    const double grid = a * (1.0 / kLogCoshStep);
    const int j = static_cast<int>(grid + 0.5);
    const double t = (grid - j) * kLogCoshStep;
    const double* e = logCoshTable().taylor[j];
    const double slope = e[1] + t * (2.0 * e[2] + t * (3.0 * e[3] + t * (4.0 * e[4] + t * (5.0 * e[5]))));
    return std::copysign(1.0 + slope, x);
}

__m128d TabledLogCosh::tanh(__m128d x) {
    const __m128d sign = _mm_and_pd(x, _mm_set1_pd(-0.0));
    const __m128d a = _mm_andnot_pd(_mm_set1_pd(-0.0), x);
    const __m128d far = _mm_cmpgt_pd(a, _mm_set1_pd(19.0));
    const Entries at(a);
    const __m128d t = at.t;
    const auto term = [&at](int k) { return _mm_mul_pd(_mm_set1_pd(k), at.coefficient(k)); };
    __m128d slope = _mm_add_pd(term(4), _mm_mul_pd(t, term(5)));
    slope = _mm_add_pd(term(3), _mm_mul_pd(t, slope));
    slope = _mm_add_pd(term(2), _mm_mul_pd(t, slope));
    slope = _mm_add_pd(at.coefficient(1), _mm_mul_pd(t, slope));
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d magnitude = _mm_or_pd(_mm_and_pd(far, one), _mm_andnot_pd(far, _mm_add_pd(one, slope)));
    return _mm_or_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), magnitude), sign);
}

DrivePro::DrivePro(Model model) : model_(model == Model::Dist ? Model::Dist : Model::Green) {
    drive_ = addKnob("DRIVE", 0.0f, 100.0f, 50.0f, Unit::Percent);
    toneParam_ = addKnob("TONE", 0.0f, 100.0f, 50.0f, Unit::Percent);
    level_ = addKnob("LEVEL", -24.0f, 12.0f, -6.0f, Unit::Decibels);  // wet gain, applied here
    bodyParam_ = addKnob("BODY", 0.0f, 100.0f, 50.0f, Unit::Percent);
    mix_ = addKnob("MIX", 0.0f, 100.0f, 100.0f, Unit::Percent);  // mixed here, behind the aligned dry path
    addLevelMeter();

    preset("Default", {50, 50, -6, 50, 100});
    preset("Edge Of Breakup", {20, 55, -3, 50, 100});
    preset("Full Tilt", {90, 45, -10, 50, 100});
    preset("Blend", {70, 50, -8, 50, 40});
    preset("Dark", {60, 20, -6, 50, 100});
}

void DrivePro::init() {
    for (Channel& ch : ch_) ch.os.design(kFactor);
    if (model_ == Model::Dist) DistPath::loadTables();
}

void DrivePro::clear() {
    for (Channel& ch : ch_) {
        restart(ch.os);
        ch.dry.clear();
        ch.clean.clear();
        ch.preState = ch.limitState = 0.0f;
        ch.dcState = 0.0;
        ch.body = ch.tone = {};
        ch.stage1 = {};
        ch.dist.clear();
    }
    wetShare_ = -1.0f;
}

void DrivePro::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const bool green = model_ == Model::Green;
    const float fs = static_cast<float>(sampleRate);
    const float fo = kFactor * fs;
    const float d = valueList[drive_] / 100.0f;
    const float t = valueList[toneParam_] / 100.0f;

    const float bodyDb = (valueList[bodyParam_] / 100.0f - 0.5f) * 12.0f;
    bodyCo_ = design(BT::LowShelf, std::min(green ? 220.0f : 140.0f, 0.45f * fs), 0.7f, bodyDb, sampleRate);
    toneCo_ = green ? design(BT::HighShelf, std::min(1200.0f, 0.45f * fs), 0.6f, 18.0f * t - 14.0f, sampleRate)
                    : design(BT::LowPass, 475.0f * std::pow(46.0f, t), 0.6f, 0.0f, sampleRate);

    float limitHz;
    if (green) {
        stageGain_ = 1.0f + (500.0f * d * d + 51.0f) / 4.7f;
        // Band limit of the gain stage: feedback resistance (500 kΩ·d² + 51 kΩ) across 51 pF.
        const double r = 500000.0 * double(d) * double(d) + 51000.0;
        limitHz = static_cast<float>(1.0 / (2.0 * std::numbers::pi * r * 5.1e-11));
    } else {
        stageGain_ = 2.0f + 1500.0f * std::pow(d, 2.2f);
        limitHz = std::clamp(1.2e6f / stageGain_, 3000.0f, 40000.0f);
    }
    const auto onePole = [fo](float f) { return dsp::onePoleCoefficientAtHz(std::min(f, 0.49f * fo), fo); };
    preCoef_ = onePole(green ? 720.0f : 60.0f);
    limitCoef_ = onePole(std::max(limitHz, 1.0f));
    dcCoef_ = dsp::onePoleCoefficientAtHz(std::min(15.0f, 0.49f * fs), fs);
    wetGain_ = std::pow(10.0f, valueList[level_] / 20.0f);
    mixTarget_ = valueList[mix_] / 100.0f;
    if (wetShare_ == -1.0f) wetShare_ = mixTarget_;
    mixStep_ = dsp::onePoleCoefficient(0.02f, fs);

    if (green) {
        // Soft-clipped, high-passed, band-limited gain stage; the clean path
        // is added after decimation.
        const float k = 0.32f;
        const float gain = (stageGain_ - 1.0f) / k;
        process<4>(in, out, channels, frames, [=, this](float (*sub)[4 * kFactor], unsigned nch, unsigned count) {
            // The channels side by side, frame by frame, so that their chains overlap.
            for (unsigned f = 0; f < count; ++f) {
                for (unsigned c = 0; c < nch; ++c) {
                    Channel& ch = ch_[c];
                    float* v = sub[c] + kFactor * f;
                    float s[kFactor];
                    for (int j = 0; j < kFactor; ++j) {
                        ch.preState += (v[j] - ch.preState) * preCoef_;
                        s[j] = (v[j] - ch.preState) * gain;
                    }
                    ch.stage1.run(s, kFactor);
                    for (int j = 0; j < kFactor; ++j) {
                        const float c1 = k * s[j];
                        ch.limitState += (c1 - ch.limitState) * limitCoef_;
                        v[j] = ch.limitState;
                    }
                }
            }
        });
    } else {
        // Band limit, soft limit at ±4, clip at ±0.55, then × 1.6.
        distCo_.set(preCoef_, limitCoef_, stageGain_);
        process<kDistChunk>(in, out, channels, frames,
                            [this](float (*sub)[kDistChunk * kFactor], unsigned nch, unsigned count) {
            for (unsigned c = 0; c < nch; ++c) ch_[c].dist.run(distCo_, sub[c], static_cast<int>(kFactor * count));
        });
    }
}

template <unsigned kChunk, class Clipper>
void DrivePro::process(const float* const* in, float* const* out, unsigned channels, unsigned frames, Clipper&& clip) {
    const bool green = model_ == Model::Green;
    const unsigned nch = std::min(channels, 2u);
    // Up to kChunk frames at a time, through the oversampler four at a time
    // (its sums of the four run side by side), the stages over the whole
    // chunk; everything else keeps its per-frame order.
    for (unsigned start = 0; start < frames; start += kChunk) {
        const unsigned count = std::min(kChunk, frames - start);
        float share[kChunk], dry[2][kChunk] = {}, b[2][kChunk] = {};
        for (unsigned j = 0; j < count; ++j) {
            wetShare_ += (mixTarget_ - wetShare_) * mixStep_;
            share[j] = wetShare_;
            for (unsigned c = 0; c < nch; ++c) {
                Channel& ch = ch_[c];
                const float x = in[c][start + j];
                dry[c][j] = ch.dry.push(x);
                ch.dcState += (x - ch.dcState) * dcCoef_;
                b[c][j] = ch.body(bodyCo_, static_cast<float>(x - ch.dcState));
            }
        }
        float sub[2][kChunk * kFactor], w[2][kChunk];
        // Dist is held to a tolerance, not to the oversampler's order of adds.
        Oversampler* os[2] = {&ch_[0].os, &ch_[1].os};
        for (unsigned g = 0; g < count; g += 4) {
            const unsigned four = std::min(4u, count - g);
            float* sub0 = sub[0] + kFactor * g;
            float* sub1 = sub[1] + kFactor * g;
            if (!green) {
                for (unsigned j = g; j < g + four; ++j) {
                    const float x[2] = {b[0][j], b[1][j]};
                    float* o[2] = {sub[0] + kFactor * j, sub[1] + kFactor * j};
                    if (nch == 2) dsp::fir::reassociatedUp8<2>(os, x, o);
                    else dsp::fir::reassociatedUp8<1>(os, x, o);
                }
            } else if (four == 4) {
                if (nch == 2) Oversampler::up4Pair(ch_[0].os, ch_[1].os, b[0] + g, b[1] + g, sub0, sub1);
                else ch_[0].os.up4(b[0] + g, sub0);
            } else {
                for (unsigned j = 0; j < four; ++j) {
                    if (nch == 2)
                        Oversampler::upPair(ch_[0].os, ch_[1].os, b[0][g + j], b[1][g + j], sub0 + kFactor * j,
                                            sub1 + kFactor * j);
                    else ch_[0].os.up(b[0][g + j], sub0 + kFactor * j);
                }
            }
        }
        clip(sub, nch, count);
        for (unsigned g = 0; g < count; g += 4) {
            const unsigned four = std::min(4u, count - g);
            float* sub0 = sub[0] + kFactor * g;
            float* sub1 = sub[1] + kFactor * g;
            if (four == 4 && !green) {
                const float* in4[2] = {sub0, sub1};
                float* y4[2] = {w[0] + g, w[1] + g};
                if (nch == 2) dsp::fir::reassociatedDown4<2>(os, in4, y4);
                else dsp::fir::reassociatedDown4<1>(os, in4, y4);
            } else if (four == 4) {
                if (nch == 2) Oversampler::down4Pair(ch_[0].os, ch_[1].os, sub0, sub1, w[0] + g, w[1] + g);
                else ch_[0].os.down4(sub0, w[0] + g);
            } else {
                for (unsigned j = 0; j < four; ++j) {
                    if (nch == 2)
                        Oversampler::downPair(ch_[0].os, ch_[1].os, sub0 + kFactor * j, sub1 + kFactor * j,
                                              w[0][g + j], w[1][g + j]);
                    else w[0][g + j] = ch_[0].os.down(sub0 + kFactor * j);
                }
            }
        }
        for (unsigned j = 0; j < count; ++j)
            for (unsigned c = 0; c < nch; ++c) {
                Channel& ch = ch_[c];
                float v = w[c][j];
                if (green) v += ch.clean.push(b[c][j]);
                const float y = ch.tone(toneCo_, v);
                out[c][start + j] = (y * wetGain_ - dry[c][j]) * share[j] + dry[c][j];
            }
    }
}

}  // namespace zul::modules
