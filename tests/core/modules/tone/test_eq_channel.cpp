// Channel strip ("EQ_CHANNEL"): declarations and the preset table, the
// compressor's static curve and meters, band gains and shapes, mid/side,
// static and loudness makeup, the two saturators.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "core/engine/hosted.h"
#include "core/modules/tone/eq_channel.h"
#include "hosted_eq_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
constexpr const char* kChannelEqKey = "EQ_CHANNEL";

// Everything that colours the signal off: EQ flat (no air), no compression,
// no makeup. AUTO GAIN goes first so that OUTPUT is not held by the lock.
const std::initializer_list<Knob> kFlat = {{"AUTO GAIN", 0}, {"AIR GAIN", 0}, {"COMP", 0}};

std::unique_ptr<zul::Module> strip(std::initializer_list<Knob> knobs, double fs = kFs, unsigned channels = 2) {
    auto m = make(kChannelEqKey, kFlat, fs, channels);
    for (const auto& k : knobs) set(*m, k.name, k.value);
    m->prepare(fs, 512, channels);
    return m;
}

// Gain of a setting over the flat strip at freq.
double eqDb(std::initializer_list<Knob> knobs, double freq, double fs = kFs) {
    auto flat = strip({}, fs);
    auto m = strip(knobs, fs);
    return steadyGainDb(*m, freq, fs, 0.5) - steadyGainDb(*flat, freq, fs, 0.5);
}

