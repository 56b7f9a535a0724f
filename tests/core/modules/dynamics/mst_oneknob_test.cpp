#include "core/modules/dynamics/mst_oneknob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/engine/hosted.h"
#include "tests/core/modules/dynamics/in_place_check.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"

namespace {

namespace dynamics = zul::test::dynamics;

using Settings = std::vector<std::pair<const char*, float>>;

dynamics::ModuleRunner master(double fs = 48000.0, unsigned channels = 2, unsigned block = 256) {
    return dynamics::ModuleRunner(zul::hosted<zul::modules::mst_oneknob::Qor1>(), fs, channels, block);
}

// Runs left/right through a one-knob master with the given settings, as the engine does.
void runMaster(dynamics::ModuleRunner& r, std::vector<float>& left, std::vector<float>& right) {
    zul::FlushToZeroScope ftz;
    r.run(left, &right);
}

TEST(Qor1, Definitions) {
    auto m = zul::hosted<zul::modules::mst_oneknob::Qor1>();
    const auto& ps = m->params();
    ASSERT_EQ(ps.size(), 17u);
    const char* names[] = {"AIR",        "FOCUS",   "BASS PUNCH",    "PUSH",        "VOLUME",    "WIDTH",
                           "TRANSIENT",  "OUTPUT",  "AUTO -14 LUFS", "RELEASE MAX", "TR ATTACK", "TR RELEASE",
                           "FOCUS FREQ", "PUSH GR", "LIMIT GR",      "AUTO VOLUME", "VU"};
    constexpr zul::Unit dB = zul::Unit::Decibels, num = zul::Unit::Generic, list = zul::Unit::List,
                        ms = zul::Unit::Milliseconds, hz = zul::Unit::Hertz;
    const zul::Unit units[] = {dB, dB, dB, dB, dB, dB, num, dB, list, ms, ms, ms, hz, dB, dB, dB, dB};
    for (std::size_t i = 0; i < ps.size(); ++i) {
        EXPECT_EQ(ps[i].name, names[i]);
        EXPECT_EQ(ps[i].unit, units[i]) << names[i];
        EXPECT_EQ(ps[i].isMeter, i >= 13) << names[i];
        EXPECT_EQ(ps[i].noKnob, i == 9) << names[i];
        EXPECT_FALSE(ps[i].noPreset) << names[i];
    }
    EXPECT_EQ(ps[8].labels, (std::vector<std::string>{"Off", "On"}));
    EXPECT_EQ(ps[12].min, 300.0f);
    EXPECT_EQ(ps[12].def, 1000.0f);
    EXPECT_EQ(ps[16].def, -20.0f);
    EXPECT_EQ(ps[16].max, 3.0f);
    EXPECT_EQ(m->lockTarget(), -1);

    const auto& presets = m->presets();
    ASSERT_EQ(presets.size(), 8u);
    for (const auto& p : presets) {
        ASSERT_EQ(p.values.size(), 13u) << p.name;
        EXPECT_EQ(std::vector<float>(p.values.begin() + 8, p.values.end()), (std::vector<float>{0, 500, 20, 40, 1000}));
    }
    for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(presets[0].values[i], ps[i].def) << names[i];
    EXPECT_EQ(presets[3].name, "Punchy Drums");
    EXPECT_EQ(std::vector<float>(presets[3].values.begin(), presets[3].values.begin() + 8),
              (std::vector<float>{1, 1, 3, 8, 3, 0, 5, 0}));
}

// Latency: the 96-frame tone stage, the embedded core's N + M and the clean
// limiter's L + 35. With flat tone controls, PUSH 0 and a signal under the
// limiter's thresholds, the output is the input delayed by exactly that much.
TEST(Qor1, LatencyAndFlatPath) {
    struct Case {
        double rate;
        int latency;
    };
    const Case cases[] = {{48000, 468}, {44100, 444}, {96000, 771}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        auto r = master(c.rate);
        EXPECT_EQ(std::lround(r.m->latencySeconds() * c.rate), c.latency);

        // What is left after the two limiter cores is the tone stage's 96 frames.
        zul::modules::mst_limiter::dsp::LimqorDSP density;
        density.prepare(float(c.rate));
        zul::modules::dyn::QorCleanLimiter clean;
        clean.prepare(float(c.rate), 0.0015f);
        EXPECT_EQ(c.latency - density.latencySamples() - clean.audioDelay(), 96);

        const std::size_t n = 4096;
        auto left = dynamics::sine(440.0, 0.4, c.rate, n);
        auto right = dynamics::sine(2500.0, 0.3, c.rate, n, 1.0);
        const auto inL = left, inR = right;
        runMaster(r, left, right);
        const std::size_t d = std::size_t(c.latency);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_NEAR(left[i], i < d ? 0.0f : inL[i - d], 2e-6f) << i;
            ASSERT_NEAR(right[i], i < d ? 0.0f : inR[i - d], 2e-6f) << i;
        }
    }
}

