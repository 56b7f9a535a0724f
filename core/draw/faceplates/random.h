#pragma once
// Seeded 32-bit generators of the procedural drawing. Every random choice of a
// plate, texture, ear or wear layer comes from one of them, so equal seeds give
// equal pixels on every call. All arithmetic is unsigned and wraps modulo 2^32.
#include <cstdint>

namespace zul::ui::hw {

// One xorshift32 step (Marsaglia 2003, shift triple 13, 17, 5) on s; returns the new s. 0 stays 0.
constexpr std::uint32_t xorshift32(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// An xorshift32 state with uniform draws: each draw advances once and returns (s mod m) / m.
class XorShift32 {
public:
    explicit constexpr XorShift32(std::uint32_t seed) : s_(seed) {}
    constexpr std::uint32_t next() { return xorshift32(s_); }
    constexpr double uniform(std::uint32_t m) { return static_cast<double>(next() % m) / m; }
    constexpr std::uint32_t state() const { return s_; }

private:
    std::uint32_t s_;
};

// The state a texture or scratch generator starts from: the seed, or 0x9E3779B9 for 0 (which would stay 0).
constexpr std::uint32_t nonZeroSeed(std::uint32_t seed) {
    return seed ? seed : 0x9E3779B9u;
}

// Uniforms in [0, 1) from a whole state: s / 2^32 in double or single precision, and (s >> 8) / 2^24.
constexpr double unitDouble(std::uint32_t s) {
    return s / 4294967296.0;
}
constexpr float unitFloat(std::uint32_t s) {
    return static_cast<float>(s) / 4294967296.0f;
}
constexpr float unitFloat24(std::uint32_t s) {
    return static_cast<float>(s >> 8) / 16777216.0f;
}

// Multiply-add step s·1664525 + 1013904223 (Numerical Recipes): the panel's per-brick plate seed,
// advanced from kFirstPlateSeed before each brick.
constexpr std::uint32_t lcgStep(std::uint32_t s) {
    return s * 1664525u + 1013904223u;
}
inline constexpr std::uint32_t kFirstPlateSeed = 0xA5A5F00Du;

// One step of the device faceplates' grain: two multiply-add results of the same old state;
// a becomes the next state.
struct GrainStep {
    std::uint32_t a;
    std::uint32_t b;
};
constexpr GrainStep grainStep(std::uint32_t s) {
    return {s * 389569705u + 1196435762u, lcgStep(s)};
}

}  // namespace zul::ui::hw
