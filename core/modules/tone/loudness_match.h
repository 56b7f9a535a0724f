#pragma once
// Pieces shared by the hosted tone cores that match output loudness to input
// loudness: the K-weighting filter pair of ITU-R BS.1770, the gated power
// comparison with its 80 ms makeup glide, and the damped needle of their
// VU-type meters.
#include "core/engine/dsp/k_weighting.h"

namespace zul::modules {

// The matched BS.1770 pair and its two analog stages.
using KWeighting = dsp::KWeighting;
inline constexpr dsp::Analog2 kKShelf = KWeighting::kShelf;
inline constexpr dsp::Analog2 kKHighPass = KWeighting::kHighPass;

// Automatic makeup: while a gate level (instant rise, 0.3 s fall) is above
// -50 dBFS, the K-weighted wet and dry powers are averaged over 1.2 s and
// their ratio becomes the loudness difference; the makeup glides with 80 ms
// towards its negation (±40 dB) while automatic gain is on, and back to 0
// while it is off.
class LoudnessMatch {
public:
    // Coefficients for `rate` measurement steps per second; clears the state.
    void prepare(double rate);
    void clear();

    // One measurement step: `level` feeds the gate, the energies the powers.
    void measure(float level, double wetEnergy, double dryEnergy);
    // Advances the makeup one step; returns the gain to apply in dB: the
    // makeup alone with automatic gain on, else makeup + outputDb.
    float gainDb(bool autoGain, float outputDb);
    // `frames` steps (at most kMaxRun) at once: gainDb[i] is what
    // measure(level[i], wet[i], dry[i]) then gainDb(autoGain, outputDb)
    // return; the differences' logarithms are taken two at a time.
    static constexpr int kMaxRun = 64;
    void run(const float* level, const float* wet, const float* dry, int frames, bool autoGain, float outputDb,
             float* gainDb);

    float makeupDb() const { return makeup_; }
    float differenceDb() const;

private:
    double power_ = 0.0;    // 1 − exp(−1/(1.2·rate))
    float release_ = 0.0f;  // exp(−1/(0.3·rate))
    float glide_ = 0.0f;    // exp(−1/(0.08·rate))
    float gate_ = 0.0f;
    double wetPower_ = 0.0;
    double dryPower_ = 0.0;
    // The difference in dB, wet over dry, is taken from the powers of the
    // last step where both were above 1e-12, and only when it is asked for.
    double wetAtDifference_ = 0.0, dryAtDifference_ = 0.0;
    mutable bool differenceStale_ = false;
    mutable float difference_ = 0.0f;
    float makeup_ = 0.0f;      // dB
};

// Mass-spring needle: stiffness 182.25 s⁻², damping 21.87 s⁻¹, one
// semi-implicit Euler step per sample.
struct Needle {
    float position = 0.0f;
    float velocity = 0.0f;
    float step = 1.0f / 48000.0f;  // seconds per sample

    void tick(float target) {
        velocity += ((target - position) * 182.25f - 21.87f * velocity) * step;
        position += velocity * step;
    }
    void clear() { position = velocity = 0.0f; }
};

}  // namespace zul::modules
