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
        std::memmove(hist.data() + 1, hist.data(), T * sizeof(float));
        hist[0] = x;
        switch (factor) {
            case 2: upPhases<2>(out); break;
            case 4: upPhases<4>(out); break;
            case 8: upPhases<8>(out); break;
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
        float* r = ring.data();
        for (int j = 0; j < factor; ++j) {
            r[ringPos] = in[j];
            ringPos = (ringPos + 1) & ringMask;
        }
        float sum = 0.0f;
        for (int k = 0; k < taps; ++k) sum += coef[static_cast<std::size_t>(k)] * r[(s - k) & ringMask];
        return sum;
    }

private:
    // Phase p sums coef[i·F + p]·hist[i] from i = 0 upwards; the F phase sums
    // run side by side over contiguous coefficients.
    template <int F>
    void upPhases(float* out) const {
        float sum[F] = {};
        const float* c = coef.data();
        for (int i = 0; i <= T; ++i, c += F) {
            const float h = hist[static_cast<std::size_t>(i)];
            for (int p = 0; p < F; ++p) sum[p] += c[p] * h;
        }
        for (int p = 0; p < F; ++p) out[p] = static_cast<float>(F) * sum[p];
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
