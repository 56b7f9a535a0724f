// Tremolo, auto-pan, rotary speaker and ring modulator: controls and presets,
// LFO rates (synced and free), gain ranges and stereo offset, equal-power
// panning, rotor inertia, drive, and the ring modulator's sidebands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/modules/space/rotary.h"
#include "time_test_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test::timefx;
using zul::test::space::run;

// With a steady input the output divided by v is the gain curve itself, which lets the tests below
// read an LFO or a drive curve directly from the samples.
Stereo constant(std::size_t n, float v) {
    Stereo s(n);
    std::fill(s.l.begin(), s.l.end(), v);
    std::fill(s.r.begin(), s.r.end(), v);
    return s;
}

TEST(TremoloRotaryRing, ControlsAndPresets) {
    // Each row gives the key, the parameter names in order, the default values and the preset
    // names. The last name, LEVEL, has no entry among the defaults.
    const Controls rows[] = {
        {"MOD_TREMOLO", {"SYNC", "NOTE", "RATE", "DEPTH", "SHAPE", "STEREO", "LEVEL"}, {1, 10, 5, 60, 0, 0},
         {"Default", "Choppy", "Vintage Amp", "Helicopter"}},
        {"MOD_AUTOPAN", {"SYNC", "NOTE", "RATE", "DEPTH", "SHAPE", "LEVEL"}, {1, 4, 0.5f, 80, 0},
         {"Default", "Fast Swirl", "Slow Drift"}},
        {"MOD_ROTARY", {"SPEED", "DRIVE", "SPREAD", "MIX", "LEVEL"}, {0, 20, 80, 100},
         {"Default", "Fast Spin", "Overdriven Organ"}},
        {"MOD_RING", {"FREQ", "LFO RATE", "LFO DEPTH", "MIX", "LEVEL"}, {220, 0, 0, 50},
         {"Default", "Robot", "Bells", "Tremble"}},
    };
    for (const Controls& r : rows) expectControls(r);
    const auto trem = make("MOD_TREMOLO");
    // The order of the labels fixes what a SHAPE value means: 2 is Square and 3 is Saw Up in the
    // rows and presets here.
    EXPECT_EQ(trem->params()[4].labels, (std::vector<std::string>{"Sine", "Triangle", "Square", "Saw Up", "Saw Down"}));
    EXPECT_EQ(trem->presets()[3].values, (std::vector<float>{1, 13, 8, 100, 2, 100}));
}

