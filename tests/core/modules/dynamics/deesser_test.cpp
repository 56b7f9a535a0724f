#include "core/modules/dynamics/deesser.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "core/modules/registry.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/support/alloc_counter.h"

namespace {

namespace dynamics = zul::test::dynamics;

dynamics::ModuleRunner deesser(double fs = 48000.0, unsigned block = 256) {
    for (const auto& row : zul::dynamicsFactories())
        if (row.key == "DEESSER") return dynamics::ModuleRunner(row.make(), fs, 2, block);
    ADD_FAILURE() << "DEESSER is not in the dynamics factory table";
    return dynamics::ModuleRunner(std::make_unique<zul::modules::DeEsserPro>(), fs, 2, block);
}

std::vector<float> mix(std::vector<float> a, const std::vector<float>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] += b[i];
    return a;
}

TEST(DeEsser, Definitions) {
    zul::modules::DeEsserPro m;
    const auto& ps = m.params();
    ASSERT_EQ(ps.size(), 5u);
    const char* names[] = {"FREQ", "THRESHOLD", "RANGE", "LISTEN", "GAIN REDUCTION"};
    const zul::Unit units[] = {zul::Unit::Hertz, zul::Unit::Decibels, zul::Unit::Decibels, zul::Unit::List,
                               zul::Unit::Decibels};
    const float defs[] = {6500, -30, 10, 0, 0};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ps[i].name, names[i]);
        EXPECT_EQ(ps[i].unit, units[i]);
        EXPECT_EQ(ps[i].def, defs[i]);
        EXPECT_EQ(ps[i].isMeter, i == 4);
    }
    EXPECT_EQ(ps[3].labels, (std::vector<std::string>{"Off", "On"}));
    EXPECT_EQ(ps[4].min, -30.0f);
    ASSERT_EQ(m.presets().size(), 3u);
    EXPECT_EQ(m.presets()[1].name, "Female Vocal");
    EXPECT_EQ(m.presets()[1].values, (std::vector<float>{7500, -32, 12, 0}));
    EXPECT_EQ(m.presets()[2].values, (std::vector<float>{5500, -30, 10, 0}));
    EXPECT_EQ(m.latencySeconds(), 0.0);
    EXPECT_EQ(m.lockTarget(), -1);
}

// Below the knee nothing is reduced and the output is the input: the low band
// is formed as the input minus the high band.
TEST(DeEsser, TransparentBelowThreshold) {
    auto r = deesser();
    auto in = mix(dynamics::sine(200.0, 0.3, 48000, 24000), dynamics::sine(7000.0, 0.002, 48000, 24000));
    auto left = in, right = in;
    {
        zul::test::AllocationScope scope;
        for (std::size_t pos = 0; pos < in.size(); pos += 256) {
            float* io[2] = {left.data() + pos, right.data() + pos};
            r.m->process(io, io, 2, unsigned(std::min<std::size_t>(256, in.size() - pos)));
        }
        EXPECT_EQ(scope.count(), 0u);
    }
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_NEAR(left[i], in[i], 4 * FLT_EPSILON * std::max(1.0f, std::abs(in[i]))) << i;
        ASSERT_EQ(left[i], right[i]);
    }
    EXPECT_EQ(r.get("GAIN REDUCTION"), 0.0f);
}

// Above the knee the reduction grows 0.8 dB per dB of band level, up to RANGE.
TEST(DeEsser, ReductionCurve) {
    struct Case {
        double levelDb;
        float threshold, range, expected;
    };
    // A sine at FREQ has equal band and full levels: overshoot = level − threshold + 3.
    const Case cases[] = {{-20, -40, 24, -18.4f}, {-25, -40, 24, -14.4f}, {-20, -30, 24, -10.4f},
                          {-20, -30, 10, -10.0f}, {-20, -30, 0, 0.0f},    {-35, -30, 24, 0.0f}};
    double previous = 0;
    for (const Case& c : cases) {
        auto r = deesser();
        r.set("THRESHOLD", c.threshold);
        r.set("RANGE", c.range);
        auto x = dynamics::sine(6500.0, std::pow(10.0, c.levelDb / 20.0), 48000, 24000);
        r.run(x);
        EXPECT_NEAR(r.get("GAIN REDUCTION"), c.expected, 1.0) << c.levelDb << " " << c.threshold << " " << c.range;
        if (&c == &cases[1]) {
            EXPECT_NEAR(previous - r.get("GAIN REDUCTION"), -4.0, 0.1);  // 5 dB less level: 4 dB less reduction
        }
        previous = r.get("GAIN REDUCTION");
    }
}

