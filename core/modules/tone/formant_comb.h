#pragma once
// Formant ("FILTER_FORMANT") and comb ("FILTER_COMB") filters. Both register
// "MIX" and "OUTPUT" with the base.
#include <vector>

#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"

namespace zul::modules {

// Three parallel band-passes at the formants of the vowels A, E, I, O, U,
// morphed by hand (VOWEL) or by a tempo-synced triangle sweep (MOVE).
class Formant final : public Native {
public:
    Formant();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    // Silences the band-passes and restarts the sweep.
    void clear() override;
    // With MOVE on and the song rolling, the sweep starts at A on every
    // period of the song's beat grid (counted from its start).
    void setTransport(const Transport& t) noexcept override;

private:
    // Frames between the bands' steps along the sweep: 32 at 48 kHz.
    int stepFrames() const;
    // The three bands at vowel position v (0 A .. 4 U).
    void designBands(float v);
    // Frames [from, from + n) of every channel through the bands.
    void filter(const float* const* in, float* const* out, unsigned channels, unsigned from, unsigned n);

    int vowel_, shift_, resonance_, move_;
    double phase_ = 0.0;  // 0..1, the vowel sweep at the next frame
    int stepLeft_ = 0;    // frames until the bands follow the sweep again
    Co co_[3];
    Tdf2 band_[2][3];
};

// Feedback comb tuned to FREQ: a Catmull-Rom read of the delay line goes to
// the output, a one-pole damped copy of it back into the line.
class Comb final : public Native {
public:
    Comb();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    // Sizes both lines for 1/30 s and more at the current rate. Allocates.
    void init() override;
    // Empties both lines (in constant time), zeroes the damping states and
    // rewinds the write positions.
    void clear() override;

private:
    struct Line {
        std::vector<float> buf;
        int mask = 0;
        int write = 0;
        bool full = false;  // every slot written since the last clear, else those below `write`
        float damp = 0.0f;  // one-pole state of the feedback path
    };

    int freq_, feedback_, dampParam_;
    Line line_[2];  // two, whatever the channel count
};

}  // namespace zul::modules