// Magnitude of the analog tone shelves and peaks that the 2× stage matches.
double shelfDb(bool low, double cornerHz, double gainDb, double floor, double hz) {
    const std::complex<double> s(0.0, hz / cornerHz);
    const std::complex<double> p = low ? (1.0 - floor) / (s + 1.0) + floor : s / (s + 1.0);
    const double a = std::pow(10.0, gainDb / 20.0);
    const auto h = gainDb >= 0 ? 1.0 + (a - 1.0) * p : 1.0 / (1.0 + (1.0 / a - 1.0) * p);
    return 20.0 * std::log10(std::abs(h));
}
double peakDb(double gainDb, double centreHz, double q, double hz) {
    const double a = std::pow(10.0, gainDb / 40.0);
    const std::complex<double> s(0.0, hz / centreHz);
    return 20.0 * std::log10(std::abs((s * s + a / q * s + 1.0) / (s * s + 1.0 / (a * q) * s + 1.0)));
}
double focusDb(double focus, double focusHz, double hz) {
    const double companion = 0.6 * focus * std::pow(std::abs(focus) / 12.0, 0.7);
    return peakDb(focus, focusHz, 1.2 * (1.0 - 0.6 * std::abs(focus) / 12.0), hz) +
           peakDb(companion, 2.5 * focusHz, 0.8, hz);
}

// The tone controls on a quiet sine: the gain at the probe frequency follows
// the analog shelves and peaks they are matched to.
TEST(Qor1, ToneControls) {
    struct Case {
        Settings settings;
        double hz;
        double expectedDb;
    };
    const Case cases[] = {
        {{{"AIR", 6}}, 16000, shelfDb(false, 11624, 6, 0, 16000)},
        {{{"AIR", -9}}, 12000, shelfDb(false, 11624, -9, 0, 12000)},
        {{{"BASS PUNCH", 6}}, 40, shelfDb(true, 41.4, 6, 0.015, 40)},
        {{{"BASS PUNCH", -12}}, 30, shelfDb(true, 41.4, -12, 0.015, 30)},
        {{{"FOCUS", 6}}, 1000, focusDb(6, 1000, 1000)},
        {{{"FOCUS", 12}, {"FOCUS FREQ", 3000}}, 3000, focusDb(12, 3000, 3000)},
        {{{"FOCUS", -6}, {"FOCUS FREQ", 2000}}, 2000, focusDb(-6, 2000, 2000)},
        {{{"FOCUS", 6}, {"FOCUS FREQ", 4000}}, 10000, focusDb(6, 4000, 10000)},  // the companion at 10 kHz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.settings[0].first << " " << c.settings[0].second << " at " << c.hz);
        auto r = master();
        for (const auto& [name, v] : c.settings) r.set(name, v);
        auto left = dynamics::sine(c.hz, 0.02, 48000, 24000), right = left;
        runMaster(r, left, right);
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(left, c.hz, 48000, 9600) / 0.02), c.expectedDb, 0.15);
        EXPECT_GT(std::abs(c.expectedDb), 1.0);  // the case probes a real change
    }
}

// WIDTH scales the side signal above 150 Hz; the mid signal passes.
TEST(Qor1, Width) {
    struct Case {
        float width;
        double hz;
        bool side;  // the right channel is the negated left one
        double expectedDb;
    };
    const Case cases[] = {
        {5, 2000, true, 5.0},
        {-5, 2000, true, -5.0},
        {5, 2000, false, 0.0},
        {5, 30, true, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "WIDTH " << c.width << " at " << c.hz << (c.side ? " side" : " mid"));
        auto r = master();
        r.set("WIDTH", c.width);
        auto left = dynamics::sine(c.hz, 0.1, 48000, 24000);
        auto right = left;
        if (c.side)
            for (float& v : right) v = -v;
        runMaster(r, left, right);
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(left, c.hz, 48000, 9600) / 0.1), c.expectedDb, 0.3);
    }
}

// TRANSIENT lifts (or softens) the onset of a burst and leaves its steady
// part alone once the slow envelope (TR ATTACK, in ms) has caught up: 250 to
// 350 ms after the onset the level is that of TRANSIENT 0.
TEST(Qor1, TransientShapesOnsetsOnly) {
    const auto burst = [](std::vector<float>& v) {
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = i < 4800 ? 0.0f : float(0.05 * std::sin(2 * M_PI * 200.0 * double(i - 4800) / 48000.0));
    };
    // At the onset the slow envelope starts from rest: the shaping gain starts
    // at its ±12 dB limit and eases as the slow envelope rises with TR ATTACK.
    struct Case {
        float transient, trAttack;
        double onsetMinDb, onsetMaxDb;  // change over the first 10 ms after the onset
    };
    const Case cases[] = {{10, 20, 8, 12}, {-10, 20, -9, -5}, {10, 1, 1, 4}};
    const std::size_t onset = 4800 + 468;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "TRANSIENT " << c.transient << ", TR ATTACK " << c.trAttack);
        std::vector<float> plain(24000), shaped(24000);
        burst(plain);
        burst(shaped);
        auto a = master(), b = master();
        b.set("TRANSIENT", c.transient);
        b.set("TR ATTACK", c.trAttack);
        auto ra = plain, rb = shaped;
        runMaster(a, plain, ra);
        runMaster(b, shaped, rb);
        const auto change = [&](std::size_t from, std::size_t to) {
            return dynamics::db(dynamics::rms(shaped.data() + from, to - from) /
                               dynamics::rms(plain.data() + from, to - from));
        };
        const double first = change(onset, onset + 480);
        EXPECT_GT(first, c.onsetMinDb);
        EXPECT_LT(first, c.onsetMaxDb);
        EXPECT_NEAR(change(onset + 12000, onset + 16800), 0.0, 0.3);
    }
}

