#pragma once
// Multi-model pedal: "DRV_BLUES", "DRV_CRUNCH", "DRV_BRIT", "DRV_METAL",
// "DRV_SIFUZZ", "DRV_GEFUZZ", "DRV_OCTAVE", "DRV_FOLD". Low cut and mid bell,
// a gain into the model's waveshaper at twice the rate, DC blocker, tone
// low-pass, mid scoop and final low-pass; "LEVEL" is applied here, "MIX" by
// the base.
#include <cstdint>

#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"
#include "core/modules/tone/os2.h"

namespace zul::modules {

class Pedal final : public Native {
public:
    // 0 and 4 are not used by the catalogue; they and values above 9 sound as 1.
    enum class Model : std::uint32_t {
        Blues = 1,
        Crunch = 2,
        Brit = 3,
        Metal = 5,
        SiliconFuzz = 6,
        GermaniumFuzz = 7,
        OctaveFuzz = 8,
        Fold = 9,
    };

    explicit Pedal(Model model);
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    template <class Shaper>
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames, Shaper&& shaper);

    struct Channel {
        Tdf2 lowCut, mid, tone, scoop, closing;
        double dc = 0.0;  // 12 Hz tracker; double, so a large offset settles fully
    };

    Model model_;
    int drive_, toneParam_, level_, own_;
    OS2 os_;
    Channel ch_[2];
    // Per-chunk values, computed at the top of run().
    Co lowCutCo_, midCo_, toneCo_, scoopCo_, finalCo_;
    float gain_ = 1.0f, dcCoef_ = 0.0f, wetGain_ = 1.0f;
};

}  // namespace zul::modules
