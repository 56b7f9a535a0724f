#pragma once
// Shared frame of the native echoes (tape echo and the echo family): one
// parameter layout, two delay lines read with the cubic before either is
// written, a delay time that is synced or free and glides, and ducking of the
// echoes by the input. Subclasses supply the loop in run().
#include <algorithm>
#include <cmath>

#include "core/engine/native.h"
#include "core/modules/space/delay_memory.h"

namespace zul::modules {

class EchoCommon : public Native {
public:
    void init() override;
    void clear() override;

protected:
    // Defaults of one echo type and what sets its frame apart.
    struct Layout {
        bool sync;
        float note, timeMs, feedback, tone;
        const char* knob5;  // "WOW" or "MOD"
        float knob5Def, mix;
        double ringSeconds;  // span of each line
        double tailSeconds;
    };
    explicit EchoCommon(const Layout& layout);

    // Delay target in samples: the synced note or TIME, held within 8 samples .. 4 s.
    double delayTarget() const;
    // Moves the smoothed delay towards `target` by `glide` (jumps after clear()).
    // Inline, as the loops call it every frame.
    double glideDelay(double target, double glide) {
        if (delay_ < 0.0) delay_ = target;
        delay_ += (target - delay_) * glide;
        return delay_;
    }
    // The next glideDelay jumps to its target.
    void snapDelay() { delay_ = -1.0; }
    // True when glideDelay(target, glide) would give back the delay it holds
    // (the glide has come to rest), and so would every call after it.
    bool glideAtRest(double target, double glide) const {
        return delay_ >= 0.0 && delay_ + (target - delay_) * glide == delay_;
    }
    // Duck gain for one input frame: 1 - DUCK x min(6 x envelope, 1).
    float duckGain(float xL, float xR) { return 1.0f - duckDepth() * std::min(6.0f * followDuck(xL, xR), 1.0f); }
    // duckGain's two halves: the envelope after one more input frame, and DUCK
    // as a fraction.
    float followDuck(float xL, float xR) {
        const float p = std::fabs((xL + xR) * 0.5f);
        duckEnv_ += (p > duckEnv_ ? duckAttack_ : duckRelease_) * (p - duckEnv_);
        return duckEnv_;
    }
    float duckDepth() const { return valueList[iDuck] / 100.0f; }
    // The duck envelope's state and coefficients, for a subclass that runs
    // followDuck's steps itself, with the same arithmetic.
    float& duckEnvelope() { return duckEnv_; }
    float duckAttack() const { return duckAttack_; }
    float duckRelease() const { return duckRelease_; }
    // Writes gd x (yL, yR), or their mean with one channel.
    static void emit(float* const* out, unsigned channels, unsigned n, float gd, float yL, float yR) {
        if (channels >= 2) {
            out[0][n] = gd * yL;
            out[1][n] = gd * yR;
        } else {
            out[0][n] = gd * (yL + yR) * 0.5f;
        }
    }
    // emit for frames start .. start + count - 1 (gd, yL and yR indexed from
    // 0), four at a time.
    static void emitRun(float* const* out, unsigned channels, unsigned start, unsigned count, const float* gd,
                        const float* yL, const float* yR);

    int iSync = -1, iNote = -1, iTime = -1, iFeedback = -1, iTone = -1, iKnob5 = -1, iDuck = -1;
    DelayRing line[2];

private:
    double ringSeconds_;
    double delay_ = -1.0;  // smoothed delay in samples; < 0 until the first run
    float duckEnv_ = 0.0f, duckAttack_ = 0.0f, duckRelease_ = 0.0f;
};

}  // namespace zul::modules