// The reduction acts on the band above 0.8 × FREQ; LISTEN plays that band
// alone, unreduced.
TEST(DeEsser, SplitBandAndListen) {
    const auto run = [](float listen, float threshold) {
        auto r = deesser();
        r.set("THRESHOLD", threshold);
        r.set("RANGE", 12);
        r.set("LISTEN", listen);
        auto x = mix(dynamics::sine(200.0, 0.3, 48000, 24000), dynamics::sine(12000.0, 0.3, 48000, 24000));
        r.run(x);
        return std::pair{dynamics::db(dynamics::toneAmplitude(x, 200.0, 48000, 9600) / 0.3),
                         dynamics::db(dynamics::toneAmplitude(x, 12000.0, 48000, 9600) / 0.3)};
    };
    const auto [low, high] = run(0, -60);
    EXPECT_NEAR(low, 0.0, 0.05);
    EXPECT_NEAR(high, -12.0, 0.5);  // RANGE 12 on the upper band
    for (float threshold : {-60.0f, 0.0f}) {
        const auto [l, h] = run(1, threshold);
        EXPECT_LT(l, -18.0);
        EXPECT_NEAR(h, 0.0, 0.2);
    }
}

// Under full reduction no frequency comes out louder than it went in, and the
// band from the split upwards is reduced by about RANGE.
TEST(DeEsser, ReductionNeverBoosts) {
    for (double f : {1000.0, 3000.0, 5200.0, 6500.0, 8000.0, 10000.0, 14000.0, 20000.0}) {
        auto r = deesser();
        r.set("THRESHOLD", -60);
        r.set("RANGE", 12);
        auto x = mix(dynamics::sine(6500.0, 0.3, 48000, 24000), dynamics::sine(f + 37.0, 0.01, 48000, 24000));
        r.run(x);
        ASSERT_NEAR(r.get("GAIN REDUCTION"), -12.0f, 0.01f);
        const double change = dynamics::db(dynamics::toneAmplitude(x, f + 37.0, 48000, 9600) / 0.01);
        EXPECT_LT(change, 0.05) << f;
        if (f >= 5200.0) {
            EXPECT_LT(change, -11.0) << f;
        }
    }
}

// A sibilant burst reaches full reduction within a millisecond.
TEST(DeEsser, FastAttack) {
    auto r = deesser(48000, 48);
    r.set("THRESHOLD", -60);
    r.set("RANGE", 10);
    auto quiet = std::vector<float>(4800, 0.0f);
    r.run(quiet);
    auto burst = dynamics::sine(6500.0, 0.5, 48000, 48);
    r.run(burst);
    EXPECT_NEAR(r.get("GAIN REDUCTION"), -10.0f, 0.01f);
}

// FREQ 12000 at 44.1 kHz: detector at 12 kHz, split at 9.6 kHz.
TEST(DeEsser, HighFrequencyAt44k) {
    auto r = deesser(44100.0);
    r.set("FREQ", 12000);
    auto sib = dynamics::sine(12000.0, 0.3, 44100, 22050);
    r.run(sib);
    EXPECT_NEAR(r.get("GAIN REDUCTION"), -10.0f, 0.01f);
    r.set("LISTEN", 1);
    auto x = mix(dynamics::sine(1000.0, 0.3, 44100, 22050), dynamics::sine(19000.0, 0.3, 44100, 22050));
    r.run(x);
    EXPECT_LT(dynamics::db(dynamics::toneAmplitude(x, 1000.0, 44100, 8820) / 0.3), -10.0);
    EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(x, 19000.0, 44100, 8820) / 0.3), 0.0, 0.2);
}

}  // namespace
