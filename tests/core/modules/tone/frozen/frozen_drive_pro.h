#pragma once
// Drive pedals "DRV_GREEN" (mid-hump overdrive over a clean path) and
// "DRV_DIST" (band-limited high-gain hard clipper). The clipper runs at eight
// times the rate with anti-derivative anti-aliased tanh stages. The module
// applies its "LEVEL" knob and "MIX" itself, behind a dry path delayed like
// the oversampler; the base keeps only the level meter.
#include <cstdint>
#include <limits>

#include "core/engine/dsp/fir_oversampler.h"
#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"
#include "core/modules/tone/fir_pair.h"

namespace zul::modules::frozen {

// tanh with first-order anti-derivative anti-aliasing: the mean of tanh over
// the step from the previous input, (F(x) - F(x_prev)) / (x - x_prev) with
// F = log cosh. Double precision, so the quotient keeps its accuracy at the
// large arguments of the high-gain stage.
struct AdaaTanh {
    static constexpr int kMaxBlock = 8;

    // F(x) = log cosh x, as |x| + log1p(exp(−2|x|)) − ln 2.
    static double logCosh(double x);
    // The step for input x whose F(x) = f is given.
    float next(float x, double f);
    float operator()(float x) { return next(x, logCosh(x)); }
    // n ≤ kMaxBlock consecutive inputs in place: every F first (they do not
    // depend on each other, so they overlap), then the quotients in order.
    void run(float* x, int n);

    double previousX = 0.0;
    double previousF = 0.0;
    double midpoint = std::numeric_limits<double>::quiet_NaN();  // last tanh argument and its value
    double midpointTanh = 0.0;
};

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
    using Oversampler = dsp::FirOversamplerT<32, 920, 900>;

    struct Channel {
        Oversampler os;
        DryDelay32 dry, clean;
        float preState = 0.0f;    // one-pole low-pass whose residue feeds the stage
        float limitState = 0.0f;  // one-pole band limit
        double dcState = 0.0;     // 15 Hz tracker of the input; double, so a large DC settles fully
        Tdf2 body, tone;
        AdaaTanh stage1, stage2;
    };

    template <class Clipper>
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames, Clipper&& clip);

    Model model_;
    int drive_, toneParam_, level_, bodyParam_, mix_;
    Channel ch_[2];
    // Per-chunk values, computed at the top of run().
    Co bodyCo_, toneCo_;
    float stageGain_ = 1.0f, preCoef_ = 0.0f, limitCoef_ = 0.0f, dcCoef_ = 0.0f, wetGain_ = 1.0f;
    float mixTarget_ = 1.0f, mixStep_ = 0.0f;
    float wetShare_ = -1.0f;  // smoothed MIX / 100; -1 = not set
};

}  // namespace zul::modules::frozen
