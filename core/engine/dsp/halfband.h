#pragma once
// Two-path polyphase IIR half-band filter: each path is a chain of six
// first-order all-passes H(z) = (c + z⁻¹)/(1 + c·z⁻¹) at the base rate. The
// twelve coefficients, in ascending order, are assigned alternately to the
// "even" and the "odd" path.
#include <array>

namespace zul::dsp {

inline constexpr std::array<float, 6> kHalfBandEven = {0.036681503f, 0.27463177f, 0.561099f,
                                                       0.76974183f,  0.8922608f,  0.96209455f};
inline constexpr std::array<float, 6> kHalfBandOdd = {0.13654763f, 0.42313862f, 0.67754006f,
                                                      0.83988965f, 0.931542f,    0.9878164f};

// Six all-pass sections in series, each with its previous input and output.
struct AllpassChain6 {
    std::array<float, 6> xp{};
    std::array<float, 6> yp{};

    // Section k maps u to y = (u − yp)·c + xp, section 1 first.
    float run(float u, const std::array<float, 6>& c) {
        for (int k = 0; k < 6; ++k) {
            const float y = (u - yp[k]) * c[k] + xp[k];
            xp[k] = u;
            yp[k] = y;
            u = y;
        }
        return u;
    }
    void clear() {
        xp.fill(0.0f);
        yp.fill(0.0f);
    }
};

}  // namespace zul::dsp
