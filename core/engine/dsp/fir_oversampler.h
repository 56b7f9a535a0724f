#pragma once
// Polyphase FIR oversampler: a linear-phase, Kaiser-windowed sinc low-pass
// used both to interpolate (up) and to decimate (down). An up/down pair delays
// the signal by exactly T base-rate samples, whatever the factor.
//
// Template arguments: taps per phase T, cutoff in thousandths of the base-rate
// Nyquist frequency, Kaiser beta in hundredths. Instances in use:
//   FirOversamplerT<96, 945, 900>   factor 2
//   FirOversamplerT<32, 920, 900>   factor 4 or 8
//   FirOversamplerT<32, 1005, 700>  factor 2, 4 or 8
// Keep one per channel. Fields are public so that a user may run the same
// steps inline; zeroing hist and ring and setting ringPos to 0 clears the
// signal memory as design() does (histPos may stay where it is).
//
// Each output is one single-precision sum in a fixed order, which is part of
// the result: phase p of up() adds coef[i·factor + p]·x[n − i] from i = 0
// upwards, down() adds coef[k]·y[m − k] from k = 0 upwards (x the base-rate
// input, y the high-rate input, newest first). The sums are never split or
// reassociated, so one channel's speed is bound by a chain of dependent adds;
// upPair/downPair run the chains of a module's two channels side by side,
// giving the same results in about half the time per frame.
//
// Both histories are mirrored: each sample is stored twice, one period apart,
// so the newest-first window of either sum is always one contiguous run.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/engine/dsp/lane_sums.h"

namespace zul::dsp {

namespace fir {
// Fills `coef` with factor·(T+1) entries: the factor·T+1 normalised taps of the
// Kaiser-windowed sinc with cutoff 0.5/factor·cutoff (of the high rate), then
// factor−1 zeros; returns the tap count N (0 when factor < 1).
int designKaiserSinc(int factor, int tapsPerPhase, double cutoff, double beta, std::vector<float>& coef);
// Zeroth-order modified Bessel function of the first kind, thirty-term series.
double besselI0(double z);
}  // namespace fir

template <int T, int CutoffMilli, int BetaCenti>
class FirOversamplerT {
    static_assert(T > 0, "taps per phase must be positive");

public:
    static constexpr int kTapsPerPhase = T;

    // (Re)builds the filter for `factor` (2, 4 or 8 in use) and clears both
    // histories. Allocates.
    void design(int f) {
        taps = fir::designKaiserSinc(f, T, CutoffMilli / 1000.0, BetaCenti / 100.0, coef);
        factor = taps > 0 ? f : 0;
        std::size_t size = 1;
        while (size < static_cast<std::size_t>(factor + taps)) size <<= 1;
        ring.assign(2 * size, 0.0f);
        ringMask = static_cast<int>(size) - 1;
        ringPos = 0;
        hist.fill(0.0f);
        histPos = 0;
        designBlockTables();
    }

    // One base-rate sample in, `factor` high-rate samples out (time order).
    void up(float x, float* out) {
        push(x);
        const float* h = hist.data() + histPos;
        switch (factor) {
            case 2: upPhases<2, 1>(&h, &out); break;
            case 4: upPhases<4, 1>(&h, &out); break;
            case 8: upPhases<8, 1>(&h, &out); break;
            default:
                for (int p = 0; p < factor; ++p) {
                    float sum = 0.0f;
                    for (int i = 0; i <= T; ++i)
                        sum += coef[static_cast<std::size_t>(i * factor + p)] * h[i];
                    out[p] = static_cast<float>(factor) * sum;
                }
        }
    }

    // `factor` high-rate samples in (time order), one base-rate sample out,
    // centred on the first of them.
    float down(const float* in) {
        const int s = ringPos;
        write(in);
        float y = 0.0f;
        dot<1>(coef.data(), taps, ring.data() + s, nullptr, y, y);
        return y;
    }

    // up() of two instances designed for the same factor (hence with the same
    // coefficients; the two channels of one module), run side by side: the
    // outputs equal those of a.up(xa, outA) and b.up(xb, outB).
    static void upPair(FirOversamplerT& a, FirOversamplerT& b, float xa, float xb, float* outA, float* outB) {
        const int f = a.factor;
        if (f != b.factor || (f != 2 && f != 4 && f != 8)) {
            a.up(xa, outA);
            b.up(xb, outB);
            return;
        }
        a.push(xa);
        b.push(xb);
        const float* h[2] = {a.hist.data() + a.histPos, b.hist.data() + b.histPos};
        float* out[2] = {outA, outB};
        if (f == 2) a.template upPhases<2, 2>(h, out);
        else if (f == 4) a.template upPhases<4, 2>(h, out);
        else a.template upPhases<8, 2>(h, out);
    }

