#include "core/modules/dynamics/loudness_gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>

namespace {

using zul::modules::LoudnessGate;

double lufs(double meanSquare) {
    return 10.0 * std::log10(meanSquare) - 0.691;
}
double meanSquareOf(double lufs) {
    return std::pow(10.0, (lufs + 0.691) / 10.0);
}

// The gated mean the straightforward way: every block above the absolute
// gate, then every block above the relative gate.
double reference(const std::deque<double>& blocks, int& kept) {
    double sum = 0.0;
    int passed = 0;
    for (const double b : blocks)
        if (b > LoudnessGate::kAbsoluteGate) {
            sum += b;
            ++passed;
        }
    kept = 0;
    if (passed == 0) return 0.0;
    const double gate = std::max(0.1 * sum / passed, LoudnessGate::kAbsoluteGate);
    double gated = 0.0;
    for (const double b : blocks)
        if (b > gate) {
            gated += b;
            ++kept;
        }
    return kept > 0 ? gated / kept : 0.0;
}

// A sliding window of blocks from -90 to +6 LUFS, as a meter's hour of
// history slides: the binned tree's gated loudness stays within 0.01 LU of
// the straightforward one, and a restart forgets everything.
TEST(LoudnessGate, FollowsTheStraightforwardGateOverASlidingWindow) {
    LoudnessGate gate;
    gate.allocate();
    std::deque<double> window;
    std::uint64_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53);
    };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 5000; ++i) {
            // Loud passages, quiet ones and silence, in stretches.
            const double base = (i / 400) % 3 == 0 ? -20.0 : (i / 400) % 3 == 1 ? -45.0 : -85.0;
            const double block = meanSquareOf(base + 12.0 * (next() - 0.5));
            if (window.size() == 1000) {
                gate.add(window.front(), -1);
                window.pop_front();
            }
            window.push_back(block);
            gate.add(block, 1);

            int kept = 0, expectedKept = 0;
            const double expected = reference(window, expectedKept);
            const double got = gate.meanAbove(std::max(0.1 * gate.passedMean(), LoudnessGate::kAbsoluteGate), kept);
            ASSERT_EQ(kept > 0, expectedKept > 0) << "block " << i;
            if (expectedKept > 0) {
                ASSERT_NEAR(lufs(got), lufs(expected), 0.01) << "block " << i;
            }
        }
        gate.clear();
        window.clear();
        EXPECT_EQ(gate.passed(), 0);
        int kept = -1;
        EXPECT_EQ(gate.meanAbove(LoudnessGate::kAbsoluteGate, kept), 0.0);
        EXPECT_EQ(kept, 0);
    }
}

}  // namespace
