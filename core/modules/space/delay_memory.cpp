#include "core/modules/space/delay_memory.h"

#include <algorithm>

namespace zul::nat {

std::size_t ringSizeFor(std::size_t n) {
    std::size_t size = 1;
    while (size < n) size <<= 1;
    return size;
}

void DelayRing::allocate(std::size_t minSize) {
    buf_.assign(ringSizeFor(minSize), 0.0f);
    pos_ = 0;
    mask_ = buf_.size() - 1;
}

void DelayRing::clear() { std::fill(buf_.begin(), buf_.end(), 0.0f); }

float DelayRing::read(float distance) const {
    const float maxDistance = static_cast<float>(buf_.size()) - 4.0f;
    // Clamp also maps NaN to 1 (both comparisons fail).
    if (!(distance >= 1.0f)) distance = 1.0f;
    if (distance > maxDistance) distance = maxDistance;
    // The read point p - distance lies t past x1, which is k1 samples back.
    const auto whole = static_cast<std::size_t>(distance);
    const float frac = distance - static_cast<float>(whole);
    std::size_t k1 = whole;
    float t = 0.0f;
    if (frac > 0.0f) {
        k1 = whole + 1;
        t = 1.0f - frac;
    }
    const float x0 = back(k1 + 1);
    const float x1 = back(k1);
    const float x2 = back(std::max<std::size_t>(k1 - 1, 1));
    const float x3 = back(k1 > 2 ? k1 - 2 : 1);
    return ((((x3 - x0) * 0.5f + (x1 - x2) * 1.5f) * t + (x0 + 2.0f * x2 - 2.5f * x1 - 0.5f * x3)) * t +
            (x2 - x0) * 0.5f) *
               t +
           x1;
}

void AllPassStage::setup(int length, float gain) {
    ring_.allocate(static_cast<std::size_t>(std::max(length, 0)) + 6);
    delay_ = length < 2 ? 1 : static_cast<std::size_t>(length);
    gain_ = gain;
}

}  // namespace zul::nat
