// Tape machine ("SAT_TAPE"): declarations, latency of the modulated delay,
// silence and hiss, the VU meter, the dry path, reproduce and head-bump
// curves, automatic makeup, the widening at hot record levels, channels.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "channel_checks.h"
#include "hosted_eq_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
constexpr const char* kTapeKey = "SAT_TAPE";

// Knobs that keep the tape free of random components: no hiss, no wow.
const std::initializer_list<Knob> kQuiet = {{"NOISE", 0}, {"WOW & FLUTTER", 0}};

std::unique_ptr<zul::Module> tape(std::initializer_list<Knob> knobs, double fs = kFs, unsigned channels = 2) {
    auto m = make(kTapeKey, kQuiet, fs, channels);
    for (const auto& k : knobs) set(*m, k.name, k.value);
    return m;
}

std::vector<std::vector<float>> silence(size_t frames, unsigned channels = 2) {
    return std::vector<std::vector<float>>(channels, std::vector<float>(frames, 0.0f));
}

bool allZero(const std::vector<std::vector<float>>& x) {
    for (const auto& c : x)
        for (float v : c)
            if (v != 0.0f) return false;
    return true;
}

TEST(TapeMachine, DeclaresItsParametersPresetsAndLockPair) {
    auto m = makeTone(kTapeKey);
    ASSERT_TRUE(m);
    EXPECT_EQ(paramNames(*m), (std::vector<std::string>{"REC LEVEL", "SPEED", "MACHINE", "WOW & FLUTTER", "NOISE",
                                                        "BIAS", "HEAD BUMP", "CAL", "REPRO LF", "REPRO HF", "MIX",
                                                        "LEVEL OUT", "AUTO GAIN", "TAPE LEVEL", "AUTO MAKEUP"}));
    EXPECT_EQ(presetNames(*m), (std::vector<std::string>{"Default", "Warm Drums", "Mix Bus Glue", "Mastering Gloss",
                                                         "Vocal Warmth", "Bass Thump", "Lo-Fi Cassette",
                                                         "Hot Tape Smash"}));
    const auto& ps = m->params();
    for (const auto& p : ps) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.isMeter, p.name == "TAPE LEVEL" || p.name == "AUTO MAKEUP");
        EXPECT_FALSE(p.noPreset);
        EXPECT_FALSE(p.noKnob);
    }
    EXPECT_EQ(ps[1].labels, (std::vector<std::string>{"7.5 ips", "15 ips", "30 ips"}));
    EXPECT_EQ(ps[2].labels, (std::vector<std::string>{"Studio", "Master", "Cassette"}));
    EXPECT_EQ(ps[5].labels, (std::vector<std::string>{"Under", "Norm", "Over"}));
    EXPECT_EQ(ps[7].labels, (std::vector<std::string>{"+3", "+6", "+9"}));
    EXPECT_EQ(ps[0].unit, zul::Unit::Generic);
    EXPECT_EQ(ps[9].unit, zul::Unit::Decibels);
    EXPECT_EQ(ps[10].unit, zul::Unit::Percent);
    EXPECT_EQ(ps[12].unit, zul::Unit::List);
    EXPECT_EQ(ps[12].def, 0.0f);
    EXPECT_EQ(ps[13].min, -20.0f);
    EXPECT_EQ(ps[13].max, 3.0f);
    for (const auto& p : m->presets()) EXPECT_EQ(p.values.size(), 13u) << p.name;
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(m->presets()[0].values[i], ps[i].def) << ps[i].name;
    EXPECT_EQ(m->presets()[7].values[10], 80.0f);  // "Hot Tape Smash" mixes 80 %

    expectLockPair(*m, "LEVEL OUT", "AUTO GAIN");
    EXPECT_EQ(m->tailSeconds(), 0.0);
}

