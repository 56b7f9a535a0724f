#pragma once
// Delay memories shared by the space, time and modulation modules: float rings
// whose size is a power of two, indexed with a mask, sized and written on the
// main thread (init/prepare) and never allocated while processing. Clearing
// one takes constant time: a ring counts what it has been written since, and
// reads silence further back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/engine/block_math.h"
#include "core/engine/dsp/resident_floats.h"

namespace zul::modules {

// Smallest power of two not below n (1 for n <= 1).
std::size_t ringSizeFor(std::size_t n);

class DelayRing {
public:
    // Sizes the ring to ringSizeFor(minSize) zeroed samples, position 0.
    // Allocates, and writes every sample, so that the memory is in place
    // before the render thread first writes it.
    void allocate(std::size_t minSize);
    // Empties the ring, position 0, in constant time: what it held reads as
    // silence from then on.
    void clear() {
        pos_ = 0;
        fill_ = 0;
    }

    std::size_t size() const { return buf_.size(); }
    bool empty() const { return buf_.empty(); }

    // Stores x at the write position and advances it.
    void write(float x) {
        buf_[pos_] = x;
        pos_ = (pos_ + 1) & mask_;
        ++fill_;
    }
    // The k-th most recent sample (k = 1: the one written last); silence
    // before the first write since the last clear. A k that wrapped below 1
    // names a slot past the write position, filled through writeWindow and
    // not yet advanced over.
    float back(std::size_t k) const {
        return static_cast<std::ptrdiff_t>(k) <= fill_ ? buf_[(pos_ - k) & mask_] : 0.0f;
    }
    // The n samples from the k-th most recent on, oldest first, where they lie
    // in one piece of memory (window[j] == back(k - j)); null where they wrap
    // round the end of the ring or reach back before the last clear. Valid
    // until the next write, allocate or clear.
    const float* window(std::size_t k, std::size_t n) const {
        const std::size_t first = (pos_ - k) & mask_;
        return first + n <= buf_.size() && static_cast<std::ptrdiff_t>(k) <= fill_ ? buf_.data() + first : nullptr;
    }

