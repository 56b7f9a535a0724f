// Room and hall reverb: controls and presets, decay bands, size glide, width
// and silence.
#include <gtest/gtest.h>

#include "core/engine/flush_to_zero.h"
#include "core/modules/space/verb_pro.h"
#include "space_test_util.h"

namespace {

using namespace zul::test::space;
using zul::modules::VerbPro;
using M = VerbPro::Model;

// Drives the reverb as Room and as Hall: first its parameter table, then its sound, namely decay
// time, onset of the first reflection, output at zero width and the return to silence. The sound
// tests take a prepared stereo module from makeVerb, set controls by name, send audio through run,
// which works in place, and measure the buffer. A module keeps its state from one run to the next,
// so the order of setParam, reset and run decides what a test sees.
constexpr double kFs = 48000.0;

// MIX at 100 keeps the dry signal out of the output. A dry impulse would put the onset at sample 0
// and hide the first reflection.
std::unique_ptr<VerbPro> makeVerb(M model) {
    auto v = std::make_unique<VerbPro>(model);
    v->setParam(paramIndex(*v, "MIX"), 100.0f);
    v->prepare(kFs, 4096, 2);
    return v;
}

// Does not reset the module, so sound left over from an earlier run adds to the response. Callers
// that look for an onset must first let the old tail die away.
Stereo impulseResponse(VerbPro& v, double seconds) {
    Stereo s(static_cast<std::size_t>(seconds * kFs));
    s.l[0] = s.r[0] = 0.5f;
    run(v, s);
    return s;
}

TEST(VerbPro, ControlsAndPresets) {
    using V = std::vector<float>;
    struct Row {
        M model;
        std::vector<V> presets;
    };
    // The first row of each model doubles as the expected parameter defaults. The others vary it:
    // Short has 0.6 x SIZE and half the DECAY (Room 35 to 21, 0.9 to 0.45), Wash 1.6 x DECAY (Hall
    // 2.6 to 4.16).
    const Row rows[] = {
        {M::Room,
         {{8, 35, 0.9f, 45, 120, 100, 15, 25}, {8, 21, 0.45f, 45, 120, 100, 15, 25},
          {23, 45.5f, 1.8f, 75, 200, 100, 15, 25}, {8, 35, 0.9f, 15, 250, 120, 15, 25},
          {8, 35, 1.44f, 45, 120, 130, 15, 50}}},
        {M::Hall,
         {{25, 75, 2.6f, 45, 120, 100, 30, 25}, {25, 45, 1.3f, 45, 120, 100, 30, 25},
          {40, 97.5f, 5.2f, 75, 200, 100, 30, 25}, {25, 75, 2.6f, 15, 250, 120, 30, 25},
          {25, 75, 4.16f, 45, 120, 130, 30, 50}}},
    };
    const char* names[] = {"PRE-DELAY", "SIZE", "DECAY", "DAMP", "LOW CUT", "WIDTH", "MOD", "MIX", "LEVEL"};
    const char* presetNames[] = {"Default", "Short", "Long & Dark", "Bright", "Wash"};
    for (const Row& r : rows) {
        const VerbPro v(r.model);
        const auto& ps = v.params();
        ASSERT_EQ(ps.size(), 9u);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(ps[i].name, names[i]);
            EXPECT_FLOAT_EQ(ps[i].def, r.presets[0][i]) << names[i];
        }
        EXPECT_TRUE(ps[8].isMeter);
        EXPECT_EQ(ps[8].name, "LEVEL");
        EXPECT_EQ(ps[2].max, 10.0f);
        EXPECT_EQ(v.tailSeconds(), 20.0);
        ASSERT_EQ(v.presets().size(), 5u);
        for (std::size_t p = 0; p < 5; ++p) {
            EXPECT_EQ(v.presets()[p].name, presetNames[p]);
            ASSERT_EQ(v.presets()[p].values.size(), 8u);
            for (std::size_t i = 0; i < 8; ++i)
                EXPECT_NEAR(v.presets()[p].values[i], r.presets[p][i], 1e-4f) << presetNames[p] << " " << i;
        }
    }
}

TEST(VerbPro, DecayTimeFollowsDecayAtDampZero) {
    struct Case {
        M model;
        float decay;
    };
    for (const Case c : {Case{M::Room, 0.9f}, Case{M::Room, 2.0f}, Case{M::Hall, 2.6f}}) {
        auto v = makeVerb(c.model);
        v->setParam(paramIndex(*v, "DECAY"), c.decay);
        v->setParam(paramIndex(*v, "DAMP"), 0.0f);
        v->setParam(paramIndex(*v, "LOW CUT"), 20.0f);
        // The buffer outlasts the decay to be measured: DECAY 0.9 gives 1.29 s. The result may
        // then lie between 0.675 and 1.125 s.
        const Stereo ir = impulseResponse(*v, c.decay * 1.1 + 0.3);
        EXPECT_NEAR(decayTime(ir, kFs), c.decay, 0.25 * c.decay) << static_cast<int>(c.model) << " " << c.decay;
    }
}