TEST(ChannelStrip, DeclaresItsParametersLockPairAndPresetTable) {
    auto m = makeTone(kChannelEqKey);
    ASSERT_TRUE(m);
    const std::vector<std::string> set = {"HPF",          "LOW GAIN",      "LOW FREQ",      "LOW MID GAIN",
                                          "LOW MID FREQ", "HIGH MID GAIN", "HIGH MID FREQ", "HIGH GAIN",
                                          "HIGH FREQ",    "AIR GAIN",      "AIR FREQ"};
    std::vector<std::string> want = set;
    for (const char* n :
         {"VOICE", "MODE", "SAT", "COMP", "OUTPUT", "AUTO GAIN", "ANALOG", "LOW MID Q", "HIGH MID Q", "MIX"})
        want.push_back(n);
    for (const auto& n : set) want.push_back("SIDE " + n);
    for (const char* n : {"EDIT", "VU", "GAIN REDUCTION", "AUTO MAKEUP"}) want.push_back(n);
    EXPECT_EQ(paramNames(*m), want);

    const auto& ps = m->params();
    for (const auto& p : ps) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.isMeter, p.name == "VU" || p.name == "GAIN REDUCTION" || p.name == "AUTO MAKEUP");
        EXPECT_EQ(p.noPreset, p.name == "EDIT");
        EXPECT_EQ(p.noKnob, p.name == "SAT");
        if (p.name.find("GAIN") != std::string::npos && p.name != "AUTO GAIN" && !p.isMeter) {
            EXPECT_EQ(p.unit, zul::Unit::Decibels);
        }
        if (p.isMeter) {
            EXPECT_EQ(m->param(indexOf(*m, p.name, true)), 0.0f);
        }
    }
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(ps[static_cast<size_t>(i + 21)].labels, ps[static_cast<size_t>(i)].labels)
            << set[static_cast<size_t>(i)];
        if (i != 9) {
            EXPECT_EQ(ps[static_cast<size_t>(i + 21)].def, ps[static_cast<size_t>(i)].def)
                << set[static_cast<size_t>(i)];
        }
    }
    EXPECT_EQ(ps[9].def, 5.0f);   // AIR GAIN
    EXPECT_EQ(ps[30].def, 0.0f);  // SIDE AIR GAIN
    EXPECT_EQ(ps[18].labels, (std::vector<std::string>{"Auto", "0.5", "1.0", "2.0", "4.0"}));
    EXPECT_EQ(ps[19].labels, ps[18].labels);
    // A fresh slot lists AUTO GAIN off although the module itself starts with it on.
    EXPECT_EQ(ps[16].def, 0.0f);
    EXPECT_EQ(m->param(16), 1.0f);

    expectLockPair(*m, "OUTPUT", "AUTO GAIN");
    m->prepare(kFs, 512, 2);
    EXPECT_EQ(m->latencySeconds(), 0.0);
    EXPECT_EQ(m->tailSeconds(), 0.0);

    // The engine lists the brand preset under its console name.
    EXPECT_EQ(presetNames(*m),
              (std::vector<std::string>{"Default", "Console Classic", "Vocal Presence", "Drum Bus Punch", "Mix Bus Air",
                                        "Bass Weight", "Acoustic Sparkle", "M/S Master Width", "Lo-Fi Dirt"}));
    const auto* hosted = dynamic_cast<const zul::Hosted<zul::modules::eq_channel::Dynqor>*>(m.get());
    ASSERT_TRUE(hosted);
    EXPECT_STREQ(hosted->hostedModule().presetDefs[1].name, "QOR Classic");

    // Every preset: 32 values, OUTPUT 0, AUTO GAIN on, automatic Qs, MIX 100 %,
    // and a flat side set except for the mid/side one.
    const std::array<float, 11> flatSide = {0, 0, 2, 0, 1, 0, 2, 0, 2, 0, 3};
    const std::array<float, 11> widthSide = {3, 0, 2, 0, 1, 0, 2, 2, 2, 3, 3};
    for (const auto& p : m->presets()) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(p.values.size(), 32u);
        EXPECT_EQ(p.values[15], 0.0f);
        EXPECT_EQ(p.values[16], 1.0f);
        EXPECT_EQ(p.values[18], 0.0f);
        EXPECT_EQ(p.values[19], 0.0f);
        EXPECT_EQ(p.values[20], 100.0f);
        const auto& side = p.name == "M/S Master Width" ? widthSide : flatSide;
        EXPECT_TRUE(std::equal(side.begin(), side.end(), p.values.begin() + 21));
        EXPECT_EQ(p.values[12], p.name == "M/S Master Width" ? 1.0f : 0.0f);  // MODE
        EXPECT_EQ(p.values[17], p.name == "Default" ? 0.0f : 60.0f);          // ANALOG
    }
    const auto row = [&](size_t i) {
        return std::vector<float>(m->presets()[i].values.begin(), m->presets()[i].values.begin() + 15);
    };
    EXPECT_EQ(row(0), (std::vector<float>{0, 0, 2, 0, 1, 0, 2, 0, 2, 5, 3, 1, 0, 0, 3}));
    EXPECT_EQ(row(1), (std::vector<float>{0, 6, 2, 0, 1, 0, 2, 2, 0, 5, 3, 1, 0, 0, 5}));
    EXPECT_EQ(row(3), (std::vector<float>{0, 3, 2, -2.5f, 1, 2, 2, 1.5f, 1, 0, 3, 1, 0, 4, 5}));
    EXPECT_EQ(row(7), (std::vector<float>{0, 1, 2, 0, 1, -0.5f, 1, 0, 2, 1, 3, 0, 1, 1.5f, 2}));
    EXPECT_EQ(row(8), (std::vector<float>{4, 0, 2, 3, 2, 0, 2, -6, 0, 0, 3, 1, 0, 9, 7}));
}

