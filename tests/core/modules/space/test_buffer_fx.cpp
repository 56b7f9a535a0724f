// Buffer effects ("CR_STUTTER", "CR_GATE", "CR_TAPESTOP", "CR_REVERSE",
// "CR_PITCH"): controls and presets, stutter triggers and slices, gate
// patterns, tape stop and restart, reversed chunks, pitch shift ratios.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "core/modules/space/reverse.h"
#include "core/modules/space/stutter.h"
#include "core/modules/space/tape_stop.h"
#include "time_test_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test::timefx;
using zul::test::space::run;

std::uint32_t lcg(std::uint32_t x) { return x * 1664525u + 1013904223u; }

TEST(BufferFx, ControlsAndPresets) {
    const Controls rows[] = {
        {"CR_STUTTER", {"TRIGGER", "SLICE", "DECAY", "GATE", "MIX", "LEVEL"}, {2, 10, 10, 90, 100},
         {"Default", "Machine Gun", "Fill Roll", "Glitchy"}},
        {"CR_GATE", {"PATTERN", "STEP", "DEPTH", "SMOOTH", "MIX", "LEVEL"}, {3, 1, 100, 20, 100},
         {"Default", "Soft Pulse", "Hard Chop", "Halftime"}},
        {"CR_TAPESTOP", {"STOP", "STOP TIME", "START TIME", "CURVE", "LEVEL"}, {0, 600, 200, 50},
         {"Default", "Quick Brake", "Slow Death"}},
        {"CR_REVERSE", {"SIZE", "FEEDBACK", "MIX", "LEVEL"}, {4, 20, 50}, {"Default", "Dreamy", "Short Swells"}},
        {"CR_PITCH", {"PITCH", "FINE", "GRAIN", "MIX", "LEVEL"}, {12, 0, 50, 50},
         {"Default", "Octave Down", "Fifth Up", "Detune Double", "Chipmunk"}},
    };
    for (const Controls& r : rows) expectControls(r);
    EXPECT_EQ(make("CR_GATE")->params()[0].labels.back(), "Random");
    EXPECT_EQ(make("CR_PITCH")->presets()[1].values, (std::vector<float>{-12, 0, 70, 50}));
}

TEST(BufferFx, StutterTriggers) {
    // Beats of 24000 samples (120 bpm at 48 kHz); whether a stutter sounds
    // during beats 2 .. 9 after a reset.
    std::string random;
    std::uint32_t seed = 777u;
    for (int beat = 0; beat < 8; ++beat) {
        seed = lcg(seed);
        random += seed <= 1509949439u ? '1' : '0';
    }
    struct Row {
        float trigger;
        std::string active;
    };
    const Row rows[] = {
        {0, "00000000"}, {1, "11111111"}, {2, "10101010"}, {3, "00100010"}, {4, random},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.trigger);
        zul::modules::Stutter m;
        m.prepare(kFs, 4096, 2);
        m.setParam(0, r.trigger);
        std::string seen;
        Stereo beat(24000);
        for (int b = 0; b < 8; ++b) {
            run(m, beat);
            seen += m.active() ? '1' : '0';
        }
        EXPECT_EQ(seen, r.active);
    }
}

TEST(BufferFx, StutterSlices) {
    // TRIGGER "Always", SLICE "1/16" = 6000 samples. The first beat falls on
    // sample 23999; from there the 6000 samples before it repeat.
    struct Row {
        float decay, gate;
        int pass, position;
        double factor;  // of the captured sample
    };
    const Row rows[] = {
        {0, 100, 2, 3000, 1.0},       {50, 100, 2, 3000, 0.25},  {100, 100, 0, 3000, 1.0},
        {100, 100, 1, 3000, 0.0},     {0, 50, 1, 2000, 1.0},     {0, 50, 1, 3500, 0.0},
        {0, 50, 1, 3000 - 32, 0.5},   // faded over 64 samples at the end of the gate
        {0, 10, 1, 500, 1.0},         {0, 10, 1, 700, 0.0},     // GATE 10: the first tenth
    };
    const Stereo in = zul::test::space::noise(24000 + 6000 * 4, 0.5);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "decay " << r.decay << " gate " << r.gate << " pass " << r.pass << " at "
                                        << r.position);
        auto m = make("CR_STUTTER", kFs);
        set(*m, "TRIGGER", 1);
        set(*m, "SLICE", 10);
        set(*m, "DECAY", r.decay);
        set(*m, "GATE", r.gate);
        m->reset();
        Stereo s = in;
        run(*m, s);
        const std::size_t at = 23999 + 6000 * static_cast<std::size_t>(r.pass) + static_cast<std::size_t>(r.position);
        const std::size_t source = 17999 + static_cast<std::size_t>(r.position);
        if (r.pass > 0 || r.position > 600) {  // once the wet envelope is up
            EXPECT_NEAR(s.l[at], r.factor * in.l[source], 1e-4);
            EXPECT_NEAR(s.r[at], r.factor * in.r[source], 1e-4);
        }
    }
    // A slice not shorter than the 4.5 s capture never triggers: "1/1" at 50 bpm is 4.8 s.
    auto m = make("CR_STUTTER", kFs);
    m->setTempo(50);
    set(*m, "TRIGGER", 1);
    set(*m, "SLICE", 0);
    Stereo s = zul::test::space::noise(150000, 0.5);
    const Stereo copy = s;
    run(*m, s);
    EXPECT_EQ(s.l, copy.l);
}

