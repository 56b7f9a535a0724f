#pragma once
// The one-knob master's tone stage through its 2× FIR pair, several fours of
// frames at a time. up4Pair and down4Pair each sum one four of frames in
// chains of about a hundred (up) and two hundred (down) dependent adds, so a
// four waits on the adds' latency; here up to four fours run their chains side
// by side. Every output is the same sum, added in the same order, as the
// four-frame kernels give, and each stage (interpolation, shaping,
// decimation, finishing) sees its frames in time order, so the results are
// those of runInFours.
#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstring>

#include "core/engine/cpu_features.h"
#include "core/engine/dsp/fir_oversampler.h"
#include "core/engine/dsp/lane_sums.h"
#include "core/engine/dsp/lane_sums_avx2.h"

namespace zul::modules::mst_oneknob::dsp::tonefir {

using V4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

// Set only by tests: the baseline kernels even where AVX2 is there.
inline bool forceBaseline = false;

inline bool useAvx2() { return !forceBaseline && zul::cpu::hasAvx2(); }

// The interpolation sums of G fours of both channels from their newest-first
// windows w (four g's window starts 4·(G − 1 − g) samples in), by the
// factor-2 step table t: lane l of out[g][c] + 4q is the sum of t's lane
// 4q + l times the window, step by step, masked where the sum has not begun
// or has ended, then times 2.
template <int G, int T>
void upSums(const float (*w)[4 * G + T], const float* t, float (*out)[2][8]) {
    constexpr int F = 2;
    V4 acc[2 * G][F] = {};  // four g, channel c at 2·g + c
    zul::dsp::lanes::steppedSums(
        acc, 3, T + 1, T + 4, [&](int u, V4(&cv)[F]) { std::memcpy(cv, t + u * F * 4, sizeof cv); },
        [&](int u, int k, V4& hv) {
            const float h = w[k & 1][4 * (G - 1 - k / 2) + u];
            hv = V4{h, h, h, h};
        },
        [&](int u, I4(&keep)[F]) {
            for (int q = 0; q < F; ++q) {
                const I4 i = u - 3 + (4 * q + I4{0, 1, 2, 3}) / F;
                keep[q] = (i >= 0) & (i <= T);
            }
        });
    for (int g = 0; g < G; ++g)
        for (int c = 0; c < 2; ++c)
            for (int q = 0; q < F; ++q) {
                const V4 r = static_cast<float>(F) * acc[2 * g + c][q];
                std::memcpy(out[g][c] + 4 * q, &r, sizeof r);
            }
}

// The decimation sums of G fours of both channels: lane j of y[g][c] adds
// the step table's lane j times r[g][c][v], step by step, masked where frame
// j's sum has not begun or has ended.
template <int G>
void downSums(const float* const (*r)[2], int n, const float* t, float (*y)[2][4]) {
    constexpr int f = 2;
    V4 acc[2 * G][1] = {};  // four g, channel c at 2·g + c
    const I4 lag = f * (3 - I4{0, 1, 2, 3});
    zul::dsp::lanes::steppedSums(
        acc, 3 * f, n, n + 3 * f, [&](int v, V4(&cv)[1]) { std::memcpy(cv, t + 4 * v, sizeof cv); },
        [&](int v, int k, V4& hv) {
            const float h = r[k / 2][k & 1][v];
            hv = V4{h, h, h, h};
        },
        [&](int v, I4(&keep)[1]) {
            const I4 k = v - lag;
            keep[0] = (k >= 0) & (k < n);
        });
    for (int g = 0; g < G; ++g)
        for (int c = 0; c < 2; ++c) std::memcpy(y[g][c], &acc[2 * g + c][0], sizeof acc[2 * g + c][0]);
}

// The same sums with AVX2 (lanes::steppedSumsAvx2): both channels of a four
// in one 8-lane vector (channel 0 in lanes 0–3, channel 1 in lanes 4–7),
// each lane with the product, mask and add of its lane above, in the same
// order.
#if defined(__x86_64__)
using zul::dsp::lanes::I8;
using zul::dsp::lanes::V8;

template <int G, int T>
[[gnu::target("avx2")]] void upSumsAvx2(const float (*w)[4 * G + T], const float* t, float (*out)[2][8]) {
    constexpr int F = 2;
    V8 acc[G][F] = {};
    zul::dsp::lanes::steppedSumsAvx2(
        acc, 3, T + 1, T + 4,
        [&](int u, V8(&cv)[F]) __attribute__((target("avx2"), always_inline)) {
            for (int q = 0; q < F; ++q) {
                V4 c4;
                std::memcpy(&c4, t + u * F * 4 + 4 * q, sizeof c4);
                cv[q] = zul::dsp::lanes::twice(c4);
            }
        },
        [&](int u, int g, V8& hv) __attribute__((target("avx2"), always_inline)) {
            const float h0 = w[0][4 * (G - 1 - g) + u], h1 = w[1][4 * (G - 1 - g) + u];
            hv = V8{h0, h0, h0, h0, h1, h1, h1, h1};
        },
        [&](int u, I8(&keep)[F]) __attribute__((target("avx2"), always_inline)) {
            for (int q = 0; q < F; ++q) {
                const I8 i = u - 3 + (4 * q + I8{0, 1, 2, 3, 0, 1, 2, 3}) / F;
                keep[q] = (i >= 0) & (i <= T);
            }
        });
    for (int g = 0; g < G; ++g)
        for (int q = 0; q < F; ++q) {
            const V8 r = static_cast<float>(F) * acc[g][q];
            const V4 lo = zul::dsp::lanes::low(r), hi = zul::dsp::lanes::high(r);
            std::memcpy(out[g][0] + 4 * q, &lo, sizeof lo);
            std::memcpy(out[g][1] + 4 * q, &hi, sizeof hi);
        }
}

template <int G>
[[gnu::target("avx2")]] void downSumsAvx2(const float* const (*r)[2], int n, const float* t, float (*y)[2][4]) {
    constexpr int f = 2;
    V8 acc[G][1] = {};
    zul::dsp::lanes::steppedSumsAvx2(
        acc, 3 * f, n, n + 3 * f,
        [&](int v, V8(&cv)[1]) __attribute__((target("avx2"), always_inline)) {
            V4 c4;
            std::memcpy(&c4, t + 4 * v, sizeof c4);
            cv[0] = zul::dsp::lanes::twice(c4);
        },
        [&](int v, int g, V8& hv) __attribute__((target("avx2"), always_inline)) {
            const float h0 = r[g][0][v], h1 = r[g][1][v];
            hv = V8{h0, h0, h0, h0, h1, h1, h1, h1};
        },
        [&](int v, I8(&keep)[1]) __attribute__((target("avx2"), always_inline)) {
            const I8 k = v - f * (3 - I8{0, 1, 2, 3, 0, 1, 2, 3});
            keep[0] = (k >= 0) & (k < n);
        });
    for (int g = 0; g < G; ++g) {
        const V4 lo = zul::dsp::lanes::low(acc[g][0]), hi = zul::dsp::lanes::high(acc[g][0]);
        std::memcpy(y[g][0], &lo, sizeof lo);
        std::memcpy(y[g][1], &hi, sizeof hi);
    }
}
#else
template <int G, int T>
void upSumsAvx2(const float (*w)[4 * G + T], const float* t, float (*out)[2][8]) {
    upSums<G, T>(w, t, out);
}
template <int G>
void downSumsAvx2(const float* const (*r)[2], int n, const float* t, float (*y)[2][4]) {
    downSums<G>(r, n, t, y);
}
#endif

// Whether the pair can take G fours at once: both designed for factor 2 with
// their four-frame tables, their rings in step, and the later fours' writes
// clear of the earlier fours' windows.
template <class O>
bool batches(const O& a, const O& b, int fours) {
    return a.factor == 2 && b.factor == 2 && !a.upTable.empty() && !a.downTable.empty() && a.ringPos == b.ringPos &&
           a.taps + 4 * a.factor * fours <= a.ringMask + 1;
}

// up4Pair on G consecutive fours: x[g][c][j] is frame 4g + j of channel c,
// out[g][c] receives that four's 8 high-rate samples.
template <int G, class O>
void up(O& a, O& b, const float (*x)[2][4], float (*out)[2][8]) {
    constexpr int T = O::kTapsPerPhase;
    O* os[2] = {&a, &b};
    // Newest first: the fours' frames, latest four first, then the T before.
    float w[2][4 * G + T];
    for (int c = 0; c < 2; ++c) {
        O& o = *os[c];
        for (int g = 0; g < G; ++g)
            for (int j = 0; j < 4; ++j) w[c][4 * (G - 1 - g) + 3 - j] = x[g][c][j];
        std::memcpy(w[c] + 4 * G, o.hist.data() + o.histPos, T * sizeof(float));
        // As the oversampler stores a base-rate sample: at histPos and one period on.
        for (int g = 0; g < G; ++g)
            for (int j = 0; j < 4; ++j) {
                o.histPos = o.histPos == 0 ? T : o.histPos - 1;
                o.hist[static_cast<std::size_t>(o.histPos)] = x[g][c][j];
                o.hist[static_cast<std::size_t>(o.histPos + T + 1)] = x[g][c][j];
            }
    }
    if (useAvx2()) upSumsAvx2<G, T>(w, a.upTable.data(), out);
    else upSums<G, T>(w, a.upTable.data(), out);
}

// down4Pair on G consecutive fours: in[g][c] holds four g's 8 high-rate
// samples of channel c in time order, y[g][c] receives its four results.
template <int G, class O>
void down(O& a, O& b, const float (*in)[2][8], float (*y)[2][4]) {
    constexpr int f = 2;
    O* os[2] = {&a, &b};
    int base[G];
    for (int g = 0; g < G; ++g) {
        // Frame j's window starts f·(3 − j) samples after frame 3's.
        base[g] = (a.ringPos - 3 * f) & a.ringMask;
        // As the oversampler stores high-rate samples: at ringPos and one
        // period on, ringPos moving down.
        for (int c = 0; c < 2; ++c) {
            O& o = *os[c];
            float* ring = o.ring.data();
            const int period = o.ringMask + 1;
            for (int j = 0; j < 4 * f; ++j) {
                ring[o.ringPos] = in[g][c][j];
                ring[o.ringPos + period] = in[g][c][j];
                o.ringPos = (o.ringPos - 1) & o.ringMask;
            }
        }
    }
    const float* r[G][2];
    for (int g = 0; g < G; ++g)
        for (int c = 0; c < 2; ++c) r[g][c] = os[c]->ring.data() + base[g];
    if (useAvx2()) downSumsAvx2<G>(r, a.taps, a.downTable.data(), y);
    else downSums<G>(r, a.taps, a.downTable.data(), y);
}

// G fours from frame i: interpolated, shaped (shape(left, right, count) on
// the high-rate samples in time order), decimated, then finished frame by
// frame (finish(i, x, y) with the frame's input and output pairs).
template <int G, class O, class Shape, class Finish>
void fours(O& a, O& b, const float* const* in, unsigned i, Shape& shape, Finish& finish) {
    float x[G][2][4];
    for (int g = 0; g < G; ++g)
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < 4; ++j) x[g][c][j] = in[c][i + 4 * g + j];
    float sub[G][2][8];
    up<G>(a, b, x, sub);
    // The shaper takes each channel's samples as one run in time order.
    float run[2][8 * G];
    for (int g = 0; g < G; ++g)
        for (int c = 0; c < 2; ++c) std::memcpy(run[c] + 8 * g, sub[g][c], sizeof sub[g][c]);
    shape(run[0], run[1], 8 * G);
    for (int g = 0; g < G; ++g)
        for (int c = 0; c < 2; ++c) std::memcpy(sub[g][c], run[c] + 8 * g, sizeof sub[g][c]);
    float y[G][2][4];
    down<G>(a, b, sub, y);
    for (int g = 0; g < G; ++g)
        for (int j = 0; j < 4; ++j) {
            const float xj[2] = {x[g][0][j], x[g][1][j]}, yj[2] = {y[g][0][j], y[g][1][j]};
            finish(i + 4 * g + j, xj, yj);
        }
}

// runInFours for a factor-2 pair, up to four fours at once with two
// channels; one channel, other designs and the last frames short of a four
// take runInFours itself.
template <class O, class Shape, class Finish>
void run(O& a, O& b, int n, const float* const* in, unsigned start, unsigned end, Shape&& shape, Finish&& finish) {
    unsigned i = start;
    if (n == 2)
        while (end - i >= 4) {
            const int g = static_cast<int>(std::min(4u, (end - i) / 4));
            if (!batches(a, b, g)) break;
            switch (g) {
                case 4: fours<4>(a, b, in, i, shape, finish); break;
                case 3: fours<3>(a, b, in, i, shape, finish); break;
                case 2: fours<2>(a, b, in, i, shape, finish); break;
                default: fours<1>(a, b, in, i, shape, finish); break;
            }
            i += 4 * static_cast<unsigned>(g);
        }
    zul::dsp::runInFours(a, b, n, in, i, end, shape, finish);
}

}  // namespace zul::modules::mst_oneknob::dsp::tonefir