// The latency is the centre of the modulated delay, D whole samples at twice
// the rate, whatever the controls; the dry path shows it (plus the few
// samples of the half-band filters' group delay).
TEST(TapeMachine, LatencyIsTheCentreDelayAtTwiceTheRate) {
    struct Case {
        double fs;
        int centre;
    };
    const Case cases[] = {{44100, 1130}, {48000, 1229}, {96000, 2449}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fs);
        auto m = tape({{"MIX", 0}}, c.fs);
        EXPECT_DOUBLE_EQ(m->latencySeconds(), c.centre / (2.0 * c.fs));
        for (const Knob k : {Knob{"SPEED", 0}, Knob{"MACHINE", 2}, Knob{"WOW & FLUTTER", 10}, Knob{"REC LEVEL", 10}}) {
            set(*m, k.name, k.value);
            std::vector<std::vector<float>> x = silence(64);
            processInPlace(*m, x);
            EXPECT_DOUBLE_EQ(m->latencySeconds(), c.centre / (2.0 * c.fs)) << k.name;
        }

        // Phase delay of a 1 kHz tone through the dry path, taken as the
        // whole number of periods nearest the expected delay.
        auto dry = tape({{"MIX", 0}, {"REC LEVEL", 5}}, c.fs);
        const int frames = static_cast<int>(0.2 * c.fs);
        std::vector<std::vector<float>> x(2, sine(1000, c.fs, frames, 0.25));
        processInPlace(*dry, x);
        std::complex<double> acc = 0.0;
        for (int i = frames / 2; i < frames; ++i)
            acc += double(x[0][i]) * std::polar(1.0, -2 * std::numbers::pi * 1000 * i / c.fs);
        // sin(wn - phi) correlates to a phase of -(phi + pi/2).
        const double period = c.fs / 1000;
        const double delay = -(std::arg(acc) + std::numbers::pi / 2) / (2 * std::numbers::pi) * period;
        const double expected = c.centre / 2.0;
        const double measured = delay + period * std::round((expected - delay) / period);
        EXPECT_GT(measured, expected - 0.5);
        EXPECT_LT(measured, expected + 6.0);
    }
}

// Silence in gives exact silence unless hiss or crackle is asked for; both
// follow MIX, so MIX 0 silences them as well.
TEST(TapeMachine, SilenceHissAndCrackle) {
    struct Case {
        std::initializer_list<Knob> knobs;
        bool silent;
        const char* what;
    };
    const Case cases[] = {
        {{}, true, "no hiss, no wow"},
        {{{"REC LEVEL", 10}, {"HEAD BUMP", 10}, {"MACHINE", 2}, {"CAL", 2}}, true, "hot cassette, no hiss"},
        {{{"WOW & FLUTTER", 3}}, true, "wow up to 3 is only a modulated delay"},
        {{{"WOW & FLUTTER", 10}}, false, "worn tape crackles"},
        {{{"NOISE", 1}}, false, "hiss"},
        {{{"NOISE", 10}, {"WOW & FLUTTER", 10}, {"MIX", 0}}, true, "hiss and crackle follow MIX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = tape(c.knobs);
        auto x = silence(24000);
        processInPlace(*m, x);
        EXPECT_EQ(allZero(x), c.silent);
        m->reset();
        x = silence(4096);
        processInPlace(*m, x);
        if (c.silent) {
            EXPECT_TRUE(allZero(x)) << "after reset";
        }
    }
}

// Hiss: 30 log10(NOISE/10) + the machine's level - calDb + the speed's offset.
TEST(TapeMachine, HissFollowsNoiseCalibrationAndMachine) {
    auto hissDb = [](std::initializer_list<Knob> knobs) {
        auto m = tape({{"NOISE", 1}});
        for (const auto& k : knobs) set(*m, k.name, k.value);
        auto x = silence(24000);
        processInPlace(*m, x);
        return db(rms(x[0].data(), 4800, 24000));
    };
    const double base = hissDb({});
    // Unit-RMS white noise at 96 kHz through one-pole filters at 300 Hz and
    // 16 kHz keeps -4.98 dB below 24 kHz; the level at NOISE 1, 30 ips,
    // "+3" is -30 - 38 + 6 - 3 = -65 dB.
    EXPECT_NEAR(base, -65.0 - 4.98, 0.5);
    struct Case {
        std::initializer_list<Knob> knobs;
        double relDb, tol;
    };
    const Case cases[] = {
        {{{"NOISE", 10}}, 30.0, 0.2},
        {{{"NOISE", 5}}, 30.0 * std::log10(5.0), 0.2},
        {{{"CAL", 2}}, -6.0, 0.2},
        {{{"CAL", 1}}, -3.0, 0.2},
        {{{"MACHINE", 1}}, -6.0, 0.2},  // Master: -44 dB, same bandwidth
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.knobs.begin()->name << " " << c.knobs.begin()->value);
        EXPECT_NEAR(hissDb(c.knobs) - base, c.relDb, c.tol);
    }
}

