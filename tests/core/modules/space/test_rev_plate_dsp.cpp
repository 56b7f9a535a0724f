// Plate reverb core: lengths, mix law, width, pre-delay, decay, freeze,
// automatic makeup and silence.
#include <gtest/gtest.h>

#include <cmath>

#include "core/engine/flush_to_zero.h"
#include "core/modules/space/rev_plate_dsp.h"
#include "space_test_util.h"
#include "tests/support/alloc_counter.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using zul::modules::rev_plate::dsp::RevqorDSP;
using zul::modules::rev_plate::dsp::RevqorParams;
using namespace zul::test::space;

void runCore(RevqorDSP& core, Stereo& s, const RevqorParams& p, unsigned channels = 2, std::size_t block = 256) {
    for (std::size_t start = 0; start < s.size(); start += block) {
        const auto n = static_cast<unsigned>(std::min(block, s.size() - start));
        float* ch[2] = {s.l.data() + start, s.r.data() + start};
        core.process(ch, ch, channels, n, p);
    }
}

Stereo impulse(std::size_t n, float amp = 0.1f) {
    Stereo s(n);
    s.l[0] = s.r[0] = amp;
    return s;
}

RevqorParams wetOnly() {
    RevqorParams p;
    p.mix = 100.0f;
    return p;
}

TEST(RevqorDSP, LineLengthsScaleWithTheRate) {
    struct Case {
        float fs;
        int nominal, expected;
    };
    for (const Case c : {Case{29761.0f, 4453, 4453}, Case{29761.0f, 142, 142}, Case{44100.0f, 4453, 6598},
                         Case{44100.0f, 107, 159}, Case{96000.0f, 672, 2168}, Case{96000.0f, 121, 390},
                         Case{8000.0f, 1, 1}}) {
        RevqorDSP core;
        core.prepare(c.fs);
        EXPECT_EQ(core.lengthOf(c.nominal), c.expected) << c.fs << " " << c.nominal;
    }
}

TEST(RevqorDSP, SilenceInGivesExactSilenceAfterReset) {
    RevqorDSP core;
    core.prepare(static_cast<float>(kFs));
    Stereo s(20000);
    runCore(core, s, RevqorParams{});
    EXPECT_EQ(peak(s), 0.0f);
    EXPECT_EQ(core.wetPower(), 0.0f);
}

// The tail must not stall on a residue: under flush-to-zero the output of a
// short decay reaches exact zero and stays there, with and without modulation.
TEST(RevqorDSP, TailDecaysToExactSilence) {
    for (const float mod : {50.0f, 0.0f}) {
        zul::FlushToZeroScope ftz;
        RevqorDSP core;
        core.prepare(static_cast<float>(kFs));
        RevqorParams p = wetOnly();
        p.decay = 0.4f;
        p.modDepth = mod;
        Stereo burst = noise(4800);
        runCore(core, burst, p);
        const std::size_t n = static_cast<std::size_t>(12 * kFs);
        Stereo tail(n);
        runCore(core, tail, p);
        EXPECT_LT(lastSoundingSecond(tail, kFs), 11.0) << "MOD " << mod;
    }
}

// Mix law: dry cos(a), wet 1.4 sin^2(a) with a = mix x pi/2.
TEST(RevqorDSP, MixZeroPassesTheInputTimesTheOutputGain) {
    RevqorDSP core;
    core.prepare(static_cast<float>(kFs));
    RevqorParams p;
    p.mix = 0.0f;
    p.outputDb = -6.0f;
    const Stereo in = noise(4096);
    Stereo s = in;
    runCore(core, s, p);
    const float g = std::pow(10.0f, -6.0f / 20.0f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        ASSERT_NEAR(s.l[i], in.l[i] * g, 1e-6f) << i;
        ASSERT_NEAR(s.r[i], in.r[i] * g, 1e-6f) << i;
    }
    EXPECT_EQ(core.wetPower(), 0.0f);  // wet gain sin^2(0) = 0
    EXPECT_GT(core.inputPower(), 0.01f);
}

TEST(RevqorDSP, WidthZeroGivesIdenticalWetChannels) {
    RevqorDSP core;
    core.prepare(static_cast<float>(kFs));
    RevqorParams p = wetOnly();
    p.width = 0.0f;
    Stereo s = noise(24000);
    runCore(core, s, p);
    // Only the dry leak of cos(pi/2) in single precision tells them apart.
    for (std::size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(s.l[i], s.r[i], 1e-7f) << i;
    EXPECT_GT(rms(s.l, 12000, 24000), 1e-3);
}

// Width scales the side of the wet signal: side(150 %) = 1.5 x side(100 %).
TEST(RevqorDSP, WidthScalesTheSide) {
    const auto side = [](float width) {
        RevqorDSP core;
        core.prepare(static_cast<float>(kFs));
        RevqorParams p = wetOnly();
        p.width = width;
        Stereo s = impulse(9600);
        runCore(core, s, p);
        const std::vector<float> side = sideOf(s);
        return rms(side, 0, side.size());
    };
    EXPECT_NEAR(side(150.0f) / side(100.0f), 1.5, 1e-3);
}

TEST(RevqorDSP, MonoWritesDryPlusWetMidToTheFirstChannelOnly) {
    const auto render = [](float width) {
        RevqorDSP core;
        core.prepare(static_cast<float>(kFs));
        RevqorParams p;
        p.width = width;
        Stereo s = noise(9600);
        std::fill(s.r.begin(), s.r.end(), 7.0f);  // must stay untouched
        runCore(core, s, p, 1);
        return s;
    };
    const Stereo narrow = render(0.0f);
    const Stereo wide = render(150.0f);
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        ASSERT_EQ(narrow.r[i], 7.0f);
        ASSERT_NEAR(narrow.l[i], wide.l[i], 1e-6f) << i;
    }
}

