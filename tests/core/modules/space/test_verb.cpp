// FDN reverb family: controls and presets per model, line lengths, decay,
// pre-delay, width, gate, shimmer and silence.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/engine/flush_to_zero.h"
#include "core/modules/space/verb.h"
#include "space_test_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test::space;
using zul::modules::Verb;
using M = Verb::Model;
// The preset test pairs this list with its table by index, so a change of order here needs the
// same change there.
constexpr M kModels[] = {M::Chamber, M::Cathedral, M::Ambience, M::Spring, M::Shimmer, M::Gated};

// Prepares for blocks of up to 4096 frames in stereo and leaves the controls at their defaults.
// Callers set what they need afterwards.
std::unique_ptr<Verb> makeVerb(M model, double fs = kFs) {
    auto v = std::make_unique<Verb>(model);
    v->prepare(fs, 4096, 2);
    return v;
}

// Impulse response of the wet network (MIX 100), `seconds` long.
Stereo impulseResponse(Verb& v, double seconds, double fs = kFs) {
    // Wet only, so the impulse itself does not appear and the first nonzero sample is the first
    // echo.
    v.setParam(paramIndex(v, "MIX"), 100.0f);
    v.reset();
    Stereo s(static_cast<std::size_t>(seconds * fs));
    // Both channels get the same impulse, so the input has no side signal and a difference between
    // the outputs comes from the network.
    s.l[0] = s.r[0] = 0.5f;
    run(v, s);
    return s;
}

TEST(Verb, ControlsPerModel) {
    struct Row {
        M model;
        float preDelay, size, decay, decayMax, damp;
        const char* control;
        float controlMin, controlMax, control_def;
        float mix;
    };
    // The models share eight of the nine parameters. The seventh is the model's own control, named
    // in the row: MOD, TWANG, SHIMMER or GATE.
    const Row rows[] = {
        {M::Chamber, 8, 55, 1.6f, 10, 45, "MOD", 0, 100, 15, 25},
        {M::Cathedral, 25, 100, 6, 20, 45, "MOD", 0, 100, 30, 25},
        {M::Ambience, 8, 20, 0.5f, 10, 45, "MOD", 0, 100, 15, 30},
        {M::Spring, 8, 50, 2, 10, 30, "TWANG", 0, 100, 60, 25},
        {M::Shimmer, 8, 85, 5, 20, 45, "SHIMMER", 0, 100, 50, 25},
        {M::Gated, 8, 50, 1, 10, 45, "GATE", 50, 800, 250, 25},
    };
    for (const Row& r : rows) {
        // The module is never prepared here: parameters, presets and tail time have to be
        // available straight after construction.
        const Verb v(r.model);
        const auto& ps = v.params();
        SCOPED_TRACE(r.control);
        ASSERT_EQ(ps.size(), 9u);
        const char* names[] = {"PRE-DELAY", "SIZE", "DECAY", "DAMP", "LOW CUT", "WIDTH", r.control, "MIX", "LEVEL"};
        // This order is also the order of the values in a preset, which holds the first eight and
        // leaves out LEVEL because it is a meter.
        for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(ps[i].name, names[i]);
        EXPECT_EQ(ps[0].def, r.preDelay);
        EXPECT_EQ(ps[0].max, 200.0f);
        EXPECT_EQ(ps[1].def, r.size);
        EXPECT_FLOAT_EQ(ps[2].def, r.decay);
        EXPECT_EQ(ps[2].min, 0.2f);
        EXPECT_EQ(ps[2].max, r.decayMax);
        EXPECT_EQ(ps[3].def, r.damp);
        EXPECT_EQ(ps[4].def, 120.0f);
        EXPECT_EQ(ps[5].max, 150.0f);
        EXPECT_EQ(ps[6].min, r.controlMin);
        EXPECT_EQ(ps[6].max, r.controlMax);
        EXPECT_EQ(ps[6].def, r.control_def);
        EXPECT_EQ(ps[7].def, r.mix);
        EXPECT_TRUE(ps[8].isMeter);
        EXPECT_EQ(ps[0].unit, zul::Unit::Milliseconds);
        EXPECT_EQ(ps[2].unit, zul::Unit::Seconds);
        EXPECT_EQ(ps[4].unit, zul::Unit::Hertz);
        EXPECT_EQ(ps[6].unit, r.model == M::Gated ? zul::Unit::Milliseconds : zul::Unit::Percent);
        // The reported tail is the same for all six models, even those whose DECAY stops at 10 s.
        EXPECT_EQ(v.tailSeconds(), 20.0);
        EXPECT_EQ(v.latencySeconds(), 0.0);
    }
}

