// Harmonic exciter ("ENH_EXCITER"): declarations, the flat all-pass path at
// drive 0, input and output gains, added harmonics and their meter,
// automatic makeup, the meter at rest and in silence, channels.
#include <gtest/gtest.h>

#include <cmath>

#include "core/modules/tone/loudness_match.h"
#include "channel_checks.h"
#include "hosted_eq_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
constexpr const char* kExciterKey = "ENH_EXCITER";

const std::initializer_list<Knob> kNoDrive = {{"LOW DRIVE", 0}, {"MID DRIVE", 0}, {"HIGH DRIVE", 0}};

std::unique_ptr<zul::Module> exciter(std::initializer_list<Knob> knobs, double fs = kFs, unsigned channels = 2) {
    auto m = makeTone(kExciterKey);
    for (const auto& k : knobs) set(*m, k.name, k.value);
    m->prepare(fs, 512, channels);
    return m;
}

TEST(HarmonicExciter, DeclaresItsParametersPresetsAndLockPair) {
    auto m = makeTone(kExciterKey);
    ASSERT_TRUE(m);
    EXPECT_EQ(paramNames(*m),
              (std::vector<std::string>{"LOW DRIVE", "MID DRIVE", "HIGH DRIVE", "LOW FREQ", "MID FREQ", "HIGH FREQ",
                                        "LEVEL IN", "LEVEL OUT", "MIX", "AUTO GAIN", "SATURATION", "AUTO MAKEUP"}));
    EXPECT_EQ(presetNames(*m), (std::vector<std::string>{"Default", "Silk Air", "Vocal Presence", "Upper Sheen",
                                                         "Hats & Air", "Full Air", "Gentle Top", "Air Max"}));
    const auto& ps = m->params();
    for (const auto& p : ps) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.isMeter, p.name == "SATURATION" || p.name == "AUTO MAKEUP");
        EXPECT_FALSE(p.noPreset);
        EXPECT_FALSE(p.noKnob);
    }
    EXPECT_EQ(ps[3].labels, (std::vector<std::string>{"5 kHz", "6 kHz", "7 kHz", "8 kHz"}));
    EXPECT_EQ(ps[4].labels, (std::vector<std::string>{"9 kHz", "10 kHz", "11 kHz", "12 kHz"}));
    EXPECT_EQ(ps[5].labels, (std::vector<std::string>{"13 kHz", "14 kHz", "15 kHz", "16 kHz"}));
    EXPECT_EQ(ps[6].def, 12.0f);
    EXPECT_EQ(ps[8].unit, zul::Unit::Percent);
    EXPECT_EQ(ps[9].def, 0.0f);  // listed as off; the module's own value starts on
    EXPECT_EQ(m->param(9), 1.0f);
    for (const auto& p : m->presets()) EXPECT_EQ(p.values.size(), 10u) << p.name;
    expectLockPair(*m, "LEVEL OUT", "AUTO GAIN");

    m->prepare(kFs, 512, 2);
    EXPECT_EQ(m->latencySeconds(), 0.0);
    EXPECT_EQ(m->tailSeconds(), 0.0);
}