// Static curve: threshold -6 - 24c dB, ratio 1.5 + 2.5c (c = COMP/10), a
// 10 dB soft knee, on the mean square of 25 ms (a sine reads its peak
// level). The needle follows the gain, so VU settles on the reduction.
TEST(ChannelStrip, CompressorFollowsItsStaticCurveAndMeters) {
    auto curve = [](double comp, double amp) {
        const double c = comp / 10, thr = -6 - 24 * c, slope = 1 - 1 / (1.5 + 2.5 * c);
        const double over = db(amp) - thr;
        if (comp == 0 || over < -5) return 0.0;
        return over <= 5 ? -slope * (over + 5) * (over + 5) / 20 : -slope * over;
    };
    struct Case {
        float comp, mix;
        double amp;
    };
    const Case cases[] = {
        {0, 100, 0.9}, {10, 100, 0.5}, {5, 100, 0.5}, {3, 100, 0.25}, {3, 100, 0.1}, {10, 0, 0.5}, {10, 50, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "COMP " << c.comp << " MIX " << c.mix << " amp " << c.amp);
        auto m = strip({{"COMP", c.comp}, {"MIX", c.mix}});
        const double gr = curve(c.comp, c.amp);
        const double gainDb = steadyGainDb(*m, 1000, kFs, 3.0, c.amp);
        if (gr == 0.0) {
            EXPECT_EQ(meter(*m, "GAIN REDUCTION"), 0.0f);  // exactly: no reduction at all
        } else {
            EXPECT_NEAR(meter(*m, "GAIN REDUCTION"), gr, 0.05);
        }
        EXPECT_NEAR(meter(*m, "VU"), gr, 0.05);
        const double mix = c.mix / 100;
        EXPECT_NEAR(gainDb, db(1 - mix + mix * std::pow(10.0, gr / 20)), 0.05);
    }
}

// COMP at 0 lets the reduction release (the slow stage with 1.2 s) and snaps
// it to exactly 0 dB once it is within 0.0001 dB.
TEST(ChannelStrip, CompAtZeroEndsWithExactlyNoReduction) {
    auto m = strip({{"COMP", 10}}, kFs, 1);
    std::vector<std::vector<float>> x = {noise(48000, 0.9f)};
    processInPlace(*m, x);
    const float held = meter(*m, "GAIN REDUCTION");
    EXPECT_LT(held, -6.0f);
    set(*m, "COMP", 0);
    std::vector<std::vector<float>> y = {noise(static_cast<int>(kFs * 2), 0.9f, 5u)};
    processInPlace(*m, y);
    EXPECT_NEAR(meter(*m, "GAIN REDUCTION"), held * std::exp(-2 / 1.2), 0.5);
    const double snap = 1.2 * std::log(-held / 0.0001);  // seconds to the snap, counted from the switch
    y = {noise(static_cast<int>(kFs * (snap - 1.0)), 0.9f, 7u)};
    processInPlace(*m, y);
    EXPECT_EQ(meter(*m, "GAIN REDUCTION"), 0.0f);
    EXPECT_NEAR(meter(*m, "VU"), 0.0f, 0.01f);
    m->reset();
    for (const char* name : {"VU", "GAIN REDUCTION", "AUTO MAKEUP"}) EXPECT_EQ(meter(*m, name), 0.0f) << name;
}

// Flat, the strip is the resampler pair and a 3 Hz DC blocker.
TEST(ChannelStrip, FlatStripPassesAudioAndBlocksDc) {
    for (double f : {100.0, 1000.0, 10000.0}) {
        auto m = strip({});
        EXPECT_NEAR(steadyGainDb(*m, f, kFs), 0.0, 0.01) << f;
    }
    auto m = strip({});
    std::vector<std::vector<float>> dc(2, std::vector<float>(48000, 0.5f));
    processInPlace(*m, dc);
    EXPECT_LT(std::fabs(dc[0].back()), 1e-5f);
}

