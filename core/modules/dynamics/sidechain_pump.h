#pragma once
// "DYN_PUMP": sidechain-style ducking without a sidechain input. A
// tempo-synchronised gain envelope, once per RATE note value, ducks the
// signal at the start of each cycle and lets it swell back along one of four
// CURVEs; DEPTH scales the duck.
#include "core/engine/beat_sync.h"
#include "core/engine/native.h"

namespace zul::modules {

class SidechainPump final : public Native {
public:
    SidechainPump();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // The control smoothers, its own with the base's, jump to their controls.
    void settle() noexcept override;
    // While the song rolls, the duck falls on the song's beats: the bar the
    // phase runs through (of the song's metre; "1/1" is one such bar, the
    // shorter values start again on every bar) starts with the song's. A
    // correction of a few samples is taken in over the next 40 ms; a jump
    // while the song rolled glides the gain over the duck's ramp.
    void setTransport(const Transport& t) noexcept override;

    // Duck amount (0 none, 1 full) at position p (0..1) of the cycle for
    // CURVE `curve`, with the duck coming in over the first r of the cycle.
    static float duck(double p, int curve, double r);

private:
    int rate_, curve_, depth_;
    double phase_ = 0.0;        // beats, 0 ≤ phase < bar_
    double bar_ = 4.0;          // beats in a bar of the song's metre
    float depthSmooth_ = 1.0f;  // 0..1
    bool rolled_ = false;       // the song rolled at the last position
    float lastGain_ = 1.0f;     // gain of the last frame
    float jumpGain_ = 1.0f;     // gain before a jump, faded out over jumpLeft_ frames
    int jumpLeft_ = 0;
    int jumpFrames_ = 1;
    sync::PhaseSlew slew_;
};

}  // namespace zul::modules
