#pragma once
// Mid/side tool ("ST_MIDSIDE"): separate mid and side gains, a low cut and an
// air shelf on the side only, and a monitor for mid or side alone.
#include "core/engine/dsp/biquad.h"
#include "core/engine/native.h"

namespace zul::modules {

class MidSide : public Native {
public:
    MidSide();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    int mid_, side_, lowCut_, air_, monitor_;
    dsp::Biquad lowCutSection_, airSection_;
};

}  // namespace zul::modules