TEST(ChannelStrip, BandsReachTheirGainsAtTheirFrequencies) {
    struct Case {
        std::initializer_list<Knob> knobs;
        double freq, wantDb, tol;
    };
    const Case cases[] = {
        {{{"LOW MID GAIN", 12}, {"LOW MID FREQ", 2}}, 800, 12, 0.02},
        {{{"LOW MID GAIN", 12}, {"LOW MID FREQ", 1.4f}}, 400, 12, 0.02},  // list steps round half up
        {{{"LOW MID GAIN", 12}, {"LOW MID FREQ", 1.5f}}, 800, 12, 0.02},
        {{{"HIGH MID GAIN", -9}}, 5000, -9, 0.02},
        {{{"HIGH MID GAIN", 16}, {"HIGH MID FREQ", 4}, {"VOICE", 0}}, 10000, 16, 0.02},
        {{{"AIR GAIN", 6}, {"AIR FREQ", 2}}, 10000, 6, 0.02},
        // Shelves: half their gain at the corner; the two lowest LOW steps sit
        // at 20 and 40 Hz with 1.25 times the gain.
        {{{"LOW GAIN", 10}, {"LOW FREQ", 3}}, 110, 5, 0.05},
        {{{"LOW GAIN", -12}, {"LOW FREQ", 4}, {"VOICE", 0}}, 220, -6, 0.05},
        {{{"LOW GAIN", 8}, {"LOW FREQ", 1}}, 40, 5, 0.05},
        {{{"LOW GAIN", 8}, {"LOW FREQ", 0}}, 20, 5, 0.05},
        {{{"HIGH GAIN", 6}}, 12000, 3, 0.05},
        {{{"HIGH GAIN", -10}, {"HIGH FREQ", 0}, {"VOICE", 0}}, 8000, -5, 0.05},
        // Third-order Butterworth high-pass: -3 dB at the step, 18 dB/octave.
        {{{"HPF", 3}}, 160, -3.01, 0.05},
        {{{"HPF", 1}}, 50, -3.01, 0.05},
        {{{"HPF", 4}}, 150, -10 * std::log10(1 + std::pow(2.0, 6)), 0.1},
        {{{"OUTPUT", -4}}, 1000, -4, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.knobs.begin()->name << " " << c.knobs.begin()->value << " at " << c.freq
                                        << " Hz");
        EXPECT_NEAR(eqDb(c.knobs, c.freq), c.wantDb, c.tol);
    }
}

// Band shapes by voice and Q step, against their analog prototypes an octave
// away from the band: bells with Q 0.9 ("Brit"), 0.5 + 0.1·|gain| ("Punch")
// or the stepped Q; low shelves with Q 1.1 / 0.75, high shelves 0.6 / 0.9.
TEST(ChannelStrip, VoiceAndQStepShapeTheBands) {
    auto bellDb = [](double g, double f0, double q, double f) {
        const double a = std::pow(10.0, g / 40), w = 2 * std::numbers::pi * f0;
        return analogDb({1, a * w / q, w * w}, {1, w / (a * q), w * w}, f);
    };
    auto lowShelfDb = [](double g, double f0, double q, double f) {
        const double a = std::pow(10.0, g / 40), w = 2 * std::numbers::pi * f0, r = std::sqrt(a);
        return analogDb({a, a * r * w / q, a * a * w * w}, {a, r * w / q, w * w}, f);
    };
    auto highShelfDb = [](double g, double f0, double q, double f) {
        const double a = std::pow(10.0, g / 40), w = 2 * std::numbers::pi * f0, r = std::sqrt(a);
        return analogDb({a * a, a * r * w / q, a * w * w}, {1, r * w / q, a * w * w}, f);
    };
    struct Case {
        std::initializer_list<Knob> knobs;
        double freq, wantDb;
    };
    const Case cases[] = {
        {{{"LOW MID GAIN", 12}, {"LOW MID FREQ", 2}, {"VOICE", 0}}, 1600, bellDb(12, 800, 0.9, 1600)},
        {{{"LOW MID GAIN", 12}, {"LOW MID FREQ", 2}, {"VOICE", 1}}, 1600, bellDb(12, 800, 1.7, 1600)},
        {{{"LOW MID GAIN", 12}, {"LOW MID FREQ", 2}, {"LOW MID Q", 1}}, 1600, bellDb(12, 800, 0.5, 1600)},
        {{{"LOW MID GAIN", 12}, {"LOW MID FREQ", 2}, {"LOW MID Q", 4}}, 1600, bellDb(12, 800, 4.0, 1600)},
        {{{"HIGH MID GAIN", -8}, {"HIGH MID FREQ", 0}, {"HIGH MID Q", 3}}, 750, bellDb(-8, 1500, 2.0, 750)},
        {{{"LOW GAIN", 10}, {"LOW FREQ", 3}, {"VOICE", 0}}, 220, lowShelfDb(10, 110, 1.1, 220)},
        {{{"LOW GAIN", 10}, {"LOW FREQ", 3}, {"VOICE", 1}}, 220, lowShelfDb(10, 110, 0.75, 220)},
        {{{"HIGH GAIN", 8}, {"HIGH FREQ", 0}, {"VOICE", 0}}, 4000, highShelfDb(8, 8000, 0.6, 4000)},
        {{{"HIGH GAIN", 8}, {"HIGH FREQ", 0}, {"VOICE", 1}}, 4000, highShelfDb(8, 8000, 0.9, 4000)},
        {{{"AIR GAIN", 10}, {"AIR FREQ", 1}}, 2500, bellDb(10, 5000, 0.45, 2500)},
    };
    for (const auto& c : cases) {
        testing::Message knobs;
        for (const Knob& k : c.knobs) knobs << k.name << " " << k.value << "; ";
        SCOPED_TRACE(knobs);
        EXPECT_NEAR(eqDb(c.knobs, c.freq), c.wantDb, 0.1);
    }
}

