#pragma once
// Saturators: "SAT_WARM", "SAT_HARMONICS", "SAT_LOFI". Each computes its wet
// signal from controls read at the start of the chunk; the base applies MIX,
// OUTPUT and the LEVEL meter.
#include <cstdint>

#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"
#include "core/modules/tone/os2.h"

namespace zul::modules {

// Asymmetric tanh at twice the rate, then a warmth low shelf and a tone shelf.
class WarmSat final : public Native {
public:
    WarmSat();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    int drive_, tone_, warmth_;
    OS2 os_;
    Tdf2 warmthShelf_[2], toneShelf_[2];
};

// Even and odd Chebyshev harmonics of a tanh-driven copy, low-passed by FOCUS
// and added to the clean signal.
class Harmonics final : public Native {
public:
    Harmonics();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    int even_, odd_, drive_, focus_;
    OS2 os_;
    float dc_[2] = {};
    Tdf2 focusLowPass_[2];
};

// Sample-and-hold rate reduction, bit-depth quantisation, noise and a
// band-limiting low-pass.
class LoFi final : public Native {
public:
    LoFi();
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // The modulation's phases where a run from the song's start would have them.
    void followSong(double seconds) override;

private:
    static constexpr std::uint32_t kSeed = 12345;
    int bits_, rate_, noise_, bandwidth_;
    float held_[2] = {};
    float phase_ = 0.0f;
    std::uint32_t random_ = kSeed;  // noise generator, back to kSeed on clear
    Tdf2 lowPass_[2];
};

}  // namespace zul::modules
