#pragma once
// Faster sums for zul::dsp::FirOversamplerT, for modules whose output is held to a
// tolerance rather than to the oversampler's own fixed order of adds: the same
// taps and the same state, each sum split over several accumulators, so the
// results differ from up()/down() by float rounding only (relative 1e-6 at
// most). They work on the oversampler's public fields. One or two channels
// (Ch); each channel's results are the same whether it runs alone or beside
// another, so a mono run equals the left channel of a stereo one. The
// channels' instances must be designed alike (same factor) and, for the
// decimation, hold the same ring position, as channels run in step always do.
#include <cstring>

#include "core/engine/dsp/fir_oversampler.h"
#include "core/engine/dsp/lane_sums.h"

namespace zul::dsp::fir {

// Four consecutive down() calls of each channel: in[c] holds 4·factor
// high-rate samples in time order; y[c] receives the four results. The 4·Ch
// sums share each coefficient load and run side by side, each added in the
// four-way order.
template <int Ch, int T, int C, int B>
void reassociatedDown4(FirOversamplerT<T, C, B>* const* os, const float* const* in, float* const* y) {
    static_assert(Ch == 1 || Ch == 2, "one or two channels");
    FirOversamplerT<T, C, B>& a = *os[0];
    const int f = a.factor, n = a.taps, mask = a.ringMask, period = mask + 1;
    // The later frames' writes must stay out of the first frame's window.
    bool blocked = f > 0 && n + 4 * f <= period;
    for (int ch = 1; ch < Ch; ++ch) blocked = blocked && os[ch]->factor == f && os[ch]->ringPos == a.ringPos;
    if (!blocked) {
        for (int j = 0; j < 4; ++j)
            for (int ch = 0; ch < Ch; ++ch) y[ch][j] = os[ch]->down(in[ch] + j * f);
        return;
    }
    const int s = a.ringPos;
    for (int ch = 0; ch < Ch; ++ch) {
        float* r = os[ch]->ring.data();
        int p = s;
        for (int j = 0; j < 4 * f; ++j) {
            r[p] = in[ch][j];
            r[p + period] = in[ch][j];
            p = (p - 1) & mask;
        }
        os[ch]->ringPos = p;
    }
    // Frame j's window starts at s − j·f, newest sample first.
    const float* w[4 * Ch];
    for (int ch = 0; ch < Ch; ++ch)
        for (int j = 0; j < 4; ++j) w[4 * ch + j] = os[ch]->ring.data() + ((s - j * f) & mask);
    float ys[4 * Ch];
    lanes::dots<lanes::Order::FourWay, 4 * Ch>(a.coef.data(), n, w, ys);
    for (int q = 0; q < 4 * Ch; ++q) y[q / 4][q % 4] = ys[q];
}

template <int T, int C, int B>
void reassociatedDown4Pair(FirOversamplerT<T, C, B>& a, FirOversamplerT<T, C, B>& b, const float* inA,
                           const float* inB, float* ya, float* yb) {
    FirOversamplerT<T, C, B>* os[2] = {&a, &b};
    const float* in[2] = {inA, inB};
    float* y[2] = {ya, yb};
    reassociatedDown4<2>(os, in, y);
}

// One up() call of each channel for the factor 8: each phase's sum of T + 1
// products split over even and odd taps, so half as many adds wait on each
// other. Other factors take up().
template <int Ch, int T, int C, int B>
void reassociatedUp8(FirOversamplerT<T, C, B>* const* os, const float* x, float* const* out) {
    static_assert(Ch == 1 || Ch == 2, "one or two channels");
    using V4 = float __attribute__((vector_size(16)));
    bool eight = true;
    for (int ch = 0; ch < Ch; ++ch) eight = eight && os[ch]->factor == 8;
    if (!eight) {
        for (int ch = 0; ch < Ch; ++ch) os[ch]->up(x[ch], out[ch]);
        return;
    }
    const float* h[Ch];
    for (int ch = 0; ch < Ch; ++ch) {
        FirOversamplerT<T, C, B>& o = *os[ch];
        o.histPos = o.histPos == 0 ? T : o.histPos - 1;
        o.hist[static_cast<std::size_t>(o.histPos)] = x[ch];
        o.hist[static_cast<std::size_t>(o.histPos + T + 1)] = x[ch];
        h[ch] = o.hist.data() + o.histPos;
    }
    const float* c = os[0]->coef.data();
    const auto load = [](const float* p) {
        V4 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    // Per channel: phases 0..3 and 4..7 of the even taps, then of the odd ones.
    V4 acc[Ch][4] = {};
    int i = 0;
    for (; i + 1 <= T; i += 2) {
        const V4 c0 = load(c + 8 * i), c1 = load(c + 8 * i + 4);
        const V4 c2 = load(c + 8 * i + 8), c3 = load(c + 8 * i + 12);
#pragma GCC unroll 2
        for (int ch = 0; ch < Ch; ++ch) {
            const float e = h[ch][i], o = h[ch][i + 1];
            const V4 ev = {e, e, e, e}, ov = {o, o, o, o};
            acc[ch][0] += c0 * ev;
            acc[ch][1] += c1 * ev;
            acc[ch][2] += c2 * ov;
            acc[ch][3] += c3 * ov;
        }
    }
    if (i == T) {
        const V4 c0 = load(c + 8 * i), c1 = load(c + 8 * i + 4);
        for (int ch = 0; ch < Ch; ++ch) {
            const float e = h[ch][i];
            const V4 ev = {e, e, e, e};
            acc[ch][0] += c0 * ev;
            acc[ch][1] += c1 * ev;
        }
    }
    for (int ch = 0; ch < Ch; ++ch) {
        const V4 r[2] = {8.0f * (acc[ch][0] + acc[ch][2]), 8.0f * (acc[ch][1] + acc[ch][3])};
        std::memcpy(out[ch], r, sizeof r);
    }
}

}  // namespace zul::dsp::fir
