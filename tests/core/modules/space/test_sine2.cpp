// Two-lane sine and cosine: against the C library over the oscillators' range and beyond.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

#include "core/modules/space/sine2.h"

namespace {

using zul::modules::Double2;
using zul::modules::sin2;

// Error in units of the last place of the C library's result (at least 2^-1074).
double ulps(double got, double want) {
    // The gap is taken from |want| to the next double further from zero, so the sign of the result
    // plays no part: for want = 1 it is 2^-52. The floor keeps the divisor above zero.
    const double ulp = std::max(std::nextafter(std::fabs(want), INFINITY) - std::fabs(want), 0x1p-1074);
    return std::fabs(got - want) / ulp;
}

TEST(Sine2, WithinAnUlpAndTheSameFloatAlmostEverywhere) {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    // A fixed seed makes a failure repeat with the same angles. The unsigned state wraps modulo
    // 2^64, and its top 53 bits times 2^-53 give a double in [0, 1) with no rounding.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto uniform = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) * 0x1p-53;
    };
    double worst = 0.0;
    int floatDiffers = 0;
    constexpr int kCount = 400000;
    for (int i = 0; i < kCount; ++i) {
        // Half as the oscillators call it (2 pi times a phase in [0, 1)), half anywhere in ±1000.
        const double a = i % 2 ? kTwoPi * uniform() : 2000.0 * uniform() - 1000.0;
        // Opposite angles in the two lanes have sines of opposite sign, so a result that lands in
        // the wrong lane shows.
        const double b = -a;
        Double2 s, c;
        zul::modules::sinCos2(Double2{a, b}, s, c);
        // sin2 has to agree exactly with the sine that sinCos2 gives, not just within the error
        // bound.
        EXPECT_EQ(sin2(Double2{a, b})[0], s[0]);
        for (int lane = 0; lane < 2; ++lane)
            for (const auto& [got, want] :
                 {std::pair<double, double>{static_cast<double>(s[lane]), std::sin(lane ? b : a)},
                  std::pair<double, double>{static_cast<double>(c[lane]), std::cos(lane ? b : a)}}) {
                worst = std::max(worst, ulps(got, want));
                floatDiffers += static_cast<float>(got) != static_cast<float>(want);
            }
    }
    EXPECT_LE(worst, 1.0);
    // 400000 angles x 2 lanes x 2 functions make 1.6 million comparisons, of which 4 may round to
    // another float.
    EXPECT_LE(floatDiffers, kCount / 100000);
}

TEST(Sine2, QuadrantPointsSignsAndNaN) {
    constexpr double kPi = std::numbers::pi;
    const Double2 s = sin2(Double2{0.5 * kPi, 1.5 * kPi});
    EXPECT_EQ(s[0], 1.0);
    EXPECT_EQ(s[1], -1.0);
    Double2 sine, cosine;
    zul::modules::sinCos2(Double2{0.0, kPi}, sine, cosine);
    EXPECT_EQ(cosine[0], 1.0);
    EXPECT_EQ(cosine[1], -1.0);
    // 0.0 == -0.0 holds, so the sign of the second lane needs signbit.
    const Double2 z = sin2(Double2{0.0, -0.0});
    EXPECT_EQ(z[0], 0.0);
    EXPECT_TRUE(std::signbit(z[1]));
    // For a tiny x the sine rounds to x itself. The NaN beside it must stay in its own lane.
    const Double2 t = sin2(Double2{1e-300, std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(t[0], 1e-300);
    EXPECT_TRUE(std::isnan(t[1]));
}

}  // namespace
