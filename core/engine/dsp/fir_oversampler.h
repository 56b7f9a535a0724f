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
// steps inline.
//
// Each output is one single-precision sum in a fixed order, which is part of
// the result: phase p of up() adds coef[i·factor + p]·hist[i] from i = 0
// upwards, down() adds coef[k]·ring[s − k] from k = 0 upwards. The sums are
// never split or reassociated, so one channel's speed is bound by a chain of
// dependent adds; upPair/downPair run the chains of a module's two channels
// side by side, giving the same results in about half the time per frame.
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
        ring.assign(size, 0.0f);
        ringMask = static_cast<int>(size) - 1;
        ringPos = 0;
        hist.fill(0.0f);
    }

    // One base-rate sample in, `factor` high-rate samples out (time order).
    void up(float x, float* out) {
        push(x);
        const std::array<float, T + 1>* h = &hist;
        switch (factor) {
            case 2: upPhases<2, 1>(&h, &out); break;
            case 4: upPhases<4, 1>(&h, &out); break;
            case 8: upPhases<8, 1>(&h, &out); break;
            default:
                for (int p = 0; p < factor; ++p) {
                    float sum = 0.0f;
                    for (int i = 0; i <= T; ++i)
                        sum += coef[static_cast<std::size_t>(i * factor + p)] * hist[static_cast<std::size_t>(i)];
                    out[p] = static_cast<float>(factor) * sum;
                }
        }
    }

    // `factor` high-rate samples in (time order), one base-rate sample out,
    // centred on the first of them.
    float down(const float* in) {
        const int s = ringPos;
        write(in);
        float sum = 0.0f;
        const float* r = ring.data();
        const int wrap = s + 1 < taps ? s + 1 : taps;
        dot(r, s, 0, wrap, sum);
        dot(r, s + ringMask + 1, wrap, taps, sum);
        return sum;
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
        const std::array<float, T + 1>* h[2] = {&a.hist, &b.hist};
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
        float sa = 0.0f;
        float sb = 0.0f;
        const int taps = a.taps;
        const float* ra = a.ring.data();
        const float* rb = b.ring.data();
        const int wrap = s + 1 < taps ? s + 1 : taps;
        a.dot2(ra, rb, s, 0, wrap, sa, sb);
        a.dot2(ra, rb, s + a.ringMask + 1, wrap, taps, sa, sb);
        ya = sa;
        yb = sb;
    }

private:
    // Shifts the base-rate history by one place and stores x as the newest.
    void push(float x) {
        std::memmove(hist.data() + 1, hist.data(), T * sizeof(float));
        hist[0] = x;
    }

    // Appends `factor` high-rate samples to the decimation ring.
    void write(const float* in) {
        float* r = ring.data();
        for (int j = 0; j < factor; ++j) {
            r[ringPos] = in[j];
            ringPos = (ringPos + 1) & ringMask;
        }
    }

    // sum += coef[k]·r[base − k] for k = k0 .. k1−1, in that order. The
    // caller splits the ring walk at the wrap-around so that no index is masked.
    void dot(const float* r, int base, int k0, int k1, float& sum) const {
        const float* c = coef.data();
        float acc = sum;
        for (int k = k0; k < k1; ++k) acc += c[k] * r[base - k];
        sum = acc;
    }
    void dot2(const float* ra, const float* rb, int base, int k0, int k1, float& sa, float& sb) const {
        const float* c = coef.data();
        float accA = sa;
        float accB = sb;
        for (int k = k0; k < k1; ++k) {
            accA += c[k] * ra[base - k];
            accB += c[k] * rb[base - k];
        }
        sa = accA;
        sb = accB;
    }

    // Phase p of channel ch sums coef[i·F + p]·hist[i] from i = 0 upwards; the
    // F·Ch sums run side by side over contiguous coefficients, for F = 4 and 8
    // one per vector lane (each lane's adds are those of the scalar sum, in
    // order; for F = 2 the compiler's own vector code does better).
    // Kept out of line: inlined into a caller that passes a 2-sample buffer,
    // the factor-8 branch would draw false out-of-bounds warnings; the call is
    // cheap next to the sums.
    template <int F, int Ch>
    [[gnu::noinline]] void upPhases(const std::array<float, T + 1>* const* h, float* const* out) const {
        using V4 = float __attribute__((vector_size(16)));
        const float* c = coef.data();
        if constexpr (F % 4 == 0) {
            constexpr int Q = F / 4;
            V4 acc[Ch][Q] = {};
            for (int i = 0; i <= T; ++i, c += F) {
                V4 cv[Q];
                for (int q = 0; q < Q; ++q) std::memcpy(&cv[q], c + 4 * q, sizeof(V4));
                for (int ch = 0; ch < Ch; ++ch) {
                    const float x = (*h[ch])[static_cast<std::size_t>(i)];
                    const V4 hv = {x, x, x, x};
                    for (int q = 0; q < Q; ++q) acc[ch][q] += cv[q] * hv;
                }
            }
            for (int ch = 0; ch < Ch; ++ch)
                for (int q = 0; q < Q; ++q) {
                    const V4 r = static_cast<float>(F) * acc[ch][q];
                    std::memcpy(out[ch] + 4 * q, &r, sizeof(V4));
                }
        } else {
            float sum[Ch][F] = {};
            for (int i = 0; i <= T; ++i, c += F) {
                for (int ch = 0; ch < Ch; ++ch) {
                    const float x = (*h[ch])[static_cast<std::size_t>(i)];
                    for (int p = 0; p < F; ++p) sum[ch][p] += c[p] * x;
                }
            }
            for (int ch = 0; ch < Ch; ++ch)
                for (int p = 0; p < F; ++p) out[ch][p] = static_cast<float>(F) * sum[ch][p];
        }
    }

public:
    int factor = 0;
    int taps = 0;                   // N = factor·T + 1
    std::vector<float> coef;        // N taps, then factor−1 zeros
    std::array<float, T + 1> hist{};  // base-rate input, newest first
    std::vector<float> ring;        // high-rate input of down(), power-of-two size
    int ringPos = 0;
    int ringMask = 0;
};

}  // namespace qor
