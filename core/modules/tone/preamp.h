#pragma once
// Preamps "PRE_TUBE", "PRE_IRON", "PRE_CONSOLE", "PRE_GERMANIUM", "PRE_FET":
// optional high-pass, the model's waveshaper at twice the rate, DC removal, a
// fixed colour bell and LOW/HIGH shelves, and a makeup of drive^-0.78. The
// base applies MIX, OUTPUT and the level meter.
#include <cstdint>

#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"
#include "core/modules/tone/os2.h"

namespace zul::modules {

class Preamp final : public Native {
public:
    enum class Model : std::uint32_t { Tube = 0, Iron = 1, Console = 2, Germanium = 3, Fet = 4 };

    // A model outside 0..4 sounds as Tube.
    explicit Preamp(Model model);
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    template <class Shaper>
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames, Shaper&& shaper);

    struct Channel {
        Tdf2 highPass, colour, low, high;
        double dc = 0.0;        // 8 Hz DC tracker; double, so a large offset settles fully
        float previous = 0.0f;  // last high-rate sample before shaping (Iron)
    };

    Model model_;
    int gain_, low_, high_, hpf_;
    OS2 os_;
    Channel ch_[2];
    // Per-chunk coefficients, computed at the top of run().
    Co highPassCo_, colourCo_, lowCo_, highCo_;
    float dcCoef_ = 0.0f, drive_ = 1.0f, makeup_ = 1.0f;
    bool highPassOn_ = false;
};

}  // namespace zul::modules
