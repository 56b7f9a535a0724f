#pragma once
// Look-ahead peak limiter that keeps the engine's output inside 0.966
// (about -0.3 dBFS). Its gain moves toward the need of a loud frame during
// the lookahead - 1 frames before that frame leaves its delay line, with a
// final hard limit at the ceiling; the delay is not reported as latency.
// Fixed-size state: nothing is allocated after construction.
#include <array>
#include <cstdint>

namespace zul {

class SafetyLimiter {
public:
    static constexpr float kCeiling = 0.966f;
    static constexpr int kLength = 512;  // delay line per channel, power of two

    // Look-ahead n = lround(0.0015 × rate), 8..511 (72 at 48 kHz); attack
    // coefficient exp(-5 / n), release exp(-1 / (0.08 × rate)) per frame.
    void prepare(double sampleRate);
    // Zeroes the delay line, forgets every gain need, gain 1.
    void reset();
    // Limits `frames` frames of `width` (1 or 2) channels in place and
    // returns the largest absolute output sample. Allocates nothing.
    float process(float* const* io, unsigned width, unsigned frames);

    int lookahead() const { return n; }
    // Delay of the signal through the limiter, in frames.
    int delay() const { return n - 1; }

private:
    static constexpr unsigned kMask = kLength - 1;

    // Per-frame gain need: the smallest of the last n needs, kept by a
    // monotonic queue (ascending needs, oldest first), O(1) amortised.
    void pushNeed(float need);
    float windowNeed() const { return needs[queueHead]; }
    // True when every need in the window is 1 (the queue then holds only 1s).
    bool windowClear() const { return queueSize == 0 || needs[queueHead] == 1.0f; }
    // The gains for the next m frames of io, starting at frame `at`: true
    // when all of them equal `gain`, else written to gains[0..m).
    bool computeGains(float* const* io, unsigned width, unsigned at, unsigned m);

    std::array<float, 2 * kLength> line{};  // channel c at c × kLength
    std::array<float, kLength> gains{};     // per-frame gains of the slice being limited
    std::array<float, kLength> needs{};
    std::array<std::uint32_t, kLength> needFrames{};
    unsigned queueHead = 0;
    unsigned queueSize = 0;
    std::uint32_t frame = 0;  // running frame count, wraps
    unsigned pos = 0;         // write position in `line`
    float gain = 1.0f;
    int n = 72;
    float attack = 0.0f;
    float release = 0.0f;
};

}  // namespace zul