TEST(BufferFx, GatePatterns) {
    const std::uint32_t second = lcg(99u);  // the random mask of the second bar
    struct Row {
        const char* what;
        float pattern, step, depth;
        int bar;
        unsigned mask;
        double stepSamples;
    };
    const Row rows[] = {
        {"Trance 1, 1/16", 3, 1, 100, 0, 0xB6DB, 6000},
        {"Straight 8ths, 1/8, depth 60", 0, 0, 60, 0, 0xAAAA, 12000},
        {"Stutter, 1/32", 7, 2, 100, 0, 0xF0F0, 3000},
        {"Random: closed for the first bar", 9, 2, 100, 0, 0x0000, 3000},
        {"Random: a fresh mask next bar", 9, 2, 100, 1, second >> 16, 3000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto m = make("CR_GATE", kFs);
        set(*m, "PATTERN", r.pattern);
        set(*m, "STEP", r.step);
        set(*m, "DEPTH", r.depth);
        set(*m, "SMOOTH", 0);
        m->reset();
        const auto d = r.stepSamples;
        Stereo s(static_cast<std::size_t>(16 * d * (r.bar + 1)));
        std::fill(s.l.begin(), s.l.end(), 1.0f);
        std::fill(s.r.begin(), s.r.end(), 1.0f);
        run(*m, s);
        const double closed = 1.0 - r.depth / 100.0;
        for (int k = 0; k < 16; ++k) {
            // Sample n sees phase n + 1 into the bar.
            const auto mid = static_cast<std::size_t>(16 * d * r.bar + (k + 0.5) * d - 1);
            const auto late = static_cast<std::size_t>(16 * d * r.bar + (k + 0.95) * d - 1);
            const bool open = (r.mask >> (15 - k)) & 1u;
            EXPECT_NEAR(s.l[mid], open ? 1.0 : closed, 1e-3) << "step " << k;
            EXPECT_NEAR(s.l[late], closed, 1e-3) << "step " << k;  // open for the first 85 % only
            EXPECT_EQ(s.r[mid], s.l[mid]);
        }
    }
    // DEPTH 0 leaves the signal untouched.
    auto m = make("CR_GATE", kFs);
    set(*m, "DEPTH", 0);
    Stereo s = zul::test::space::noise(48000);
    const Stereo copy = s;
    run(*m, s);
    EXPECT_EQ(s.l, copy.l);
}

TEST(BufferFx, TapeStopAndRestart) {
    struct Row {
        float curve;
        double speedHalfway;  // playback speed when the ramp is at one half: 0.5^(0.5 + 2 CURVE)
    };
    const Row rows[] = {{0, std::pow(0.5, 0.5)}, {50, std::pow(0.5, 1.5)}, {100, std::pow(0.5, 2.5)}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.curve);
        zul::modules::TapeStop m;
        m.prepare(kFs, 4096, 2);
        m.setParam(1, 2000);  // STOP TIME
        m.setParam(2, 100);   // START TIME
        m.setParam(3, r.curve);
        const Stereo tone = zul::test::space::sine(1000, kFs, static_cast<std::size_t>(8 * kFs), 0.5);
        Stereo a = slice(tone, 0, 24000);
        run(m, a);
        EXPECT_EQ(a.l, slice(tone, 0, 24000).l);  // running: the input itself
        m.setParam(0, 1);                         // STOP
        Stereo b = slice(tone, 24000, 24000 + 120000);
        run(m, b);
        // Halfway through the stop the 1 kHz tone plays at the ramp's speed.
        EXPECT_NEAR(peakFrequency(b.l, 48000 - 480, 48000 + 480, kFs, 100, 1000, 5) / 1000.0, r.speedHalfway, 0.03);
        EXPECT_EQ(maxAbs(b.l, 96000 + 10, b.size()), 0.0f);  // silent after the stop time
        m.setParam(0, 0);
        Stereo c = slice(tone, 144000, 384000);
        run(m, c);
        EXPECT_GT(maxAbs(c.l, 0, 4800), 0.1f);  // spinning up
        // 100 ms up to speed, then racing back to real time at five times
        // normal speed: well within 5 s the input passes unchanged again.
        EXPECT_LT(m.lag(), 1.0f);
        EXPECT_EQ(slice(c, c.size() - 24000, c.size()).l, slice(tone, 384000 - 24000, 384000).l);
    }
}

