#pragma once
// Helpers of the modules that run a stage between the up and down halves of a
// zul::dsp::FirOversamplerT<32, ...>: clearing an oversampler's signal memory
// without redesigning it, and the dry path delayed like the pair.
#include <algorithm>
#include <array>

#include "core/engine/dsp/fir_oversampler.h"

namespace zul::modules {

// Zeroes the interpolation history and the decimation ring, as a fresh design
// would, keeping the coefficients. Allocates nothing.
template <int T, int C, int B>
void restart(dsp::FirOversamplerT<T, C, B>& os) {
    os.hist.fill(0.0f);
    std::fill(os.ring.begin(), os.ring.end(), 0.0f);
    os.ringPos = 0;
}

// A 64-sample ring that returns the input of 32 frames ago: the delay of a
// 32-taps-per-phase up/down pair. Fixed size; nothing to allocate.
struct DryDelay32 {
    // Stores x and returns the sample written 32 calls earlier.
    float push(float x) {
        buf[static_cast<unsigned>(pos)] = x;
        const float old = buf[static_cast<unsigned>((pos - 32) & 63)];
        pos = (pos + 1) & 63;
        return old;
    }
    void clear() {
        buf.fill(0.0f);
        pos = 0;
    }

    std::array<float, 64> buf{};
    int pos = 0;
};

}  // namespace zul::modules