TEST(Verb, PresetsFollowTheDefaults) {
    using V = std::vector<float>;
    // The variants follow from each model's Default. Short takes SIZE x 0.6 and DECAY x 0.5. Long
    // & Dark adds 15 ms of pre-delay, SIZE x 1.3 up to 100, DECAY x 2, DAMP 75 and LOW CUT 200.
    // Bright sets DAMP 15, LOW CUT 250 and WIDTH 120. Wash takes DECAY x 1.6, WIDTH 130 and MIX
    // 50. For the chamber, 55 x 1.3 = 71.5, and for the shimmer 85 x 1.3 is held at 100.
    const std::vector<std::vector<V>> table = {
        {{8, 55, 1.6f, 45, 120, 100, 15, 25}, {8, 33, 0.8f, 45, 120, 100, 15, 25},
         {23, 71.5f, 3.2f, 75, 200, 100, 15, 25}, {8, 55, 1.6f, 15, 250, 120, 15, 25},
         {8, 55, 2.56f, 45, 120, 130, 15, 50}},
        {{25, 100, 6, 45, 120, 100, 30, 25}, {25, 60, 3, 45, 120, 100, 30, 25}, {40, 100, 12, 75, 200, 100, 30, 25},
         {25, 100, 6, 15, 250, 120, 30, 25}, {25, 100, 9.6f, 45, 120, 130, 30, 50}},
        {{8, 20, 0.5f, 45, 120, 100, 15, 30}, {8, 12, 0.25f, 45, 120, 100, 15, 30}, {23, 26, 1, 75, 200, 100, 15, 30},
         {8, 20, 0.5f, 15, 250, 120, 15, 30}, {8, 20, 0.8f, 45, 120, 130, 15, 50}},
        {{8, 50, 2, 30, 120, 100, 60, 25}, {8, 30, 1, 30, 120, 100, 60, 25}, {23, 65, 4, 75, 200, 100, 60, 25},
         {8, 50, 2, 15, 250, 120, 60, 25}, {8, 50, 3.2f, 30, 120, 130, 60, 50}},
        {{8, 85, 5, 45, 120, 100, 50, 25}, {8, 51, 2.5f, 45, 120, 100, 50, 25}, {23, 100, 10, 75, 200, 100, 50, 25},
         {8, 85, 5, 15, 250, 120, 50, 25}, {8, 85, 8, 45, 120, 130, 50, 50}},
        {{8, 50, 1, 45, 120, 100, 250, 25}, {8, 30, 0.5f, 45, 120, 100, 250, 25}, {23, 65, 2, 75, 200, 100, 250, 25},
         {8, 50, 1, 15, 250, 120, 250, 25}, {8, 50, 1.6f, 45, 120, 130, 250, 50}},
    };
    const char* names[] = {"Default", "Short", "Long & Dark", "Bright", "Wash"};
    for (std::size_t m = 0; m < 6; ++m) {
        const Verb v(kModels[m]);
        ASSERT_EQ(v.presets().size(), 5u);
        for (std::size_t p = 0; p < 5; ++p) {
            EXPECT_EQ(v.presets()[p].name, names[p]);
            const V& got = v.presets()[p].values;
            ASSERT_EQ(got.size(), 8u);
            for (std::size_t i = 0; i < 8; ++i)
                EXPECT_NEAR(got[i], table[m][p][i], 1e-4f) << "model " << m + 2 << " " << names[p] << " " << i;
        }
    }
}

