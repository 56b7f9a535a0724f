// The clean limiter's AVX2 kernels: twins of TruePeakInterpolator::pushPeak
// and of the 4× oversampler's four-frame kernels (their sums through
// lanes::steppedSumsAvx2), with two 128-bit lanes' worth of sums in each
// 256-bit register. Every lane computes the products
// and adds of its baseline lane in the same order, so the results are the
// same bits; or, as the Fused instances, with each product and its sum
// fused into one multiply-add (rounded once: a few units in the last place
// apart), for processors that have FMA.
#include <cstdint>
#include <cstring>

#include "core/engine/dsp/lane_sums_avx2.h"
#include "core/modules/dynamics/clean_limiter.h"

namespace zul::modules::dyn {

namespace {

using lanes::I8;
using lanes::load8;
using lanes::pairOf;
using lanes::V4;
using lanes::V8;

constexpr lanes::Product productOf(bool fused) { return fused ? lanes::Product::Fused : lanes::Product::Rounded; }

template <bool Fused>
[[gnu::target("avx2"), gnu::always_inline]] inline V8 mulAdd(V8 acc, V8 a, V8 b) {
    return lanes::mulAdd<productOf(Fused)>(acc, a, b);
}

[[gnu::target("avx2"), gnu::always_inline]] inline float largestMagnitude(V4 v) {
    const V4 a = v < 0.0f ? -v : v;
    const float m01 = a[0] > a[1] ? a[0] : a[1];
    const float m23 = a[2] > a[3] ? a[2] : a[3];
    return m01 > m23 ? m01 : m23;
}

}  // namespace

template <bool Fused>
float QorCleanLimiter::widePeak(const float* h, float x, const ShortInterpolation& also) {
    // The short phases: TruePeakInterpolator's two accumulators of alternate
    // taps are the two halves of s.
    V8 s = {};
    int t = 0;
    for (; t + 1 < also.count; t += 2)
        s = mulAdd<Fused>(s, load8(reinterpret_cast<const float*>(also.columns.data() + t)),
                          pairOf(h[also.first + t], h[also.first + t + 1]));
    V4 s0 = lanes::low(s);
    if (t < also.count) s0 += also.columns[t] * h[also.first + t];
    const float shortPeak = largestMagnitude(s0 + lanes::high(s));

    // The 48-tap phases: each register holds the baseline's two accumulators
    // of a phase (taps j..j+3 and j+4..j+7 of each group of eight).
    const auto& c = TruePeakInterpolator::phases();
    constexpr int kTaps = TruePeakInterpolator::kTaps;
    V8 q = {}, m = {}, r = {};
#pragma GCC unroll 5
    for (int j = 0; j < kTaps - 8; j += 8) {
        const V8 w = load8(h + j);
        q = mulAdd<Fused>(q, load8(c[0].data() + j), w);
        m = mulAdd<Fused>(m, load8(c[1].data() + j), w);
        r = mulAdd<Fused>(r, load8(c[2].data() + j), w);
    }
    const V8 last = load8(h + kTaps - 8);
    const V8 w = __builtin_shufflevector(last, V8{x, x, x, x, x, x, x, x}, 0, 1, 2, 3, 4, 5, 6, 15);
    q = mulAdd<Fused>(q, load8(c[0].data() + kTaps - 8), w);
    m = mulAdd<Fused>(m, load8(c[1].data() + kTaps - 8), w);
    r = mulAdd<Fused>(r, load8(c[2].data() + kTaps - 8), w);
    // Lane sums of {sample, ¼, ½, ¾} by the baseline's transposing add.
    const V4 s0p = {h[TruePeakInterpolator::kDelay - 1], 0.0f, 0.0f, 0.0f};
    const V4 s1 = lanes::low(q) + lanes::high(q), s2 = lanes::low(m) + lanes::high(m),
             s3 = lanes::low(r) + lanes::high(r);
    const V4 a = __builtin_shufflevector(s0p, s1, 0, 4, 1, 5) + __builtin_shufflevector(s0p, s1, 2, 6, 3, 7);
    const V4 b = __builtin_shufflevector(s2, s3, 0, 4, 1, 5) + __builtin_shufflevector(s2, s3, 2, 6, 3, 7);
    const float p =
        largestMagnitude(__builtin_shufflevector(a, b, 0, 1, 4, 5) + __builtin_shufflevector(a, b, 2, 3, 6, 7));
    return p > shortPeak ? p : shortPeak;
}

template <bool Fused>
void QorCleanLimiter::wideUp8(Oversampler& a, Oversampler& b, const float* xa, const float* xb, float (*u)[2][16]) {
    // FirOversamplerT::up4Kernel<4, 2> on frames 0..3, then on 4..7: lane l
    // of quarter q adds upTable's coefficient times the input sample u
    // places back from each four's newest. Register [four][lane][pair] holds
    // quarters 2·pair and 2·pair + 1.
    constexpr int T = Oversampler::kTapsPerPhase;
    if (a.factor != 4 || b.factor != 4 || a.upTable.empty()) {
        Oversampler::up4Pair(a, b, xa, xb, u[0][0], u[0][1]);
        Oversampler::up4Pair(a, b, xa + 4, xb + 4, u[1][0], u[1][1]);
        return;
    }
    Oversampler* os[2] = {&a, &b};
    const float* x[2] = {xa, xb};
    // Newest first: x[7] .. x[0], then the T before; frames 4..7 read from
    // w[c], frames 0..3 from w[c] + 4.
    float w[2][T + 8];
    for (int c = 0; c < 2; ++c) {
        Oversampler& o = *os[c];
        for (int j = 0; j < 8; ++j) w[c][j] = x[c][7 - j];
        std::memcpy(w[c] + 8, o.hist.data() + o.histPos, T * sizeof(float));
        for (int j = 0; j < 8; ++j) {  // FirOversamplerT::push
            o.histPos = o.histPos == 0 ? T : o.histPos - 1;
            o.hist[static_cast<std::size_t>(o.histPos)] = x[c][j];
            o.hist[static_cast<std::size_t>(o.histPos + T + 1)] = x[c][j];
        }
    }
    const float* t = a.upTable.data();
    V8 acc[4][2] = {};  // four, lane at 2·four + lane
    lanes::steppedSumsAvx2<4, 2, productOf(Fused)>(
        acc, 3, T + 1, T + 4,
        [&](int s, V8(&cv)[2]) __attribute__((target("avx2"), always_inline)) {
            cv[0] = load8(t + s * 16);
            cv[1] = load8(t + s * 16 + 8);
        },
        [&](int s, int k, V8& hv) __attribute__((target("avx2"), always_inline)) {
            const float h = w[k & 1][4 * (1 - k / 2) + s];
            hv = V8{h, h, h, h, h, h, h, h};
        },
        // Quarter q's lanes add while s − 3 + q lies in 0..T.
        [&](int s, I8(&keep)[2]) __attribute__((target("avx2"), always_inline)) {
            for (int pair = 0; pair < 2; ++pair) {
                const int i0 = s - 3 + 2 * pair, i1 = i0 + 1;
                const std::int32_t k0 = i0 >= 0 && i0 <= T ? -1 : 0, k1 = i1 >= 0 && i1 <= T ? -1 : 0;
                keep[pair] = I8{k0, k0, k0, k0, k1, k1, k1, k1};
            }
        });
    for (int four = 0; four < 2; ++four)
        for (int c = 0; c < 2; ++c)
            for (int pair = 0; pair < 2; ++pair) {
                const V8 r = 4.0f * acc[2 * four + c][pair];
                std::memcpy(u[four][c] + 8 * pair, &r, sizeof r);
            }
}

bool QorCleanLimiter::decimatesSixteen(const Oversampler& a, const Oversampler& b) {
    return a.factor == 4 && b.factor == 4 && !a.downTable.empty() && a.ringPos == b.ringPos &&
           a.taps + 16 * a.factor <= a.ringMask + 1;
}

template <bool Fused>
void QorCleanLimiter::wideDown16(Oversampler& a, Oversampler& b, const float (*u)[2][16], float (*y)[16]) {
    // decimateEight over four fours: all writes first (the first four's
    // windows end before the slots the last four write), then each lane's
    // sum of down4Pair in register [pair][lane], fours 2·pair and
    // 2·pair + 1 in its halves.
    constexpr int f = 4;
    int base[4];
    writeFours(a, b, u, 4, base);
    const int n = a.taps;
    const float* t = a.downTable.data();
    const float* r[4][2];
    for (int four = 0; four < 4; ++four) {
        r[four][0] = a.ring.data() + base[four];
        r[four][1] = b.ring.data() + base[four];
    }
    V8 acc[4][1] = {};  // pair, lane at 2·pair + lane
    const lanes::I4 lag4 = f * (3 - lanes::I4{0, 1, 2, 3});
    const I8 lag = __builtin_shufflevector(lag4, lag4, 0, 1, 2, 3, 0, 1, 2, 3);
    lanes::steppedSumsAvx2<4, 1, productOf(Fused)>(
        acc, 3 * f, n, n + 3 * f,
        [&](int v, V8(&cv)[1]) __attribute__((target("avx2"), always_inline)) {
            V4 c4;
            std::memcpy(&c4, t + 4 * v, sizeof c4);
            cv[0] = lanes::twice(c4);
        },
        [&](int v, int g, V8& hv) __attribute__((target("avx2"), always_inline)) {
            const int pair = g >> 1, c = g & 1;
            hv = pairOf(r[2 * pair][c][v], r[2 * pair + 1][c][v]);
        },
        [&](int v, I8(&keep)[1]) __attribute__((target("avx2"), always_inline)) {
            const I8 k = v - lag;
            keep[0] = (k >= 0) & (k < n);
        });
    for (int pair = 0; pair < 2; ++pair)
        for (int c = 0; c < 2; ++c) std::memcpy(y[c] + 8 * pair, &acc[2 * pair + c][0], sizeof(V8));
}

template float QorCleanLimiter::widePeak<false>(const float*, float, const ShortInterpolation&);
template float QorCleanLimiter::widePeak<true>(const float*, float, const ShortInterpolation&);
template void QorCleanLimiter::wideUp8<false>(Oversampler&, Oversampler&, const float*, const float*, float (*)[2][16]);
template void QorCleanLimiter::wideUp8<true>(Oversampler&, Oversampler&, const float*, const float*, float (*)[2][16]);
template void QorCleanLimiter::wideDown16<false>(Oversampler&, Oversampler&, const float (*)[2][16], float (*)[16]);
template void QorCleanLimiter::wideDown16<true>(Oversampler&, Oversampler&, const float (*)[2][16], float (*)[16]);

}  // namespace zul::modules::dyn
