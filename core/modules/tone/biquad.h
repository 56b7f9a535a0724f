#pragma once
// Single-precision second-order section designer after the Audio EQ Cookbook
// (bilinear transform of the analog prototypes, pre-warped at the design
// frequency). Shared by the native tone modules: band EQs, spectrum EQ, cut
// filter, enhancers, saturators and drive pedals.
#include <cstdint>

namespace zul::modules {

// Section shape; the numeric values are stored as floats by some callers.
enum class BT : std::uint32_t {
    Peak = 0,
    LowShelf = 1,
    HighShelf = 2,
    LowPass = 3,
    HighPass = 4,
    BandPass = 5,  // 0 dB at the centre
    Notch = 6,
    AllPass = 7,
};

// Coefficients normalised by a0:
// y = b0 x + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
struct Co {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};

// freq in Hz (held within 10 Hz .. 0.45 fs), q floored at 0.1, gainDb used by
// the peak and the shelves only (for shelves q is the cookbook's shelf Q).
// Any shape outside 0..7 gives the identity. Pure; safe on the render thread.
Co design(BT type, float freq, float q, float gainDb, double sampleRate);

// Two state values of one section, run in transposed direct form II.
struct Tdf2 {
    float s1 = 0.0f;
    float s2 = 0.0f;

    float operator()(const Co& c, float x) {
        const float y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }
};

}  // namespace zul::modules