// The first echo leaves line 0 after base x fs/44100 x (0.35 + 0.9 SIZE) x
// the model's scale samples.
TEST(Verb, LineLengthsFollowSizeModelAndRate) {
    struct Case {
        M model;
        float size;
        double fs;
        double scale;
    };
    // The cases use models whose seventh control is MOD, since the test turns it off by that name.
    for (const Case c : {Case{M::Chamber, 0, 44100, 0.9}, Case{M::Chamber, 100, 44100, 0.9},
                         Case{M::Cathedral, 50, 48000, 2.0}, Case{M::Ambience, 100, 96000, 0.3},
                         Case{M::Chamber, 40, 96000, 0.9}}) {
        auto v = makeVerb(c.model, c.fs);
        // Pre-delay would shift the echo and modulation would move the read point, so both are 0
        // and the onset depends on the line length alone.
        v->setParam(paramIndex(*v, "PRE-DELAY"), 0.0f);
        v->setParam(paramIndex(*v, "SIZE"), c.size);
        v->setParam(paramIndex(*v, "MOD"), 0.0f);
        const Stereo ir = impulseResponse(*v, 0.2, c.fs);
        // For the chamber at 44100 Hz, SIZE 0 gives 1171 x 0.35 x 0.9, about 369 samples, and SIZE
        // 100 gives 1171 x 1.25 x 0.9, about 1317.
        const double expected = 1171.0 * c.fs / 44100.0 * (c.size / 100.0 * 0.9 + 0.35) * c.scale;
        EXPECT_NEAR(static_cast<double>(onset(ir, 1e-4f)), expected, 3.0) << c.size << " " << c.fs;
    }
}

TEST(Verb, DecayTimeFollowsDecay) {
    struct Case {
        M model;
        float decay;
    };
    for (const Case c : {Case{M::Chamber, 1.0f}, Case{M::Chamber, 3.0f}, Case{M::Cathedral, 6.0f},
                         Case{M::Ambience, 0.5f}}) {
        auto v = makeVerb(c.model);
        v->setParam(paramIndex(*v, "DECAY"), c.decay);
        // Damping and the low cut take energy out of the loop on top of the decay gain. With both
        // at their lowest the measured time reflects DECAY.
        v->setParam(paramIndex(*v, "DAMP"), 0.0f);
        v->setParam(paramIndex(*v, "LOW CUT"), 20.0f);
        // The response outlasts the decay being measured: for 6 s it runs 6.9 s.
        const Stereo ir = impulseResponse(*v, c.decay * 1.1 + 0.3);
        EXPECT_NEAR(decayTime(ir, kFs), c.decay, 0.25 * c.decay) << static_cast<int>(c.model);
    }
}

// The gate sets this model's length, so the two ends of the DECAY range must give the same samples
// exactly. This relies on noise() returning the same signal on both calls.
TEST(Verb, GatedIgnoresDecay) {
    const auto render = [](float decay) {
        auto v = makeVerb(M::Gated);
        v->setParam(paramIndex(*v, "DECAY"), decay);
        Stereo s = noise(24000);
        run(*v, s);
        return s;
    };
    EXPECT_EQ(render(0.2f).l, render(10.0f).l);
}

// The gate opens on input and closes GATE ms after the input envelope falls
// below 0.02.
TEST(Verb, GateHoldsForGateMilliseconds) {
    // Plays 0.5 s of noise and then 1 s of silence, and returns the level from 0.8 to 1.2 s
    // relative to the level during the noise. GATE 50 closes well before that window, while GATE
    // 800 holds until at least 1.3 s, past its end.
    const auto tailLevel = [](float gateMs) {
        auto v = makeVerb(M::Gated);
        v->setParam(paramIndex(*v, "GATE"), gateMs);
        v->setParam(paramIndex(*v, "MIX"), 100.0f);
        v->reset();
        Stereo s = noise(static_cast<std::size_t>(0.5 * kFs), 0.5);
        s.l.resize(static_cast<std::size_t>(1.5 * kFs), 0.0f);
        // The right channel takes its length from the left one, which has already grown, so the
        // two stay equal.
        s.r.resize(s.l.size(), 0.0f);
        run(*v, s);
        const double during = rms(s.l, static_cast<std::size_t>(0.2 * kFs), static_cast<std::size_t>(0.5 * kFs));
        const double after = rms(s.l, static_cast<std::size_t>(0.8 * kFs), static_cast<std::size_t>(1.2 * kFs));
        return db(after) - db(during);
    };
    EXPECT_LT(tailLevel(50.0f), -80.0);
    EXPECT_GT(tailLevel(800.0f), -40.0);
}

