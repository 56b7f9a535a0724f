#pragma once
// Tremolo ("MOD_TREMOLO") and auto-pan ("MOD_AUTOPAN"): one LFO, free or one
// cycle per note at the tempo, in five shapes; the tremolo scales each
// channel's level (the second channel up to half a cycle behind), the
// auto-pan moves the signal between the channels at equal power. Gains glide
// with 2 ms.
#include "core/engine/native.h"

namespace zul::modules {

// LFO shapes at phase p in [0, 1): "Sine", "Triangle", "Square", "Saw Up", "Saw Down"; -1..1.
float lfoShape(int shape, double p);

class Tremolo : public Native {
public:
    explicit Tremolo(bool autoPan);

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // Without SYNC, the LFO's phase where a run from the song's start would have it.
    void followSong(double seconds) override;
    // With SYNC on and the song rolling, the LFO starts a cycle on every
    // NOTE of the song's beat grid (counted from its start).
    void setTransport(const Transport& t) noexcept override;

    // LFO rate in Hz at the current settings and tempo.
    double rateHz() const;

private:
    bool autoPan_;
    int iSync_, iNote_, iRate_, iDepth_, iShape_, iStereo_ = -1;
    bool rolled_ = false;  // the song rolled at the last position
    bool snap_ = false;    // the gains start at their targets: the song has just started
    double phase_ = 0.0;  // cycles
    float gain_[2] = {1.0f, 1.0f};
};

}  // namespace zul::modules
