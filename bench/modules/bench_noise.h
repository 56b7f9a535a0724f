#pragma once
// The benchmarks' test signal: uniform xorshift32 noise at ±peak (RMS peak/√3;
// the default ±0.25 is about -15 dBFS RMS).
#include <cstdint>
#include <vector>

namespace zul::bench {

inline std::vector<float> noise(unsigned frames, std::uint32_t seed, float peak = 0.25f) {
    std::vector<float> s(frames);
    for (float& v : s) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        v = peak * (static_cast<float>(seed) / 2147483648.0f - 1.0f);
    }
    return s;
}

}  // namespace zul::bench
