#include "core/modules/dynamics/comp_fet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/engine/hosted.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

namespace dynamics = zul::test::dynamics;

dynamics::ModuleRunner fet(unsigned block = 256) {
    dynamics::ModuleRunner r(zul::hosted<zul::modules::comp_fet::Fetqor>(), kFs, 2, block);
    r.set("AUTO GAIN", 0);
    r.set("ANALOG", 0);
    return r;
}

// A 1 kHz square wave of the given peak level has a constant peak envelope.
using dynamics::squareDb;

// Static curve: gain reduction after settling, and the output level it gives.
TEST(Fetqor, StaticCurve) {
    struct Case {
        int ratio;
        double levelDb, inputDb, expectedGr;
    };
    const Case cases[] = {
        {0, -10, 0, -9.0},     // 12 dB over −22 at 4:1, beyond the 3 dB half-knee
        {0, -30, 0, 0.0},      // below the knee
        {0, -20, 10, -9.0},    // INPUT drives the detector
        {1, -20, 0, -0.4375},  // at the 8:1 threshold, inside its 4 dB knee
        {3, -6, 0, -9.5},      // 10 dB over −16 at 20:1
        {4, -6, 0, -22.4},     // "ALL": slope 1.12 above −26, output 2.4 dB under the threshold
    };
    for (const Case& c : cases) {
        auto r = fet();
        r.set("RATIO", float(c.ratio));
        r.set("INPUT", float(c.inputDb));
        auto x = squareDb(c.levelDb, 1.0);
        r.run(x);
        const double gr = r.get("GAIN REDUCTION");
        EXPECT_NEAR(gr, c.expectedGr, 0.1 + 0.02 * std::abs(c.expectedGr)) << c.ratio << " " << c.levelDb;
        EXPECT_NEAR(dynamics::tailRmsDb(x, 4800), c.levelDb + c.inputDb + c.expectedGr, 0.35)
            << c.ratio << " " << c.levelDb;
    }
}

TEST(Fetqor, KnobTimes) {
    struct Case {
        float knob;
        double attack, release;
    };
    const Case cases[] = {
        {1, 0.025, 1.1}, {3, 0.0023, 0.393}, {4, 0.00071, 0.235}, {5, 0.000215, 0.140}, {7, 20e-6, 0.05}};
    for (const Case& c : cases) {
        EXPECT_NEAR(zul::modules::comp_fet::dsp::FetqorDSP::attackSeconds(c.knob), c.attack, 0.02 * c.attack) << c.knob;
        EXPECT_NEAR(zul::modules::comp_fet::dsp::FetqorDSP::releaseSeconds(c.knob), c.release, 0.01 * c.release) << c.knob;
    }
    EXPECT_DOUBLE_EQ(zul::modules::comp_fet::dsp::FetqorDSP::attackSeconds(0), 0.025);  // clamped to knob 1
}

// Milliseconds until the GAIN REDUCTION meter, read every millisecond, falls
// to `level` (or, recovering, rises to it).
double msUntil(dynamics::ModuleRunner& r, const std::vector<float>& signal, double level, bool recovering = false) {
    for (std::size_t ms = 0; ms * 48 < signal.size(); ++ms) {
        std::vector<float> chunk(signal.begin() + long(ms * 48), signal.begin() + long(ms * 48 + 48));
        r.run(chunk);
        const double gr = r.get("GAIN REDUCTION");
        if (recovering ? gr >= level : gr <= level) return double(ms + 1);
    }
    return -1;
}

// Ballistics: ATTACK 1 is a 25 ms time constant; the release knob gives the time
// to recover 90 %, shortened to 0.7 times in "ALL".
TEST(Fetqor, AttackAndReleaseTimes) {
    {
        auto r = fet(48);
        r.set("ATTACK", 1);
        EXPECT_NEAR(msUntil(r, squareDb(-10, 0.2), -9.0 * (1 - std::exp(-1.0))), 25.0, 2.0);
    }
    struct Case {
        int ratio;
        double levelDb, grDb, releaseMs;
    };
    for (const Case& c : {Case{0, -10, -9.0, 140.0}, Case{4, -6, -22.4, 98.0}}) {
        auto r = fet(48);
        r.set("RATIO", float(c.ratio));
        r.set("RELEASE", 5);
        auto loud = squareDb(c.levelDb, 0.5);
        r.run(loud);
        ASSERT_NEAR(r.get("GAIN REDUCTION"), c.grDb, 0.5);
        EXPECT_NEAR(msUntil(r, squareDb(-60, 0.5), 0.1 * r.get("GAIN REDUCTION"), true), c.releaseMs,
                    0.05 * c.releaseMs)
            << c.ratio;
    }
}

// METER output readings: "Output +4" reads a −18 dBFS RMS sine at 0 VU, "Output +8" a −10 dBFS one.
TEST(Fetqor, VuOutputReadings) {
    struct Case {
        int meter, ratio;
        double rmsDb;
    };
    for (const Case& c : {Case{1, 0, -18.0}, Case{2, 3, -10.0}}) {
        auto r = fet();
        r.set("METER", float(c.meter));
        r.set("RATIO", float(c.ratio));
        r.set("INPUT", -10);  // keep the detector under the knee
        r.set("OUTPUT", 10);
        auto x = dynamics::sine(1000.0, std::pow(10.0, c.rmsDb / 20.0) * std::sqrt(2.0), kFs, size_t(2 * kFs));
        r.run(x);
        ASSERT_NEAR(r.get("GAIN REDUCTION"), 0.0, 0.01);
        ASSERT_NEAR(dynamics::tailRmsDb(x, 4800), c.rmsDb, 0.1);
        EXPECT_NEAR(r.get("VU"), 0.0, 0.2) << c.meter;
    }
}

