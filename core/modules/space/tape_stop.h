#pragma once
// Tape stop ("CR_TAPESTOP"): with STOP on the playback slows to a halt over
// STOP TIME along a curve and falls silent; released, it spins up over START
// TIME and then catches up with real time at five times normal speed.
// Fully wet.
#include "core/engine/native.h"
#include "core/modules/space/delay_memory.h"

namespace zul::modules {

class TapeStop : public Native {
public:
    TapeStop();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;

    float lag() const { return lag_; }  // samples behind real time

private:
    int iStop_, iStopTime_, iStartTime_, iCurve_;
    DelayRing line_[2];
    float ramp_ = 1.0f, speed_ = 1.0f, lag_ = 0.0f;
};

}  // namespace zul::modules
