#pragma once
// Stutter ("CR_STUTTER"): at chosen beats the last slice of input (a note
// length at the tempo) is repeated until the next beat decides again, each
// pass gated to its first GATE %, faded at its ends and lowered by DECAY.
// MIX blends by the base.
#include <cstdint>
#include <vector>

#include "core/engine/native.h"

namespace zul::modules {

class Stutter : public Native {
public:
    Stutter();

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void init() override;
    void clear() override;
    // A new tempo keeps the place within the beat (the time since the last
    // beat is scaled), so a faster tempo never fires beats in a burst.
    void setTempo(double bpm) override;
    // While the song rolls, beats fall where the song's beats do, counted in
    // the song's bars (fours without a song); a small correction never fires
    // a beat twice or skips one, a jump stops the repeat and takes the beat
    // count, beat in the bar and random state that a run from the song's
    // start would have. When the song starts rolling, nothing captured
    // before is heard again.
    void setTransport(const Transport& t) noexcept override;

    bool active() const { return active_; }

private:
    int iTrigger_, iSlice_, iDecay_, iGate_;
    std::vector<float> capture_[2];  // 4.5 s each, wrapping by modulo
    std::size_t write_ = 0, sliceStart_ = 0;
    bool wrapped_ = false;  // every slot written since the last clear (else those up to write_)
    int position_ = 0, repeats_ = 0, beat_ = 0;
    int perBar_ = 4;            // beats in a bar
    std::size_t fresh_ = 0;     // samples captured since the song started (saturating)
    int sliceValid_ = -64;      // the slice's samples before this one were captured before the song started: silence
    bool rolled_ = false;       // the song rolled at the last position
    double beatPhase_ = 0.0;  // samples since the last beat
    std::int64_t beats_ = 0;  // beats since clear (or since the song's start when locked)
    bool active_ = false;
    float env_ = 0.0f;
    static constexpr std::uint32_t kSeed = 777u;
    std::uint32_t seed_ = kSeed;  // random trigger, one step per beat
};

}  // namespace zul::modules