// Runs a constant through the tremolo and measures the gain's range and its rate. DEPTH sets the
// low point as 1 - DEPTH/100, so 60 swings between 0.4 and 1.
TEST(TremoloRotaryRing, TremoloRatesAndDepths) {
    struct Row {
        const char* what;
        float sync, note, rate;
        double tempo;
        float depth, shape, stereo;
        double hz, lo, hi;
    };
    // Synced rows carry a RATE of 13 that must have no effect: a quarter note at 120 bpm is 120 /
    // 60 = 2 Hz, and a sixteenth at 90 bpm is 90 / 60 x 4 = 6 Hz. Free rows likewise hold a NOTE
    // that must be ignored.
    const Row rows[] = {
        {"synced 1/4 at 120 bpm", 1, 4, 13, 120, 60, 0, 0, 2.0, 0.4, 1.0},
        {"synced 1/16 at 90 bpm", 1, 10, 13, 90, 60, 1, 0, 6.0, 0.4, 1.0},
        {"free 5 Hz", 0, 4, 5, 120, 100, 0, 0, 5.0, 0.0, 1.0},
        {"square chops to silence", 0, 4, 3, 120, 100, 2, 0, 3.0, 0.0, 1.0},
        {"saw up", 0, 4, 1, 120, 50, 3, 0, 1.0, 0.5, 1.0},
        {"depth 0 passes", 1, 4, 5, 120, 0, 0, 100, 0.0, 1.0, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto m = make("MOD_TREMOLO", kFs);
        m->setTempo(r.tempo);
        set(*m, "SYNC", r.sync);
        set(*m, "NOTE", r.note);
        set(*m, "RATE", r.rate);
        set(*m, "DEPTH", r.depth);
        set(*m, "SHAPE", r.shape);
        set(*m, "STEREO", r.stereo);
        m->reset();
        Stereo s = constant(static_cast<std::size_t>(2 * kFs), 0.5f);
        run(*m, s);
        std::vector<float> g(s.l.size());
        for (std::size_t i = 0; i < g.size(); ++i) g[i] = s.l[i] / 0.5f;
        // The first 4800 samples are left out, so a transition at the start cannot set the minimum
        // or maximum.
        const auto [lo, hi] = std::minmax_element(g.begin() + 4800, g.end());
        EXPECT_NEAR(*lo, r.lo, 0.01);
        EXPECT_NEAR(*hi, r.hi, 0.01);
        // At depth 0 the gain is flat and has no crossings to count, so that row gives 0 Hz and
        // skips the rate.
        if (r.hz > 0) {
            EXPECT_NEAR(crossingRate(g, 0, g.size(), kFs), r.hz, 0.01 * r.hz);
        }
    }
}

// With an input of 1 the outputs are the gains. Two sine gains half a cycle apart add up to 1 at
// every moment, while equal-power panning keeps the sum of squares constant, here 1.414 x 1.414 or
// about 2.
TEST(TremoloRotaryRing, StereoOffsetAndPanning) {
    struct Row {
        const char* key;
        float depth, stereo;
        double sum;  // expected gL + gR (tremolo) or gL^2 + gR^2 (auto-pan)
        bool moves;
    };
    const Row rows[] = {
        {"MOD_TREMOLO", 100, 100, 1.0, true},  // the second channel half a cycle behind
        {"MOD_AUTOPAN", 100, 0, 1.414 * 1.414, true},
        {"MOD_AUTOPAN", 0, 0, 1.414 * 1.414, false},  // both at sqrt(0.5) x 1.414
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.key << " depth " << r.depth);
        auto m = make(r.key, kFs);
        set(*m, "SYNC", 0);
        set(*m, "RATE", 1);
        set(*m, "DEPTH", r.depth);
        // The auto-pan has no STEREO control, and its rows hold 0 here so that it is not set.
        if (r.stereo > 0) set(*m, "STEREO", r.stereo);
        m->reset();
        Stereo s = constant(48000, 1.0f);
        run(*m, s);
        float spread = 0.0f;
        for (std::size_t i = 2400; i < s.size(); ++i) {
            const double sum = std::string(r.key) == "MOD_TREMOLO" ? s.l[i] + s.r[i] : s.l[i] * s.l[i] + s.r[i] * s.r[i];
            ASSERT_NEAR(sum, r.sum, 0.02 * r.sum) << i;
            // A constant sum alone would also pass if the gains stood still. The largest gap
            // between the channels shows whether the sound really moves.
            spread = std::max(spread, std::fabs(s.l[i] - s.r[i]));
        }
        EXPECT_EQ(spread > 0.5f, r.moves);
    }
    // Auto-pan leaves a mono signal untouched.
    auto m = make("MOD_AUTOPAN", kFs, 1);
    Stereo s = zul::test::space::noise(4800);
    // The copy is needed because the module writes its output over s. The comparison is exact, so
    // even a gain very close to 1 would fail.
    const Stereo in = s;
    run(*m, s, 512, 1);
    EXPECT_EQ(s.l, in.l);
}

