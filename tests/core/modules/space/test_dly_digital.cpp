// Digital delay ("DLY_DIGITAL"): parameter table, presets, delay times from
// sync, tempo and offset, tail times, echo timing and level, feedback,
// ping-pong, mix law, ducking, freeze and time changes.
#include <gtest/gtest.h>

#include <cmath>

#include "core/engine/flush_to_zero.h"
#include "core/engine/hosted.h"
#include "core/modules/space/dly_digital.h"
#include "time_test_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test::timefx;
using zul::test::space::run;
using D = zul::modules::dly_digital::Delqor;

// A clean, unmodulated, unducked line: free TIME, both cut filters at their widest.
std::unique_ptr<zul::Module> cleanDelay(float timeMs, float feedback, float mode, unsigned channels = 2) {
    auto m = make("DLY_DIGITAL", kFs, channels);
    // SYNC defaults to 1, where NOTE and the tempo set the delay and TIME is ignored. It has to be
    // off for `timeMs` to count.
    m->setParam(D::kSync, 0);
    m->setParam(D::kTime, timeMs);
    m->setParam(D::kFeedback, feedback);
    m->setParam(D::kMode, mode);
    m->setParam(D::kMod, 0);
    m->setParam(D::kDuck, 0);
    // The defaults (200 Hz and 3500 Hz) would colour the echoes. The level checks in the feedback
    // rows, above all the undiminished 0.1 at feedback 100, need both cuts out of the way.
    m->setParam(D::kLowCut, 20);
    m->setParam(D::kHighCut, 20000);
    m->setParam(D::kWidth, 100);
    // At MIX 100 the dry signal is gone, so a search for the largest sample finds the echo and not
    // the input impulse.
    m->setParam(D::kMix, 100);
    m->reset();
    return m;
}

TEST(Delqor, ParameterTableAndPresets) {
    struct Row {
        const char* name;
        float min, max, def;
        zul::Unit unit;
        bool meter, noPreset;
    };
    using U = zul::Unit;
    // Row order is parameter index order, since the loop compares by position. The first 14 rows
    // are the values a preset stores, then comes FREEZE, marked noPreset, and then the seven
    // meters. Moving a row therefore also shifts the preset checks further down.
    const Row rows[] = {
        {"TIME", 1, 2000, 375, U::Milliseconds, false, false},
        {"SYNC", 0, 1, 1, U::List, false, false},
        {"NOTE", 0, 16, 10, U::List, false, false},
        {"FEEDBACK", 0, 100, 75, U::Percent, false, false},
        {"MODE", 0, 1, 1, U::List, false, false},
        {"OFFSET", -50, 50, 0, U::Milliseconds, false, false},
        {"DUCK", 0, 100, 20, U::Percent, false, false},
        {"LOW CUT", 20, 1000, 200, U::Hertz, false, false},
        {"HIGH CUT", 1000, 20000, 3500, U::Hertz, false, false},
        {"WIDTH", 0, 150, 120, U::Percent, false, false},
        {"MIX", 0, 100, 35, U::Percent, false, false},
        {"OUTPUT", -12, 12, 0, U::Decibels, false, false},
        {"AUTO GAIN", 0, 1, 0, U::List, false, false},
        {"MOD", 0, 100, 20, U::Percent, false, false},
        {"FREEZE", 0, 1, 0, U::List, false, true},
        {"AUTO MAKEUP", -40, 40, 0, U::Decibels, true, false},
        {"ECHO", -72, 6, -72, U::Decibels, true, false},
        {"INPUT", -72, 6, -72, U::Decibels, true, false},
        {"TIME L", 0, 4100, 375, U::Milliseconds, true, false},
        {"TIME R", 0, 4100, 375, U::Milliseconds, true, false},
        {"DUCK GR", -24, 0, 0, U::Decibels, true, false},
        {"TEMPO", 0, 999, 120, U::Other, true, false},
    };
    const auto m = zul::hosted<D>();
    const auto& ps = m->params();
    // An assertion rather than an expectation: the loop runs over `ps`, so a longer parameter list
    // would read past the end of `rows`.
    ASSERT_EQ(ps.size(), std::size(rows));
    for (std::size_t i = 0; i < ps.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(ps[i].name, rows[i].name);
        EXPECT_EQ(ps[i].min, rows[i].min);
        EXPECT_EQ(ps[i].max, rows[i].max);
        EXPECT_EQ(ps[i].def, rows[i].def);
        EXPECT_EQ(ps[i].unit, rows[i].unit);
        EXPECT_EQ(ps[i].isMeter, rows[i].meter);
        EXPECT_EQ(ps[i].noPreset, rows[i].noPreset);
        EXPECT_FALSE(ps[i].noKnob);
    }
    // One label per step of NOTE, whose range 0 to 16 includes both ends.
    EXPECT_EQ(ps[D::kNote].labels.size(), 17u);
    EXPECT_EQ(ps[D::kNote].labels[10], "1/8D");
    EXPECT_EQ(ps[D::kMode].labels[1], "Ping-Pong");
    EXPECT_EQ(m->lockTarget(), D::kOutput);
    EXPECT_EQ(m->lockSwitch(), D::kAutoGain);
    EXPECT_EQ(m->latencySeconds(), 0.0);

    const auto& presets = m->presets();
    ASSERT_EQ(presets.size(), 10u);
    for (const auto& p : presets) EXPECT_EQ(p.values.size(), 14u) << p.name;
    EXPECT_EQ(presets[0].name, "Default");
    // A preset's value index is also the parameter index, because the 14 stored parameters come
    // before FREEZE and the meters.
    for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(presets[0].values[i], ps[i].def) << ps[i].name;
    EXPECT_EQ(presets[9].name, "Clean Tap");
    EXPECT_EQ(presets[9].values[D::kLowCut], 20.0f);
    EXPECT_EQ(presets[9].values[D::kHighCut], 20000.0f);

    // AUTO GAIN on holds OUTPUT at 0.
    const auto a = zul::hosted<D>();
    // Both orders are covered. OUTPUT set before the switch falls back to 0 when AUTO GAIN goes
    // on, and a later write is held at 0 as well.
    a->setParam(D::kOutput, 6);
    a->setParam(D::kAutoGain, 1);
    EXPECT_EQ(a->param(D::kOutput), 0.0f);
    a->setParam(D::kOutput, 6);
    EXPECT_EQ(a->param(D::kOutput), 0.0f);
}