// Drives at 0: the units only apply their crossover all-pass, the makeup
// stays at 0 and the gain removes LEVEL IN, so with AUTO GAIN the output is
// the input within the half-band filters' response. Without it LEVEL IN and
// LEVEL OUT apply.
TEST(HarmonicExciter, NoDriveIsFlatAndLevelsApply) {
    struct Case {
        std::initializer_list<Knob> knobs;
        double wantDb;
    };
    const Case cases[] = {
        {{{"AUTO GAIN", 1}}, 0.0},
        {{{"AUTO GAIN", 1}, {"LEVEL IN", 0}, {"MIX", 100}}, 0.0},
        {{{"AUTO GAIN", 1}, {"LEVEL IN", -12}, {"LOW FREQ", 3}, {"HIGH FREQ", 0}}, 0.0},
        {{{"AUTO GAIN", 0}}, 12.0},
        {{{"AUTO GAIN", 0}, {"LEVEL IN", 0}, {"LEVEL OUT", -6}}, -6.0},
    };
    for (const double fs : {44100.0, 48000.0}) {
        for (const auto& c : cases) {
            for (const double freq : {50.0, 200.0, 1000.0, 5000.0, 8000.0, 12000.0, 16000.0}) {
                SCOPED_TRACE(testing::Message() << fs << " Hz, " << freq << " Hz, AUTO GAIN "
                                                << c.knobs.begin()->value << ", " << c.knobs.size() << " knobs");
                auto m = exciter(kNoDrive, fs);
                for (const auto& k : c.knobs) set(*m, k.name, k.value);
                EXPECT_NEAR(steadyGainDb(*m, freq, fs, 0.15), c.wantDb, 0.1);
                EXPECT_EQ(meter(*m, "SATURATION"), -20.0f);
            }
        }
    }
}

// A drive adds harmonics of the band above its unit's crossover: a 6 kHz tone
// above the 5 kHz low unit gains its third harmonic at 18 kHz, a 2 kHz tone
// far below the 16 kHz high unit passes clean, and so does everything at
// drive 0. The meter shows the added energy.
TEST(HarmonicExciter, DrivenBandGainsHarmonicsAndTheMeterShowsThem) {
    struct Case {
        std::initializer_list<Knob> knobs;
        double freq;
        bool harmonics;
    };
    const Case cases[] = {
        {{{"LOW DRIVE", 10}, {"LOW FREQ", 0}}, 6000, true},
        {{{"HIGH DRIVE", 10}, {"HIGH FREQ", 3}}, 2000, false},
        {{{"LOW DRIVE", 0}, {"LOW FREQ", 0}}, 6000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.knobs.begin()->name << " " << c.knobs.begin()->value << ", " << c.freq
                                        << " Hz");
        auto m = exciter(kNoDrive);
        for (const auto& k : c.knobs) set(*m, k.name, k.value);
        set(*m, "AUTO GAIN", 0);
        set(*m, "LEVEL IN", 0);
        set(*m, "MIX", 100);
        const int frames = 24000;
        std::vector<std::vector<float>> x(2, sine(c.freq, kFs, frames, 0.3));
        processInPlace(*m, x);
        const double third = db(toneAmplitude(x[0], frames / 2, 3 * c.freq, kFs) / 0.3);
        if (c.harmonics) {
            EXPECT_GT(third, -50.0);
            EXPECT_GT(meter(*m, "SATURATION"), -20.0f);
        } else {
            EXPECT_LT(third, -100.0);
            EXPECT_EQ(meter(*m, "SATURATION"), -20.0f);
        }
    }
}

// K-weighted loudness of x[from..) in dB (BS.1770 filters at fs).
double kLoudnessDb(const std::vector<float>& x, size_t from, double fs) {
    zul::modules::KWeighting k;
    k.design(fs);
    double sum = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double v = k.run(x[i]);
        if (i >= from) sum += v * v;
    }
    return 10.0 * std::log10(sum / static_cast<double>(x.size() - from));
}

