#include "core/engine/dsp/lane_sums.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>


namespace {

namespace lanes = zul::dsp::lanes;
using lanes::Order;

constexpr int kWindows = 8;

// Coefficients and kWindows windows of n values each, of mixed signs and
// magnitudes so that the order of the adds shows in the last bits.
struct DotFixture {
    std::vector<float> c;
    std::vector<std::vector<float>> x;
    DotFixture(int n, unsigned seed) : c(static_cast<std::size_t>(n)), x(kWindows, std::vector<float>(c.size())) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::uniform_int_distribution<int> e(-6, 6);
        for (float& v : c) v = std::ldexp(u(rng), e(rng));
        for (auto& w : x)
            for (float& v : w) v = std::ldexp(u(rng), e(rng));
    }
};

float scalarInTapOrder(const float* c, const float* x, int n) {
    float s = 0.0f;
    for (int k = 0; k < n; ++k) s += c[k] * x[k];
    return s;
}

float scalarFourWay(const float* c, const float* x, int n) {
    float s[4] = {};
    int k = 0;
    for (; k + 4 <= n; k += 4)
        for (int l = 0; l < 4; ++l) s[l] += c[k + l] * x[k + l];
    float sum = (s[0] + s[1]) + (s[2] + s[3]);
    for (; k < n; ++k) sum += c[k] * x[k];
    return sum;
}

template <Order O, int W>
void checkDots(const DotFixture& f, int n) {
    SCOPED_TRACE(::testing::Message() << (O == Order::FourWay ? "four-way" : "in tap order") << " windows=" << W
                                      << " n=" << n);
    const float* x[W];
    for (int w = 0; w < W; ++w) x[w] = f.x[static_cast<std::size_t>(w)].data();
    float y[W];
    lanes::dots<O, W>(f.c.data(), n, x, y);
    for (int w = 0; w < W; ++w) {
        const float want = O == Order::FourWay ? scalarFourWay(f.c.data(), x[w], n)
                                               : scalarInTapOrder(f.c.data(), x[w], n);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(y[w]), std::bit_cast<std::uint32_t>(want)) << "window " << w;
        // Either order stays within float rounding of the exact sum.
        double exact = 0.0, magnitude = 0.0;
        for (int k = 0; k < n; ++k) {
            const double p = static_cast<double>(f.c[static_cast<std::size_t>(k)]) * x[w][k];
            exact += p;
            magnitude += std::fabs(p);
        }
        EXPECT_LE(std::fabs(y[w] - exact), (n + 1) * std::numeric_limits<float>::epsilon() * magnitude)
            << "window " << w;
    }
}

// Lengths around the vector width (the tail and the tap read on its own)
// and the kernels' lengths (2·96 + 1, 4·32 + 1, 8·32 + 1 taps).
TEST(LaneSums, DotsAddInTheirNamedOrder) {
    for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 129, 193, 257}) {
        const DotFixture f(n, 17u + static_cast<unsigned>(n));
        checkDots<Order::InTapOrder, 1>(f, n);
        checkDots<Order::InTapOrder, 2>(f, n);
        checkDots<Order::FourWay, 1>(f, n);
        checkDots<Order::FourWay, 4>(f, n);
        checkDots<Order::FourWay, 8>(f, n);
    }
}

// The stepped sums against a scalar loop per lane: kSteps steps, lanes
// whose windows begin and end at different steps inside the edge steps,
// two sum sets and two coefficient vectors a step.
constexpr int kSteps = 13, kLead = 3, kTail = 10, kK = 2, kQ = 2;

struct StepFixture {
    float coef[kSteps][kQ][4];  // zero outside each lane's window, as the kernels' tables are
    std::int32_t mask[kSteps][kQ][4];
    float sample[kK][kSteps];
    explicit StepFixture(bool poisonOutside) {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (int s = 0; s < kSteps; ++s)
            for (int q = 0; q < kQ; ++q)
                for (int l = 0; l < 4; ++l) {
                    // Lane l of vector q sums steps 1 + l % 3 .. kSteps − 2 − (l + q) % 3;
                    // no lane's window holds the first or the last step.
                    const bool live = s >= 1 + l % 3 && s <= kSteps - 2 - (l + q) % 3;
                    mask[s][q][l] = live ? -1 : 0;
                    coef[s][q][l] = live ? u(rng) : 0.0f;
                }
        for (int k = 0; k < kK; ++k)
            for (int s = 0; s < kSteps; ++s) sample[k][s] = u(rng);
        if (poisonOutside) {
            // Outside every lane's window but inside the edge steps: a
            // masked lane must not turn 0·inf into NaN.
            sample[0][0] = std::numeric_limits<float>::infinity();
            sample[1][kSteps - 1] = -std::numeric_limits<float>::infinity();
        }
    }
    float reference(int k, int q, int l) const {
        float sum = 0.0f;
        for (int s = 0; s < kSteps; ++s) sum += mask[s][q][l] ? coef[s][q][l] * sample[k][s] : 0.0f;
        return sum;
    }
};

TEST(LaneSums, SteppedSumsAddEachLaneInStepOrderAndMaskTheEdges) {
    for (bool poison : {false, true}) {
        SCOPED_TRACE(poison ? "non-finite samples outside the windows" : "finite samples");
        const StepFixture f(poison);
        lanes::V4 acc[kK][kQ] = {};
        lanes::steppedSums(
            acc, kLead, kTail, kSteps,
            [&](int s, lanes::V4(&cv)[kQ]) {
                for (int q = 0; q < kQ; ++q) std::memcpy(&cv[q], f.coef[s][q], sizeof cv[q]);
            },
            [&](int s, int k, lanes::V4& hv) {
                const float h = f.sample[k][s];
                hv = lanes::V4{h, h, h, h};
            },
            [&](int s, lanes::I4(&keep)[kQ]) {
                for (int q = 0; q < kQ; ++q) std::memcpy(&keep[q], f.mask[s][q], sizeof keep[q]);
            });
        for (int k = 0; k < kK; ++k)
            for (int q = 0; q < kQ; ++q)
                for (int l = 0; l < 4; ++l) {
                    const float want = f.reference(k, q, l);
                    ASSERT_TRUE(std::isfinite(acc[k][q][l])) << k << " " << q << " " << l;
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(acc[k][q][l]), std::bit_cast<std::uint32_t>(want))
                        << "set " << k << " vector " << q << " lane " << l;
                }
    }
}

}  // namespace
