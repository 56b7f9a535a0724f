#include "core/modules/dynamics/mst_limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/engine/dsp/true_peak.h"
#include "core/engine/hosted.h"
#include "tests/core/modules/dynamics/in_place_check.h"
#include "tests/core/modules/dynamics/meter_trace.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"

namespace {

namespace dynamics = zul::test::dynamics;

dynamics::ModuleRunner limiter(double fs = 48000.0, unsigned channels = 2, unsigned block = 256) {
    return dynamics::ModuleRunner(zul::hosted<zul::modules::mst_limiter::Limqor>(), fs, channels, block);
}

// Power gain of the analog K-weighting prototypes at hz; the matched pair
// follows them closely below a few kHz.
double kWeightPower(double hz) {
    const auto mag2 = [](const zul::dsp::Analog2& p, double w) {
        const double nr = p.num0 - p.num2 * w * w, ni = p.num1 * w;
        const double dr = p.den0 - p.den2 * w * w, di = p.den1 * w;
        return (nr * nr + ni * ni) / (dr * dr + di * di);
    };
    const double w = 2 * M_PI * hz;
    return mag2(zul::dsp::KWeighting::kLoudnessShelf, w) * mag2(zul::dsp::KWeighting::kLoudnessHighPass, w);
}

// LUFS of a steady sine of `peak` on `channels` channels, K-weighted as above.
double sineLufs(double hz, double peak, int channels) {
    return 10.0 * std::log10(channels * 0.5 * peak * peak * kWeightPower(hz)) - 0.691;
}

// Index of the largest |sample|.
std::size_t argPeak(const std::vector<float>& v) {
    std::size_t at = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
        if (std::abs(v[i]) > std::abs(v[at])) at = i;
    return at;
}

TEST(Limqor, Definitions) {
    auto m = zul::hosted<zul::modules::mst_limiter::Limqor>();
    const auto& ps = m->params();
    ASSERT_EQ(ps.size(), 23u);
    const char* names[] = {
        "THRESHOLD",  "DENSITY CEILING", "DENSITY RELEASE", "LINK",       "DENSITY MODE", "DENSITY ON",
        "PUSH",       "CEILING",         "RELEASE",         "TRUE PEAK",  "CLEAN ON",     "CLEAN LINK",
        "LOOK-AHEAD", "DENSITY MIX",     "AUTO -14 LUFS",   "DENSITY GR", "CLEAN GR",     "OUT L",
        "OUT R",      "PEAK L",          "PEAK R",          "LUFS",       "PUSH APPLIED"};
    for (std::size_t i = 0; i < ps.size(); ++i) {
        EXPECT_EQ(ps[i].name, names[i]);
        EXPECT_EQ(ps[i].isMeter, i >= 15) << names[i];
        EXPECT_EQ(ps[i].noKnob, i == 8 || i == 9 || i == 11 || i == 12) << names[i];
        EXPECT_FALSE(ps[i].noPreset) << names[i];
    }
    EXPECT_EQ(ps[2].unit, zul::Unit::Generic);
    EXPECT_EQ(ps[7].def, -0.1f);
    EXPECT_EQ(ps[8].labels, (std::vector<std::string>{"Auto", "10 ms", "30 ms", "100 ms", "300 ms", "1 s"}));
    EXPECT_EQ(ps[12].labels, (std::vector<std::string>{"1 ms", "3 ms", "5 ms"}));
    EXPECT_EQ(ps[3].labels, (std::vector<std::string>{"Stereo", "Dual"}));
    EXPECT_EQ(ps[11].unit, zul::Unit::Percent);
    EXPECT_EQ(ps[21].unit, zul::Unit::Generic);
    EXPECT_EQ(ps[21].min, -70.0f);
    EXPECT_EQ(ps[22].max, 15.0f);
    EXPECT_EQ(m->lockTarget(), -1);
    EXPECT_EQ(m->lockSwitch(), -1);

    const auto& presets = m->presets();
    ASSERT_EQ(presets.size(), 8u);
    for (const auto& p : presets) EXPECT_EQ(p.values.size(), 15u) << p.name;
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(presets[0].values[i], ps[i].def) << ps[i].name;
    EXPECT_EQ(presets[6].name, "Streaming -14");
    EXPECT_EQ(presets[6].values, (std::vector<float>{12, -3, 1, 0, 0, 1, 0, -1, 0, 1, 1, 0, 1, 100, 1}));
    EXPECT_EQ(presets[7].values[13], 50.0f);
}

// Latency N + M: the density stage's N = lround(0.0033·rate) and the clean
// stage's L + 35, and 24 frames more with TRUE PEAK on (its default). With
// both stages off, an impulse comes out exactly that late and unchanged; with
// the clean stage on it is below every threshold and comes out the same.
TEST(Limqor, LatencyAtEachRate) {
    struct Case {
        double rate;
        int density, clean, total;
    };
    const Case cases[] = {{48000, 158, 107, 265}, {44100, 146, 101, 247}, {96000, 317, 179, 496}};
    for (const Case& c : cases) {
        zul::modules::mst_limiter::dsp::LimqorDSP core;
        core.prepare(float(c.rate));
        EXPECT_EQ(core.densityDelay(), c.density) << c.rate;
        EXPECT_EQ(core.cleanDelay(), c.clean) << c.rate;
        for (const float truePeak : {0.0f, 1.0f})
            for (const float cleanOn : {0.0f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << c.rate << " Hz, true peak " << truePeak << ", clean " << cleanOn);
                const int total = c.total + (truePeak > 0.5f ? 24 : 0);
                auto r = limiter(c.rate);
                r.set("DENSITY ON", 0);
                r.set("CLEAN ON", cleanOn);
                r.set("TRUE PEAK", truePeak);
                EXPECT_EQ(std::lround(r.m->latencySeconds() * c.rate), total);
                const auto out = r.runGen(1024, [](std::size_t i) { return i == 10 ? 0.5 : 0.0; });
                EXPECT_EQ(argPeak(out), std::size_t(10 + total));
                EXPECT_NEAR(out[std::size_t(10 + total)], 0.5f, 1e-6f);
                EXPECT_NEAR(dynamics::peak(out.data(), out.size()), 0.5, 1e-6);
            }
        EXPECT_EQ(std::lround(limiter(c.rate).m->latencySeconds() * c.rate), c.total + 24) << "default: on";
    }
}

// Steady 1 kHz tones through both stages at 48 kHz; readings after 1 s.
TEST(Limqor, StagesOnSteadyTones) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        double leftPeakDb, rightPeakDb;  // input sine peaks
        double outLeftDb, outRightDb;    // expected output tone peaks (dBFS)
        double densityGr, cleanGr;       // expected meters (dB)
        double tolerance;
    };
    const Case cases[] = {
        // Below 0 dBFS with THRESHOLD 0: the density stage leaves the level alone.
        {"threshold 0", {}, -6, -6, -6, -6, 0, 0, 0.05},
        // The drive is held at 0 dBFS: +12 dB into a −6 dBFS tone reduces by 6 dB.
        {"threshold 12", {{"THRESHOLD", 12}, {"CLEAN ON", 0}}, -6, -6, 0, 0, -6, 0, 0.3},
        {"density ceiling -6", {{"DENSITY CEILING", -6}}, -12, -12, -18, -18, 0, 0, 0.05},
        // PUSH into the clean limiter: a steady tone sits 1.05 dB under the ceiling.
        {"push 12, ceiling -1", {{"PUSH", 12}, {"CEILING", -1}}, -6, -6, -2.05, -2.05, 0, -8.05, 0.15},
        // CLEAN ON off: PUSH has no effect and nothing clamps the +3.5 dBFS tone.
        {"clean off", {{"PUSH", 12}, {"CLEAN ON", 0}, {"DENSITY ON", 0}}, 3.5, 3.5, 3.5, 3.5, 0, 0, 0.01},
        // Stereo link reduces the quiet channel with the loud one; Dual does not.
        {"linked", {{"THRESHOLD", 12}, {"CLEAN ON", 0}}, -6, -18, 0, -12, -6, 0, 0.3},
        {"dual", {{"THRESHOLD", 12}, {"CLEAN ON", 0}, {"LINK", 1}}, -6, -18, 0, -6, -6, 0, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = limiter();
        for (const auto& [name, v] : c.settings) r.set(name, v);
        auto left = dynamics::sineDb(1000.0, c.leftPeakDb, 48000, 1.0);
        auto right = dynamics::sineDb(1000.0, c.rightPeakDb, 48000, 1.0);
        r.run(left, &right);
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(left, 1000.0, 48000, 9600)), c.outLeftDb, c.tolerance);
        EXPECT_NEAR(dynamics::db(dynamics::toneAmplitude(right, 1000.0, 48000, 9600)), c.outRightDb, c.tolerance);
        EXPECT_NEAR(r.get("DENSITY GR"), c.densityGr, c.tolerance);
        EXPECT_NEAR(r.get("CLEAN GR"), c.cleanGr, c.tolerance);
    }
}

