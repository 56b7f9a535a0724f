#pragma once
// Drive pedals "DRV_GREEN" (mid-hump overdrive over a clean path) and
// "DRV_DIST" (band-limited high-gain hard clipper). The clipper runs at eight
// times the rate with anti-derivative anti-aliased tanh stages (DistPath, its
// tables drawn from TabledLogCosh's series) and faster, reassociated
// oversampler sums. The module
// applies its "LEVEL" knob and "MIX" itself, behind a dry path delayed like
// the oversampler; the base keeps only the level meter.
#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/engine/dsp/fir_oversampler.h"
#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"
#include "core/modules/tone/dist_path.h"
#include "core/modules/tone/fir_pair.h"

namespace zul::modules {

// log cosh and tanh by the library's functions (the Green stage).
struct ExactLogCosh {
    static constexpr bool kCheap = false;
    // F(x) = log cosh x, as |x| + log1p(exp(−2|x|)) − ln 2.
    static double logCosh(double x);
    static double tanh(double x) { return std::tanh(x); }
};

// log cosh and tanh from a table of log1p(exp(−2a)) and its derivatives
// (within 4e−11 of the library's F; tanh within 2e−10), and the series
// behind the Dist stages' tables. F is exactly |x| − ln 2 past 19, as there.
struct TabledLogCosh {
    static constexpr bool kCheap = true;
    static double logCosh(double x);
    // Row j of the table, j = 0..kRows − 1 (a = j/32 up to 19): e[k] =
    // g^(k)(a) / k! for k = 0..5, g(a) = log1p(exp(−2a)). Pure; for tables
    // of other layouts.
    static constexpr int kRows = 609;
    static void series(int j, double* e);
    // f[j] = logCosh(x[j]), two at a time and without a branch.
    static void logCosh(const float* x, double* f, int n);
    static double tanh(double x);
    // tanh(x) of each lane, the same value as tanh(double).
    static __m128d tanh(__m128d x);
};

// tanh with first-order anti-derivative anti-aliasing: the mean of tanh over
// the step from the previous input, (F(x) - F(x_prev)) / (x - x_prev) with
// F = log cosh. Double precision, so the quotient keeps its accuracy at the
// large arguments of the high-gain stage.
template <class Curve>
struct AdaaTanhOf {
    // Dist's stages take sixteen frames at once, Green's one (a larger
    // array of F on the stack slows Green's stage).
    static constexpr int kMaxBlock = Curve::kCheap ? 128 : 8;

    static double logCosh(double x) { return Curve::logCosh(x); }
    // The step for input x whose F(x) = f is given.
    float next(float in, double f) {
        const double x = in;
        const double dx = x - previousX;
        double y;
        if (std::fabs(dx) < 1e-5) {
            // Nearly equal inputs: the midpoint tanh instead of a vanishing
            // quotient. A saturated stage before repeats its input, so the last
            // midpoint's tanh is kept.
            const double mid = (x + previousX) / 2.0;
            if (!(mid == midpoint)) {
                midpoint = mid;
                midpointTanh = Curve::tanh(mid);
            }
            y = midpointTanh;
        } else {
            y = (f - previousF) / dx;
        }
        previousX = x;
        previousF = f;
        return static_cast<float>(y);
    }
    float operator()(float x) { return next(x, logCosh(x)); }
    // n ≤ kMaxBlock consecutive inputs in place: every F first (they do not
    // depend on each other, so they overlap), then the quotients in order
    // (with a cheap F two at a time, each the same quotient as next()).
    void run(float* x, int n) {
        // An input equal to the one before has its F already; a cheap F is
        // formed again, without a branch.
        if constexpr (Curve::kCheap) {
            double fs[kMaxBlock + 1];  // with the F before
            fs[0] = previousF;
            Curve::logCosh(x, fs + 1, n);
            quotients(x, fs, n);
        } else {
            double f[kMaxBlock];
            double lastX = previousX, lastF = previousF;
            for (int j = 0; j < n; ++j) {
                const double xj = x[j];
                f[j] = xj == lastX ? lastF : logCosh(xj);
                lastX = xj;
                lastF = f[j];
            }
            for (int j = 0; j < n; ++j) x[j] = next(x[j], f[j]);
        }
    }

