// The eight-lane stepped sums against the four-lane ones: each register's two
// fours run through lanes::steppedSums must give the same bits; the fused
// sums those of a scalar chain of fused multiply-adds, within float rounding
// of the others.
#include "core/engine/dsp/lane_sums_avx2.h"

#include <gtest/gtest.h>

#include "core/engine/cpu_features.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

#if defined(__x86_64__)
namespace lanes = zul::dsp::lanes;
using lanes::Product;

struct Steps {
    int steps, lead, tail;
};

// Step counts around the edges (none, edges that meet, a run between) and
// the kernels' own: the 2× interpolation (96 taps a phase) and the 4×
// decimation (129 taps).
constexpr Steps kRuns[] = {{0, 0, 0}, {5, 0, 5}, {7, 3, 4}, {13, 3, 10}, {20, 6, 6}, {100, 3, 97}, {141, 12, 129}};

// K sum sets of Q eight-lane vectors over a run of steps. Each lane's window
// begins in the lead steps and ends in the tail steps, apart from its
// neighbours'; outside it the lane's coefficient is not 0 (the mask alone
// keeps it out). Values of mixed signs and magnitudes, so that the order of
// the adds shows in the last bits. With poison, and a first and last step
// outside every window, those steps' samples are infinite.
template <int K, int Q>
struct WideFixture {
    Steps run;
    std::vector<float> coef;         // [step][q][lane]
    std::vector<std::int32_t> mask;  // [step][q][lane]
    std::vector<float> sample;       // [k][step][lane]
    bool poisoned = false;

    WideFixture(Steps r, unsigned seed, bool poison) : run(r) {
        const std::size_t n = static_cast<std::size_t>(r.steps);
        coef.resize(n * Q * 8);
        mask.resize(n * Q * 8);
        sample.resize(K * n * 8);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::uniform_int_distribution<int> e(-6, 6);
        const auto value = [&] { return std::ldexp(u(rng), e(rng)); };
        poisoned = poison && r.lead >= 1 && r.tail < r.steps;
        const int firstBegin = poisoned ? 1 : 0, lastEnd = poisoned ? r.steps - 1 : r.steps;
        for (int q = 0; q < Q; ++q)
            for (int l = 0; l < 8; ++l) {
                const int begin = std::uniform_int_distribution<int>(std::min(firstBegin, r.lead), r.lead)(rng);
                const int end = std::uniform_int_distribution<int>(r.tail, std::max(r.tail, lastEnd))(rng);
                for (int s = 0; s < r.steps; ++s) {
                    mask[at(s, q, l)] = s >= begin && s < end ? -1 : 0;
                    coef[at(s, q, l)] = value();
                }
            }
        for (float& v : sample) v = value();
        if (poisoned)
            for (int k = 0; k < K; ++k)
                for (int l = 0; l < 8; ++l) {
                    sample[in(k, 0, l)] = std::numeric_limits<float>::infinity();
                    sample[in(k, r.steps - 1, l)] = -std::numeric_limits<float>::infinity();
                }
    }
    static std::size_t at(int s, int q, int l) { return (static_cast<std::size_t>(s) * Q + q) * 8 + l; }
    std::size_t in(int k, int s, int l) const { return (static_cast<std::size_t>(k) * run.steps + s) * 8 + l; }
};

// steppedSumsAvx2 on the fixture; out[k][q][lane].
template <int K, int Q, Product P>
[[gnu::target("avx2"), gnu::noinline]] void wideSums(const WideFixture<K, Q>& f, float (*out)[Q][8]) {
    lanes::V8 acc[K][Q] = {};
    lanes::steppedSumsAvx2<K, Q, P>(
        acc, f.run.lead, f.run.tail, f.run.steps,
        [&](int s, lanes::V8(&cv)[Q]) __attribute__((target("avx2"), always_inline)) {
            for (int q = 0; q < Q; ++q) cv[q] = lanes::load8(&f.coef[f.at(s, q, 0)]);
        },
        [&](int s, int k, lanes::V8& hv) __attribute__((target("avx2"), always_inline)) {
            hv = lanes::load8(&f.sample[f.in(k, s, 0)]);
        },
        [&](int s, lanes::I8(&keep)[Q]) __attribute__((target("avx2"), always_inline)) {
            for (int q = 0; q < Q; ++q) std::memcpy(&keep[q], &f.mask[f.at(s, q, 0)], sizeof keep[q]);
        });
    std::memcpy(out, acc, sizeof acc);
}

