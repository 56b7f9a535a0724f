#pragma once
// Small enhancers: "ENH_AIR", "ENH_PUSHER", "ENH_BOOMER", "ENH_FOCUS".
// Each computes its wet signal; the base applies OUTPUT (none has a MIX).
// Coefficients are derived from the controls at the start of every chunk.

#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"

namespace zul::modules {

// High shelf of the top octaves plus odd harmonics of the band above
// 0.6 x FREQ ("SILK"), both scaled by AIR.
class Air final : public Native {
public:
    Air();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    int air_, freq_, silk_;
    Tdf2 shelf_[2], band_[2];
};

// Stereo-linked 5:1 parallel compression above -30 dBFS into a soft clipper.
class Pusher final : public Native {
public:
    Pusher();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    int push_, punch_;
    float attack_ = 0.0f, release_ = 0.0f;
    float env_ = 0.0f;  // shared by both channels
};

// Bell at FREQ plus saturated harmonics of the band around it, then a
// closing high-pass at 18..48 Hz.
class Boomer final : public Native {
public:
    Boomer();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    int boom_, freq_, tight_;
    // Band low-pass, band high-pass, harmonics low-pass, bell, closing high-pass.
    Tdf2 state_[2][5];
};

// Fixed 300 Hz cut ("CLEAN") then a presence bell ("FOCUS").
class Focus final : public Native {
public:
    Focus();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    int focus_, presence_, clean_;
    Tdf2 state_[2][2];
};

}  // namespace zul::modules