// With the modulation off the core is time-invariant, so a pre-delay shifts
// the whole wet response by exactly that many samples.
TEST(RevqorDSP, PreDelayShiftsTheWetResponse) {
    const auto render = [](float ms) {
        RevqorDSP core;
        core.prepare(static_cast<float>(kFs));
        RevqorParams p = wetOnly();
        p.modDepth = 0.0f;
        p.preDelayMs = ms;
        Stereo s = impulse(20000);
        runCore(core, s, p);
        return s;
    };
    const Stereo base = render(0.0f);
    const Stereo shifted = render(100.0f);
    const std::size_t shift = 4800;
    for (std::size_t i = 0; i < shift; ++i) ASSERT_NEAR(shifted.l[i], 0.0f, 1e-8f) << i;
    for (std::size_t i = shift; i < base.size(); ++i) {
        ASSERT_NEAR(shifted.l[i], base.l[i - shift], 1e-6f) << i;
        ASSERT_NEAR(shifted.r[i], base.r[i - shift], 1e-6f) << i;
    }
    EXPECT_GT(peak(base), 1e-3f);
}

// A pre-delay change glides (0.0005 per sample) instead of jumping: an
// impulse sent as the target moves from 0 to 100 ms leaves after about
// 4220 samples (where n - p(n) returns to 0), not after 4800 or at once.
TEST(RevqorDSP, PreDelayChangesGlide) {
    const auto onsetAfter = [](bool change) {
        RevqorDSP core;
        core.prepare(static_cast<float>(kFs));
        RevqorParams p = wetOnly();
        p.modDepth = 0.0f;
        p.preDelayMs = 0.0f;
        Stereo warm(256);
        runCore(core, warm, p);
        if (change) p.preDelayMs = 100.0f;
        Stereo s = impulse(20000);
        runCore(core, s, p);
        return static_cast<long>(onset(s, 1e-4f));
    };
    const long base = onsetAfter(false);
    const long glided = onsetAfter(true);
    ASSERT_LT(base, 20000);
    EXPECT_NEAR(static_cast<double>(glided - base), 4220.0, 120.0);
}

// Decay close to DECAY at DAMP 0 (RT60 from the energy decay of the wet
// output), across the range.
TEST(RevqorDSP, DecayTimeFollowsDecayAtDampZero) {
    for (const float decay : {0.8f, 2.2f, 4.0f}) {
        RevqorDSP core;
        core.prepare(static_cast<float>(kFs));
        RevqorParams p = wetOnly();
        p.decay = decay;
        p.damping = 0.0f;
        p.lowCut = 20.0f;
        p.highCut = 20000.0f;
        Stereo s = impulse(static_cast<std::size_t>((decay * 1.1 + 0.5) * kFs));
        runCore(core, s, p);
        const double rt = decayTime(s, kFs);
        EXPECT_NEAR(rt, decay, 0.25 * decay) << "DECAY " << decay;
    }
}

TEST(RevqorDSP, DampingShortensTheTail) {
    const auto lateLevel = [](float damping) {
        RevqorDSP core;
        core.prepare(static_cast<float>(kFs));
        RevqorParams p = wetOnly();
        p.decay = 3.0f;
        p.damping = damping;
        Stereo s = impulse(static_cast<std::size_t>(1.5 * kFs));
        runCore(core, s, p);
        return rms(s.l, static_cast<std::size_t>(kFs), s.size());
    };
    EXPECT_LT(db(lateLevel(100.0f)), db(lateLevel(0.0f)) - 6.0);
}

