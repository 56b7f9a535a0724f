// Chorus, flanger, vibrato and phaser: controls and presets, the swept delay
// of each (centre, range, rate, stereo offset), voice taps, the flanger's comb
// and the phaser's notches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "time_test_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test::timefx;
using zul::test::space::run;
constexpr double kPi = std::numbers::pi;

TEST(Modulation, ControlsAndPresets) {
    const Controls rows[] = {
        {"MOD_CHORUS", {"RATE", "DEPTH", "VOICES", "WIDTH", "MIX", "LEVEL"}, {0.8f, 50, 1, 80, 50},
         {"Default", "Lush", "Subtle Double"}},
        {"MOD_FLANGER", {"RATE", "DEPTH", "FEEDBACK", "MANUAL", "WIDTH", "MIX", "LEVEL"}, {0.25f, 50, 60, 2, 80, 50},
         {"Default", "Jet", "Metal Zing"}},
        {"MOD_VIBRATO", {"RATE", "DEPTH", "WIDTH", "MIX", "LEVEL"}, {5, 30, 0, 100}, {"Default", "Warble", "Seasick"}},
        {"MOD_PHASER", {"RATE", "DEPTH", "STAGES", "FEEDBACK", "CENTER", "MIX", "LEVEL"}, {0.4f, 70, 1, 40, 900, 50},
         {"Default", "Slow Swirl", "Funk Pulse", "Deep 12"}},
    };
    for (const Controls& r : rows) expectControls(r);
    const auto flanger = make("MOD_FLANGER");
    EXPECT_EQ(flanger->params()[2].min, -95.0f);
    EXPECT_EQ(flanger->params()[3].unit, zul::Unit::Milliseconds);
    EXPECT_EQ(flanger->presets()[2].values, (std::vector<float>{2, 30, -80, 0.6f, 60, 50}));
    const auto phaser = make("MOD_PHASER");
    EXPECT_EQ(phaser->params()[2].labels, (std::vector<std::string>{"4", "6", "8", "12"}));
}

// Extremes of the chorus LFO, 0.6 sin(2 pi p) + 0.4 (1 - 4 |p - 0.5|).
std::pair<double, double> chorusLfoRange() {
    double lo = 1.0, hi = -1.0;
    for (int i = 0; i < 100000; ++i) {
        const double p = i / 100000.0;
        const double v = 0.6 * std::sin(2.0 * kPi * p) + 0.4 * (1.0 - 4.0 * std::fabs(p - 0.5));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

// The swept delay of each type, read from an impulse train every 12.5 ms.
TEST(Modulation, SweptDelays) {
    struct Row {
        const char* key;
        float rate, depth, manual;
        double minMs, maxMs;  // range the delay covers, within 0.1 ms
    };
    const auto [lfoLo, lfoHi] = chorusLfoRange();
    const Row rows[] = {
        // Flanger: 0.1 .. 1.9 x MANUAL at full depth, triangle.
        {"MOD_FLANGER", 0.5f, 100, 4, 0.4, 7.6},
        {"MOD_FLANGER", 1, 50, 4, 2.2, 5.8},
        // Vibrato: 6 ms +- 5 ms x DEPTH, sine.
        {"MOD_VIBRATO", 0.5f, 100, 0, 1.0, 11.0},
        {"MOD_VIBRATO", 1, 40, 0, 4.0, 8.0},
        // Chorus, one voice: 7.5 ms + (0.4 + 3.6 x DEPTH) ms x the LFO.
        {"MOD_CHORUS", 0.5f, 100, 0, 7.5 + 4.0 * lfoLo, 7.5 + 4.0 * lfoHi},
        {"MOD_CHORUS", 1, 0, 0, 7.5 + 0.4 * lfoLo, 7.5 + 0.4 * lfoHi},
    };
    constexpr std::size_t kPeriod = 600;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.key << " rate " << r.rate << " depth " << r.depth);
        auto m = make(r.key, kFs);
        set(*m, "RATE", r.rate);
        set(*m, "DEPTH", r.depth);
        set(*m, "WIDTH", 0);
        set(*m, "MIX", 100);
        if (std::string(r.key) == "MOD_FLANGER") {
            set(*m, "MANUAL", r.manual);
            set(*m, "FEEDBACK", 0);
        }
        if (std::string(r.key) == "MOD_CHORUS") set(*m, "VOICES", 0);
        m->reset();
        const std::vector<float> d = delayCurve(*m, kPeriod, 480);  // 6 s
        const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
        // The chorus's two low-passes add about 2 samples of delay.
        const double bias = std::string(r.key) == "MOD_CHORUS" ? 2.0 : 0.0;
        EXPECT_NEAR((*lo - bias) / 48.0, r.minMs, 0.1);
        EXPECT_NEAR((*hi - bias) / 48.0, r.maxMs, 0.1);
        if (r.depth > 0) {
            EXPECT_NEAR(crossingRate(d, 0, d.size(), kFs / kPeriod), r.rate, 0.05 * r.rate);
        }
    }
}

