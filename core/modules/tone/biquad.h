#pragma once
// The tone modules' front end to the engine's cookbook sections, designed in
// single precision: band EQs, spectrum EQ, cut filter, enhancers, saturators
// and drive pedals name their shapes by BT and run them with Tdf2.
#include <cstdint>

#include "core/engine/dsp/biquad.h"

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

// Coefficients normalised by a0, in single precision.
using Co = dsp::SectionCoefficients<float>;

// freq in Hz (held within 10 Hz .. 0.45 fs), q floored at 0.1, gainDb used by
// the peak and the shelves only (for shelves q is the cookbook's shelf Q).
// Any shape outside 0..7 gives the identity. Pure; safe on the render thread.
Co design(BT type, float freq, float q, float gainDb, double sampleRate);

// Two state values of one section, run in transposed direct form II.
struct Tdf2 {
    float s1 = 0.0f;
    float s2 = 0.0f;

    float operator()(const Co& c, float x) { return dsp::tdf2Step(c, x, s1, s2); }
};

}  // namespace zul::modules