// Changes SPEED and checks how far each rotor has come after a set time. The class is used
// directly because hornSpeed() and drumSpeed() are read from it.
TEST(TremoloRotaryRing, RotorInertia) {
    struct Row {
        double fs;
        float from, to;  // SPEED
        double seconds;
    };
    const Row rows[] = {
        {48000, 0, 1, 1.0},
        {96000, 0, 1, 1.0},  // the same at any rate
        {44100, 0, 1, 1.0},
        {48000, 1, 0, 2.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.fs << " Hz, " << r.from << " -> " << r.to);
        zul::modules::Rotary m;
        m.prepare(r.fs, 4096, 2);
        m.setParam(0, r.from);
        Stereo settle(static_cast<std::size_t>(3 * r.fs));
        run(m, settle, 4096);
        // Three seconds need not bring the slow drum to its target, so the start speeds are
        // measured here and not assumed.
        const double horn0 = m.hornSpeed(), drum0 = m.drumSpeed();
        m.setParam(0, r.to);
        Stereo s(static_cast<std::size_t>(r.seconds * r.fs));
        run(m, s, 4096);
        // speed(t) = target + (start - target) e^(-t/tau), tau = 1 / (k x 48000) s:
        // horn 1.4 s up, 2.6 s down; drum 3.5 s up, 6.9 s down.
        const bool fast = r.to > 0.5f;
        // k is a step per sample at 48000 Hz, so k x 48000 is a rate per second. The formula
        // leaves out r.fs, which is how the rows at other sample rates prove that the glide takes
        // the same time.
        const auto approach = [&](double start, double target, double k) {
            return target + (start - target) * std::exp(-r.seconds * k * 48000.0);
        };
        const double horn = approach(horn0, fast ? 6.7 : 0.8, fast ? 1.5e-5 : 8e-6);
        const double drum = approach(drum0, fast ? 5.8 : 0.66, fast ? 6e-6 : 3e-6);
        EXPECT_NEAR(m.hornSpeed(), horn, 0.002 * horn);
        EXPECT_NEAR(m.drumSpeed(), drum, 0.002 * drum);
        if (fast) {
            // Compares the share of the way each rotor has covered. After 1 s the horn has done 1
            // - e^-0.72, about 51%, and the heavier drum 1 - e^-0.288, about 25%.
            EXPECT_GT((m.hornSpeed() - horn0) / (6.7 - horn0), (m.drumSpeed() - drum0) / (5.8 - drum0));
        }
    }
}

// DRIVE counts as a fraction in the formula below: at 50, C = 4 and an input of 0.5 gives tanh(2)
// / tanh(4), about 0.965. The last sample is read, when the filters and the gain have settled, and
// with SPREAD 0 both channels must agree.
TEST(TremoloRotaryRing, RotaryDrive) {
    struct Row {
        float drive;
        float expected;
    };
    // A steady 0.5 reaches the outputs through the drum band as tanh(C x) / tanh(C), C = 1 + 6 DRIVE.
    const Row rows[] = {{0, std::tanh(0.5f) / std::tanh(1.0f)}, {50, std::tanh(2.0f) / std::tanh(4.0f)},
                        {100, std::tanh(3.5f) / std::tanh(7.0f)}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.drive);
        auto m = make("MOD_ROTARY", kFs);
        set(*m, "DRIVE", r.drive);
        set(*m, "SPREAD", 0);
        Stereo s = constant(9600, 0.5f);
        run(*m, s);
        EXPECT_NEAR(s.l.back(), r.expected, 1e-3f);
        EXPECT_NEAR(s.r.back(), r.expected, 1e-3f);
    }
}

// Multiplying two sines leaves their sum and difference frequencies at half the product of the
// amplitudes: 0.5 x 1 / 2 = 0.25 each.
TEST(TremoloRotaryRing, RingModulator) {
    struct Row {
        double in, carrier;
        double at[3], expected[3];
    };
    // The third frequency is the input itself, which must vanish at MIX 100. In the second row the
    // lower sideband, 440 - 220, falls on the carrier's own frequency.
    const Row rows[] = {
        {100, 1000, {900, 1100, 100}, {0.25, 0.25, 0}},
        {440, 220, {220, 660, 440}, {0.25, 0.25, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.in << " Hz against " << r.carrier << " Hz");
        auto m = make("MOD_RING", kFs);
        set(*m, "FREQ", static_cast<float>(r.carrier));
        set(*m, "MIX", 100);
        m->reset();
        Stereo s = zul::test::space::sine(r.in, kFs, 48000, 0.5);
        run(*m, s);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(amplitudeAt(s.l, 0, s.size(), r.at[k], kFs), r.expected[k], 0.003) << r.at[k] << " Hz";
    }
    // FREQ 1 Hz: a slow tremolo that flips polarity.
    auto m = make("MOD_RING", kFs);
    set(*m, "FREQ", 1);
    set(*m, "MIX", 100);
    // The sample positions checked below count from here, so the carrier has to start at phase
    // zero.
    m->reset();
    Stereo s = constant(48000, 0.5f);
    run(*m, s);
    // One cycle is 48000 samples: the peak comes at a quarter, the negative peak at three quarters
    // and the zero crossing at half.
    EXPECT_NEAR(s.l[12000], 0.5f, 1e-3f);
    EXPECT_NEAR(s.l[36000], -0.5f, 1e-3f);
    EXPECT_NEAR(s.l[24000], 0.0f, 1e-3f);
}

}  // namespace
