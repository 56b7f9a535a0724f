#pragma once
// "FILTER": combined low cut (high-pass) and high cut (low-pass), 12 or
// 24 dB/octave, with resonance. No MIX or OUTPUT: the output is the wet
// signal at unity gain, with the base's LEVEL meter.
#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"

namespace zul::modules::detail {

class Filter final : public modules::Native {
public:
    Filter();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    void redesign(float lowCut, float highCut, float q, bool steep);
    // Runs io through the N sections listed in `order`, in place.
    template <int N>
    void runSections(float* const* io, unsigned channels, unsigned frames, const int* order);

    int lowCut_, highCut_, slope_, resonance_;
    // Sections in signal order: low cut 1, low cut 2, high cut 1, high cut 2.
    modules::Co co_[4];
    modules::Tdf2 state_[2][4];
    // Inputs of the last design; -1 forces the first design.
    float lastLow_ = -1.0f, lastHigh_ = -1.0f, lastQ_ = -1.0f;
    bool lastSteep_ = false;
};

}  // namespace zul::modules::detail