TEST(Delqor, TimesFromSyncTempoAndOffset) {
    struct Row {
        float sync, note, timeMs, offset;
        double tempo;
        float left, right, tempoShown;
    };
    // A quarter note lasts 60000 / tempo ms, so "1/8D" at 120 bpm is 0.75 x 500 = 375 ms. "1/1" at
    // 50 bpm would be 4 x 1200 = 4800 ms: the cap cuts it to 4000 before the offset is added,
    // hence 4050 on the right. The offset moves only the right side.
    const Row rows[] = {
        {1, 10, 375, 0, 120, 375, 375, 120},    // "1/8D" at 120 bpm
        {1, 11, 375, 0, 120, 500, 500, 120},    // "1/4"
        {1, 16, 375, 0, 60, 4000, 4000, 60},    // "1/1" at 60 bpm
        {1, 16, 375, 50, 50, 4000, 4050, 50},   // capped at 4000, offset on top
        {1, 11, 375, 0, 0, 500, 500, 120},      // no host tempo: 120 bpm
        {0, 10, 1, -50, 120, 1, 1, 120},        // right time at least 1 ms
        {0, 10, 500, 12, 120, 500, 512, 120},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "sync " << r.sync << " note " << r.note << " tempo " << r.tempo);
        auto m = zul::hosted<D>();
        m->setTempo(r.tempo);
        m->prepare(kFs, 512, 2);
        m->setParam(D::kSync, r.sync);
        m->setParam(D::kNote, r.note);
        m->setParam(D::kTime, r.timeMs);
        m->setParam(D::kOffset, r.offset);
        // The times are read back from meters, so a short silent run comes first; its content does
        // not matter.
        Stereo s(256);
        run(*m, s);
        EXPECT_NEAR(m->param(D::kTimeLMeter), r.left, 1e-3);
        EXPECT_NEAR(m->param(D::kTimeRMeter), r.right, 1e-3);
        EXPECT_EQ(m->param(D::kTempoMeter), r.tempoShown);
    }
}