    // next() over n ≤ kMaxBlock inputs whose F are given (fs[j + 1] that of
    // x[j], fs[0] the one before), two at a time in the lanes of an SSE2
    // register (a lane whose step nearly vanishes takes its midpoint's tanh).
    void quotients(float* x, const double* fs, int n) {
        __m128d before = _mm_set_sd(previousX);  // the input before the pair, in the low lane
        int j = 0;
        for (; j + 2 <= n; j += 2) {
            const __m128d xa = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + j))));
            const __m128d xb = _mm_shuffle_pd(before, xa, 0);
            before = _mm_unpackhi_pd(xa, xa);
            const __m128d dx = _mm_sub_pd(xa, xb);
            const __m128d near = _mm_cmplt_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), dx), _mm_set1_pd(1e-5));
            const __m128d y = _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(fs + j + 1), _mm_loadu_pd(fs + j)), dx);
            __m128 out;
            if (_mm_movemask_pd(near) != 0) {
                // The midpoint's tanh where the step nearly vanishes.
                const __m128d mid = _mm_div_pd(_mm_add_pd(xa, xb), _mm_set1_pd(2.0));
                // A saturated stage before repeats its input: the last midpoint's tanh.
                __m128d tanhMid = _mm_set1_pd(midpointTanh);
                const int fresh = _mm_movemask_pd(_mm_andnot_pd(_mm_cmpeq_pd(mid, _mm_set1_pd(midpoint)), near));
                if (fresh != 0) {
                    tanhMid = Curve::tanh(mid);
                    const int last = _mm_movemask_pd(near) >> 1;  // the later lane if it is near
                    alignas(16) double m[2], t[2];
                    _mm_store_pd(m, mid);
                    _mm_store_pd(t, tanhMid);
                    midpoint = m[last];
                    midpointTanh = t[last];
                }
                out = _mm_cvtpd_ps(_mm_or_pd(_mm_and_pd(near, tanhMid), _mm_andnot_pd(near, y)));
            } else {
                out = _mm_cvtpd_ps(y);
            }
            _mm_storel_pi(reinterpret_cast<__m64*>(x + j), out);
        }
        previousX = _mm_cvtsd_f64(before);
        previousF = fs[j];
        for (; j < n; ++j) x[j] = next(x[j], fs[j + 1]);
    }

    double previousX = 0.0;
    double previousF = 0.0;
    double midpoint = std::numeric_limits<double>::quiet_NaN();  // last tanh argument and its value
    double midpointTanh = 0.0;
};

using AdaaTanh = AdaaTanhOf<ExactLogCosh>;
using TabledAdaaTanh = AdaaTanhOf<TabledLogCosh>;

class DrivePro final : public Native {
public:
    enum class Model : std::uint32_t { Green = 0, Dist = 1 };

    // A model other than 1 sounds as Green.
    explicit DrivePro(Model model);
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    // Designs both oversamplers for the factor 8. Allocates.
    void init() override;
    void clear() override;
    // 32 samples: 16 from interpolation, 16 from decimation.
    double latencySeconds() const override { return 32.0 / sampleRate; }

private:
    static constexpr int kFactor = 8;
    // Frames through Dist's stages at once (Green's take four, the channels
    // frame by frame side by side).
    static constexpr unsigned kDistChunk = 16;
    using Oversampler = dsp::FirOversamplerT<32, 920, 900>;

    struct Channel {
        Oversampler os;
        DryDelay32 dry, clean;
        float preState = 0.0f;    // Green: one-pole low-pass whose residue feeds the stage
        float limitState = 0.0f;  // Green: one-pole band limit
        double dcState = 0.0;     // 15 Hz tracker of the input; double, so a large DC settles fully
        Tdf2 body, tone;
        AdaaTanh stage1;  // Green
        DistPath dist;    // Dist, from the oversampler's output to its input
    };

    template <unsigned kChunk, class Clipper>
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames, Clipper&& clip);

    Model model_;
    int drive_, toneParam_, level_, bodyParam_, mix_;
    Channel ch_[2];
    // Per-chunk values, computed at the top of run().
    Co bodyCo_, toneCo_;
    DistPathCo distCo_;
    float stageGain_ = 1.0f, preCoef_ = 0.0f, limitCoef_ = 0.0f, dcCoef_ = 0.0f, wetGain_ = 1.0f;
    float mixTarget_ = 1.0f, mixStep_ = 0.0f;
    float wetShare_ = -1.0f;  // smoothed MIX / 100; -1 = not set
};

}  // namespace zul::modules
