/*
 * Sizes the delay rings and the all-pass stages built on them.
 */
#include "core/modules/space/delay_memory.h"

#include <algorithm>

namespace zul::modules {

std::size_t ringSizeFor(std::size_t n) {
    std::size_t size = 1;
    while (size < n) size <<= 1;
    return size;
}

void DelayRing::allocate(std::size_t minSize) {
    buf_ = zul::dsp::ResidentFloats(ringSizeFor(minSize));
    pos_ = 0;
    // A power of two less one has every low bit set: 5000 samples give size 8192, mask 8191.
    mask_ = buf_.size() - 1;
    fill_ = 0;
}

void AllPassStage::setup(int length, float gain) {
    ring_.allocate(static_cast<std::size_t>(std::max(length, 0)) + 6);
    delay_ = length < 2 ? 1 : static_cast<std::size_t>(length);
    gain_ = gain;
}

}  // namespace zul::modules