// Whatever the controls, no output sample exceeds −0.1 dBFS at OUTPUT 0, and
// the VU never shows more than 0.
TEST(Qor1, OutputStaysUnderTheCeiling) {
    auto probe = zul::hosted<zul::modules::mst_oneknob::Qor1>();
    std::vector<Settings> settings;
    for (const auto& preset : probe->presets()) {
        Settings s;
        for (std::size_t i = 0; i < preset.values.size(); ++i)
            s.emplace_back(probe->params()[i].name.c_str(), preset.values[i]);
        settings.push_back(s);
    }
    settings.push_back({{"AIR", 12},
                        {"FOCUS", 12},
                        {"BASS PUNCH", 12},
                        {"PUSH", 30},
                        {"VOLUME", 15},
                        {"WIDTH", 5},
                        {"TRANSIENT", 10},
                        {"TR ATTACK", 30},
                        {"TR RELEASE", 5}});
    settings.push_back({{"AIR", -12},
                        {"FOCUS", -12},
                        {"BASS PUNCH", -12},
                        {"VOLUME", 15},
                        {"WIDTH", -5},
                        {"TRANSIENT", -10},
                        {"AUTO -14 LUFS", 1}});
    const float ceiling = std::pow(10.0f, -0.1f / 20.0f);
    for (const Settings& s : settings) {
        auto r = master(44100.0);
        for (const auto& [name, v] : s) r.set(name, v);
        unsigned seed = 11;
        std::vector<float> left(22050), right(22050);
        for (std::size_t i = 0; i < left.size(); ++i) {
            const double noise = ((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0 - 0.5;
            const double kick =
                3.0 * std::exp(-double(i % 11025) / 1500.0) * std::sin(2 * M_PI * 55 * double(i) / 44100);
            left[i] = float(kick + ((i / 2205) % 2 ? 2.0 : 0.1) * noise);
            right[i] = float(0.5 * kick - noise);
        }
        runMaster(r, left, right);
        EXPECT_LE(dynamics::peak(left.data(), left.size()), ceiling);
        EXPECT_LE(dynamics::peak(right.data(), right.size()), ceiling);
        EXPECT_LT(r.get("LIMIT GR"), -1.0f);
        EXPECT_LE(r.get("VU"), 0.0f);
        EXPECT_GT(r.get("VU"), -20.0f);
        if (r.get("PUSH") > 0.05f) {
            EXPECT_LT(r.get("PUSH GR"), 0.0f);
        }
    }
}

// AUTO -14 LUFS starts from the manual VOLUME and integrates toward −14 LUFS.
TEST(Qor1, AutomaticVolume) {
    auto r = master(44100.0, 1, 512);
    r.set("VOLUME", 2);
    auto x = dynamics::sine(1000.0, 0.1, 44100, 4410);
    {
        zul::FlushToZeroScope ftz;
        r.run(x);
    }
    EXPECT_EQ(r.get("AUTO VOLUME"), 2.0f);  // follows VOLUME while AUTO is off
    r.set("AUTO -14 LUFS", 1);
    // One channel at −23 LUFS (plus 2 dB of VOLUME): the volume rises toward 9 dB.
    x = dynamics::sine(1000.0, 0.1, 44100, 44100 * 8);
    {
        zul::FlushToZeroScope ftz;
        r.run(x);
    }
    EXPECT_NEAR(r.get("AUTO VOLUME"), 9.0f, 0.7f);
    r.set("AUTO -14 LUFS", 0);
    r.runGen(512, [](std::size_t) { return 0.0; });
    EXPECT_EQ(r.get("AUTO VOLUME"), 2.0f);
}

TEST(Qor1, InPlaceMonoAndWithoutAllocation) {
    auto a = zul::hosted<zul::modules::mst_oneknob::Qor1>();
    auto b = zul::hosted<zul::modules::mst_oneknob::Qor1>();
    for (auto* m : {a.get(), b.get()}) {
        m->prepare(48000, 512, 2);
        for (const auto& [i, v] : std::vector<std::pair<int, float>>{{0, 3}, {1, -2}, {3, 12}, {5, 2}, {6, 5}})
            m->setParam(i, v);
    }
    dynamics::expectInPlaceWithoutAllocation(*a, *b, 500, 6);  // chunks of 32 with a short last one
    dynamics::expectMonoTouchesOnlyChannelZero(*zul::hosted<zul::modules::mst_oneknob::Qor1>());
}

}  // namespace