TEST(Modulation, StereoOffsetAndVoices) {
    struct Row {
        const char* key;
        float width, voices;
        bool channelsDiffer;
    };
    const Row rows[] = {
        {"MOD_VIBRATO", 0, 0, false},  // in step
        {"MOD_VIBRATO", 100, 0, true},
        {"MOD_FLANGER", 0, 0, false},
        {"MOD_FLANGER", 100, 0, true},
        {"MOD_CHORUS", 0, 2, false},
        {"MOD_CHORUS", 100, 2, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.key << " width " << r.width);
        auto m = make(r.key, kFs);
        set(*m, "WIDTH", r.width);
        set(*m, "MIX", 100);
        if (std::string(r.key) == "MOD_CHORUS") set(*m, "VOICES", r.voices);
        m->reset();
        Stereo s = zul::test::space::sine(700, kFs, 24000, 0.3);
        run(*m, s);
        float diff = 0.0f;
        for (std::size_t i = 0; i < s.size(); ++i) diff = std::max(diff, std::fabs(s.l[i] - s.r[i]));
        if (r.channelsDiffer) {
            EXPECT_GT(diff, 0.02f);
        } else {
            EXPECT_EQ(diff, 0.0f);
        }
    }
    // Chorus voices: taps at 7.5, 8.8 and 10.1 ms (+- 0.4 ms at DEPTH 0).
    for (const float voices : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE(voices);
        auto m = make("MOD_CHORUS", kFs);
        set(*m, "VOICES", voices);
        set(*m, "DEPTH", 0);
        set(*m, "MIX", 100);
        m->reset();
        Stereo s = impulse(1200, 0.1f, 0.1f);
        run(*m, s);
        for (int k = 0; k < 3; ++k) {
            const auto at = static_cast<std::size_t>((7.5 + 1.3 * k) * 48.0);
            const float tap = maxAbs(s.l, at - 22, at + 22);
            if (k <= voices) {
                EXPECT_GT(tap, 0.01f / std::sqrt(voices + 1.0f)) << "voice " << k;
            } else {
                EXPECT_LT(tap, 1e-3f) << "voice " << k;
            }
        }
    }
}

TEST(Modulation, FlangerComb) {
    // A fixed delay (DEPTH 0) of MANUAL = 1 ms: 48 samples, 49 round the loop.
    // out = 0.7 (x + W x), W(z) = z^-48 / (1 - fb z^-49).
    struct Row {
        float feedback;
        double freq;
    };
    const Row rows[] = {{0, 500}, {60, 48000.0 / 49}, {-80, 48000.0 / 49}, {-80, 1.5 * 48000.0 / 49}, {95, 700}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "feedback " << r.feedback << " at " << r.freq << " Hz");
        auto m = make("MOD_FLANGER", kFs);
        set(*m, "DEPTH", 0);
        set(*m, "MANUAL", 1);
        set(*m, "FEEDBACK", r.feedback);
        set(*m, "MIX", 100);
        m->reset();
        Stereo s = zul::test::space::sine(r.freq, kFs, 48000, 0.1);
        run(*m, s);
        const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * r.freq / kFs);
        const double fb = r.feedback / 100.0;
        const double expected = 0.07 * std::abs(1.0 + std::pow(z1, 48) / (1.0 - fb * std::pow(z1, 49)));
        EXPECT_NEAR(amplitudeAt(s.l, 24000, 48000, r.freq, kFs), expected, 0.02 * expected + 1e-4);
    }
}

