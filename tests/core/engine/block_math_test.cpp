#include "core/engine/block_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "core/engine/block_tanh.h"

namespace {

using namespace zul::block;

std::vector<float> ramp(unsigned n, float scale) {
    std::vector<float> x(n);
    for (unsigned i = 0; i < n; ++i) x[i] = scale * std::sin(0.37f * static_cast<float>(i) + 0.2f);
    return x;
}

// Every length from empty through several vector groups and a scalar tail.
TEST(BlockMath, VectorLoopsEqualTheSampleBySampleDefinitions) {
    for (unsigned n = 0; n < 21; ++n) {
        std::vector<float> x = ramp(n, 1.5f);
        if (n > 5) x[5] = std::numeric_limits<float>::quiet_NaN();  // a peak passes NaN over
        float peakRef = 0.0f;
        for (float v : x) peakRef = std::max(peakRef, std::fabs(v));
        EXPECT_EQ(peak(x.data(), n), peakRef) << n;

        x = ramp(n, 1.5f);
        double squaresRef = 0.0;
        for (float v : x) squaresRef += static_cast<double>(v) * v;
        EXPECT_NEAR(sumOfSquares(x.data(), n), squaresRef, 1e-12 * (1.0 + squaresRef)) << n;

        const std::vector<float> gains = ramp(n, 0.8f);
        std::vector<float> y(n);
        double squares = 0.0;
        const float p = scale(y.data(), x.data(), n, GainPerSample{gains.data()}, squares);
        double scaledRef = 0.0;
        float scaledPeak = 0.0f;
        for (unsigned i = 0; i < n; ++i) {
            ASSERT_EQ(y[i], x[i] * gains[i]);
            scaledRef += static_cast<double>(y[i]) * y[i];
            scaledPeak = std::max(scaledPeak, std::fabs(y[i]));
        }
        EXPECT_EQ(p, scaledPeak);
        EXPECT_NEAR(squares, scaledRef, 1e-12 * (1.0 + scaledRef));

        std::vector<float> limited = x;
        const float limitedPeak = limit(limited.data(), n, ConstantGain{1.2f}, 0.966f);
        float limitedRef = 0.0f;
        for (unsigned i = 0; i < n; ++i) {
            ASSERT_EQ(limited[i], std::clamp(x[i] * 1.2f, -0.966f, 0.966f));
            limitedRef = std::max(limitedRef, std::fabs(limited[i]));
        }
        EXPECT_EQ(limitedPeak, limitedRef);

        std::vector<float> blended = x;
        const std::vector<float> dry = ramp(n, -0.4f);
        blend(blended.data(), dry.data(), n, 0.3f);
        for (unsigned i = 0; i < n; ++i) ASSERT_EQ(blended[i], dry[i] + (x[i] - dry[i]) * 0.3f);
    }
    // NaN passes through a clamp, as through std::clamp.
    std::vector<float> nan(4, std::numeric_limits<float>::quiet_NaN());
    limit(nan.data(), 4, ConstantGain{1.0f}, 0.966f);
    for (float v : nan) EXPECT_TRUE(std::isnan(v));
}

// ringDelay must equal writing and reading the ring one sample at a time,
// also for blocks longer than the ring and lags close to its length.
TEST(BlockMath, RingDelayEqualsWritingAndReadingSampleBySample) {
    constexpr unsigned kMask = 63;
    const struct { unsigned lag, n; } cases[] = {{0, 10}, {5, 64}, {17, 100}, {63, 200}, {40, 30}, {1, 1}};
    for (const auto& c : cases) {
        std::vector<float> ring(kMask + 1), reference(kMask + 1);
        unsigned pos = 50, refPos = 50;
        for (int round = 0; round < 3; ++round) {
            const std::vector<float> x = ramp(c.n, 1.0f + static_cast<float>(round));
            std::vector<float> out(c.n), expected(c.n);
            for (unsigned j = 0; j < c.n; ++j) {
                reference[(refPos + j) & kMask] = x[j];
                expected[j] = reference[(refPos + j - c.lag) & kMask];
            }
            refPos = (refPos + c.n) & kMask;
            pos = ringDelay(ring.data(), kMask, pos, x.data(), out.data(), c.n, c.lag);
            EXPECT_EQ(out, expected) << "lag " << c.lag << ", n " << c.n;
            EXPECT_EQ(pos, refPos);
            EXPECT_EQ(ring, reference);
        }
    }
}

TEST(BlockMath, GlideIsSettledWhenAStepNoLongerMovesIt) {
    EXPECT_TRUE(glideSettled(0.5f, 0.5f, 0.001f));
    EXPECT_FALSE(glideSettled(0.4f, 0.5f, 0.001f));
    // One ulp short of the target, a small step rounds away: settled there.
    EXPECT_TRUE(glideSettled(std::nextafter(0.5f, 0.0f), 0.5f, 0.001f));
}

std::int64_t ulpsApart(float a, float b) {
    std::int32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return std::abs(static_cast<std::int64_t>(x) - y);
}

TEST(BlockTanh, MatchesStdTanhWithinItsRounding) {
    // std::tanh's float overload is itself up to 2 ulp from the exact value;
    // tanh4 is exact to float rounding, so they agree within 2 ulp.
    std::int64_t worst = 0;
    for (float x = -12.0f; x < 12.0f; x += 0.000731f) {
        const Float4 t = tanh4(Float4{x, -x, x * 1e-3f, x * 1e-6f});
        for (int k = 0; k < 4; ++k) {
            const float v = k == 0 ? x : k == 1 ? -x : k == 2 ? x * 1e-3f : x * 1e-6f;
            worst = std::max(worst, ulpsApart(t[k], std::tanh(v)));
        }
    }
    EXPECT_LE(worst, 2);

    const float inf = std::numeric_limits<float>::infinity();
    const Float4 special = tanh4(Float4{std::numeric_limits<float>::quiet_NaN(), inf, -inf, -0.0f});
    EXPECT_TRUE(std::isnan(special[0]));
    EXPECT_EQ(special[1], 1.0f);
    EXPECT_EQ(special[2], -1.0f);
    EXPECT_EQ(special[3], 0.0f);
    EXPECT_TRUE(std::signbit(special[3]));
}

TEST(BlockTanh, InterleavedFormMatchesOneGroupAtATimeBitForBit) {
    // Edges of each path: signed zeros, denormals, the series/exponential
    // switch at 1/16, the cap at 20, overflow-sized values, inf and NaN. The
    // claim is bit equality for every number; a NaN gives NaN in both forms,
    // but which NaN (its sign and payload) depends on the order in which the
    // compiler puts the operands of each step, which may differ between them.
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::denorm_min(),
                            std::nextafter(std::numeric_limits<float>::min(), 0.0f),
                            std::numeric_limits<float>::min(),
                            1e-20f,
                            std::nextafter(0.0625f, 0.0f),
                            0.0625f,
                            -std::nextafter(0.0625f, 1.0f),
                            0.5f,
                            -0.9f,
                            3.3f,
                            std::nextafter(20.0f, 0.0f),
                            20.0f,
                            -20.5f,
                            1e30f,
                            -std::numeric_limits<float>::max(),
                            inf,
                            -inf,
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            0.3f,
                            -7.0f};
    constexpr int kGroups = sizeof values / sizeof values[0] / 4;
    static_assert(kGroups * 4 == sizeof values / sizeof values[0]);
    Float4 groups[kGroups];
    for (int j = 0; j < kGroups; ++j) groups[j] = load4(values + 4 * j);
    Float4 together[kGroups];
    std::copy(std::begin(groups), std::end(groups), together);
    tanh4xN(together);
    for (int j = 0; j < kGroups; ++j) {
        const Float4 alone = tanh4(groups[j]);
        for (int k = 0; k < 4; ++k) {
            if (std::isnan(groups[j][k])) {
                EXPECT_TRUE(std::isnan(alone[k]) && std::isnan(together[j][k])) << "group " << j << " lane " << k;
                continue;
            }
            const float a = alone[k], b = together[j][k];
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "group " << j << " lane " << k << ": " << a << " " << b;
        }
    }
}

}  // namespace