    // The n slots from the write position on where they lie in one piece,
    // else null: fill them in order, then advance(n), the same as n writes.
    float* writeWindow(std::size_t n) { return pos_ + n <= buf_.size() ? buf_.data() + pos_ : nullptr; }
    // Moves the write position n samples on, over slots already filled.
    void advance(std::size_t n) {
        pos_ = (pos_ + n) & mask_;
        fill_ += static_cast<std::ptrdiff_t>(n);
    }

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
        // Through a signed integer, which converts in one instruction each way.
        const auto whole = static_cast<std::int64_t>(distance);
        const float frac = distance - static_cast<float>(whole);
        const auto k = static_cast<std::size_t>(whole);
        return frac > 0.0f ? Tap{k + 1, 1.0f - frac} : Tap{k, 0.0f};
    }
    // Catmull-Rom cubic read at a tap; neighbours newer than the last written
    // sample are taken as that sample, so a read never touches a slot that
    // has not been written yet.
    float read(Tap p) const {
        const std::size_t k1 = p.k1;
        const float t = p.t;
        // The oldest neighbour written since the clear: so are the others.
        const bool written = static_cast<std::ptrdiff_t>(k1 + 1) <= fill_;
        const auto at = [&](std::size_t k) { return written ? buf_[(pos_ - k) & mask_] : back(k); };
        const float x0 = at(k1 + 1);
        const float x1 = at(k1);
        const float x2 = at(std::max<std::size_t>(k1 - 1, 1));
        const float x3 = at(k1 > 2 ? k1 - 2 : 1);
        return ((((x3 - x0) * 0.5f + (x1 - x2) * 1.5f) * t + (x0 + 2.0f * x2 - 2.5f * x1 - 0.5f * x3)) * t +
                (x2 - x0) * 0.5f) *
                   t +
               x1;
    }
    // The cubic read `distance` samples behind the write position (1 = the
    // sample written last).
    float read(float distance) const { return read(tap(distance)); }
    // Four reads at once for a run of consecutive frames whose writes are not
    // in step with their reads: lane q gives read(distance[q]) as it was, or
    // will be, when the write position stood `older - q` writes behind where it
    // is (a negative `older` for frames still to be written), with the same
    // operations per lane. The samples read must be the ones that were there
    // then: older + distance + 2 <= size, and for frames still to be written,
    // distance >= 3 - older + q.
    [[gnu::always_inline]] block::Float4 read4(block::Float4 distance, std::ptrdiff_t older) const {
        using block::Float4;
        using Int4 = std::int32_t __attribute__((vector_size(16)));
        const float maxDistance = static_cast<float>(buf_.size()) - 4.0f;
        distance = distance >= 1.0f ? distance : block::splat(1.0f);  // NaN too
        distance = distance > maxDistance ? block::splat(maxDistance) : distance;
        const Int4 whole = __builtin_convertvector(distance, Int4);
        const Float4 frac = distance - __builtin_convertvector(whole, Float4);
        const Int4 past = frac > 0.0f;  // -1 where the point lies past a sample
        const Int4 k1 = whole - past;
        const Float4 t = reinterpret_cast<Float4>(reinterpret_cast<Int4>(1.0f - frac) & past);

        // Lane 0's write position.
        const auto first = static_cast<std::int32_t>(static_cast<std::ptrdiff_t>(pos_) - older);
        const float* b = buf_.data();
        Float4 x0, x1, x2, x3;
        // Where every lane's point lies the same whole number of samples back
        // (the usual case for a slowly moving distance), the four frames'
        // neighbours are consecutive: four loads of four, where none wraps.
        // Lane q's frame has fill_ - older + q samples since the last clear
        // behind it; the ring is full once that is more than it holds.
        const bool full = fill_ >= static_cast<std::ptrdiff_t>(buf_.size()) + older;
        const std::int32_t k = k1[0];
        const std::int32_t lo = first - k - 1;
        if (k > 2 && k1[1] == k && k1[2] == k && k1[3] == k && lo >= 0 &&
            static_cast<std::size_t>(lo) + 7 <= buf_.size() && (full || k + 1 <= fill_ - older)) {
            x0 = block::load4(b + lo);
            x1 = block::load4(b + lo + 1);
            x2 = block::load4(b + lo + 2);
            x3 = block::load4(b + lo + 3);
        } else {
            const Int4 one = {1, 1, 1, 1};
            const Int4 k2 = k1 - 1 > 1 ? k1 - 1 : one;
            const Int4 k3 = k1 > 2 ? k1 - 2 : one;
            const Int4 base = first + Int4{0, 1, 2, 3};
            const std::int32_t m = static_cast<std::int32_t>(mask_);
            alignas(16) std::int32_t i[4][4];
            const Int4 at[4] = {(base - k1 - 1) & m, (base - k1) & m, (base - k2) & m, (base - k3) & m};
            std::memcpy(i, at, sizeof i);
            x0 = Float4{b[i[0][0]], b[i[0][1]], b[i[0][2]], b[i[0][3]]};
            x1 = Float4{b[i[1][0]], b[i[1][1]], b[i[1][2]], b[i[1][3]]};
            x2 = Float4{b[i[2][0]], b[i[2][1]], b[i[2][2]], b[i[2][3]]};
            x3 = Float4{b[i[3][0]], b[i[3][1]], b[i[3][2]], b[i[3][3]]};
            if (!full) {
                // Neighbours from before the last clear read as silence.
                const auto since = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(
                    std::max<std::ptrdiff_t>(fill_ - older, -8), static_cast<std::ptrdiff_t>(buf_.size())));
                const Int4 behind = since + Int4{0, 1, 2, 3};
                x0 = reinterpret_cast<Float4>(reinterpret_cast<Int4>(x0) & (k1 + 1 <= behind));
                x1 = reinterpret_cast<Float4>(reinterpret_cast<Int4>(x1) & (k1 <= behind));
                x2 = reinterpret_cast<Float4>(reinterpret_cast<Int4>(x2) & (k2 <= behind));
                x3 = reinterpret_cast<Float4>(reinterpret_cast<Int4>(x3) & (k3 <= behind));
            }
        }
        return ((((x3 - x0) * 0.5f + (x1 - x2) * 1.5f) * t + (x0 + 2.0f * x2 - 2.5f * x1 - 0.5f * x3)) * t +
                (x2 - x0) * 0.5f) *
                   t +
               x1;
    }

    // read4 for a run of `count` consecutive frames at one distance, all
    // still to be written: out[i] is lane 0 of read4(distance, -i), with the
    // same operations, the point's tap found once. Needs a distance of at
    // least count + 3. Returns false, writing nothing, where the samples read
    // wrap round the end of the ring.
    bool readRun(float distance, unsigned count, float* out) const {
        using block::Float4;
        const Tap p = tap(distance);
        const float* w = window(p.k1 + 1, count + 3);
        if (!w) return false;
        const Float4 t = block::splat(p.t);
        unsigned i = 0;
        for (; i + 4 <= count; i += 4) {
            const Float4 x0 = block::load4(w + i), x1 = block::load4(w + i + 1), x2 = block::load4(w + i + 2),
                         x3 = block::load4(w + i + 3);
            block::store4(out + i, cubic(x0, x1, x2, x3, t));
        }
        for (; i < count; ++i) out[i] = cubic(w[i], w[i + 1], w[i + 2], w[i + 3], p.t);
        return true;
    }

private:
    // The Catmull-Rom polynomial of read() and read4(), in their order.
    template <class T>
    static T cubic(T x0, T x1, T x2, T x3, T t) {
        return ((((x3 - x0) * 0.5f + (x1 - x2) * 1.5f) * t + (x0 + 2.0f * x2 - 2.5f * x1 - 0.5f * x3)) * t +
                (x2 - x0) * 0.5f) *
                   t +
               x1;
    }

    zul::dsp::ResidentFloats buf_;
    std::size_t pos_ = 0;
    std::size_t mask_ = 0;
    // Samples written since the last clear (or allocate).
    std::ptrdiff_t fill_ = 0;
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

}  // namespace zul::modules
