#pragma once
// Arithmetic for modules whose cycle runs in beats: where the song stands in
// a cycle of so many beats, and the state of a linear congruential generator
// that steps once per cycle, so that a module locked to the song holds the
// state a run from the song's start would have reached there.
#include <algorithm>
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

// Beats in one bar of the song's metre (4 when it names none).
inline double barBeats(const Transport& t) {
    return t.beatsPerBar > 0.0 && t.beatsPerBar < 1e3 ? t.beatsPerBar : 4.0;
}

// A pattern of `cycleBeats` (> 0) beats starts on the bar: it repeats within
// a group of as many whole bars as it spans (one bar for a pattern of a bar
// or less, two for eight beats in 4/4, three in 3/4), and the group's end
// cuts it short. Length of that group in beats.
inline double groupBeats(double cycleBeats, double bar) {
    return std::max(1.0, std::ceil(cycleBeats / bar - 1e-9)) * bar;
}

// Beats into the pattern where the song stands, in [0, cycleBeats).
inline double beatsIntoPattern(const Transport& t, double cycleBeats) {
    const double into = beatsIntoCycle(t, groupBeats(cycleBeats, barBeats(t)));
    const double p = into - std::floor(into / cycleBeats) * cycleBeats;
    return p >= 0.0 && p < cycleBeats ? p : 0.0;
}

// Patterns begun since the song's start (negative before it): whole groups
// times the patterns that start in each, plus those begun in this group.
inline std::int64_t patternIndex(const Transport& t, double cycleBeats) {
    const double group = groupBeats(cycleBeats, barBeats(t));
    const auto perGroup = static_cast<std::int64_t>(std::ceil(group / cycleBeats - 1e-9));
    return cycleIndex(t, group) * perGroup +
           static_cast<std::int64_t>(std::floor(beatsIntoCycle(t, group) / cycleBeats));
}

// A small correction to a running phase taken in evenly over a number of
// frames instead of at once, so that nothing the phase drives steps; a new
// correction adds what is left of the last.
class PhaseSlew {
public:
    void start(double amount, unsigned frames) {
        amount += step_ * left_;
        left_ = frames > 0 ? frames : 1;
        step_ = amount / left_;
    }
    void clear() { step_ = 0.0, left_ = 0; }
    // The share of the correction for the next frame.
    double next() {
        if (left_ == 0) return 0.0;
        --left_;
        return step_;
    }

private:
    double step_ = 0.0;
    unsigned left_ = 0;
};

// What a module whose modulation runs free in seconds needs of the song:
// the moments it starts rolling or jumps, and the song's time then (seconds
// from its start at the tempo in effect), so that the module can put its
// phases where a run from the song's start would have them. Positions that
// agree with the time it counts by itself (within 5 ms) are no jump.
class SongFollower {
public:
    // True, with `seconds` set, when `t` starts the song or moves it.
    bool moved(const Transport& t, double bpm, double& seconds) noexcept {
        const bool rolled = rolls_;
        rolls_ = followsSong(t);
        if (!rolls_) return false;
        seconds = songBeats(t) * 60.0 / (bpm > 0.0 ? bpm : 120.0);
        if (rolled && std::fabs(seconds - seconds_) < 0.005) return false;
        seconds_ = seconds;
        return true;
    }
    void advance(unsigned frames, double rate) noexcept {
        if (rolls_) seconds_ += static_cast<double>(frames) / rate;
    }
    void clear() noexcept { rolls_ = false; }

private:
    bool rolls_ = false;
    double seconds_ = 0.0;
};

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
