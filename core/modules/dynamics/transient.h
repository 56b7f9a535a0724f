#pragma once
// "TRANSIENT": level-independent transient shaper. Four envelope followers of
// the linked stereo peak are compared in pairs in decibels: fast against slow
// marks the attacks, long against short the decays; ATTACK and SUSTAIN scale
// the two differences into a per-sample gain of at most ±18 dB.
#include "core/engine/native.h"

namespace zul::modules {

class Transient final : public Native {
public:
    Transient();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;

    // Largest boost and cut of the shaping gain (dB).
    static constexpr float kLimitDb = 18.0f;

private:
    // Peak follower with separate rising and falling steps.
    struct Follower {
        float v = 0.0f;
        float rise = 0.0f;
        float fall = 0.0f;
        float tick(float d) {
            v += (d - v) * (d > v ? rise : fall);
            return v;
        }
    };

    int attack_, sustain_;
    Follower fast_, slow_, short_, long_;
};

}  // namespace zul::modules