    // down() of two oversamplers designed alike, run side by side: the
    // results equal a.down(inA) and b.down(inB).
    static void downPair(FirOversamplerT& a, FirOversamplerT& b, const float* inA, const float* inB, float& ya,
                         float& yb) {
        if (a.factor != b.factor || a.ringPos != b.ringPos) {
            ya = a.down(inA);
            yb = b.down(inB);
            return;
        }
        const int s = a.ringPos;
        a.write(inA);
        b.write(inB);
        dot<2>(a.coef.data(), a.taps, a.ring.data() + s, b.ring.data() + s, ya, yb);
    }

    // Four consecutive up() calls at once: x[0..3] in time order, out the
    // 4·factor outputs in time order, each the same sum as up() gives, added
    // in the same order. The four frames' sums run side by side in vector
    // lanes, so a frame no longer waits for the chain of the one before.
    void up4(const float* x, float* out) {
        FirOversamplerT* os[1] = {this};
        const float* xs[1] = {x};
        float* outs[1] = {out};
        up4Of<1>(os, xs, outs);
    }
    // up4() of two instances designed alike (the two channels of a module).
    static void up4Pair(FirOversamplerT& a, FirOversamplerT& b, const float* xa, const float* xb, float* outA,
                        float* outB) {
        FirOversamplerT* os[2] = {&a, &b};
        const float* xs[2] = {xa, xb};
        float* outs[2] = {outA, outB};
        up4Of<2>(os, xs, outs);
    }
    // Four consecutive down() calls at once: in holds the 4·factor high-rate
    // samples in time order, y receives the four results, each the same sum
    // as down() gives, added in the same order.
    void down4(const float* in, float* y) {
        FirOversamplerT* os[1] = {this};
        const float* ins[1] = {in};
        float* ys[1] = {y};
        down4Of<1>(os, ins, ys);
    }
    // down4() of two instances designed alike.
    static void down4Pair(FirOversamplerT& a, FirOversamplerT& b, const float* inA, const float* inB, float* ya,
                          float* yb) {
        FirOversamplerT* os[2] = {&a, &b};
        const float* ins[2] = {inA, inB};
        float* ys[2] = {ya, yb};
        down4Of<2>(os, ins, ys);
    }

private:
    using V4 = float __attribute__((vector_size(16)));
    using I4 = std::int32_t __attribute__((vector_size(16)));

    // The coefficients of the four-frame kernels by step and lane: up4 at
    // step u gives lane l = 4q + e (frame j = l / factor, phase p = l % factor)
    // coef[(u − 3 + j)·factor + p]; down4 at step v gives lane j
    // coef[v − (3 − j)·factor]. Zero where a lane's sum has not begun or has
    // ended (those steps mask the lane's product).
    void designBlockTables() {
        upTable.clear();
        downTable.clear();
        if (factor != 2 && factor != 4 && factor != 8) return;
        const int f = factor;
        upTable.assign(static_cast<std::size_t>((T + 4) * 4 * f), 0.0f);
        for (int u = 0; u < T + 4; ++u)
            for (int l = 0; l < 4 * f; ++l) {
                const int i = u - 3 + l / f;
                if (i >= 0 && i <= T)
                    upTable[static_cast<std::size_t>(u * 4 * f + l)] = coef[static_cast<std::size_t>(i * f + l % f)];
            }
        downTable.assign(static_cast<std::size_t>(4 * (taps + 3 * f)), 0.0f);
        for (int v = 0; v < taps + 3 * f; ++v)
            for (int j = 0; j < 4; ++j) {
                const int k = v - (3 - j) * f;
                if (k >= 0 && k < taps) downTable[static_cast<std::size_t>(4 * v + j)] = coef[static_cast<std::size_t>(k)];
            }
    }

    template <int Ch>
    static void up4Of(FirOversamplerT* const* os, const float* const* x, float* const* out) {
        const int f = os[0]->factor;
        bool blocked = !os[0]->upTable.empty();
        for (int c = 1; c < Ch; ++c) blocked = blocked && os[c]->factor == f;
        if (!blocked) {
            for (int j = 0; j < 4; ++j)
                for (int c = 0; c < Ch; ++c) os[c]->up(x[c][j], out[c] + j * f);
            return;
        }
        if (f == 2) up4Kernel<2, Ch>(os, x, out);
        else if (f == 4) up4Kernel<4, Ch>(os, x, out);
        else if constexpr (Ch == 2)  // eight sums a frame and channel keep a frame busy already
            for (int j = 0; j < 4; ++j) upPair(*os[0], *os[1], x[0][j], x[1][j], out[0] + 8 * j, out[1] + 8 * j);
        else
            for (int j = 0; j < 4; ++j) os[0]->up(x[0][j], out[0] + 8 * j);
    }