TEST(Delqor, TailTimes) {
    struct Row {
        const char* what;
        float sync, timeMs, feedback, offset;
        double tail;
    };
    // Each tail is the number of repeats times the longer of the two side times, plus 0.1 s. For
    // the defaults that is 26 x 0.375 + 0.1 = 9.85 s; for Slapback the right side counts, 4 x
    // 0.107 + 0.1 = 0.528 s. The endless row is held at 60 s before the 0.1 s is added.
    const Row rows[] = {
        {"defaults: 1/8D at 120 bpm, 75 %: 26 repeats", 1, 375, 75, 0, 9.85},
        {"Slapback: 4 repeats of 107 ms", 0, 95, 8, 12, 0.528},
        {"no feedback: 2 repeats", 0, 500, 0, 0, 1.1},
        {"endless feedback, capped", 0, 1000, 100, 0, 60.1},
        {"negative offset: the left time counts", 0, 300, 0, -50, 0.7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto m = zul::hosted<D>();
        m->setParam(D::kSync, r.sync);
        m->setParam(D::kTime, r.timeMs);
        m->setParam(D::kFeedback, r.feedback);
        m->setParam(D::kOffset, r.offset);
        EXPECT_NEAR(m->tailSeconds(), r.tail, 1e-6);
    }
}

TEST(Delqor, EchoTiming) {
    struct Row {
        float timeMs, offset;
        unsigned channels;
        std::size_t left, right;
    };
    // Positions are in samples at 48 kHz: 250 ms is 12000, and the 12 ms offset adds 576.
    const Row rows[] = {
        {250, 0, 2, 12000, 12000},
        {250, 12, 2, 12000, 12576},  // the right echo lags by 12 ms
        {500, 0, 2, 24000, 24000},
        {250, 0, 1, 12000, 12000},   // mono: the mean of both lines
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.timeMs << " ms, offset " << r.offset << ", " << r.channels << " ch");
        auto m = cleanDelay(r.timeMs, 0, 0, r.channels);
        m->setParam(D::kOffset, r.offset);
        Stereo s = impulse(30000);
        run(*m, s, 512, r.channels);
        EXPECT_EQ(argmaxAbs(s.l, 0, s.size()), r.left);
        if (r.channels == 2) {
            EXPECT_EQ(argmaxAbs(s.r, 0, s.size()), r.right);
        }
        EXPECT_GT(s.l[r.left], 0.5f);
        // Nothing may sound before the echo, which also shows that no dry impulse leaks through.
        // The 50 samples of margin leave room for the echo's own onset.
        EXPECT_LT(maxAbs(s.l, 0, r.left - 50), 1e-3f);
    }
}

// Level of the 1 kHz burst heard around sample `at` (its steady middle).
double burstLevel(const std::vector<float>& x, std::size_t at) { return amplitudeAt(x, at + 200, at + 2200, 1000, kFs); }

