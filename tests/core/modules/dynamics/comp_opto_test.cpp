#include "core/modules/dynamics/comp_opto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/engine/hosted.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;

dynamics::ModuleRunner opto(unsigned block = 256) {
    dynamics::ModuleRunner r(zul::hosted<zul::modules::comp_opto::Optqor>(), kFs, 2, block);
    r.set("AUTO GAIN", 0);
    r.set("ANALOG", 0);
    return r;
}

double detectorDrive(double peakReduction) {
    return std::pow(10.0, 0.45 * peakReduction / 20.0) * std::min(peakReduction / 2.0, 1.0);
}

// Steady state of the feedback cell for a constant detector level A: the
// light L follows Q = drive·A·G and G = 1/(1 + L), L = 0.122·Q² (Compress) or
// 0.122·Q⁷ (Limit), capped at 10000. Solved for G by bisection.
double steadyCellGain(double drive, double level, bool limit) {
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 100; ++i) {
        const double g = 0.5 * (lo + hi);
        const double q = drive * level * g;
        const double light = std::min(0.122 * (limit ? std::pow(q, 7) : q * q), 10000.0);
        (g * (1.0 + light) > 1.0 ? hi : lo) = g;
    }
    return 0.5 * (lo + hi);
}

using dynamics::squareDb;

// Static curve: the cell settles where G = 1/(1 + L) for the light its own
// output produces.
TEST(Optqor, StaticCurve) {
    struct Case {
        float peakReduction;
        bool limit;
        double levelDb;
    };
    const Case cases[] = {{40, false, -20}, {40, false, -6},  {40, true, -20}, {40, true, -6},
                          {1, false, -6},   {70, false, -20}, {0, false, 0}};
    for (const Case& c : cases) {
        auto r = opto();
        r.set("PEAK REDUCTION", c.peakReduction);
        r.set("COMPRESS / LIMIT", c.limit ? 1.0f : 0.0f);
        auto x = squareDb(c.levelDb, 2.0);
        r.run(x);
        const double g = steadyCellGain(detectorDrive(c.peakReduction), std::pow(10.0, c.levelDb / 20.0), c.limit);
        const double expectedGr = 20.0 * std::log10(g);
        EXPECT_NEAR(r.get("GAIN REDUCTION"), expectedGr, 0.15 + 0.02 * std::abs(expectedGr))
            << c.peakReduction << " " << c.limit << " " << c.levelDb;
        EXPECT_NEAR(dynamics::tailRmsDb(x, 4800), c.levelDb + expectedGr, 0.3);
    }
}

// HF EMPHASIS 100 makes the detector four times (+12 dB) as sensitive well
// above 1.8 kHz and leaves low frequencies alone.
TEST(Optqor, HfEmphasisWeightsTheDetector) {
    auto grFor = [](double freq, double amplitude, float hf) {
        auto r = opto();
        r.set("HF EMPHASIS", hf);
        auto x = dynamics::sine(freq, amplitude, kFs, size_t(1.5 * kFs));
        r.run(x);
        return r.get("GAIN REDUCTION");
    };
    EXPECT_NEAR(grFor(60.0, 0.5, 100), grFor(60.0, 0.5, 0), 0.1);
    const double hot = grFor(12000.0, 0.05, 100);
    EXPECT_LT(hot, -1.0);
    EXPECT_NEAR(hot, grFor(12000.0, 0.05 * 3.97, 0), 0.3);
}

// The slow release stretches with the cell's memory: a long, heavy passage
// recovers far more slowly than a short burst of the same level.
TEST(Optqor, ReleaseDependsOnHistory) {
    auto recoveryMs = [](double burstSeconds) {
        auto r = opto(48);
        r.set("PEAK REDUCTION", 60);
        auto burst = squareDb(-6, burstSeconds);
        r.run(burst);
        EXPECT_LT(r.get("GAIN REDUCTION"), -6.0f);
        for (int ms = 1; ms < 20000; ++ms) {
            std::vector<float> silence(48, 0.0f);
            r.run(silence);
            if (r.get("GAIN REDUCTION") > -1.0f) return double(ms);
        }
        return 20000.0;
    };
    const double brief = recoveryMs(0.15);
    const double sustained = recoveryMs(5.0);
    EXPECT_LT(brief, 1500.0);
    EXPECT_GT(sustained, 3.0 * brief);
}

