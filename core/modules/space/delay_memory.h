#pragma once
// Delay memories shared by the space, time and modulation modules: float rings
// whose size is a power of two, indexed with a mask, sized and zeroed on the
// main thread (init/prepare) and never allocated while processing.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace zul::nat {

// Smallest power of two not below n (1 for n <= 1).
std::size_t ringSizeFor(std::size_t n);

class DelayRing {
public:
    // Sizes the ring to ringSizeFor(minSize) zeroed samples, position 0. Allocates.
    void allocate(std::size_t minSize);
    // Zeroes the contents in place.
    void clear();

    std::size_t size() const { return buf_.size(); }
    bool empty() const { return buf_.empty(); }

    // Stores x at the write position and advances it.
    void write(float x) {
        buf_[pos_] = x;
        pos_ = (pos_ + 1) & mask_;
    }
    // The k-th most recent sample (k = 1: the one written last).
    float back(std::size_t k) const { return buf_[(pos_ - k) & mask_]; }
    // The n samples from the k-th most recent on, oldest first, where they lie
    // in one piece of memory (window[j] == back(k - j)); null where they wrap
    // round the end of the ring. Valid until the next write, allocate or clear.
    const float* window(std::size_t k, std::size_t n) const {
        const std::size_t first = (pos_ - k) & mask_;
        return first + n <= buf_.size() ? buf_.data() + first : nullptr;
    }

    // The n slots from the write position on where they lie in one piece,
    // else null: fill them in order, then advance(n), the same as n writes.
    float* writeWindow(std::size_t n) { return pos_ + n <= buf_.size() ? buf_.data() + pos_ : nullptr; }
    // Moves the write position n samples on, over slots already filled.
    void advance(std::size_t n) { pos_ = (pos_ + n) & mask_; }

    // Where a read `distance` samples behind the write position falls: the
    // neighbour x1 lies k1 samples back and the point t past it.
    struct Tap {
        std::size_t k1;
        float t;
    };
    // The distance is clamped to [1, size - 4] (NaN to 1).
    Tap tap(float distance) const {
        const float maxDistance = static_cast<float>(buf_.size()) - 4.0f;
        if (!(distance >= 1.0f)) distance = 1.0f;
        if (distance > maxDistance) distance = maxDistance;
        const auto whole = static_cast<std::size_t>(distance);
        const float frac = distance - static_cast<float>(whole);
        return frac > 0.0f ? Tap{whole + 1, 1.0f - frac} : Tap{whole, 0.0f};
    }
    // Catmull-Rom cubic read at a tap; neighbours newer than the last written
    // sample are taken as that sample, so a read never touches a slot that
    // has not been written yet.
    float read(Tap p) const {
        const std::size_t k1 = p.k1;
        const float t = p.t;
        const float x0 = back(k1 + 1);
        const float x1 = back(k1);
        const float x2 = back(std::max<std::size_t>(k1 - 1, 1));
        const float x3 = back(k1 > 2 ? k1 - 2 : 1);
        return ((((x3 - x0) * 0.5f + (x1 - x2) * 1.5f) * t + (x0 + 2.0f * x2 - 2.5f * x1 - 0.5f * x3)) * t +
                (x2 - x0) * 0.5f) *
                   t +
               x1;
    }
    // The cubic read `distance` samples behind the write position (1 = the
    // sample written last).
    float read(float distance) const { return read(tap(distance)); }

private:
    std::vector<float> buf_;
    std::size_t pos_ = 0;
    std::size_t mask_ = 0;
};

// Schroeder all-pass on a delay ring: d = ring[position - delay];
// v = x + g d is written; y = d - g v.
class AllPassStage {
public:
    // Ring of ringSizeFor(length + 6); delay = length, or 1 below 2. Allocates.
    void setup(int length, float gain);
    void clear() { ring_.clear(); }
    int delay() const { return static_cast<int>(delay_); }

    float process(float x) {
        const float d = ring_.back(delay_);
        const float v = x + gain_ * d;
        ring_.write(v);
        return d - gain_ * v;
    }

private:
    DelayRing ring_;
    std::size_t delay_ = 1;
    float gain_ = 0.0f;
};

}  // namespace zul::nat
