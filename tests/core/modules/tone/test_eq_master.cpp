// Mastering EQ ("EQ_MASTER"): declarations, the 96-sample flat path, bell and
// shelf gains with the range scaling, list rounding, automatic makeup.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "hosted_eq_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
constexpr const char* kMasterEqKey = "EQ_MASTER";

TEST(MasteringEq, DeclaresItsParametersPresetsLockPairAndLatency) {
    auto m = makeTone(kMasterEqKey);
    ASSERT_TRUE(m);
    EXPECT_EQ(paramNames(*m),
              (std::vector<std::string>{"LOW SHELF", "LOW GAIN", "LOW FREQ", "LOW Q", "MID GAIN", "MID FREQ", "MID Q",
                                        "HIGH GAIN", "HIGH FREQ", "HIGH Q", "HIGH SHELF", "LOW SHIFT", "RANGE",
                                        "OUTPUT", "AUTO GAIN", "AUTO MAKEUP"}));
    EXPECT_EQ(presetNames(*m),
              (std::vector<std::string>{"Default", "Air & Weight", "Silk Top", "Vocal Presence", "Low Mid Clean",
                                        "Sub Tighten", "Warm Master", "Master Polish"}));
    const auto& ps = m->params();
    for (const auto& p : ps) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.isMeter, p.name == "AUTO MAKEUP");
        EXPECT_FALSE(p.noPreset);
        EXPECT_FALSE(p.noKnob);
        if (p.unit == zul::Unit::List) {
            EXPECT_EQ(p.max, static_cast<float>(p.labels.size() - 1));
        }
    }
    EXPECT_EQ(ps[2].labels.front(), "11 Hz");
    EXPECT_EQ(ps[5].labels[12], "1 kHz");
    EXPECT_EQ(ps[8].labels.back(), "25 kHz");
    EXPECT_EQ(ps[12].labels, (std::vector<std::string>{"6 dB", "9 dB", "12 dB"}));
    EXPECT_EQ(ps[4].unit, zul::Unit::Generic);
    EXPECT_EQ(ps[13].unit, zul::Unit::Decibels);
    for (const auto& p : m->presets()) EXPECT_EQ(p.values.size(), 15u) << p.name;
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(m->presets()[0].values[i], ps[i].def) << ps[i].name;

    expectLockPair(*m, "OUTPUT", "AUTO GAIN");
    for (double fs : {44100.0, 48000.0, 96000.0}) {
        m->prepare(fs, 512, 2);
        EXPECT_NEAR(m->latencySeconds() * fs, 96.0, 1e-9);
        EXPECT_EQ(m->tailSeconds(), 0.0);
    }
}

// Flat, the shelves and bands are identities: what remains is the FIR pair,
// a 96-sample delay that is flat through the audio band.
TEST(MasteringEq, FlatSettingsDelayTheInputBy96Samples) {
    for (double fs : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(fs);
        auto m = make(kMasterEqKey, {}, fs);
        std::vector<std::vector<float>> impulse(2, std::vector<float>(512, 0.0f));
        impulse[0][0] = impulse[1][0] = 1.0f;
        processInPlace(*m, impulse);
        const auto peak = std::max_element(impulse[0].begin(), impulse[0].end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_EQ(peak - impulse[0].begin(), 96);
        EXPECT_GT(*peak, 0.9f);

        m->reset();
        const auto in = sine(1000, fs, 4096, 0.5);
        std::vector<std::vector<float>> x(2, in);
        processInPlace(*m, x);
        for (size_t n = 96 + 200; n < in.size(); ++n) ASSERT_NEAR(x[0][n], in[n - 96], 1e-4) << n;
    }
}

// The worked figures: a bell's gain P = G[q]·g at its frequency (f·1.025),
// with the gain control g scaled by RANGE/12 and boost and cut tables apart.
TEST(MasteringEq, BellsReachTheirTableGainsAtTheirFrequencies) {
    struct Case {
        std::initializer_list<Knob> knobs;
        double freq, wantDb, tol;
    };
    const Case cases[] = {
        {{{"RANGE", 1}, {"MID GAIN", 12}, {"MID Q", 0}}, 1025, 9 * 1.012, 0.01},   // 9.108 dB, Q 0.755
        {{{"RANGE", 1}, {"MID GAIN", -12}, {"MID Q", 0}}, 1025, -9 * 1.16, 0.01},  // -10.44 dB, Q 1.21
        {{{"MID GAIN", 6}, {"MID Q", 0}}, 1025, 6.072, 0.01},
        {{{"MID GAIN", -6}, {"MID Q", 0}}, 1025, -6.96, 0.01},
        {{{"MID GAIN", 12}}, 1025, 12 * 1.014, 0.01},
        {{{"MID GAIN", 12}, {"MID Q", 4}}, 1025, 12 * 1.03, 0.01},
        {{{"MID GAIN", -12}, {"MID Q", 4}}, 1025, -12 * 0.96, 0.01},
        {{{"MID GAIN", 12}, {"MID FREQ", 12.4f}}, 1025, 12 * 1.014, 0.01},  // list steps round half up
        {{{"MID GAIN", 12}, {"MID FREQ", 12.5f}}, 1200 * 1.025, 12 * 1.014, 0.01},
        {{{"HIGH GAIN", 12}}, 9500 * 1.025, 12 * 1.014, 0.01},
        {{{"HIGH GAIN", -8}, {"HIGH FREQ", 0}, {"HIGH Q", 2}}, 3400 * 1.025, -8 * 0.994, 0.01},
        // The low band's residue leaves it a hair off P: -6.96 dB asked, -6.958 given.
        {{{"RANGE", 0}, {"LOW GAIN", -12}, {"LOW Q", 0}, {"LOW FREQ", 13}}, 102.5, -6.96, 0.01},
        {{{"LOW GAIN", 10}, {"LOW FREQ", 13}, {"LOW Q", 3}}, 102.5, 10 * 1.023, 0.02},
        {{{"OUTPUT", -5}}, 1000, -5, 0.005},
        {{}, 1000, 0, 0.002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.knobs.size() ? c.knobs.begin()->name : "flat") << " at " << c.freq);
        auto m = make(kMasterEqKey, c.knobs, kFs);
        EXPECT_NEAR(steadyGainDb(*m, c.freq, kFs, 0.25), c.wantDb, c.tol);
    }
}