// AUTO GAIN restores 1.034 times the average reduction, at most +30 dB.
TEST(Optqor, AutoGainMakeup) {
    struct Case {
        float peakReduction;
        bool limit;
    };
    for (const Case& c : {Case{40, false}, Case{100, true}}) {
        auto r = opto();
        r.set("AUTO GAIN", 1);
        r.set("PEAK REDUCTION", c.peakReduction);
        r.set("COMPRESS / LIMIT", c.limit ? 1.0f : 0.0f);
        auto x = squareDb(-6, 8.0);
        r.run(x);
        const double g = steadyCellGain(detectorDrive(c.peakReduction), 0.5, c.limit);
        const double makeup = std::min(-1.034 * 20.0 * std::log10(g), 30.0);
        EXPECT_NEAR(r.get("AUTO MAKEUP"), makeup, 0.3) << c.peakReduction;
        EXPECT_NEAR(dynamics::tailRmsDb(x, 4800), -6.0 + 20.0 * std::log10(g) + makeup, 0.4) << c.peakReduction;
    }
}

// The AVX2 build of the block (whose half-band chains fuse multiply-adds)
// stays within -100 dB relative RMS of the baseline one, at every preset, in
// mono and stereo, through a parameter change mid-run.
TEST(Optqor, Avx2PathMatchesBaseline) {
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 with FMA here";
    using Dsp = zul::modules::comp_opto::dsp::OptqorDSP;
    const auto make = [](bool baseline, unsigned channels) {
        Dsp::forceBaseline = baseline;
        dynamics::ModuleRunner r(zul::hosted<zul::modules::comp_opto::Optqor>(), kFs, channels, 300);
        Dsp::forceBaseline = false;
        return r;
    };
    // Noise in bursts of three levels, a sine under it, a silent gap.
    std::vector<float> left(24000), right(24000);
    std::uint32_t seed = 1;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 23) - 1.0f;
    };
    for (std::size_t i = 0; i < left.size(); ++i) {
        const float level = (i / 3000) % 3 == 0 ? 0.9f : ((i / 3000) % 3 == 1 ? 0.03f : 0.3f);
        left[i] = level * noise() + 0.2f * float(std::sin(0.01 * double(i)));
        right[i] = i > 15000 && i < 18000 ? 0.0f : level * noise();
    }
    const std::size_t presets = make(false, 2).m->presets().size();
    for (unsigned channels : {1u, 2u}) {
        for (std::size_t k = 0; k < presets; ++k) {
            std::vector<float> outs[2][2];
            for (int base = 0; base < 2; ++base) {
                auto r = make(base == 1, channels);
                const auto& values = r.m->presets()[k].values;
                for (std::size_t j = 0; j < values.size(); ++j)
                    if (!r.m->params()[j].isMeter) r.m->setParam(int(j), values[j]);
                std::vector<float> a(left.begin(), left.begin() + 12000), b(right.begin(), right.begin() + 12000);
                r.run(a, &b);
                r.set("HF EMPHASIS", 60);
                r.set("PEAK REDUCTION", 80);
                std::vector<float> c(left.begin() + 12000, left.end()), d(right.begin() + 12000, right.end());
                r.run(c, &d);
                a.insert(a.end(), c.begin(), c.end());
                b.insert(b.end(), d.begin(), d.end());
                outs[base][0] = a;
                outs[base][1] = b;
            }
            for (unsigned c = 0; c < channels; ++c) {
                double diff = 0.0, energy = 0.0;
                for (std::size_t i = 0; i < outs[1][c].size(); ++i) {
                    const double d = double(outs[0][c][i]) - outs[1][c][i];
                    diff += d * d;
                    energy += double(outs[1][c][i]) * outs[1][c][i];
                }
                ASSERT_GT(energy, 0.0);
                EXPECT_LE(10.0 * std::log10(std::max(diff, 1e-300) / energy), -100.0)
                    << "preset " << k << ", channel " << c << " of " << channels;
            }
        }
    }
    Dsp dsp;
    Dsp::forceBaseline = true;
    dsp.prepare(48000.0f);
    EXPECT_FALSE(dsp.usesAvx2());
    Dsp::forceBaseline = false;
    dsp.prepare(48000.0f);
    EXPECT_TRUE(dsp.usesAvx2());
}

}  // namespace