// M/S runs the main set on mid and the side set on side; L/R ignores the side set.
TEST(ChannelStrip, MidSideRoutesTheTwoBandSets) {
    struct Case {
        float mode;
        const char* band;  // +12 dB at 5 kHz
        bool sideInput;    // L = -R instead of L = R
        double wantDb;
    };
    const Case cases[] = {
        {1, "SIDE HIGH MID GAIN", false, 0}, {1, "SIDE HIGH MID GAIN", true, 12}, {0, "SIDE HIGH MID GAIN", true, 0},
        {1, "HIGH MID GAIN", false, 12},     {1, "HIGH MID GAIN", true, 0},       {0, "HIGH MID GAIN", true, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "MODE " << c.mode << " " << c.band << (c.sideInput ? " side" : " mid"));
        auto m = strip({{"MODE", c.mode}, {c.band, 12}});
        const auto s = sine(5000, kFs, 24000, 0.25);
        std::vector<std::vector<float>> x = {s, s};
        if (c.sideInput)
            for (float& v : x[1]) v = -v;
        processInPlace(*m, x);
        for (int ch = 0; ch < 2; ++ch) EXPECT_NEAR(db(toneAmplitude(x[ch], 12000, 5000, kFs) / 0.25), c.wantDb, 0.02);
    }
    // Mono: channel 0 only, with the main set, even in M/S.
    auto mono = strip({{"MODE", 1}, {"HIGH MID GAIN", 12}, {"SIDE HIGH MID GAIN", -12}}, kFs, 1);
    EXPECT_NEAR(steadyGainDb(*mono, 5000, kFs, 0.5, 0.25, 1), 12, 0.02);
}

// The static makeup cancels the equaliser's K-weighted mean power gain; in
// M/S the side bank counts one tenth. It is applied only with AUTO GAIN on,
// but AUTO MAKEUP always shows it.
TEST(ChannelStrip, StaticMakeupWeighsTheEqualiser) {
    auto staticDb = [](std::initializer_list<Knob> knobs) {
        auto m = strip(knobs);
        std::vector<std::vector<float>> x(2, std::vector<float>(64, 0.0f));
        processInPlace(*m, x);
        return static_cast<double>(meter(*m, "AUTO MAKEUP"));
    };
    EXPECT_EQ(staticDb({}), 0.0);
    const double lr = staticDb({{"LOW GAIN", 6}, {"HIGH MID GAIN", 9}, {"AIR GAIN", 4}});
    EXPECT_LT(lr, -1.0);
    EXPECT_GT(lr, -9.0);
    EXPECT_GT(staticDb({{"LOW GAIN", -6}, {"HIGH MID GAIN", -9}}), 1.0);
    // Main flat, the same bands on the side set: P = (1 + 0.1·X) / 1.1.
    const double ms = staticDb({{"MODE", 1}, {"SIDE LOW GAIN", 6}, {"SIDE HIGH MID GAIN", 9}, {"SIDE AIR GAIN", 4}});
    EXPECT_NEAR(std::pow(10.0, -ms / 10), (1 + 0.1 * std::pow(10.0, -lr / 10)) / 1.1, 1e-4);
    // Side settings count in M/S only.
    EXPECT_EQ(staticDb({{"SIDE HIGH MID GAIN", 9}}), 0.0);

    const std::initializer_list<Knob> boost = {{"HIGH MID GAIN", 9}};
    const double correction = staticDb(boost);
    auto off = strip(boost);
    EXPECT_NEAR(steadyGainDb(*off, 5000, kFs), 9.0, 0.02);
    auto on = strip(boost);
    set(*on, "AUTO GAIN", 1);
    EXPECT_NEAR(steadyGainDb(*on, 5000, kFs), 9.0 + correction, 0.02);
}