// DAMP shortens the high band only: the decay of the differentiated response
// (high frequencies emphasised) falls towards a quarter of DECAY.
TEST(VerbPro, DampShortensTheHighBand) {
    const auto highDecay = [](float damp) {
        auto v = makeVerb(M::Hall);
        v->setParam(paramIndex(*v, "DAMP"), damp);
        v->setParam(paramIndex(*v, "DECAY"), 4.0f);
        Stereo ir = impulseResponse(*v, 4.0);
        // Runs from the end so that sample i - 1 still holds its original value when it is
        // subtracted. A forward pass would subtract samples already differentiated.
        for (std::size_t i = ir.size() - 1; i > 0; --i) {
            ir.l[i] -= ir.l[i - 1];
            ir.r[i] -= ir.r[i - 1];
        }
        return decayTime(ir, kFs, -5.0, -25.0);
    };
    EXPECT_LT(highDecay(100.0f), 0.6 * highDecay(0.0f));
}

// The first reflection leaves at 0.0071 s x size x 1.6: after a reset the
// size is at its target at once; a later SIZE change glides (300 ms).
TEST(VerbPro, SizeStartsAtItsTargetAndGlidesAfterwards) {
    // Read distance 1 is the sample just written, and the cubic read reaches
    // one sample ahead: the onset comes two samples before the tap distance.
    const auto expected = [](float sizeParam) { return 0.0071 * (0.75 + sizeParam / 100.0) * 1.6 * kFs - 2.0; };
    {
        auto v = makeVerb(M::Hall);
        v->setParam(paramIndex(*v, "SIZE"), 100.0f);
        // Hall starts with a PRE-DELAY of 25 ms, which would push the onset back by 1200 samples
        // that expected() does not count.
        v->setParam(paramIndex(*v, "PRE-DELAY"), 0.0f);
        v->reset();
        EXPECT_NEAR(static_cast<double>(onset(impulseResponse(*v, 0.05), 1e-3f)), expected(100.0f), 1.5);
    }
    auto v = makeVerb(M::Hall);
    v->setParam(paramIndex(*v, "SIZE"), 0.0f);
    v->setParam(paramIndex(*v, "PRE-DELAY"), 0.0f);
    v->reset();
    Stereo warm(4800);
    run(*v, warm);
    v->setParam(paramIndex(*v, "SIZE"), 100.0f);
    // Within ~10 ms of the change the size has moved by only a few percent.
    const auto early = static_cast<double>(onset(impulseResponse(*v, 0.05), 1e-3f));
    EXPECT_GT(early, expected(0.0f) - 1.5);
    // The onset is near sample 407 at SIZE 0 and near 952 at SIZE 100, so the early one must come
    // before about sample 434.
    EXPECT_LT(early, expected(0.0f) + 0.05 * (expected(100.0f) - expected(0.0f)));
    // Long enough for the glide to finish and for the previous impulse's tail to drop below the
    // onset threshold.
    Stereo settle(static_cast<std::size_t>(2.5 * kFs));
    run(*v, settle);
    EXPECT_NEAR(static_cast<double>(onset(impulseResponse(*v, 0.05), 1e-3f)), expected(100.0f), 1.5);
}

TEST(VerbPro, WidthZeroGivesIdenticalChannelsAndMonoGivesMid) {
    for (const M model : {M::Room, M::Hall}) {
        SCOPED_TRACE(static_cast<int>(model));
        expectWidthZeroGivesMid([model] { return makeVerb(model); });
    }
}

TEST(VerbPro, ResetSilencesAndTailsEndInExactSilence) {
    for (const M model : {M::Room, M::Hall}) {
        // Flushes the tiniest values of the decaying tail to zero, so that it can reach exact
        // silence instead of lingering as denormals.
        zul::FlushToZeroScope ftz;
        auto v = makeVerb(model);
        Stereo quiet(9600);
        run(*v, quiet);
        EXPECT_EQ(peak(quiet), 0.0f);

        Stereo burst = noise(9600);
        run(*v, burst);
        v->reset();
        Stereo after(9600);
        run(*v, after);
        EXPECT_EQ(peak(after), 0.0f);

        v->setParam(paramIndex(*v, "DECAY"), 0.2f);
        // The first run replaced the noise in burst with the reverb's output, so that is what goes
        // in here.
        run(*v, burst);
        const std::size_t n = static_cast<std::size_t>(8 * kFs);
        Stereo tail(n);
        run(*v, tail);
        // The limit lies a second before the end of the buffer, so a tail that never stops fails.
        EXPECT_LT(lastSoundingSecond(tail, kFs), 7.0);
    }
}

}  // namespace
