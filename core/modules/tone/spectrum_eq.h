#pragma once
// "EQ_SPECTRUM": eight-band parametric EQ (low shelf, six bells, high shelf)
// whose settings glide with 20 ms, plus a 32-band analyser of its own output
// published as the meters "SPEC 1" .. "SPEC 32" (dB, -90..+6).
#include <array>

#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"

namespace zul::modules {

class SpectrumEQ final : public Native {
public:
    static constexpr int kBands = 8;
    static constexpr int kAnalyserBands = 32;

    SpectrumEQ();

    void init() override;
    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;
    // The control smoothers, its own with the base's, jump to their controls.
    void settle() noexcept override;

    // Centre of analyser band j (0..31): 20 x 1000^((j + 0.5) / 32) Hz.
    static float analyserCentre(int j);

private:
    struct Band {
        BT shape = BT::Peak;
        int freqParam = -1, gainParam = -1, qParam = -1;
        float freq = 1000.0f, gain = 0.0f, q = 1.0f;  // smoothed design inputs
        Co co{};
    };
    void designBand(Band& band);

    std::array<Band, kBands> bands_{};
    Tdf2 state_[2][kBands];
    std::array<Co, kAnalyserBands> analyserCo_{};
    std::array<Tdf2, kAnalyserBands> analyserState_{};
    std::array<float, kAnalyserBands> power_{};
    float powerCoeff_ = 0.001f;
    std::array<int, kAnalyserBands> specParam_{};
};

}  // namespace zul::modules
