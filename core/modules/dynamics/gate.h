#pragma once
// "GATE": linked stereo downward gate. A fast peak detector opens the gate
// while the detected level is above THRESHOLD, HOLD keeps it open after the
// level falls back, then the gain falls by RANGE; ATTACK and RELEASE set how
// fast the gain opens and closes.
#include "core/engine/native.h"

namespace zul::modules {

class Gate final : public Native {
public:
    Gate();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    int threshold_, range_, attack_, hold_, release_, inputLevel_;
    float env_ = 0.0f;        // detector envelope, linear
    float gain_ = 1.0f;       // 1 = open
    int holdLeft_ = 0;        // samples
    float inputHold_ = 0.0f;  // INPUT LEVEL peak hold, linear
};

}  // namespace zul::modules
