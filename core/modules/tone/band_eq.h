#pragma once
// Native band EQ family: "EQ_1BAND", "EQ_3BAND", "EQ_5BAND", "EQ_8BAND" and
// "EQ_TILT", one class selected by Kind. Each band is one section from
// design(), redesigned only when one of its inputs changes; OUTPUT is the
// base's output gain.
#include <array>
#include <cstdint>

#include "core/engine/native.h"
#include "core/modules/tone/biquad.h"

namespace zul::modules {

class EQ final : public Native {
public:
    enum class Kind : std::int32_t { OneBand = 0, ThreeBand = 1, FiveBand = 2, Graphic = 3, Tilt = 4 };

    // A band's fixed shape, its parameter indices (-1 = none) and the fixed
    // frequency and Q used where it has no such parameter.
    struct Band {
        BT shape = BT::Peak;
        int freqParam = -1;
        int gainParam = -1;
        int qParam = -1;
        int shapeParam = -1;
        float freq = 1000.0f;
        float q = 0.8f;
    };
    static constexpr int kMaxBands = 8;

    explicit EQ(Kind kind);

    void run(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void clear() override;

private:
    void addBand(const Band& band);

    Kind kind_;
    std::array<Band, kMaxBands> bands_{};
    int bandCount_ = 0;
    int sharedQ_ = -1, tilt_ = -1, center_ = -1;
    std::array<Co, kMaxBands> co_{};
    // Shape, frequency, gain and Q of each band's last design; NaN = stale.
    std::array<std::array<float, 4>, kMaxBands> designed_{};
    Tdf2 state_[2][kMaxBands];
};

}  // namespace zul::modules
