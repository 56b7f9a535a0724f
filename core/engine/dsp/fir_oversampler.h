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
#include <array>
#include <cstring>
#include <vector>

namespace qor {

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

private:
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

    // ya = Σ c[k]·wa[k] (and yb = Σ c[k]·wb[k] when Ch = 2), added from k = 0
    // upwards into 0. The products come four at a time; each is then added on
    // its own in tap order (channel a in lane 0, b in lane 1), so every sum is
    // the scalar one. Tap 0 is the sample stored just before and is read on
    // its own: a wider load over it would wait for the store to retire.
    template <int Ch>
    static void dot(const float* c, int n, const float* wa, const float* wb, float& ya, float& yb) {
        using V4 = float __attribute__((vector_size(16)));
        V4 acc = {};
        if (n > 0) {
            const V4 p = {c[0] * wa[0], Ch == 2 ? c[0] * wb[0] : 0.0f, 0.0f, 0.0f};
            acc += p;
        }
        int k = 1;
        for (; k + 4 <= n; k += 4) {
            V4 cv, va;
            std::memcpy(&cv, c + k, sizeof(V4));
            std::memcpy(&va, wa + k, sizeof(V4));
            const V4 pa = cv * va;
            if constexpr (Ch == 2) {
                V4 vb;
                std::memcpy(&vb, wb + k, sizeof(V4));
                const V4 pb = cv * vb;
                const V4 lo = __builtin_shufflevector(pa, pb, 0, 4, 1, 5);
                const V4 hi = __builtin_shufflevector(pa, pb, 2, 6, 3, 7);
                acc += lo;
                acc += __builtin_shufflevector(lo, lo, 2, 3, 2, 3);
                acc += hi;
                acc += __builtin_shufflevector(hi, hi, 2, 3, 2, 3);
            } else {
                acc += pa;
                acc += __builtin_shufflevector(pa, pa, 1, 1, 1, 1);
                acc += __builtin_shufflevector(pa, pa, 2, 2, 2, 2);
                acc += __builtin_shufflevector(pa, pa, 3, 3, 3, 3);
            }
        }
        float sa = acc[0];
        float sb = acc[1];
        for (; k < n; ++k) {
            sa += c[k] * wa[k];
            if constexpr (Ch == 2) sb += c[k] * wb[k];
        }
        ya = sa;
        if constexpr (Ch == 2) yb = sb;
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
};

}  // namespace qor