// With AUTO GAIN the K-weighted loudness of the output settles on the
// input's, LEVEL IN taken back out; AUTO MAKEUP shows the correction. MIX 0
// leaves the clean all-passed signal while the meter still measures.
TEST(HarmonicExciter, AutoGainMatchesLoudnessAndMixZeroStaysClean) {
    struct Case {
        std::initializer_list<Knob> knobs;
        double tol;
    };
    const Case cases[] = {
        {{{"MIX", 100}, {"LEVEL IN", 0}}, 0.2},
        {{{"MIX", 60}, {"LEVEL IN", 12}}, 0.2},
        {{{"MIX", 0}, {"LEVEL IN", 12}}, 0.02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "MIX " << c.knobs.begin()->value);
        auto m = exciter({{"LOW DRIVE", 10}, {"MID DRIVE", 10}, {"HIGH DRIVE", 10}, {"AUTO GAIN", 1}});
        for (const auto& k : c.knobs) set(*m, k.name, k.value);
        const size_t frames = static_cast<size_t>(3 * kFs), from = 2 * frames / 3;
        const auto in = noise(static_cast<int>(frames), 0.2f);
        std::vector<std::vector<float>> x = {in, in};
        processInPlace(*m, x);
        EXPECT_NEAR(kLoudnessDb(x[0], from, kFs) - kLoudnessDb(in, from, kFs), 0.0, c.tol);
        EXPECT_GT(meter(*m, "SATURATION"), -20.0f);
        if (c.knobs.begin()->value > 0) {
            EXPECT_LT(meter(*m, "AUTO MAKEUP"), -1.0f);
        } else {
            EXPECT_NEAR(meter(*m, "AUTO MAKEUP"), 0.0f, 0.01f);
        }
    }
}

// At sample rates below 16 kHz some crossovers (5 to 16 kHz) lie at or beyond
// the Nyquist frequency of the doubled rate, where a filter design has poles
// outside the unit circle. Full drive on noise stays finite at those rates
// and those just above, and with AUTO GAIN the loudness still settles on the
// input's.
TEST(HarmonicExciter, LowSampleRatesStayFiniteAndMatchLoudness) {
    const std::initializer_list<Knob> full = {{"LOW DRIVE", 10}, {"MID DRIVE", 10}, {"HIGH DRIVE", 10},
                                              {"LOW FREQ", 3},   {"MID FREQ", 3},   {"HIGH FREQ", 3}};
    for (const double fs : {8000.0, 11025.0, 16000.0, 22050.0}) {
        SCOPED_TRACE(fs);
        auto m = exciter(full, fs);
        set(*m, "AUTO GAIN", 1);
        const size_t frames = static_cast<size_t>(3 * fs), from = 2 * frames / 3;
        const auto in = noise(static_cast<int>(frames), 0.2f);
        std::vector<std::vector<float>> x = {in, in};
        processInPlace(*m, x);
        for (const auto& channel : x)
            for (size_t i = 0; i < frames; ++i) ASSERT_TRUE(std::isfinite(channel[i])) << i;
        EXPECT_NEAR(kLoudnessDb(x[0], from, fs) - kLoudnessDb(in, from, fs), 0.0, 0.2);
    }
}

// "SATURATION" rests at -20 dB; in long silence both energies decay below
// their floors and the needle settles at 10^((-20 + 11)/20), -9 dB.
TEST(HarmonicExciter, SaturationMeterAtRestAndInSilence) {
    auto m = exciter({});
    EXPECT_EQ(meter(*m, "SATURATION"), -20.0f);
    EXPECT_EQ(meter(*m, "AUTO MAKEUP"), 0.0f);
    std::vector<std::vector<float>> x(2, std::vector<float>(static_cast<size_t>(3.5 * kFs), 0.0f));
    processInPlace(*m, x);
    EXPECT_NEAR(meter(*m, "SATURATION"), -9.0f, 0.05f);
    for (float v : x[0]) ASSERT_EQ(v, 0.0f);
    m->reset();
    EXPECT_EQ(meter(*m, "SATURATION"), -20.0f);
    EXPECT_EQ(meter(*m, "AUTO MAKEUP"), 0.0f);
}

// Without AUTO GAIN the channels share nothing that reaches the output: mono
// is the left of a stereo run, and a third channel is never touched.
TEST(HarmonicExciter, ChannelsStayApart) {
    expectChannelsApart([](unsigned channels) { return exciter({{"AUTO GAIN", 0}}, kFs, channels); });
}

TEST(HarmonicExciter, EveryPresetRendersInPlaceLikeApartWithoutAllocating) {
    expectEveryPresetRendersInPlace(kExciterKey);
}

}  // namespace
