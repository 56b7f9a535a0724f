#pragma once
// Arithmetic for modules whose cycle runs in beats: where the song stands in
// a cycle of so many beats, and the state of a linear congruential generator
// that steps once per cycle, so that a module locked to the song holds the
// state a run from the song's start would have reached there.
#include <cmath>
#include <cstdint>

#include "core/engine/transport.h"

namespace zul::sync {

// Index of the cycle of `cycleBeats` (> 0) beats the song is in, counted
// from the song's start (negative before it).
inline std::int64_t cycleIndex(const Transport& t, double cycleBeats) {
    return static_cast<std::int64_t>(std::floor(songBeats(t) / cycleBeats));
}

// Beats into that cycle, in [0, cycleBeats).
inline double beatsIntoCycle(const Transport& t, double cycleBeats) {
    const double beats = songBeats(t);
    const double into = beats - std::floor(beats / cycleBeats) * cycleBeats;
    return into >= 0.0 && into < cycleBeats ? into : 0.0;
}

// x -> 1664525 x + 1013904223 (mod 2^32) applied `steps` times to `seed`, in
// at most 64 squarings (steps taken mod 2^64, which the generator's period
// of 2^32 divides, so a negative count cast to unsigned steps back).
inline std::uint32_t lcgAfter(std::uint32_t seed, std::uint64_t steps) {
    std::uint32_t mul = 1664525u, add = 1013904223u;  // one step
    std::uint32_t accMul = 1u, accAdd = 0u;           // no step yet
    for (; steps; steps >>= 1) {
        if (steps & 1u) {
            accMul *= mul;
            accAdd = accAdd * mul + add;
        }
        add = (mul + 1u) * add;
        mul *= mul;
    }
    return accMul * seed + accAdd;
}

}  // namespace zul::sync
