#pragma once
// Faster sums for a pair of qor::FirOversamplerT (the two channels of a
// module), for modules whose output is held to a tolerance rather than to the
// oversampler's own fixed order of adds: the same taps and the same state,
// each sum split over several accumulators, so it differs from up()/down()
// by float rounding only (relative 1e-6 at most). Works on the oversampler's
// public fields; the two must be designed alike (same factor) and hold the
// same ring position, as two channels run in step always do.
#include <cstring>

#include "core/engine/dsp/fir_oversampler.h"

namespace qor::fir {

// Four consecutive down() calls of both channels: inA/inB hold 4·factor
// high-rate samples in time order; ya/yb receive the four results each.
// The eight sums share each coefficient load and run side by side.
template <int T, int C, int B>
void reassociatedDown4Pair(FirOversamplerT<T, C, B>& a, FirOversamplerT<T, C, B>& b, const float* inA,
                           const float* inB, float* ya, float* yb) {
    using V4 = float __attribute__((vector_size(16)));
    const int f = a.factor, n = a.taps, mask = a.ringMask, period = mask + 1;
    // The later frames' writes must stay out of the first frame's window.
    if (f <= 0 || n + 4 * f > period || b.factor != f || b.ringPos != a.ringPos) {
        for (int j = 0; j < 4; ++j) {
            ya[j] = a.down(inA + j * f);
            yb[j] = b.down(inB + j * f);
        }
        return;
    }
    const int s = a.ringPos;
    for (FirOversamplerT<T, C, B>* o : {&a, &b}) {
        const float* in = o == &a ? inA : inB;
        float* r = o->ring.data();
        int p = o->ringPos;
        for (int j = 0; j < 4 * f; ++j) {
            r[p] = in[j];
            r[p + period] = in[j];
            p = (p - 1) & mask;
        }
        o->ringPos = p;
    }
    // Frame j's window starts at s − j·f, newest sample first.
    const float* w[8];
    for (int j = 0; j < 4; ++j) {
        const int start = (s - j * f) & mask;
        w[j] = a.ring.data() + start;
        w[4 + j] = b.ring.data() + start;
    }
    const float* c = a.coef.data();
    V4 acc[8] = {};
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        V4 cv;
        std::memcpy(&cv, c + k, sizeof cv);
#pragma GCC unroll 8
        for (int q = 0; q < 8; ++q) {
            V4 x;
            std::memcpy(&x, w[q] + k, sizeof x);
            acc[q] += cv * x;
        }
    }
    float y[8];
    for (int q = 0; q < 8; ++q) {
        float sum = (acc[q][0] + acc[q][1]) + (acc[q][2] + acc[q][3]);
        for (int i = k; i < n; ++i) sum += c[i] * w[q][i];
        y[q] = sum;
    }
    std::memcpy(ya, y, 4 * sizeof(float));
    std::memcpy(yb, y + 4, 4 * sizeof(float));
}

// upPair() for the factor 8: each phase's sum of T + 1 products split over
// even and odd taps, so half as many adds wait on each other.
template <int T, int C, int B>
void reassociatedUp8Pair(FirOversamplerT<T, C, B>& a, FirOversamplerT<T, C, B>& b, float xa, float xb,
                         float* outA, float* outB) {
    using V4 = float __attribute__((vector_size(16)));
    if (a.factor != 8 || b.factor != 8) {
        FirOversamplerT<T, C, B>::upPair(a, b, xa, xb, outA, outB);
        return;
    }
    for (FirOversamplerT<T, C, B>* o : {&a, &b}) {
        const float x = o == &a ? xa : xb;
        o->histPos = o->histPos == 0 ? T : o->histPos - 1;
        o->hist[static_cast<std::size_t>(o->histPos)] = x;
        o->hist[static_cast<std::size_t>(o->histPos + T + 1)] = x;
    }
    const float* ha = a.hist.data() + a.histPos;
    const float* hb = b.hist.data() + b.histPos;
    const float* c = a.coef.data();
    // Even taps into the first four sums, odd ones into the second.
    V4 a0 = {}, a1 = {}, b0 = {}, b1 = {}, a2 = {}, a3 = {}, b2 = {}, b3 = {};
    const auto load = [](const float* p) {
        V4 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    int i = 0;
    for (; i + 1 <= T; i += 2) {
        const V4 c0 = load(c + 8 * i), c1 = load(c + 8 * i + 4);
        const V4 c2 = load(c + 8 * i + 8), c3 = load(c + 8 * i + 12);
        const V4 xa0 = {ha[i], ha[i], ha[i], ha[i]}, xb0 = {hb[i], hb[i], hb[i], hb[i]};
        const V4 xa1 = {ha[i + 1], ha[i + 1], ha[i + 1], ha[i + 1]}, xb1 = {hb[i + 1], hb[i + 1], hb[i + 1], hb[i + 1]};
        a0 += c0 * xa0;
        a1 += c1 * xa0;
        b0 += c0 * xb0;
        b1 += c1 * xb0;
        a2 += c2 * xa1;
        a3 += c3 * xa1;
        b2 += c2 * xb1;
        b3 += c3 * xb1;
    }
    if (i == T) {
        const V4 c0 = load(c + 8 * i), c1 = load(c + 8 * i + 4);
        const V4 xa = {ha[i], ha[i], ha[i], ha[i]}, xb = {hb[i], hb[i], hb[i], hb[i]};
        a0 += c0 * xa;
        a1 += c1 * xa;
        b0 += c0 * xb;
        b1 += c1 * xb;
    }
    const V4 outs[4] = {8.0f * (a0 + a2), 8.0f * (a1 + a3), 8.0f * (b0 + b2), 8.0f * (b1 + b3)};
    std::memcpy(outA, outs, 2 * sizeof(V4));
    std::memcpy(outB, outs + 2, 2 * sizeof(V4));
}

}  // namespace qor::fir
