#include "core/engine/dsp/fir_oversampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <vector>

#include "tests/core/engine/dsp/sine_fit.h"
#include "tests/support/alloc_counter.h"

namespace {

using Os96 = zul::dsp::FirOversamplerT<96, 945, 900>;
using Os32 = zul::dsp::FirOversamplerT<32, 920, 900>;
using Os32Clip = zul::dsp::FirOversamplerT<32, 1005, 700>;

// Magnitude in dB of the designed low-pass at x times the base-rate Nyquist
// frequency (x runs up to the factor, the high-rate Nyquist frequency).
template <class O>
double responseDb(const O& o, double x) {
    std::complex<double> sum = 0.0;
    const double w = std::numbers::pi * x / o.factor;
    for (int k = 0; k < o.taps; ++k) sum += static_cast<double>(o.coef[static_cast<std::size_t>(k)]) * std::polar(1.0, -w * k);
    return zul::test::toDb(std::abs(sum));
}

// Expected figures of one instance at one factor.
struct Figures {
    int factor;
    double cutoff;         // fraction of the base-rate Nyquist frequency (-6 dB point)
    double passbandEnd;    // flat to ±0.01 dB up to here
    double stopbandStart;  // at least `stopbandDb` down from here to the high-rate Nyquist
    double stopbandDb;     // Kaiser: about -90 dB for beta 9, -72 dB for beta 7
    float impulsePeak;
};

template <class O>
void checkFigures(const Figures& f) {
    SCOPED_TRACE(::testing::Message() << "T=" << O::kTapsPerPhase << " cutoff=" << f.cutoff << " factor=" << f.factor);
    O o;
    o.design(f.factor);
    const int n = f.factor * O::kTapsPerPhase + 1;
    ASSERT_EQ(o.taps, n);
    ASSERT_EQ(o.coef.size(), static_cast<std::size_t>(f.factor * (O::kTapsPerPhase + 1)));
    for (std::size_t i = static_cast<std::size_t>(n); i < o.coef.size(); ++i) EXPECT_EQ(o.coef[i], 0.0f);
    EXPECT_NEAR(std::accumulate(o.coef.begin(), o.coef.end(), 0.0), 1.0, 1e-5);
    for (int i = 0; i < n / 2; ++i)  // linear phase
        EXPECT_EQ(o.coef[static_cast<std::size_t>(i)], o.coef[static_cast<std::size_t>(n - 1 - i)]);

    EXPECT_NEAR(responseDb(o, f.cutoff), -6.02, 0.02);
    for (double x = 0.0; x <= f.passbandEnd; x += 0.01) ASSERT_NEAR(responseDb(o, x), 0.0, 0.01) << x;
    for (double x = f.stopbandStart; x <= f.factor; x += 0.002) ASSERT_LT(responseDb(o, x), f.stopbandDb) << x;

    // A unit impulse through up then down peaks exactly T base-rate samples later.
    float high[8];
    int peakAt = -1;
    float peak = 0.0f;
    for (int i = 0; i < 4 * O::kTapsPerPhase; ++i) {
        o.up(i == 0 ? 1.0f : 0.0f, high);
        const float y = o.down(high);
        if (std::fabs(y) > peak) {
            peak = std::fabs(y);
            peakAt = i;
        }
    }
    EXPECT_EQ(peakAt, O::kTapsPerPhase);
    EXPECT_NEAR(peak, f.impulsePeak, 0.002f);
}

TEST(FirOversampler, ImpulseDelayPassbandAndStopband) {
    checkFigures<Os96>({2, 0.945, 0.85, 1.05, -85.0, 0.934f});
    for (int factor : {2, 4, 8}) {
        checkFigures<Os32>({factor, 0.92, 0.70, 1.13, -85.0, 0.887f});
        checkFigures<Os32Clip>({factor, 1.005, 0.85, 1.19, -70.0, 0.976f});
    }
}

TEST(FirOversampler, DesignSizesAndRedesign) {
    Os96 big;
    big.design(2);
    EXPECT_EQ(big.taps, 193);
    EXPECT_EQ(big.coef.size(), 194u);
    EXPECT_EQ(big.coef.back(), 0.0f);
    EXPECT_EQ(big.ringMask, 255);  // period: the smallest power of two >= factor + taps
    EXPECT_EQ(big.ring.size(), 512u);  // two periods, mirrored

    struct Case {
        int factor, taps;
        std::size_t period;
    };
    Os32 o;
    float high[8];
    for (const Case& c : {Case{8, 257, 512}, Case{4, 129, 256}, Case{2, 65, 128}}) {
        for (int i = 0; i < 50; ++i) {  // leave some history behind
            o.up(1.0f, high);
            o.down(high);
        }
        o.design(c.factor);
        EXPECT_EQ(o.factor, c.factor);
        EXPECT_EQ(o.taps, c.taps);
        EXPECT_EQ(o.ringMask + 1, static_cast<int>(c.period));
        EXPECT_EQ(o.ring.size(), 2 * c.period);
        EXPECT_EQ(o.ringPos, 0);
        // Histories are silent after a redesign.
        o.up(0.0f, high);
        for (int p = 0; p < c.factor; ++p) EXPECT_EQ(high[p], 0.0f);
        EXPECT_EQ(o.down(high), 0.0f);
    }
}

TEST(FirOversampler, ConstantInputKeepsUnityLevel) {
    Os32 o;
    o.design(4);
    float high[4];
    float y = 0.0f;
    for (int i = 0; i < 200; ++i) {
        o.up(1.0f, high);
        y = o.down(high);
    }
    for (float h : high) EXPECT_NEAR(h, 1.0f, 1e-3f);
    EXPECT_NEAR(y, 1.0f, 1e-4f);
}

TEST(FirOversampler, SineRoundTripIsUnityAndDelayedByT) {
    const double w = std::numbers::pi * 0.4;  // 0.4 of the base-rate Nyquist frequency
    const auto x = zul::test::cosine(2000, w);
    Os96 o;
    o.design(2);
    std::vector<float> y(x.size());
    float high[2];
    for (std::size_t i = 0; i < x.size(); ++i) {
        o.up(x[i], high);
        y[i] = o.down(high);
    }
    const auto fit = zul::test::fitSine(y, 1000, 500, w);  // 500 samples = 100 whole periods
    EXPECT_NEAR(zul::test::toDb(fit.amplitude), 0.0, 0.01);
    // Input phase at sample 1000 is w·1000; a delay of 96 samples lags it by w·96.
    const double expected = std::remainder(w * 1000.0 - w * 96.0, 2.0 * std::numbers::pi);
    EXPECT_NEAR(std::remainder(fit.phase - expected, 2.0 * std::numbers::pi), 0.0, 1e-3);
}

TEST(FirOversampler, BesselSeriesMatchesTheConstants) {
    EXPECT_NEAR(zul::dsp::fir::besselI0(9.0), 1093.5883545113745, 1e-9);
    EXPECT_NEAR(zul::dsp::fir::besselI0(7.0), 168.59390851028974, 1e-10);
    EXPECT_DOUBLE_EQ(zul::dsp::fir::besselI0(0.0), 1.0);
}

TEST(FirOversampler, FactorBelowOneIsInert) {
    Os32 o;
    o.design(0);
    EXPECT_EQ(o.factor, 0);
    EXPECT_EQ(o.taps, 0);
    float high[1] = {7.0f};
    o.up(1.0f, high);
    EXPECT_EQ(high[0], 7.0f);
    EXPECT_EQ(o.down(high), 0.0f);
}

// Every output is the plain single-precision sum in its fixed order: phase p of
// up() is factor·Σ coef[i·factor + p]·x[n − i] from i = 0 upwards, down() is
// Σ coef[k]·y[m − k] from k = 0 upwards, y[m] the first high-rate sample of the
// call. The run crosses both histories' wrap-arounds several times, and midway
// the memory is cleared by hand as modules do between runs (the write
// positions stay where they are), which must act as silence.
template <class O>
void checkDirectSums(int factor) {
    SCOPED_TRACE(::testing::Message() << "T=" << O::kTapsPerPhase << " factor=" << factor);
    O o;
    o.design(factor);
    const int frames = 5 * (o.ringMask + 1) / factor + 3 * (O::kTapsPerPhase + 1) + 5;
    const int clearAt = frames / 2 + 3;
    std::vector<float> x;  // base-rate input so far, oldest first
    std::vector<float> y;  // high-rate input of down() so far, oldest first
    std::uint32_t seed = 12345u;
    float high[8];
    for (int n = 0; n < frames; ++n) {
        if (n == clearAt) {
            o.hist.fill(0.0f);
            std::fill(o.ring.begin(), o.ring.end(), 0.0f);
            o.ringPos = 0;
            std::fill(x.begin(), x.end(), 0.0f);
            std::fill(y.begin(), y.end(), 0.0f);
        }
        seed = seed * 1664525u + 1013904223u;
        x.push_back(static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        o.up(x.back(), high);
        for (int p = 0; p < factor; ++p) {
            float sum = 0.0f;
            for (int i = 0; i <= O::kTapsPerPhase && i <= n; ++i)
                sum += o.coef[static_cast<std::size_t>(i * factor + p)] * x[static_cast<std::size_t>(n - i)];
            ASSERT_EQ(high[p], static_cast<float>(factor) * sum) << n << " phase " << p;
            high[p] = std::tanh(2.0f * high[p]);
            y.push_back(high[p]);
        }
        const int m = n * factor;
        float sum = 0.0f;
        for (int k = 0; k < o.taps && k <= m; ++k)
            sum += o.coef[static_cast<std::size_t>(k)] * y[static_cast<std::size_t>(m - k)];
        ASSERT_EQ(o.down(high), sum) << n;
    }
}

TEST(FirOversampler, OutputsAreTheDirectSumsAcrossWrapsAndClears) {
    checkDirectSums<Os96>(2);
    for (int factor : {2, 3, 4, 8}) checkDirectSums<Os32>(factor);
    checkDirectSums<Os32Clip>(8);
}

// The paired calls must give bit for bit what one call per channel gives,
// including when the two rings are out of step (then they run one by one).
template <class O>
void checkPairMatchesSingles(int factor, int skew) {
    SCOPED_TRACE(::testing::Message() << "T=" << O::kTapsPerPhase << " factor=" << factor << " skew=" << skew);
    O a, b, pa, pb;
    for (O* o : {&a, &b, &pa, &pb}) o->design(factor);
    float h[8] = {};  // silence: the skew steps only move the rings
    for (int i = 0; i < skew; ++i) {  // b and pb one step ahead of a and pa
        b.down(h);
        pb.down(h);
    }
    float ha[8], hb[8], qa[8], qb[8];
    for (int i = 0; i < 3 * factor * O::kTapsPerPhase; ++i) {
        const float xa = std::sin(0.37f * static_cast<float>(i)) + (i % 11 == 0 ? 1.0f : 0.0f);
        const float xb = 1e-3f * std::cos(0.11f * static_cast<float>(i));
        a.up(xa, ha);
        b.up(xb, hb);
        O::upPair(pa, pb, xa, xb, qa, qb);
        for (int p = 0; p < factor; ++p) {
            ASSERT_EQ(ha[p], qa[p]) << i;
            ASSERT_EQ(hb[p], qb[p]) << i;
            ha[p] = std::tanh(3.0f * ha[p]);  // a stage that makes new overtones
            hb[p] *= hb[p];
        }
        float ya, yb;
        O::downPair(pa, pb, ha, hb, ya, yb);
        ASSERT_EQ(a.down(ha), ya) << i;
        ASSERT_EQ(b.down(hb), yb) << i;
    }
}

TEST(FirOversampler, PairedCallsMatchOneCallPerChannel) {
    checkPairMatchesSingles<Os96>(2, 0);
    for (int factor : {2, 4, 8}) {
        checkPairMatchesSingles<Os32>(factor, 0);
        checkPairMatchesSingles<Os32Clip>(factor, 0);
    }
    checkPairMatchesSingles<Os32>(4, 1);
    checkPairMatchesSingles<Os32>(3, 0);  // a factor without a paired kernel
}

// The four-frame calls must give bit for bit what four calls of one frame
// give, single and paired, across both histories' wraps, with non-finite
// samples in the input (a lane whose sum has not begun must not pick them up),
// and with rings out of step or a factor without a kernel (frame by frame then).
template <class O>
void checkFourFramesMatchSingles(int factor, int skew) {
    SCOPED_TRACE(::testing::Message() << "T=" << O::kTapsPerPhase << " factor=" << factor << " skew=" << skew);
    O a, b, pa, pb, s;  // a, b: one frame a call; pa, pb: paired blocks; s: single blocks of a's input
    for (O* o : {&a, &b, &pa, &pb, &s}) o->design(factor);
    float h[8] = {};
    for (int i = 0; i < skew; ++i) {
        b.down(h);
        pb.down(h);
    }
    const int groups = (3 * (a.ringMask + 1) / factor + 2 * O::kTapsPerPhase) / 4 + 3;
    for (int g = 0; g < groups; ++g) {
        float xa[4], xb[4], ha[32], hb[32], qa[32], qb[32], qs[32];
        for (int j = 0; j < 4; ++j) {
            const int i = 4 * g + j;
            xa[j] = std::sin(0.37f * static_cast<float>(i)) + (i % 11 == 0 ? 1.0f : 0.0f);
            xb[j] = 1e-3f * std::cos(0.11f * static_cast<float>(i));
            if (i == 3 * O::kTapsPerPhase + 1) xa[j] = INFINITY;
            if (i == 3 * O::kTapsPerPhase + 2) xb[j] = NAN;
            a.up(xa[j], ha + j * factor);
            b.up(xb[j], hb + j * factor);
        }
        O::up4Pair(pa, pb, xa, xb, qa, qb);
        s.up4(xa, qs);
        for (int k = 0; k < 4 * factor; ++k) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(ha[k]), std::bit_cast<std::uint32_t>(qa[k])) << g << " " << k;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(hb[k]), std::bit_cast<std::uint32_t>(qb[k])) << g << " " << k;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(ha[k]), std::bit_cast<std::uint32_t>(qs[k])) << g << " " << k;
            ha[k] = std::isfinite(ha[k]) ? std::tanh(3.0f * ha[k]) : 0.5f;
            hb[k] *= std::isfinite(hb[k]) ? hb[k] : 0.0f;
        }
        float ya[4], yb[4], ys[4], wa[4], wb[4];
        for (int j = 0; j < 4; ++j) {
            ya[j] = a.down(ha + j * factor);
            yb[j] = b.down(hb + j * factor);
        }
        O::down4Pair(pa, pb, ha, hb, wa, wb);
        s.down4(ha, ys);
        for (int j = 0; j < 4; ++j) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(ya[j]), std::bit_cast<std::uint32_t>(wa[j])) << g << " " << j;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(yb[j]), std::bit_cast<std::uint32_t>(wb[j])) << g << " " << j;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(ya[j]), std::bit_cast<std::uint32_t>(ys[j])) << g << " " << j;
        }
    }
}

TEST(FirOversampler, FourFrameCallsMatchFourSingleCalls) {
    checkFourFramesMatchSingles<Os96>(2, 0);
    for (int factor : {2, 4, 8}) {
        checkFourFramesMatchSingles<Os32>(factor, 0);
        checkFourFramesMatchSingles<Os32Clip>(factor, 0);
    }
    checkFourFramesMatchSingles<Os32>(8, 3);  // rings out of step
    checkFourFramesMatchSingles<Os32>(3, 0);  // a factor without a kernel
}

TEST(FirOversampler, UpAndDownAllocateNothing) {
    Os32Clip o;
    o.design(8);
    float high[8];
    zul::test::AllocationScope scope;
    for (int i = 0; i < 1000; ++i) {
        o.up(static_cast<float>(i % 7), high);
        o.down(high);
    }
    float x[4] = {1.0f, 2.0f, 3.0f, 4.0f}, block[32], y[4];
    o.up4(x, block);
    o.down4(block, y);
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