// "TAPE LEVEL" rests at -20 dB; it reads the record level's RMS +15 dB, so a
// sine at -15 dBFS RMS recorded at REC LEVEL 5 reads 0.
TEST(TapeMachine, TapeLevelMeterRestsAndReadsTheRecordLevel) {
    auto m = tape({});
    EXPECT_EQ(meter(*m, "TAPE LEVEL"), -20.0f);
    EXPECT_EQ(meter(*m, "AUTO MAKEUP"), 0.0f);
    struct Case {
        float rec;
        double amp, wantDb;
    };
    const double rmsDb = db(0.25 / std::sqrt(2.0)) + 15.0;  // -0.05 dB
    const Case cases[] = {
        {5, 0.25, rmsDb}, {0, 1.0, rmsDb}, {10, 0.25, rmsDb + 2.4}, {2.5, 0.25, rmsDb - 6.0}, {5, 0.05, -13.98 - 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "REC " << c.rec << " amp " << c.amp);
        auto t = tape({{"REC LEVEL", c.rec}}, kFs, 1);
        std::vector<std::vector<float>> x = {sine(1000, kFs, static_cast<int>(1.5 * kFs), c.amp)};
        processInPlace(*t, x);
        EXPECT_NEAR(meter(*t, "TAPE LEVEL"), c.wantDb, 0.1);
        t->reset();
        EXPECT_EQ(meter(*t, "TAPE LEVEL"), -20.0f);
        EXPECT_EQ(meter(*t, "AUTO MAKEUP"), 0.0f);
    }
}

// MIX 0 leaves the dry path: input x record gain, delayed, times the output
// gain (LEVEL OUT, or with AUTO GAIN the makeup less the record gain).
TEST(TapeMachine, DryPathCarriesRecordGainAndOutputGain) {
    struct Case {
        std::initializer_list<Knob> knobs;
        double wantDb;
    };
    const Case cases[] = {
        {{{"REC LEVEL", 5}}, 0.0},
        {{{"REC LEVEL", 0}}, -12.0},
        {{{"REC LEVEL", 10}}, 2.4},
        {{{"REC LEVEL", 4.7f}}, -0.72},
        {{{"REC LEVEL", 5}, {"LEVEL OUT", -6}}, -6.0},
        {{{"REC LEVEL", 0}, {"AUTO GAIN", 1}}, 0.0},
        {{{"REC LEVEL", 10}, {"AUTO GAIN", 1}}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.knobs.begin()->name << " " << c.knobs.begin()->value << ", "
                                        << c.knobs.size() << " knobs");
        auto m = tape({{"MIX", 0}}, kFs, 1);  // mono: no widening at hot levels
        for (const auto& k : c.knobs) set(*m, k.name, k.value);
        EXPECT_NEAR(steadyGainDb(*m, 1000, kFs, 1.0, 0.25, 1), c.wantDb, 0.03);
    }
}

// Curves after the tape, measured against the same setting without them:
// the shelves and bells follow their analog prototypes (cookbook forms,
// A = 10^(dB/40)); "REPRO HF" 0 is a +6 dB shelf at 7 kHz, -6 flat.
TEST(TapeMachine, ReproduceAndHeadBumpCurvesFollowTheirPrototypes) {
    const double w7k = 2 * std::numbers::pi * 7000, w100 = 2 * std::numbers::pi * 100;
    auto highShelfDb = [](double gainDb, double w, double q, double f) {
        const double a = std::pow(10.0, gainDb / 40), r = std::sqrt(a);
        return analogDb({a * a, a * r * w / q, a * w * w}, {1, r * w / q, a * w * w}, f);
    };
    auto lowShelfDb = [](double gainDb, double w, double q, double f) {
        const double a = std::pow(10.0, gainDb / 40), r = std::sqrt(a);
        return analogDb({a, a * r * w / q, a * a * w * w}, {a, r * w / q, w * w}, f);
    };
    auto bellDb = [](double gainDb, double hz, double q, double f) {
        const double a = std::pow(10.0, gainDb / 40), w = 2 * std::numbers::pi * hz;
        return analogDb({1, a * w / q, w * w}, {1, w / (a * q), w * w}, f);
    };
    // Head bump at 30 ips on the Studio machine: bell at 95 Hz and dip at
    // 218.5 Hz of 0.4..1.4 x 5 dB.
    auto bumpDb = [&](double amount, double f) {
        const double g = amount * 5.0;
        return bellDb(g, 95, 1.2, f) + bellDb(-0.35 * g, 2.3 * 95, 1.4, f);
    };
    struct Case {
        std::initializer_list<Knob> from, to;
        double freq, wantDb, tol;
    };
    const Case cases[] = {
        {{{"REPRO HF", -6}}, {{"REPRO HF", 0}}, 7000, highShelfDb(6, w7k, 0.6, 7000), 0.01},
        {{{"REPRO HF", -6}}, {{"REPRO HF", 0}}, 14000, highShelfDb(6, w7k, 0.6, 14000), 0.05},
        {{{"REPRO HF", -6}}, {{"REPRO HF", 0}}, 500, highShelfDb(6, w7k, 0.6, 500), 0.01},
        {{{"REPRO HF", -6}}, {{"REPRO HF", -8}}, 7000, highShelfDb(-2, w7k, 0.6, 7000), 0.01},
        {{}, {{"REPRO LF", 4}}, 100, lowShelfDb(4, w100, 0.7, 100), 0.01},
        {{}, {{"REPRO LF", -4}}, 40, lowShelfDb(-4, w100, 0.7, 40), 0.02},
        {{{"HEAD BUMP", 0}}, {{"HEAD BUMP", 10}}, 95, bumpDb(1.4, 95) - bumpDb(0.4, 95), 0.02},
        {{{"HEAD BUMP", 0}}, {{"HEAD BUMP", 10}}, 218.5, bumpDb(1.4, 218.5) - bumpDb(0.4, 218.5), 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.begin()->name << " " << c.to.begin()->value << " at " << c.freq);
        auto a = tape({{"REC LEVEL", 3}});
        auto b = tape({{"REC LEVEL", 3}});
        for (const auto& k : c.from) {
            set(*a, k.name, k.value);
            set(*b, k.name, k.value);
        }
        for (const auto& k : c.to) set(*b, k.name, k.value);
        const double rel = steadyGainDb(*b, c.freq, kFs, 0.4, 0.05) - steadyGainDb(*a, c.freq, kFs, 0.4, 0.05);
        EXPECT_NEAR(rel, c.wantDb, c.tol);
    }
}