// AUTO GAIN: 10 dB more INPUT without compression comes back to the former level.
TEST(Fetqor, AutoGainRestoresLevel) {
    auto r = fet();
    r.set("AUTO GAIN", 1);
    r.set("INPUT", 10);
    EXPECT_EQ(r.get("OUTPUT"), 0.0f);
    auto x = dynamics::sine(1000.0, 0.01, kFs, size_t(6 * kFs));
    r.run(x);
    EXPECT_NEAR(r.get("GAIN REDUCTION"), 0.0, 0.01);
    EXPECT_NEAR(r.get("AUTO MAKEUP"), -10.0, 0.3);
    EXPECT_NEAR(dynamics::tailRmsDb(x, 4800), dynamics::db(0.01 / std::sqrt(2.0)), 0.3);
}

// ANALOG 0 still runs the saturator with D = 12: a slight second harmonic.
TEST(Fetqor, AnalogAddsEvenHarmonics) {
    double h2[2];
    for (int i = 0; i < 2; ++i) {
        auto r = fet();
        r.set("ANALOG", i ? 100.0f : 0.0f);
        r.set("INPUT", -10);
        r.set("OUTPUT", 10);
        auto x = dynamics::sine(1000.0, 0.9, kFs, 24000);
        r.run(x);
        h2[i] = dynamics::toneAmplitude(x, 2000.0, kFs, 9600) / dynamics::toneAmplitude(x, 1000.0, kFs, 9600);
    }
    EXPECT_GT(h2[0], 1e-4);
    EXPECT_GT(h2[1], 5 * h2[0]);
}

// The first block after prepare starts at the parameter values; a later
// change ramps with a 20 ms time constant in dB.
TEST(Fetqor, ParameterSmoothing) {
    auto r = fet(48);
    r.set("INPUT", -10);
    r.set("OUTPUT", -10);
    r.m->prepare(kFs, 48, 2);
    auto first = dynamics::sine(3000.0, 0.1, kFs, 48);
    r.run(first);
    EXPECT_NEAR(dynamics::db(dynamics::peak(first.data() + 24, 24)), dynamics::db(0.1) - 20.0, 0.5);
    r.set("OUTPUT", 10);
    auto x = dynamics::sine(3000.0, 0.1, kFs, 4800);
    r.run(x);
    // 20 ms after the change the output gain has covered 1 − e⁻¹ of its 20 dB way.
    const double at20ms = dynamics::db(dynamics::peak(x.data() + 960 - 48, 96));
    EXPECT_NEAR(at20ms, dynamics::db(0.1) - 20.0 + 20.0 * (1.0 - std::exp(-1.0)), 0.6);
}

// The AVX2 build of the block and the baseline one give the same bits, at
// every preset, in mono and stereo, through parameter changes mid-run.
TEST(Fetqor, Avx2PathEqualsBaseline) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
    using Dsp = zul::modules::comp_fet::dsp::FetqorDSP;
    // Noise in bursts of three levels over a sine, a gap in the right channel.
    std::vector<float> left(24000), right(24000);
    std::uint32_t seed = 7;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 23) - 1.0f;
    };
    for (std::size_t i = 0; i < left.size(); ++i) {
        const float level = (i / 3000) % 3 == 0 ? 0.9f : ((i / 3000) % 3 == 1 ? 0.03f : 0.3f);
        left[i] = level * noise() + 0.2f * float(std::sin(0.01 * double(i)));
        right[i] = i > 15000 && i < 18000 ? 0.0f : level * noise();
    }
    const std::size_t presets = zul::hosted<zul::modules::comp_fet::Fetqor>()->presets().size();
    for (unsigned channels : {1u, 2u})
        for (std::size_t k = 0; k < presets; ++k) {
            std::vector<float> outs[2][2];
            for (int base = 0; base < 2; ++base) {
                Dsp::forceBaseline = base == 1;
                dynamics::ModuleRunner r(zul::hosted<zul::modules::comp_fet::Fetqor>(), kFs, channels, 300);
                Dsp::forceBaseline = false;
                const auto& values = r.m->presets()[k].values;
                for (std::size_t j = 0; j < values.size(); ++j)
                    if (!r.m->params()[j].isMeter) r.m->setParam(int(j), values[j]);
                std::vector<float> a(left.begin(), left.begin() + 12000), b(right.begin(), right.begin() + 12000);
                r.run(a, &b);
                r.set("INPUT", 20);
                r.set("MIX", 70);
                r.set("ANALOG", 90);
                std::vector<float> c(left.begin() + 12000, left.end()), d(right.begin() + 12000, right.end());
                r.run(c, &d);
                a.insert(a.end(), c.begin(), c.end());
                b.insert(b.end(), d.begin(), d.end());
                outs[base][0] = a;
                outs[base][1] = b;
            }
            for (unsigned c = 0; c < channels; ++c)
                EXPECT_EQ(0, std::memcmp(outs[0][c].data(), outs[1][c].data(), outs[0][c].size() * sizeof(float)))
                    << "preset " << k << ", channel " << c << " of " << channels;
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