// Freeze: once its 30 ms glide has settled the tank takes no new input, and
// what it holds sustains.
TEST(RevqorDSP, FreezeHoldsTheTailAndIgnoresNewInput) {
    const auto render = [](bool loudAfterFreeze) {
        RevqorDSP core;
        core.prepare(static_cast<float>(kFs));
        RevqorParams p = wetOnly();
        p.decay = 0.5f;
        Stereo s = noise(static_cast<std::size_t>(0.3 * kFs), 0.3);
        runCore(core, s, p);
        p.freeze = 1.0f;
        Stereo settle(static_cast<std::size_t>(0.5 * kFs));
        runCore(core, settle, p);
        Stereo held = loudAfterFreeze ? noise(static_cast<std::size_t>(4 * kFs), 0.5, 777u)
                                      : Stereo(static_cast<std::size_t>(4 * kFs));
        runCore(core, held, p);
        return held;
    };
    const Stereo quiet = render(false);
    const Stereo loud = render(true);
    const auto at = [](double t) { return static_cast<std::size_t>(t * kFs); };
    const double level1 = rms(quiet.l, at(0.5), at(1.0));
    const double level4 = rms(quiet.l, at(3.5), at(4.0));
    EXPECT_GT(level1, 1e-3);
    EXPECT_NEAR(db(level4), db(level1), 1.5);  // a 0.5 s decay would have fallen by > 300 dB
    std::vector<float> diff(quiet.size());
    for (std::size_t i = 0; i < diff.size(); ++i) diff[i] = loud.l[i] - quiet.l[i];
    EXPECT_LT(rms(diff, 0, diff.size()), 1e-3 * level4);
}

TEST(RevqorDSP, FreezeOffResumesTheDecay) {
    RevqorDSP core;
    core.prepare(static_cast<float>(kFs));
    RevqorParams p = wetOnly();
    p.decay = 0.5f;
    Stereo s = noise(static_cast<std::size_t>(0.3 * kFs), 0.3);
    runCore(core, s, p);
    p.freeze = 1.0f;
    Stereo held(static_cast<std::size_t>(kFs));
    runCore(core, held, p);
    p.freeze = 0.0f;
    Stereo after(static_cast<std::size_t>(kFs));
    runCore(core, after, p);
    const double start = rms(held.l, held.size() - 4800, held.size());
    EXPECT_GT(start, 1e-3);
    EXPECT_LT(db(rms(after.l, after.size() - 4800, after.size())), db(start) - 60.0);
}

// Auto gain on a steady input brings the output level to the input level.
TEST(RevqorDSP, AutoGainSettlesTheOutputNearTheInputLevel) {
    RevqorDSP core;
    core.prepare(static_cast<float>(kFs));
    RevqorParams p = wetOnly();
    p.autoGain = 1.0f;
    p.outputDb = 12.0f;  // ignored while auto gain is on
    Stereo s = noise(static_cast<std::size_t>(8 * kFs), 0.1);
    const double inLevel = rms(s.l, 0, s.size());
    runCore(core, s, p);
    EXPECT_NEAR(db(rms(s.l, s.size() - 24000, s.size())), db(inLevel), 1.5);
    EXPECT_GT(std::fabs(core.makeupDb()), 0.5f);

    // Below -50 dBFS (once the 300 ms gate envelope has fallen) the
    // measurement holds, so the correction stays.
    Stereo quiet = noise(static_cast<std::size_t>(2 * kFs), 0.001);
    runCore(core, quiet, p);
    const float held = core.makeupDb();
    Stereo quieter = noise(static_cast<std::size_t>(2 * kFs), 0.001, 99u);
    runCore(core, quieter, p);
    EXPECT_EQ(core.makeupDb(), held);
}

TEST(RevqorDSP, MakeupDecaysToZeroWithAutoGainOff) {
    RevqorDSP core;
    core.prepare(static_cast<float>(kFs));
    RevqorParams p = wetOnly();
    p.autoGain = 1.0f;
    Stereo s = noise(static_cast<std::size_t>(3 * kFs), 0.1);
    runCore(core, s, p);
    ASSERT_GT(std::fabs(core.makeupDb()), 0.5f);
    p.autoGain = 0.0f;
    Stereo t(static_cast<std::size_t>(kFs));
    runCore(core, t, p);
    EXPECT_LT(std::fabs(core.makeupDb()), 1e-3f);  // 80 ms glide: 12 time constants
}

TEST(RevqorDSP, ProcessAllocatesNothingAndSkipsEmptyCalls) {
    RevqorDSP core;
    Stereo s = noise(512);
    const Stereo before = s;
    runCore(core, s, RevqorParams{});  // not prepared: nothing happens
    EXPECT_EQ(s.l, before.l);
    core.prepare(static_cast<float>(kFs));
    float* ch[2] = {s.l.data(), s.r.data()};
    core.process(ch, ch, 2, 0, RevqorParams{});
    EXPECT_EQ(s.l, before.l);
    zul::test::AllocationScope scope;
    runCore(core, s, RevqorParams{});
    EXPECT_EQ(scope.count(), 0u);
}

// Out-of-range controls are clamped: the output stays finite and bounded.
TEST(RevqorDSP, ExtremeControlsStayBounded) {
    RevqorDSP core;
    core.prepare(44100.0f);
    RevqorParams p;
    p.decay = 1e9f;
    p.damping = -50.0f;
    p.lowCut = 0.0f;
    p.highCut = 1e6f;
    p.width = 1000.0f;
    p.mix = 500.0f;
    p.outputDb = 99.0f;
    p.modDepth = 1000.0f;
    p.preDelayMs = 1e7f;
    Stereo s = noise(static_cast<std::size_t>(2 * 44100), 1.0);
    runCore(core, s, p);
    EXPECT_TRUE(allFinite(s));
    EXPECT_LT(peak(s), 40.0f);
}

}  // namespace