// Hot noise through every preset: no sample above CEILING while the clean
// stage is on, and (TRUE PEAK being on in all of them) no 4×-interpolated peak.
TEST(Limqor, PresetsHoldTheCeilingOnHotNoise) {
    auto probe = zul::hosted<zul::modules::mst_limiter::Limqor>();
    for (const auto& preset : probe->presets()) {
        auto r = limiter(44100.0);
        for (std::size_t i = 0; i < preset.values.size(); ++i) r.m->setParam(int(i), preset.values[i]);
        unsigned seed = 3;
        const auto out = r.runGen(22050, [&](std::size_t i) {
            const double noise = ((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0 - 0.5;
            return (i / 2205) % 2 ? 6.0 * noise : 0.2 * noise;
        });
        const float ceiling = std::pow(10.0f, r.get("CEILING") / 20.0f);
        EXPECT_LE(dynamics::peak(out.data(), out.size()), ceiling) << preset.name;
        zul::dsp::TruePeakMeter meter;
        for (const float v : out) meter.push(v);
        EXPECT_LE(meter.peak(), ceiling) << preset.name;
        EXPECT_LT(r.get("CLEAN GR"), 0.0f) << preset.name;
        EXPECT_LE(r.get("OUT L"), dynamics::db(ceiling) + 1e-4) << preset.name;
    }
}

TEST(Limqor, MetersAndLoudness) {
    auto r = limiter();
    EXPECT_EQ(r.get("OUT L"), -60.0f);
    EXPECT_EQ(r.get("LUFS"), -70.0f);
    // Silence after reset reads the mean square's starting point, −60.691 LUFS.
    r.runGen(16, [](std::size_t) { return 0.0; });
    EXPECT_NEAR(r.get("LUFS"), -60.691f, 0.01f);
    EXPECT_EQ(r.get("OUT L"), -60.0f);

    // A 1 kHz sine at −20 dBFS on both channels, once the 1 s mean settles:
    // BS.1770's −0.691 offset takes back its weighting of 997 Hz, so 1 kHz
    // reads −19.99 LUFS.
    auto trace = dynamics::meterTrace(r, dynamics::sineDb(1000.0, -20.0, 48000, 6.0), "LUFS", 4800);
    EXPECT_NEAR(trace.back(), sineLufs(1000.0, 0.1, 2), 0.03);
    EXPECT_NEAR(sineLufs(1000.0, 0.1, 2), -19.99, 0.01);
    EXPECT_NEAR(r.get("OUT L"), -20.0f, 0.05f);
    EXPECT_NEAR(r.get("PEAK R"), -20.0f, 0.05f);
    // The peak hold falls with a 1.5 s time constant: 17.4 dB in 3 s.
    {
        zul::FlushToZeroScope ftz;  // as in the engine: decaying tails stay cheap
        r.runGen(std::size_t(3 * 48000), [](std::size_t) { return 0.0; });
    }
    EXPECT_NEAR(r.get("PEAK L"), -20.0f - 17.37f, 0.15f);
    EXPECT_EQ(r.get("OUT L"), -60.0f);

    // One channel: the right-hand meters repeat the left-hand ones.
    auto mono = limiter(48000.0, 1);
    auto x = dynamics::sineDb(500.0, -9.0, 48000, 0.2);
    mono.run(x);
    EXPECT_NEAR(mono.get("OUT L"), -9.0f, 0.05f);
    EXPECT_EQ(mono.get("OUT R"), mono.get("OUT L"));
    EXPECT_EQ(mono.get("PEAK R"), mono.get("PEAK L"));
}

// AUTO -14 LUFS integrates the push at 0.6 dB per second per dB of error.
TEST(Limqor, AutomaticPushTowardMinus14) {
    auto r = limiter(44100.0, 1, 512);
    // One channel measured at −20 LUFS.
    const double peakDb = -20.0 - sineLufs(1000.0, 1.0, 1);
    auto settle = dynamics::sineDb(1000.0, peakDb, 44100, 6.0);
    r.run(settle);
    ASSERT_NEAR(r.get("LUFS"), -20.0f, 0.05f);
    r.set("AUTO -14 LUFS", 1);
    auto half = dynamics::sineDb(1000.0, peakDb, 44100, 0.5);
    r.run(half);
    EXPECT_NEAR(r.get("PUSH APPLIED"), 1.7f, 0.15f);  // 3.6 dB/s, easing as the level rises

    auto more = dynamics::sineDb(1000.0, peakDb, 44100, 8.0);
    r.run(more);
    EXPECT_NEAR(r.get("PUSH APPLIED"), 6.0f, 0.5f);
    EXPECT_NEAR(r.get("LUFS"), -14.0f, 0.5f);

    // CLEAN ON off freezes the push; AUTO off keeps it for later.
    r.set("CLEAN ON", 0);
    const float frozen = r.get("PUSH APPLIED");
    r.run(half);
    EXPECT_EQ(r.get("PUSH APPLIED"), frozen);
    r.m->reset();
    r.runGen(16, [](std::size_t) { return 0.0; });
    EXPECT_EQ(r.get("PUSH APPLIED"), 0.0f);
}

TEST(Limqor, InPlaceMonoAndWithoutAllocation) {
    auto a = zul::hosted<zul::modules::mst_limiter::Limqor>();
    auto b = zul::hosted<zul::modules::mst_limiter::Limqor>();
    for (auto* m : {a.get(), b.get()}) {
        m->prepare(48000, 512, 2);
        m->setParam(0, 18);  // THRESHOLD
        m->setParam(6, 6);   // PUSH
    }
    dynamics::expectInPlaceWithoutAllocation(*a, *b, 512, 6);
    dynamics::expectMonoTouchesOnlyChannelZero(*zul::hosted<zul::modules::mst_limiter::Limqor>());
}

}  // namespace