// The loudness loop compares the strip's output with the equalised signal:
// with AUTO GAIN it makes up what the compressor takes; switched off, the
// makeup fades with 80 ms and OUTPUT applies.
TEST(ChannelStrip, AutoGainMakesUpTheCompression) {
    auto m = strip({{"COMP", 10}});
    set(*m, "AUTO GAIN", 1);
    EXPECT_NEAR(steadyGainDb(*m, 1000, kFs, 5.0), 0.0, 0.1);
    const float gr = meter(*m, "GAIN REDUCTION");
    EXPECT_LT(gr, -10.0f);
    EXPECT_NEAR(meter(*m, "AUTO MAKEUP"), -gr, 0.1);
    set(*m, "AUTO GAIN", 0);
    set(*m, "OUTPUT", -3);
    EXPECT_NEAR(steadyGainDb(*m, 1000, kFs, 1.0), gr - 3.0, 0.05);
    EXPECT_NEAR(meter(*m, "AUTO MAKEUP"), 0.0, 0.01);
}

TEST(ChannelStrip, SaturationFollowsTheVoice) {
    struct Case {
        float voice, analog;
        double freq, amp;
        double minHarmonicDb, maxHarmonicDb;  // strongest of 2nd and 3rd, relative
        double gainTol;                       // fundamental within this of 0 dB; < 0: no claim
    };
    const Case cases[] = {
        {1, 0, 100, 0.9, -300, -90, 0.02}, {0, 0, 50, 0.9, -300, -90, 0.02},
        {1, 100, 100, 0.9, -50, 0, -1},    {1, 100, 100, 0.01, -300, -55, 0.05},  // "Punch": biased soft clipper
        {0, 100, 50, 0.9, -40, 0, -1},     {0, 100, 2000, 0.9, -300, -60, 0.05},  // "Brit": only below 90 Hz
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "VOICE " << c.voice << " ANALOG " << c.analog << " " << c.freq << " Hz "
                                        << c.amp);
        auto m = strip({{"VOICE", c.voice}, {"ANALOG", c.analog}});
        std::vector<std::vector<float>> x(2, sine(c.freq, kFs, 48000, c.amp));
        processInPlace(*m, x);
        const double h =
            std::max(toneAmplitude(x[0], 24000, 2 * c.freq, kFs), toneAmplitude(x[0], 24000, 3 * c.freq, kFs));
        EXPECT_GE(db(h / c.amp), c.minHarmonicDb);
        EXPECT_LE(db(h / c.amp), c.maxHarmonicDb);
        if (c.gainTol >= 0) {
            EXPECT_NEAR(db(toneAmplitude(x[0], 24000, c.freq, kFs) / c.amp), 0.0, c.gainTol);
        }
    }
}

// SAT and EDIT are panel values: the sound does not change with them.
TEST(ChannelStrip, SatAndEditLeaveTheSoundAlone) {
    auto render = [](float sat, float edit) {
        auto m = makeTone(kChannelEqKey);
        applyPreset(*m, "M/S Master Width");
        set(*m, "SAT", sat);
        set(*m, "EDIT", edit);
        m->prepare(kFs, 512, 2);
        std::vector<std::vector<float>> x = {noise(8192, 0.5f, 3u), noise(8192, 0.5f, 9u)};
        processInPlace(*m, x);
        return x;
    };
    const auto a = render(0, 0), b = render(10, 1);
    EXPECT_TRUE(bitExact(a[0], b[0]));
    EXPECT_TRUE(bitExact(a[1], b[1]));
}

TEST(ChannelStrip, EveryPresetRendersInPlaceLikeApartWithoutAllocating) {
    expectEveryPresetRendersInPlace(kChannelEqKey);
}

}  // namespace