TEST(Verb, PreDelayZeroIsNoDelayAndTwoHundredIsOneSampleShort) {
    const auto ir = [](float ms) {
        auto v = makeVerb(M::Chamber);
        v->setParam(paramIndex(*v, "MOD"), 0.0f);
        v->setParam(paramIndex(*v, "PRE-DELAY"), ms);
        return impulseResponse(*v, 0.5);
    };
    const Stereo base = ir(0.0f);
    const Stereo late = ir(200.0f);
    // 200 ms at 48000 Hz is 9600 samples, and the longest pre-delay comes out one shorter.
    const std::size_t shift = 9599;
    // Before the shift the output must be exactly zero. After it the delayed response must match
    // the undelayed one sample for sample, which needs MOD at 0 so that both runs read the lines
    // alike.
    for (std::size_t i = 0; i < shift; ++i) ASSERT_EQ(late.l[i], 0.0f) << i;
    for (std::size_t i = shift; i < base.size(); ++i) ASSERT_NEAR(late.l[i], base.l[i - shift], 1e-6f) << i;
}

TEST(Verb, WidthZeroGivesIdenticalChannelsAndMonoGivesMid) {
    for (const M model : kModels) {
        SCOPED_TRACE(static_cast<int>(model));
        // The helper gets a function that makes modules, not a module, so it can start from a new
        // one whenever it needs to. The model is captured by value.
        expectWidthZeroGivesMid([model] { return makeVerb(model); });
    }
}

TEST(Verb, WidthScalesTheSide) {
    const auto side = [](float width) {
        auto v = makeVerb(M::Chamber);
        v->setParam(paramIndex(*v, "WIDTH"), width);
        const Stereo ir = impulseResponse(*v, 0.3);
        const std::vector<float> side = sideOf(ir);
        return rms(side, 0, side.size());
    };
    // The side scales in proportion to WIDTH, so 150 against 100 gives a ratio of 1.5.
    EXPECT_NEAR(side(150.0f) / side(100.0f), 1.5, 1e-3);
}

// Energy at 2 f0 in the tail of a sine burst: the shimmer plays the network
// an octave up.
TEST(Verb, ShimmerAddsTheOctaveAbove) {
    // Measures how strongly 880 Hz, twice the 440 Hz input, sounds in the tail. The burst ends at
    // 0.5 s and the sum starts at 0.7 s, so the input is over by then.
    const auto octave = [](float amount) {
        auto v = makeVerb(M::Shimmer);
        v->setParam(paramIndex(*v, "SHIMMER"), amount);
        v->setParam(paramIndex(*v, "MIX"), 100.0f);
        v->reset();
        Stereo s = sine(440.0, kFs, static_cast<std::size_t>(0.5 * kFs), 0.5);
        s.l.resize(static_cast<std::size_t>(1.5 * kFs), 0.0f);
        s.r.resize(s.l.size(), 0.0f);
        run(*v, s);
        std::complex<double> acc = 0.0;
        const std::size_t from = static_cast<std::size_t>(0.7 * kFs);
        // Correlates the output with a complex tone at 880 Hz, a single bin of a Fourier
        // transform, so the phase of the octave does not matter. The sum is not normalised, which
        // is fine because both amounts sum over the same number of samples.
        for (std::size_t i = from; i < s.size(); ++i)
            acc += static_cast<double>(s.l[i]) * std::polar(1.0, -2.0 * std::numbers::pi * 880.0 * i / kFs);
        return std::abs(acc);
    };
    EXPECT_GT(db(octave(100.0f)), db(octave(0.0f)) + 12.0);
}

TEST(Verb, SilenceStaysExactlySilentAndTailsEndInExactSilence) {
    for (const M model : kModels) {
        // A feedback tail shrinks towards zero through denormal numbers. Flushing those to zero
        // lets it end in true silence and keeps the long run fast.
        zul::FlushToZeroScope ftz;
        auto v = makeVerb(model);
        Stereo quiet(9600);
        run(*v, quiet);
        EXPECT_EQ(peak(quiet), 0.0f) << static_cast<int>(model);

        // The shortest DECAY brings the end of the tail within reach of the run. The gated model
        // ignores it and ends by its gate.
        v->setParam(paramIndex(*v, "DECAY"), 0.2f);
        Stereo burst = noise(4800);
        run(*v, burst);
        const std::size_t n = static_cast<std::size_t>(8 * kFs);
        Stereo tail(n);
        // The same module carries on without a reset, so this buffer starts where the burst
        // stopped and times in it count from the end of the input. Sound must stop before 7 s,
        // which leaves at least the last second silent.
        run(*v, tail);
        EXPECT_LT(lastSoundingSecond(tail, kFs), 7.0) << static_cast<int>(model);
    }
}

}  // namespace