TEST(Modulation, PhaserNotches) {
    // DEPTH 0 and no feedback: n all-pass stages at CENTER; mixed half and half
    // with the dry signal they cancel where the chain turns by an odd multiple
    // of 180 degrees; elsewhere the blend is 0.5 + 0.5 e^(-2 n atan(f / fc)).
    struct Row {
        float stages;
        int n;
    };
    const Row rows[] = {{0, 4}, {1, 6}, {2, 8}, {3, 12}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        const double g = std::tan(kPi * 1000.0 / kFs);
        const double notch = kFs / kPi * std::atan(g * std::tan(kPi / (2.0 * r.n)));
        for (const double f : {notch, 50.0}) {
            auto m = make("MOD_PHASER", kFs);
            set(*m, "DEPTH", 0);
            set(*m, "FEEDBACK", 0);
            set(*m, "CENTER", 1000);
            set(*m, "STAGES", r.stages);
            set(*m, "MIX", 50);
            m->reset();
            Stereo s = zul::test::space::sine(f, kFs, 48000, 0.2);
            run(*m, s);
            const double a = amplitudeAt(s.l, 24000, 48000, f, kFs);
            if (f == notch) {
                EXPECT_LT(a, 0.002) << f << " Hz";
            } else {
                EXPECT_NEAR(a, 0.2 * std::abs(0.5 + 0.5 * std::polar(1.0, -2.0 * r.n * std::atan(50.0 / 1000.0))),
                            0.004)
                    << f << " Hz";
            }
        }
    }
}

// In stereo the phaser and the flanger run both channels side by side (the
// phaser's coefficients by quick sines and powers checked against a bound,
// else the C library's); in mono the one channel runs alone on the library's.
// The left output of a stereo run must be the mono output bit for bit, at
// every preset and rate, with the controls moving halfway.
TEST(Modulation, StereoLeftEqualsMonoBitForBit) {
    for (const char* key : {"MOD_PHASER", "MOD_FLANGER"}) {
        const auto presets = make(key)->presets();
        for (std::size_t p = 0; p < presets.size(); ++p)
            for (double fs : {44100.0, 48000.0, 96000.0}) {
                SCOPED_TRACE(std::string(key) + " " + presets[p].name + " " + std::to_string(fs));
                auto mono = make(key, fs, 1);
                auto stereo = make(key, fs, 2);
                const auto recall = [&](std::size_t which) {
                    for (zul::Module* m : {mono.get(), stereo.get()})
                        for (std::size_t i = 0; i < presets[which].values.size(); ++i)
                            m->setParam(static_cast<int>(i), presets[which].values[i]);
                };
                recall(p);
                const Stereo in = zul::test::space::noise(static_cast<std::size_t>(fs), 0.7);
                const std::size_t half = in.size() / 2;
                Stereo s1(half), m1(half), s2(in.size() - half), m2(in.size() - half);
                for (std::size_t i = 0; i < in.size(); ++i) {
                    (i < half ? s1.l[i] : s2.l[i - half]) = in.l[i];
                    (i < half ? s1.r[i] : s2.r[i - half]) = in.r[i];
                }
                m1 = s1;
                m2 = s2;
                run(*stereo, s1, 333, 2);
                run(*mono, m1, 333, 1);
                recall((p + 1) % presets.size());
                run(*stereo, s2, 512, 2);
                run(*mono, m2, 512, 1);
                EXPECT_EQ(s1.l, m1.l);
                EXPECT_EQ(s2.l, m2.l);
                EXPECT_NE(s2.r, m2.r);  // the right channel is processed too
            }
    }
}

}  // namespace
