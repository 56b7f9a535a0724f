/*
 * Translates a BT shape and knob-style values into the normalised frequency and amplitude that the
 * engine's cookbook designer takes.
 */
#include "core/modules/tone/biquad.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "core/engine/dsp/cookbook.h"

namespace zul::modules {

Co design(BT type, float freq, float q, float gainDb, double sampleRate) {
    using dsp::Cookbook;
    // Listed in the numeric order of BT, since the shape's number is the index.
    static constexpr Cookbook kShapes[] = {Cookbook::Peaking, Cookbook::LowShelf, Cookbook::HighShelf,
                                           Cookbook::LowPass, Cookbook::HighPass, Cookbook::BandPass,
                                           Cookbook::Notch,   Cookbook::AllPass};
    const auto index = static_cast<std::uint32_t>(type);
    if (index >= std::size(kShapes)) return Co{};

    const float fs = static_cast<float>(sampleRate);
    // Dividing by 40 gives the square root of the linear gain: +12 dB yields about 2.0, for a gain
    // of about 4.
    const float A = std::pow(10.0f, gainDb / 40.0f);
    const float f = freq < 10.0f ? 10.0f : std::min(freq, 0.45f * fs);
    const float w0 = 2.0f * std::numbers::pi_v<float> * f / fs;
    return dsp::cookbookSection(kShapes[index], w0, 2.0f * std::max(q, 0.1f), A);
}

}  // namespace zul::modules