TEST(Delqor, FeedbackRepeatsAndPingPong) {
    struct Row {
        const char* what;
        float feedback, mode;
        // Echo n at n x 12000 samples: expected level per side, for n = 1, 2, 3.
        double l[3], r[3];
    };
    // In the ping-pong row only the left input carries the burst, so the mono sum is (0.1 + 0) / 2
    // = 0.05. Feedback 50 then gives 0.025 on the right and 0.0125 back on the left.
    const Row rows[] = {
        {"feedback 0: one echo", 0, 0, {0.1, 0, 0}, {0.1, 0, 0}},
        {"feedback 50: halving repeats", 50, 0, {0.1, 0.05, 0.025}, {0.1, 0.05, 0.025}},
        {"feedback 100: no decay but the filters'", 100, 0, {0.1, 0.1, 0.1}, {0.1, 0.1, 0.1}},
        // Ping-pong: the mono sum enters on the left, every repeat changes side.
        {"ping-pong from the left", 50, 1, {0.05, 0, 0.0125}, {0, 0.025, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto m = cleanDelay(250, r.feedback, r.mode);
        // The burst lasts 2400 samples, far less than the 12000 between echoes, so repeats never
        // overlap in a measuring window. The last argument also feeds the right side, except in
        // ping-pong mode.
        Stereo s = burst(40000, 1000, kFs, 0.1f, 2400, r.mode < 0.5f);
        run(*m, s);
        for (int n = 0; n < 3; ++n) {
            const std::size_t at = 12000u * static_cast<std::size_t>(n + 1);
            // The fixed 0.003 keeps a usable tolerance where silence is expected; the relative
            // part alone would be zero there.
            EXPECT_NEAR(burstLevel(s.l, at), r.l[n], 0.003 + 0.02 * r.l[n]) << "echo " << n + 1;
            EXPECT_NEAR(burstLevel(s.r, at), r.r[n], 0.003 + 0.02 * r.r[n]) << "echo " << n + 1;
        }
    }
}

TEST(Delqor, MixLaw) {
    struct Row {
        float mix;
        double dry, wet;
    };
    // Dry stays full up to MIX 50 and then falls to 0 at 100, while wet rises to full at 50 and
    // stays there. At 25 that gives dry 1 and wet 0.5.
    const Row rows[] = {{0, 1, 0}, {25, 1, 0.5}, {50, 1, 1}, {75, 0.5, 1}, {100, 0, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mix);
        // 100 ms is 4800 samples, so the 2400-sample dry burst has ended before its echo begins
        // and each can be measured alone.
        auto m = cleanDelay(100, 0, 0);
        m->setParam(D::kMix, r.mix);
        // cleanDelay() did its reset with MIX at 100; this one starts the measurement from the
        // row's own MIX.
        m->reset();
        Stereo s = burst(8000, 1000, kFs, 0.1f, 2400);
        run(*m, s);
        EXPECT_NEAR(burstLevel(s.l, 0), 0.1 * r.dry, 0.002);
        EXPECT_NEAR(burstLevel(s.l, 4800), 0.1 * r.wet, 0.002);
    }
}

TEST(Delqor, DuckingFollowsTheInput) {
    zul::FlushToZeroScope ftz;
    auto m = cleanDelay(250, 50, 0);
    m->setParam(D::kDuck, 100);
    EXPECT_EQ(m->param(D::kDuckGrMeter), 0.0f);
    Stereo loud(24000);
    std::fill(loud.l.begin(), loud.l.end(), 1.0f);
    std::fill(loud.r.begin(), loud.r.end(), 1.0f);
    run(*m, loud);
    // At DUCK 100 the reduction is 0.4 dB for each dB of the envelope above -50 dB, so 0 dB gives
    // -0.4 x 50 = -20 dB.
    EXPECT_NEAR(m->param(D::kDuckGrMeter), -20.0f, 0.1f);  // 0 dBFS at full depth
    EXPECT_NEAR(m->param(D::kInputMeter), 3.0f, 0.1f);     // DC 1: sqrt(1) x 1.4142
    Stereo quiet(12000);  // 250 ms of release: envelope -8.7 dB
    run(*m, quiet);
    // One release time constant leaves exp(-1) = 0.368 of the envelope, or -8.69 dB, and so about
    // -16.5 dB of reduction.
    EXPECT_NEAR(m->param(D::kDuckGrMeter), -0.4f * (50.0f - 8.69f), 0.3f);
    // Two more seconds are eight further time constants, about -78 dB in total. That is below the
    // -50 dB threshold, so the meter must read exactly 0 and not merely come close.
    Stereo rest(96000);
    run(*m, rest);
    EXPECT_EQ(m->param(D::kDuckGrMeter), 0.0f);
}

TEST(Delqor, FreezeHoldsTheEchoes) {
    zul::FlushToZeroScope ftz;
    auto m = cleanDelay(250, 0, 0);
    Stereo s = impulse(60000, 0.1f, 0.1f);
    run(*m, s, 512);  // not frozen: with feedback 0 only one echo...
    EXPECT_LT(maxAbs(s.l, 24000 - 20, 24000 + 20), 1e-4f);

    auto f = cleanDelay(250, 0, 0);
    Stereo a = impulse(512, 0.1f, 0.1f);
    run(*f, a);
    f->setParam(D::kFreeze, 1);  // ...frozen after the impulse entered the line: it repeats unchanged
    Stereo b(48000);
    run(*f, b);
    // `b` starts at sample 512 of the whole run, so an echo due at 12000 sits at index 12000 -
    // 512.
    const float first = maxAbs(b.l, 12000 - 512 - 20, 12000 - 512 + 20);
    EXPECT_NEAR(first, 0.1f, 0.005f);
    // The third pass, two loops later. With feedback 0 and no freeze it would be silent, so an
    // equal level shows that the loop neither fades nor grows.
    EXPECT_NEAR(maxAbs(b.l, 36000 - 512 - 20, 36000 - 512 + 20), first, 0.003f);
    f->setParam(D::kFreeze, 0);  // released with feedback 0: the repeats stop
    Stereo c(36000);
    run(*f, c);
    // The first 12000 samples are skipped because what is still in the line may sound once more
    // after the release. Only later passes have to be gone.
    EXPECT_LT(maxAbs(c.l, 12000, c.size()), 0.005f);
}

TEST(Delqor, TimeChangeJumpsAfterACrossfade) {
    auto m = cleanDelay(250, 0, 0);
    Stereo a = impulse(6000, 0.1f, 0.1f);
    run(*m, a);
    // 30 ms crossfade to 300 ms: the echo comes at 14400, none at 12000 and
    // none swept between.
    m->setParam(D::kTime, 300);
    // The fade covers 1440 samples from 6000 on, so it is over before the old echo would have been
    // due at 12000.
    Stereo b(12000);  // samples 6000 .. 17999
    run(*m, b);
    EXPECT_EQ(argmaxAbs(b.l, 0, b.size()), 14400u - 6000u);
    EXPECT_GT(b.l[14400 - 6000], 0.05f);
    // This range includes index 6000, where the old 250 ms echo would fall, as well as the stretch
    // a gliding read position would smear it over.
    EXPECT_LT(maxAbs(b.l, 0, 14400 - 6000 - 50), 1e-4f);
}

}  // namespace
