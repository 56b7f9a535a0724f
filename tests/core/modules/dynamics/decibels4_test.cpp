#include "core/modules/dynamics/decibels4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace zul::modules::dyn;

namespace {

Float4 four(float a, float b, float c, float d) {
    return Float4{a, b, c, d};
}

// Each lane is the float nearest the double-precision value: over the levels
// and gains the cores convert (1e-9 .. 1e3 and -60 .. +60 dB), with mantissas
// on both sides of the √2 split of the logarithm.
TEST(Decibels4, CorrectlyRoundedOverTheWorkingRange) {
    for (int i = 0; i < 20000; ++i) {
        const float y = -9.0f + 12.0f * static_cast<float>(i) / 20000.0f + 1.37e-5f * static_cast<float>(i % 7);
        const float x = std::pow(10.0f, y);
        const Float4 logs = log10x4(four(x, x * 1.4142f, x * 1.4143f, 1.0f + 1e-6f * static_cast<float>(i)));
        EXPECT_EQ(logs[0], static_cast<float>(std::log10(static_cast<double>(x)))) << x;
        EXPECT_EQ(logs[1], static_cast<float>(std::log10(static_cast<double>(x * 1.4142f)))) << x;
        EXPECT_EQ(logs[2], static_cast<float>(std::log10(static_cast<double>(x * 1.4143f)))) << x;
        const float nearOne = 1.0f + 1e-6f * static_cast<float>(i);
        EXPECT_EQ(logs[3], static_cast<float>(std::log10(static_cast<double>(nearOne)))) << nearOne;

        const float db = -60.0f + 120.0f * static_cast<float>(i) / 20000.0f;
        const Float4 gains = exp10x4(four(db * 0.05f, y, -y, 0.0f));
        EXPECT_EQ(gains[0], static_cast<float>(std::pow(10.0, static_cast<double>(db * 0.05f)))) << db;
        EXPECT_EQ(gains[1], static_cast<float>(std::pow(10.0, static_cast<double>(y)))) << y;
        EXPECT_EQ(gains[2], static_cast<float>(std::pow(10.0, static_cast<double>(-y)))) << y;
        EXPECT_EQ(gains[3], 1.0f);
    }
}

// The float-only logarithm: within an ulp of the larger of its terms (the
// exponent's and the mantissa's) over the working range, and within a few
// ulps of the result itself near 1, where the result is small.
TEST(Decibels4, FloatFormWithinAnUlpOrTwo) {
    for (int i = 0; i < 20000; ++i) {
        const float y = -9.0f + 12.0f * static_cast<float>(i) / 20000.0f + 1.37e-5f * static_cast<float>(i % 7);
        const float x = std::pow(10.0f, y);
        const float nearOne = 1.0f + 1e-6f * static_cast<float>(i);
        const float xs[4] = {x, x * 1.4142f, x * 1.4143f, nearOne};
        const Float4 logs = log10x4Float(four(xs[0], xs[1], xs[2], xs[3]));
        for (int k = 0; k < 4; ++k) {
            const double exact = std::log10(static_cast<double>(xs[k]));
            const double terms = std::abs(exact) + 0.30103 * (std::abs(std::ilogb(xs[k])) + 1);
            EXPECT_LE(std::abs(logs[k] - exact), std::ldexp(terms, -23)) << xs[k];
        }
        EXPECT_LE(std::abs(logs[3] - std::log10(static_cast<double>(nearOne))),
                  std::ldexp(std::log10(static_cast<double>(nearOne)), -21))
            << nearOne;
    }
    const float inf = std::numeric_limits<float>::infinity();
    const Float4 special = log10x4Float(four(std::numeric_limits<float>::quiet_NaN(), inf, 1.0f, 1e-9f));
    EXPECT_TRUE(std::isnan(special[0]));
    EXPECT_EQ(special[1], inf);
    EXPECT_EQ(special[2], 0.0f);
    EXPECT_NEAR(special[3], -9.0f, 2e-6f);
}

TEST(Decibels4, SpecialValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Float4 logs = log10x4(four(nan, inf, 1.0f, 1e-9f));
    EXPECT_TRUE(std::isnan(logs[0]));
    EXPECT_EQ(logs[1], inf);
    EXPECT_EQ(logs[2], 0.0f);
    EXPECT_EQ(logs[3], -9.0f);
    const Float4 gains = exp10x4(four(nan, 100.0f, -100.0f, -0.0f));
    EXPECT_TRUE(std::isnan(gains[0]));
    EXPECT_EQ(gains[1], inf);
    EXPECT_EQ(gains[2], 0.0f);
    EXPECT_EQ(gains[3], 1.0f);
}

// The four-double forms against the two-double ones, bit for bit, as the
// compressors' AVX2 builds call them and in this file's own build: over a
// sweep of the working range and the values at its edges.
__attribute__((target("avx2"))) void wideInAvx2(const Float4& x, const Float4& y, Float4& logs, Float4& gains) {
    logs = log10x4Wide(x);
    gains = exp10x4Wide(y);
}

TEST(Decibels4, FourDoubleFormsGiveTheSameBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> xs = {inf, nan, 1.0f, 1e-9f, 1.41421356f, 1.4142135f, 1.4142137f, 0.70710677f,
                             std::numeric_limits<float>::min(), std::numeric_limits<float>::max()};
    std::vector<float> ys = {inf, -inf, nan, 0.0f, -0.0f, 60.0f, -60.0f, 61.0f, 38.5f, -45.2f};
    for (int i = 0; i < 40000; ++i) {
        xs.push_back(std::pow(10.0f, -9.0f + 12.0f * static_cast<float>(i) / 40000.0f));
        ys.push_back(-6.0f + 12.0f * static_cast<float>(i) / 40000.0f + 3.1e-6f * static_cast<float>(i % 5));
    }
    const bool avx2 = __builtin_cpu_supports("avx2");
    const auto same = [](Float4 a, Float4 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (std::size_t i = 0; i + 4 <= xs.size(); i += 4) {
        const Float4 x = four(xs[i], xs[i + 1], xs[i + 2], xs[i + 3]);
        const Float4 y = four(ys[i], ys[i + 1], ys[i + 2], ys[i + 3]);
        ASSERT_TRUE(same(log10x4Wide(x), log10x4(x))) << xs[i];
        ASSERT_TRUE(same(exp10x4Wide(y), exp10x4(y))) << ys[i];
        if (!avx2) continue;
        Float4 logs, gains;
        wideInAvx2(x, y, logs, gains);
        ASSERT_TRUE(same(logs, log10x4(x))) << xs[i];
        ASSERT_TRUE(same(gains, exp10x4(y))) << ys[i];
    }
}

}  // namespace
