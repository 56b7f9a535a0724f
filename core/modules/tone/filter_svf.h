#pragma once
// State-variable filters: "FILTER_MULTI" (static multimode), "FILTER_AUTO"
// (tempo-synced LFO on the cutoff) and "FILTER_WAH" (envelope-followed
// cutoff). All three run one resonant filter and register "MIX" with the
// base; the multimode filter also registers "OUTPUT".
#include "core/engine/dsp/tpt_svf.h"
#include "core/engine/native.h"

namespace zul::modules {

// The engine's trapezoidal state-variable filter on two channels, one
// coefficient set for both.
struct Svf {
    struct Out {
        float low, band, high;
    };

    // fc held within 16 Hz .. 0.45 fs, Q floored at 0.5.
    void tune(float fc, float q, float fs);
    Out tick(int channel, float x) {
        dsp::TptSvf& f = ch[channel];
        float band, low;
        f.step(x, band, low);
        return {low, band, x - f.k * band - low};
    }
    void clear() {
        for (dsp::TptSvf& f : ch) f.clear();
    }

    dsp::TptSvf ch[2];
};

// Low, band, high, notch (low + high) or peak (low - high) at CUTOFF.
class Multimode final : public Native {
public:
    Multimode();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override { svf_.clear(); }

private:
    int mode_, cutoff_, resonance_;
    Svf svf_;
};

// Cutoff swept up to three octaves either side of CUTOFF by a free-running
// LFO at a note length of the tempo; coefficients move every 16 frames.
class AutoFilter final : public Native {
public:
    AutoFilter();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // While the song rolls, the LFO starts a cycle on every RATE note of the
    // song's beat grid (counted from its start).
    void setTransport(const Transport& t) noexcept override;

private:
    int mode_, cutoff_, depth_, rate_, shape_, resonance_;
    double phase_ = 0.0;  // 0..1
    unsigned tuneIn_ = 0;  // frames until the coefficients move next
    Svf svf_;
};

// Band-pass led wah whose cutoff follows the input level, up to four octaves
// above FREQ ("Up") or down from there ("Down").
class AutoWah final : public Native {
public:
    AutoWah();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;

private:
    int sensitivity_, freq_, range_, q_, direction_;
    float env_ = 0.0f;
    float attack_ = 0.0f, release_ = 0.0f;  // one-pole coefficients, 4 ms and 120 ms
    unsigned tuneIn_ = 0;  // frames until the coefficients move next
    Svf svf_;
};

}  // namespace zul::modules