// "25 kHz" at 44.1 kHz: the band sits at 0.477·fs instead, under Nyquist.
TEST(MasteringEq, HighBandIsHeldBelowNyquist) {
    const double fs = 44100, centre = 0.477 * fs;
    const double shift = relativeGainDb(kMasterEqKey, {{"HIGH FREQ", 23}}, {{"HIGH GAIN", 12}}, centre, fs);
    EXPECT_NEAR(shift, 12 * 1.014, 0.05);
}

// First-order shelves follow their analog prototypes; LOW SHIFT moves the low
// corner from 41.4 to 83.3 Hz and doubles its floor. At DC the low shelf has
// its full gain and the bells their small residue.
TEST(MasteringEq, ShelvesAndBellResiduesFollowTheirPrototypes) {
    auto shelfDb = [](bool low, double corner, double floor, double gainDb, double f) {
        const std::complex<double> s(0.0, 2 * std::numbers::pi * f);
        const double wc = 2 * std::numbers::pi * corner, a = std::pow(10.0, gainDb / 20);
        const std::complex<double> x = low ? floor + (1 - floor) * wc / (s + wc) : s / (s + wc);
        return db(std::abs(gainDb >= 0 ? 1.0 + (a - 1) * x : 1.0 / (1.0 + (1 / a - 1) * x)));
    };
    struct Case {
        std::initializer_list<Knob> knobs;
        double freq, wantDb, tol;
    };
    // The matched sections equal their prototypes at DC and Nyquist (of the
    // doubled rate) and stray a little between.
    const Case cases[] = {
        {{{"HIGH SHELF", 12}}, 10000, shelfDb(false, 11624, 0, 12, 10000), 0.2},
        {{{"HIGH SHELF", -12}}, 10000, shelfDb(false, 11624, 0, -12, 10000), 0.2},
        {{{"HIGH SHELF", 12}, {"RANGE", 0}}, 5000, shelfDb(false, 11624, 0, 6, 5000), 0.1},
        {{{"LOW SHELF", 12}}, 100, shelfDb(true, 41.4, 0.015, 12, 100), 0.05},
        {{{"LOW SHELF", 12}, {"LOW SHIFT", 1}}, 100, shelfDb(true, 83.3, 0.03, 12, 100), 0.05},
        {{{"LOW SHELF", -9}, {"LOW SHIFT", 1}}, 100, shelfDb(true, 83.3, 0.03, -9, 100), 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.knobs.begin()->name << " " << c.knobs.begin()->value << " at " << c.freq);
        auto m = make(kMasterEqKey, c.knobs, kFs);
        EXPECT_NEAR(steadyGainDb(*m, c.freq, kFs, 0.25), c.wantDb, c.tol);
    }
    // DC: the low shelf's full gain, scaled by RANGE; the mid and high bells'
    // residue 1 + K·W (a boost) or its reciprocal (a cut), which the low bell
    // does not have at this end.
    auto residueDb = [](double p, double q) {
        const double k = p >= 0 ? std::pow(10.0, p / 20) - 1 : std::pow(10.0, -p / 20) - 1;
        const double r = 1 + k * std::min(0.054 / q, 0.07);
        return db(p >= 0 ? r : 1 / r);
    };
    struct DcCase {
        std::initializer_list<Knob> knobs;
        double wantDb;
    };
    const DcCase dc[] = {
        {{{"LOW SHELF", 12}}, 12},
        {{{"LOW SHELF", -12}}, -12},
        {{{"LOW SHELF", 12}, {"RANGE", 0}}, 6},
        {{{"MID GAIN", 12}, {"MID Q", 0}}, residueDb(12 * 1.012, 0.755)},
        {{{"MID GAIN", -12}, {"MID Q", 0}}, residueDb(-12 * 1.16, 1.21)},
        {{{"HIGH GAIN", 12}, {"HIGH Q", 4}}, residueDb(12 * 1.03, 3.676)},
        {{{"LOW GAIN", 12}, {"LOW Q", 0}}, 0},
    };
    for (const auto& c : dc) {
        SCOPED_TRACE(testing::Message() << "DC, " << c.knobs.begin()->name << " " << c.knobs.begin()->value);
        auto m = make(kMasterEqKey, c.knobs, kFs);
        std::vector<std::vector<float>> x(2, std::vector<float>(24000, 0.1f));
        processInPlace(*m, x);
        EXPECT_NEAR(db(x[0].back() / 0.1), c.wantDb, 0.01);
    }
}

TEST(MasteringEq, AutoGainCancelsABoostAndFadesOutWhenOff) {
    expectAutoGainCancels(kMasterEqKey, {{"MID GAIN", 12}}, 1025, 12 * 1.014);
}

TEST(MasteringEq, EveryPresetRendersInPlaceLikeApartWithoutAllocating) {
    expectEveryPresetRendersInPlace(kMasterEqKey);
}

}  // namespace