    // Lane l of vector q in step u adds upTable's coefficient times the input
    // sample u places back from the newest (x[3]); in the first and the last
    // three steps only the lanes whose sums have begun and not ended add.
    template <int F, int Ch>
    static void up4Kernel(FirOversamplerT* const* os, const float* const* x, float* const* out) {
        float w[Ch][T + 4];  // newest first: x[3], x[2], x[1], x[0], then the T before
        for (int c = 0; c < Ch; ++c) {
            FirOversamplerT& o = *os[c];
            for (int j = 0; j < 4; ++j) w[c][j] = x[c][3 - j];
            std::memcpy(w[c] + 4, o.hist.data() + o.histPos, T * sizeof(float));
            for (int j = 0; j < 4; ++j) o.push(x[c][j]);
        }
        const float* t = os[0]->upTable.data();
        V4 acc[Ch][F] = {};
        // Steps 0..2 and T+1..T+3 mask the lanes whose sums have not begun or have ended.
        lanes::steppedSums(
            acc, 3, T + 1, T + 4, [&](int u, V4(&cv)[F]) { std::memcpy(cv, t + u * F * 4, sizeof cv); },
            [&](int u, int c, V4& hv) {
                const float h = w[c][u];
                hv = V4{h, h, h, h};
            },
            [&](int u, I4(&keep)[F]) {
                for (int q = 0; q < F; ++q) {
                    const I4 i = u - 3 + (4 * q + I4{0, 1, 2, 3}) / F;
                    keep[q] = (i >= 0) & (i <= T);
                }
            });
        for (int c = 0; c < Ch; ++c)
            for (int q = 0; q < F; ++q) {
                const V4 r = static_cast<float>(F) * acc[c][q];
                std::memcpy(out[c] + 4 * q, &r, sizeof r);
            }
    }

    template <int Ch>
    static void down4Of(FirOversamplerT* const* os, const float* const* in, float* const* y) {
        const int f = os[0]->factor;
        const int s = os[0]->ringPos;
        // The frames' windows must not reach the slots the later frames write.
        bool blocked = !os[0]->downTable.empty() && os[0]->taps + 4 * f <= os[0]->ringMask + 1;
        for (int c = 1; c < Ch; ++c) blocked = blocked && os[c]->factor == f && os[c]->ringPos == s;
        if (!blocked) {
            for (int j = 0; j < 4; ++j)
                for (int c = 0; c < Ch; ++c) y[c][j] = os[c]->down(in[c] + j * f);
            return;
        }
        for (int c = 0; c < Ch; ++c)
            for (int j = 0; j < 4; ++j) os[c]->write(in[c] + j * f);
        // Frame j's window starts f·(3 − j) samples after frame 3's.
        const int base = (s - 3 * f) & os[0]->ringMask;
        const int n = os[0]->taps;
        const float* t = os[0]->downTable.data();
        const float* r[Ch];
        for (int c = 0; c < Ch; ++c) r[c] = os[c]->ring.data() + base;
        V4 acc[Ch][1] = {};
        const I4 lag = f * (3 - I4{0, 1, 2, 3});
        // Steps before 3·f and from n on mask the lanes whose sums have not begun or have ended.
        lanes::steppedSums(
            acc, 3 * f, n, n + 3 * f, [&](int v, V4(&cv)[1]) { std::memcpy(cv, t + 4 * v, sizeof cv); },
            [&](int v, int c, V4& hv) {
                const float h = r[c][v];
                hv = V4{h, h, h, h};
            },
            [&](int v, I4(&keep)[1]) {
                const I4 k = v - lag;
                keep[0] = (k >= 0) & (k < n);
            });
        for (int c = 0; c < Ch; ++c) std::memcpy(y[c], &acc[c][0], sizeof acc[c][0]);
    }

    // Stores x as the newest base-rate sample, at histPos and one period on.
    void push(float x) {
        histPos = histPos == 0 ? T : histPos - 1;
        hist[static_cast<std::size_t>(histPos)] = x;
        hist[static_cast<std::size_t>(histPos + T + 1)] = x;
    }

    // Appends `factor` high-rate samples to the decimation ring, each at
    // ringPos and one period on, ringPos moving down so that ring[ringPos ..]
    // reads newest first.
    void write(const float* in) {
        float* r = ring.data();
        const int period = ringMask + 1;
        for (int j = 0; j < factor; ++j) {
            r[ringPos] = in[j];
            r[ringPos + period] = in[j];
            ringPos = (ringPos - 1) & ringMask;
        }
    }

