#pragma once
// "DYN_PUMP": sidechain-style ducking without a sidechain input. A
// tempo-synchronised gain envelope, once per RATE note value, ducks the
// signal at the start of each cycle and lets it swell back along one of four
// CURVEs; DEPTH scales the duck.
#include "core/engine/native.h"

namespace zul::nat {

class SidechainPump final : public Native {
public:
    SidechainPump();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // While the song rolls, the duck falls on the song's beats: the bar of
    // four beats that the phase runs through starts with the song's.
    void setTransport(const Transport& t) noexcept override;

    // Duck amount (0 none, 1 full) at position p (0..1) of the cycle for
    // CURVE `curve`, with the duck coming in over the first r of the cycle.
    static float duck(double p, int curve, double r);

private:
    int rate_, curve_, depth_;
    double phase_ = 0.0;        // beats, 0 ≤ phase < 4 (one bar)
    float depthSmooth_ = 1.0f;  // 0..1
};

}  // namespace zul::nat