// With AUTO GAIN the K-weighted output loudness follows the input's whatever
// the record level; AUTO MAKEUP shows the correction.
TEST(TapeMachine, AutoGainHoldsTheInputLoudness) {
    for (float rec : {0.0f, 5.0f, 9.0f}) {
        SCOPED_TRACE(rec);
        auto m = tape({{"REC LEVEL", rec}, {"AUTO GAIN", 1}}, kFs, 1);  // mono: no widening
        const int frames = static_cast<int>(1.5 * kFs);
        const auto in = sine(1000, kFs, frames, 0.2);
        std::vector<std::vector<float>> x = {in};
        processInPlace(*m, x);
        const double gainDb = db(rms(x[0].data(), frames / 2, frames) / rms(in.data(), frames / 2, frames));
        EXPECT_NEAR(gainDb, 0.0, 0.3);
        EXPECT_GT(std::fabs(meter(*m, "AUTO MAKEUP")), 0.05f);
    }
}

// At record levels above 5 the stereo stage adds width, even to a centred
// signal; at or below 5 a centred signal stays centred.
TEST(TapeMachine, HotRecordLevelsWidenTheImage) {
    for (float rec : {5.0f, 7.0f, 10.0f}) {
        SCOPED_TRACE(rec);
        auto m = tape({{"REC LEVEL", rec}});
        const auto in = noise(12000, 0.3f);
        std::vector<std::vector<float>> x = {in, in};
        processInPlace(*m, x);
        double side = 0.0, mid = 0.0;
        for (size_t i = 2400; i < in.size(); ++i) {
            side += std::pow(0.5 * (x[0][i] - x[1][i]), 2.0);
            mid += std::pow(0.5 * (x[0][i] + x[1][i]), 2.0);
        }
        if (rec <= 5) {
            EXPECT_EQ(side, 0.0);
        } else {
            EXPECT_GT(10 * std::log10(side / mid), -40.0);
        }
    }
}

// List values take the nearest item; channel 0 alone in mono; a third
// channel is never touched.
TEST(TapeMachine, ListsRoundAndChannelsStayApart) {
    const auto in = noise(6000, 0.5f, 11u);
    auto render = [&](std::initializer_list<Knob> knobs) {
        auto m = tape(knobs);
        std::vector<std::vector<float>> x = {in, in};
        processInPlace(*m, x);
        return x[0];
    };
    EXPECT_TRUE(bitExact(render({{"SPEED", 1.6f}}), render({{"SPEED", 2}})));
    EXPECT_FALSE(bitExact(render({{"SPEED", 1.4f}}), render({{"SPEED", 2}})));
    EXPECT_TRUE(bitExact(render({{"MACHINE", 0.49f}}), render({{"MACHINE", 0}})));

    expectChannelsApart([](unsigned channels) { return tape({}, kFs, channels); });
}

TEST(TapeMachine, EveryPresetRendersInPlaceLikeApartWithoutAllocating) {
    expectEveryPresetRendersInPlace(kTapeKey);
}

}  // namespace