TEST(BufferFx, ReverseChunks) {
    struct Row {
        float size;
        double tempo;
        float chunk;
    };
    const Row rows[] = {
        {4, 120, 24000},    // "1/4" at 120 bpm
        {14, 200, 2000},    // "1/64" at 200 bpm: the 2000-sample minimum
        {0, 30, 192000},    // "1/1" at 30 bpm: 8 s, held at 4 s
        {7, 90, 16000},     // "1/8" at 90 bpm
    };
    for (const Row& r : rows) {
        zul::modules::Reverse m;
        m.setTempo(r.tempo);
        m.prepare(kFs, 4096, 2);
        m.setParam(0, r.size);
        EXPECT_FLOAT_EQ(m.chunkSamples(), r.chunk) << r.size << " at " << r.tempo;
    }
    // Chunks of 2000 samples: chunk c plays chunk c - 1 backwards. Two
    // impulses, the louder one first, come back in the opposite order, 100
    // samples apart, each under its window sin(pi x phase).
    auto m = make("CR_REVERSE", kFs);
    m->setTempo(200);
    set(*m, "SIZE", 14);
    set(*m, "FEEDBACK", 0);
    set(*m, "MIX", 100);
    m->reset();
    Stereo s(8000);
    s.l[2900] = s.r[2900] = 1.0f;
    s.l[3000] = s.r[3000] = 0.5f;
    run(*m, s);
    EXPECT_NEAR(static_cast<double>(argmaxAbs(s.l, 4000, 6000)), 5097.0, 2.0);
    EXPECT_NEAR(s.l[argmaxAbs(s.l, 4000, 6000)], std::sin(std::numbers::pi * 1098.0 / 2000.0), 0.06);
    EXPECT_NEAR(static_cast<double>(argmaxAbs(s.l, 4000, 5050)), 4997.0, 2.0);
    EXPECT_NEAR(s.l[argmaxAbs(s.l, 4000, 5050)], 0.5, 0.03);
}

TEST(BufferFx, PitchShiftRatios) {
    // The taps sit half a grain apart; the input frequencies are whole
    // multiples of 2 / GRAIN so that both taps read it in phase (elsewhere
    // the two taps partly cancel, as in any two-tap shifter).
    struct Row {
        float pitch, fine, grain;
        double in, out;
    };
    const Row rows[] = {
        {12, 0, 50, 440, 880},
        {-12, 0, 50, 440, 220},
        {7, 0, 50, 440, 440 * std::pow(2.0, 7.0 / 12.0)},
        {0, 100, 50, 440, 440 * std::pow(2.0, 1.0 / 12.0)},
        {-7, -50, 100, 440, 440 * std::pow(2.0, -7.5 / 12.0)},
        {24, 0, 50, 400, 1600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.pitch << " st " << r.fine << " ct, grain " << r.grain << ", " << r.in
                                        << " Hz");
        auto m = make("CR_PITCH", kFs);
        set(*m, "PITCH", r.pitch);
        set(*m, "FINE", r.fine);
        set(*m, "GRAIN", r.grain);
        set(*m, "MIX", 100);
        m->reset();
        Stereo s = zul::test::space::sine(r.in, kFs, 24000, 0.5);
        run(*m, s);
        const double f = peakFrequency(s.l, 8000, 24000, kFs, 0.85 * r.out, 1.15 * r.out, 2);
        EXPECT_NEAR(f, r.out, 0.01 * r.out);
        EXPECT_GT(amplitudeAt(s.l, 8000, 24000, r.out, kFs), 5.0 * amplitudeAt(s.l, 8000, 24000, r.in, kFs));
    }
    // PITCH 0, FINE 0: the phase stands still and one tap is a fixed delay of
    // GRAIN / 2 + 1 samples.
    auto m = make("CR_PITCH", kFs);
    set(*m, "PITCH", 0);
    set(*m, "MIX", 100);
    m->reset();
    Stereo s = impulse(4000, 0.5f, 0.5f);
    run(*m, s);
    EXPECT_EQ(argmaxAbs(s.l, 0, s.size()), 1201u);
    EXPECT_NEAR(s.l[1201], 0.5f, 1e-3f);
}

}  // namespace