// lanes::steppedSums on the fixture's fours: sum set 2k + h takes half h of
// set k's samples, vector 2q + h half h of vector q's coefficients and mask;
// out[k][q][4h + lane] is set 2k + h's sum of vector 2q + h.
template <int K, int Q>
void narrowSums(const WideFixture<K, Q>& f, float (*out)[Q][8]) {
    lanes::V4 acc[2 * K][2 * Q] = {};
    lanes::steppedSums(
        acc, f.run.lead, f.run.tail, f.run.steps,
        [&](int s, lanes::V4(&cv)[2 * Q]) {
            for (int q = 0; q < 2 * Q; ++q) std::memcpy(&cv[q], &f.coef[f.at(s, q / 2, 4 * (q % 2))], sizeof cv[q]);
        },
        [&](int s, int k, lanes::V4& hv) { std::memcpy(&hv, &f.sample[f.in(k / 2, s, 4 * (k % 2))], sizeof hv); },
        [&](int s, lanes::I4(&keep)[2 * Q]) {
            for (int q = 0; q < 2 * Q; ++q)
                std::memcpy(&keep[q], &f.mask[f.at(s, q / 2, 4 * (q % 2))], sizeof keep[q]);
        });
    for (int k = 0; k < K; ++k)
        for (int q = 0; q < Q; ++q)
            for (int h = 0; h < 2; ++h) std::memcpy(&out[k][q][4 * h], &acc[2 * k + h][2 * q + h], sizeof(lanes::V4));
}

std::uint32_t floatBits(float v) { return std::bit_cast<std::uint32_t>(v); }

template <int K, int Q>
void checkRounded(const Steps& r, bool poison) {
    const WideFixture<K, Q> f(r, 11u * static_cast<unsigned>(r.steps) + K * 4 + Q, poison);
    SCOPED_TRACE(::testing::Message() << "K=" << K << " Q=" << Q << " steps=" << r.steps << " lead=" << r.lead
                                      << " tail=" << r.tail << (f.poisoned ? " infinite samples outside" : ""));
    float wide[K][Q][8], narrow[K][Q][8];
    wideSums<K, Q, Product::Rounded>(f, wide);
    narrowSums(f, narrow);
    for (int k = 0; k < K; ++k)
        for (int q = 0; q < Q; ++q)
            for (int l = 0; l < 8; ++l) {
                ASSERT_TRUE(std::isfinite(wide[k][q][l])) << "set " << k << " vector " << q << " lane " << l;
                EXPECT_EQ(floatBits(wide[k][q][l]), floatBits(narrow[k][q][l])) << "set " << k << " vector " << q << " lane " << l;
            }
}

template <int K, int Q>
void checkFused(const Steps& r) {
    const WideFixture<K, Q> f(r, 7u * static_cast<unsigned>(r.steps) + K * 4 + Q, false);
    SCOPED_TRACE(::testing::Message() << "K=" << K << " Q=" << Q << " steps=" << r.steps << " lead=" << r.lead
                                      << " tail=" << r.tail);
    float wide[K][Q][8], narrow[K][Q][8];
    wideSums<K, Q, Product::Fused>(f, wide);
    narrowSums(f, narrow);
    for (int k = 0; k < K; ++k)
        for (int q = 0; q < Q; ++q)
            for (int l = 0; l < 8; ++l) {
                float chain = 0.0f;
                double magnitude = 0.0;
                for (int s = 0; s < r.steps; ++s) {
                    const float c = f.mask[f.at(s, q, l)] ? f.coef[f.at(s, q, l)] : 0.0f;
                    const float x = f.sample[f.in(k, s, l)];
                    chain = std::fma(c, x, chain);
                    magnitude += std::fabs(static_cast<double>(c) * x);
                }
                EXPECT_EQ(floatBits(wide[k][q][l]), floatBits(chain)) << "set " << k << " vector " << q << " lane " << l;
                EXPECT_LE(std::fabs(static_cast<double>(wide[k][q][l]) - narrow[k][q][l]),
                          2 * (r.steps + 1) * std::numeric_limits<float>::epsilon() * magnitude)
                    << "set " << k << " vector " << q << " lane " << l;
            }
}

// Shapes of the kernels in use (one to four sum sets of one or two vectors)
// and a wider one.
template <class Check>
void forShapes(const Check& check) {
    check.template operator()<1, 1>();
    check.template operator()<2, 2>();
    check.template operator()<3, 4>();
    check.template operator()<4, 1>();
    check.template operator()<4, 2>();
}

#endif

TEST(LaneSumsAvx2, RoundedSumsAreTheFourLaneSumsBitForBit) {
    if (!zul::cpu::hasAvx2()) GTEST_SKIP() << "no AVX2 on this processor: the eight-lane sums cannot run";
#if defined(__x86_64__)
    for (const Steps& r : kRuns)
        for (bool poison : {false, true})
            forShapes([&]<int K, int Q>() { checkRounded<K, Q>(r, poison); });
#endif
}

TEST(LaneSumsAvx2, FusedSumsAreAChainOfFusedMultiplyAdds) {
    if (!zul::cpu::hasAvx2Fma()) GTEST_SKIP() << "no AVX2 with FMA on this processor: the fused sums cannot run";
#if defined(__x86_64__)
    for (const Steps& r : kRuns) forShapes([&]<int K, int Q>() { checkFused<K, Q>(r); });
#endif
}

}  // namespace