    // ya = Σ c[k]·wa[k] (and yb = Σ c[k]·wb[k] when Ch = 2), in tap order:
    // every sum is the scalar one.
    template <int Ch>
    static void dot(const float* c, int n, const float* wa, const float* wb, float& ya, float& yb) {
        const float* w[2] = {wa, wb};
        float y[2];
        lanes::dots<lanes::Order::InTapOrder, Ch>(c, n, w, y);
        ya = y[0];
        if constexpr (Ch == 2) yb = y[1];
    }

    // Phase p of channel ch sums coef[i·F + p]·h[ch][i] from i = 0 upwards; the
    // F·Ch sums run side by side over contiguous coefficients, one per vector
    // lane (for F = 2 in the low two lanes); each lane's adds are those of the
    // scalar sum, in order.
    // Kept out of line: inlined into a caller that passes a 2-sample buffer,
    // the factor-8 branch would draw false out-of-bounds warnings; the call is
    // cheap next to the sums.
    template <int F, int Ch>
    [[gnu::noinline]] void upPhases(const float* const* h, float* const* out) const {
        static_assert(F == 2 || F % 4 == 0, "paired kernels exist for 2, 4 and 8 only");
        using V4 = float __attribute__((vector_size(16)));
        constexpr int Q = F < 4 ? 1 : F / 4;
        constexpr int Lanes = F < 4 ? F : 4;
        const float* c = coef.data();
        V4 acc[Ch][Q] = {};
        for (int i = 0; i <= T; ++i, c += F) {
            V4 cv[Q];
            if constexpr (F == 2) cv[0] = V4{c[0], c[1], 0.0f, 0.0f};
            else
                for (int q = 0; q < Q; ++q) std::memcpy(&cv[q], c + 4 * q, sizeof(V4));
            for (int ch = 0; ch < Ch; ++ch) {
                const float x = h[ch][i];
                const V4 hv = {x, x, x, x};
                for (int q = 0; q < Q; ++q) acc[ch][q] += cv[q] * hv;
            }
        }
        for (int ch = 0; ch < Ch; ++ch)
            for (int q = 0; q < Q; ++q) {
                const V4 r = static_cast<float>(F) * acc[ch][q];
                std::memcpy(out[ch] + 4 * q, &r, Lanes * sizeof(float));
            }
    }

public:
    int factor = 0;
    int taps = 0;                   // N = factor·T + 1
    std::vector<float> coef;        // N taps, then factor−1 zeros
    std::array<float, 2 * (T + 1)> hist{};  // base-rate input, mirrored; newest at histPos
    int histPos = 0;
    std::vector<float> ring;  // high-rate input of down(), mirrored; period ringMask + 1, a power of two
    int ringPos = 0;          // where the next sample goes; its older neighbours follow it
    int ringMask = 0;
    std::vector<float> upTable, downTable;  // coefficients of up4 and down4 by step; empty for other factors
};

// Frames [start, end) of n (1 or 2) channels through one oversampler per
// channel (b unused with one channel), four frames at a time where they can
// be (up4/down4, their sums side by side), then one by one.
// shape(left, right, count) processes `count` high-rate samples of both
// channels in place, in time order (right holds zeros with one channel);
// finish(i, x, y) takes frame i's input and decimated output, a pair each.
template <class O, class Shape, class Finish>
void runInFours(O& a, O& b, int n, const float* const* in, unsigned start, unsigned end, Shape&& shape,
                Finish&& finish) {
    const int f = a.factor;
    unsigned i = start;
    for (; i + 4 <= end; i += 4) {
        float x[2][4] = {}, sub[2][32], y[2][4] = {};
        if (n < 2) std::fill_n(sub[1], 4 * f, 0.0f);
        for (int c = 0; c < n; ++c)
            for (unsigned j = 0; j < 4; ++j) x[c][j] = in[c][i + j];
        if (n > 1) O::up4Pair(a, b, x[0], x[1], sub[0], sub[1]);
        else a.up4(x[0], sub[0]);
        shape(sub[0], sub[1], 4 * f);
        if (n > 1) O::down4Pair(a, b, sub[0], sub[1], y[0], y[1]);
        else a.down4(sub[0], y[0]);
        for (unsigned j = 0; j < 4; ++j) {
            const float xj[2] = {x[0][j], x[1][j]}, yj[2] = {y[0][j], y[1][j]};
            finish(i + j, xj, yj);
        }
    }
    for (; i < end; ++i) {
        float x[2] = {}, sub[2][8] = {}, y[2] = {};
        for (int c = 0; c < n; ++c) x[c] = in[c][i];
        if (n > 1) O::upPair(a, b, x[0], x[1], sub[0], sub[1]);
        else a.up(x[0], sub[0]);
        shape(sub[0], sub[1], f);
        if (n > 1) O::downPair(a, b, sub[0], sub[1], y[0], y[1]);
        else y[0] = a.down(sub[0]);
        finish(i, x, y);
    }
}

}  // namespace zul::dsp
