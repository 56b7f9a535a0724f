// Tape echo and echo family ("DLY_TAPE", "DLY_ANALOG", "DLY_PINGPONG",
// "DLY_SLAP", "DLY_MULTI"): controls and presets per type, delay times,
// feedback per model, taps, ping-pong, ducking, time glides, and the loops
// that would grow without bound staying bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/engine/flush_to_zero.h"
#include "time_test_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test::timefx;
using zul::test::space::allFinite;
using zul::test::space::peak;
using zul::test::space::run;

// A type with MIX 100 and its modulation off, reset.
std::unique_ptr<zul::Module> dry(const char* key) {
    auto m = make(key, kFs);
    set(*m, "MIX", 100);
    set(*m, std::string(key) == "DLY_TAPE" ? "WOW" : "MOD", 0);
    m->reset();
    return m;
}

TEST(Echo, ControlsAndPresetsPerType) {
    struct Row {
        const char* key;
        float sync, note, time, feedback, tone;
        const char* knob5;
        float knob5Def, mix;
        double tail;
    };
    const Row rows[] = {
        {"DLY_TAPE", 1, 7, 350, 45, 45, "WOW", 35, 28, 12},
        {"DLY_ANALOG", 1, 7, 350, 40, 35, "MOD", 25, 28, 10},
        {"DLY_PINGPONG", 1, 8, 350, 40, 70, "MOD", 0, 28, 10},
        {"DLY_SLAP", 0, 7, 110, 10, 70, "MOD", 0, 30, 10},
        {"DLY_MULTI", 1, 7, 350, 40, 70, "MOD", 0, 28, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const auto m = make(r.key);
        const auto& ps = m->params();
        ASSERT_EQ(ps.size(), 9u);
        const char* names[] = {"SYNC", "NOTE", "TIME", "FEEDBACK", "TONE", r.knob5, "DUCK", "MIX", "LEVEL"};
        const float defs[] = {r.sync, r.note, r.time, r.feedback, r.tone, r.knob5Def, 0, r.mix, -60};
        for (std::size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(ps[i].name, names[i]);
            EXPECT_EQ(ps[i].def, defs[i]) << names[i];
        }
        EXPECT_EQ(ps[1].labels.size(), 15u);
        EXPECT_EQ(ps[2].min, 20.0f);
        EXPECT_EQ(ps[2].max, 2000.0f);
        EXPECT_EQ(ps[3].max, 110.0f);
        EXPECT_TRUE(ps[8].isMeter);
        EXPECT_EQ(m->tailSeconds(), r.tail);
        EXPECT_EQ(m->latencySeconds(), 0.0);

        const auto& pr = m->presets();
        ASSERT_EQ(pr.size(), 4u);
        EXPECT_EQ(pr[0].name, "Default");
        EXPECT_EQ(pr[0].values, std::vector<float>(defs, defs + 8));
        EXPECT_EQ(pr[1].name, "Ducked Vocal");
        EXPECT_EQ(pr[1].values, (std::vector<float>{1, 7, 350, 40, 60, r.knob5Def, 70, 30}));
        EXPECT_EQ(pr[2].name, "Dub Spiral");
        EXPECT_EQ(pr[2].values, (std::vector<float>{1, 8, 375, 95, 35, 40, 0, 35}));
        EXPECT_EQ(pr[3].name, "Subtle Thickener");
        EXPECT_EQ(pr[3].values, (std::vector<float>{0, 7, 80, 10, 60, 10, 0, 20}));
    }
}

TEST(Echo, DelayTimes) {
    struct Row {
        const char* key;
        float sync, note, timeMs;
        double tempo;
        std::size_t left, right;
    };
    const Row rows[] = {
        {"DLY_ANALOG", 0, 7, 250, 120, 12000, 12000},
        {"DLY_ANALOG", 0, 7, 20, 120, 960, 960},        // the shortest TIME
        {"DLY_ANALOG", 1, 7, 999, 120, 12000, 12000},   // "1/8" at 120 bpm
        {"DLY_ANALOG", 1, 4, 999, 90, 32000, 32000},    // "1/4" at 90 bpm
        {"DLY_ANALOG", 1, 0, 999, 30, 192000, 192000},  // "1/1" at 30 bpm is 8 s: held at 4 s
        {"DLY_SLAP", 0, 7, 110, 120, 5280, 5280},
        {"DLY_TAPE", 0, 7, 250, 120, 12000, 12025},     // the right side lags by 0.21 %
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.key << " sync " << r.sync << " note " << r.note << " time " << r.timeMs
                                        << " tempo " << r.tempo);
        auto m = dry(r.key);
        m->setTempo(r.tempo);
        set(*m, "SYNC", r.sync);
        set(*m, "NOTE", r.note);
        set(*m, "TIME", r.timeMs);
        set(*m, "FEEDBACK", 0);
        Stereo s = impulse(r.left + 2000, 0.01f, 0.01f);
        run(*m, s, 4096);
        EXPECT_EQ(argmaxAbs(s.l, 0, s.size()), r.left);
        EXPECT_EQ(argmaxAbs(s.r, 0, s.size()), r.right);
        EXPECT_NEAR(maxAbs(s.l, 0, s.size()), 0.01f, 0.001f);
    }
}

// Level of a 300 Hz burst heard around sample `at` (its steady middle).
double level300(const std::vector<float>& x, std::size_t at) { return amplitudeAt(x, at + 1600, at + 4800, 300, kFs); }

TEST(Echo, FeedbackPerModel) {
    struct Row {
        const char* key;
        float feedback;
        bool leftOnly;
        // Levels of echoes 1..3 (every 0.25 s) per side, for a 0.1 burst.
        double l[3], r[3];
    };
    // The loop filters pass 300 Hz at about 0.97 (analog), 0.995 (the others).
    const Row rows[] = {
        {"DLY_ANALOG", 50, false, {0.1, 0.0485, 0.0235}, {0.1, 0.0485, 0.0235}},
        {"DLY_SLAP", 50, false, {0.1, 0.025, 0.0062}, {0.1, 0.025, 0.0062}},  // half the feedback
        {"DLY_SLAP", 100, false, {0.1, 0.05, 0.025}, {0.1, 0.05, 0.025}},
        // The mono sum enters on the left; every repeat changes side.
        {"DLY_PINGPONG", 50, true, {0.05, 0, 0.0125}, {0, 0.025, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.key << " " << r.feedback);
        auto m = dry(r.key);
        set(*m, "SYNC", 0);
        set(*m, "TIME", 250);
        set(*m, "FEEDBACK", r.feedback);
        Stereo s = burst(48000, 300, kFs, 0.1f, 6400, !r.leftOnly);
        run(*m, s);
        for (int n = 0; n < 3; ++n) {
            const std::size_t at = 12000u * static_cast<std::size_t>(n + 1);
            EXPECT_NEAR(level300(s.l, at), r.l[n], 0.002 + 0.03 * r.l[n]) << "echo " << n + 1;
            EXPECT_NEAR(level300(s.r, at), r.r[n], 0.002 + 0.03 * r.r[n]) << "echo " << n + 1;
        }
    }
}

TEST(Echo, MultiTapPositions) {
    auto m = dry("DLY_MULTI");
    set(*m, "SYNC", 0);
    set(*m, "TIME", 400);
    set(*m, "FEEDBACK", 0);
    Stereo s = impulse(21000, 0.1f, 0.1f);
    run(*m, s);
    struct Tap {
        std::size_t at;
        float l, r;
    };
    const Tap taps[] = {{7200, 0, 0.04f}, {9600, 0.04f, 0}, {12000, 0, 0.05f}, {14400, 0.05f, 0}, {19200, 0.06f, 0.06f}};
    for (const Tap& t : taps) {
        EXPECT_NEAR(s.l[t.at], t.l, 1e-5f) << t.at;
        EXPECT_NEAR(s.r[t.at], t.r, 1e-5f) << t.at;
    }
    float elsewhere = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool tap = false;
        for (const Tap& t : taps) tap = tap || i == t.at;
        if (!tap) elsewhere = std::max({elsewhere, std::fabs(s.l[i]), std::fabs(s.r[i])});
    }
    EXPECT_LT(elsewhere, 1e-6f);
}

TEST(Echo, DuckingByTheInput) {
    struct Row {
        float duck, gain;
    };
    // A steady input above 1/6 of full scale: gd = 1 - DUCK.
    const Row rows[] = {{0, 1}, {50, 0.5f}, {100, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.duck);
        auto m = dry("DLY_ANALOG");
        set(*m, "SYNC", 0);
        set(*m, "TIME", 100);
        set(*m, "FEEDBACK", 0);
        set(*m, "DUCK", r.duck);
        Stereo s(24000);
        std::fill(s.l.begin(), s.l.end(), 0.5f);
        std::fill(s.r.begin(), s.r.end(), 0.5f);
        run(*m, s);
        EXPECT_NEAR(s.l[20000], 0.5f * r.gain, 1e-3f);
        // They return with the 250 ms release once the input stops.
        Stereo after(48000);
        run(*m, after);
        EXPECT_LT(maxAbs(after.l, 4800, after.size()), 1e-4f);  // nothing left to echo
        if (r.duck > 0.0f) {
            EXPECT_NEAR(after.l[2400], 0.5f * (1.0f - r.duck / 100.0f * std::min(1.0f, 6.0f * 0.5f * std::exp(-0.2f))),
                        0.01f);
        }
    }
}

TEST(Echo, TimeChangesGlide) {
    struct Row {
        const char* key;
        double meanHz;  // over the first 50 ms of a glide from 250 to 260 ms
    };
    // Read speed 1 - D'(t): 480 samples approached with 150 ms or 250 ms.
    const Row rows[] = {{"DLY_ANALOG", 943.0}, {"DLY_TAPE", 961.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        auto m = dry(r.key);
        set(*m, "SYNC", 0);
        set(*m, "TIME", 250);
        set(*m, "FEEDBACK", 0);
        Stereo tone = zul::test::space::sine(1000, kFs, 48000, 0.05);
        Stereo a = slice(tone, 0, 24000);
        run(*m, a);
        set(*m, "TIME", 260);
        Stereo b = slice(tone, 24000, 26400);
        run(*m, b);
        EXPECT_NEAR(peakFrequency(b.l, 0, b.size(), kFs, 880, 1020, 2), r.meanHz, 8.0);
    }
}

// A synced echo takes a new tempo at once, as a switch, where a turned TIME
// glides: an impulse right after 120 -> 140 BPM echoes a quarter note of
// the new tempo later (428.6 ms, not on the way from 500 ms).
TEST(Echo, SyncedTimesSwitchWithTheTempo) {
    for (const char* key : {"DLY_ANALOG", "DLY_PINGPONG", "DLY_SLAP", "DLY_MULTI"}) {
        SCOPED_TRACE(key);
        auto m = dry(key);
        set(*m, "SYNC", 1);
        set(*m, "NOTE", 4);  // "1/4"
        set(*m, "FEEDBACK", 0);
        m->setTempo(120.0);
        Stereo before = impulse(48000, 0.0f, 0.0f);
        run(*m, before);
        m->setTempo(140.0);
        Stereo after = impulse(48000, 1.0f, 1.0f);
        run(*m, after);
        const double due = 60.0 / 140.0 * kFs;  // 20,571.4 frames
        EXPECT_NEAR(static_cast<double>(argmaxAbs(after.l, 1000, after.size())), due, 2.0);
    }
}

TEST(Echo, UnboundedLoopsStayBounded) {
    struct Row {
        const char* key;
        const char* preset;  // nullptr: the highest FEEDBACK
        float feedback;
        bool fast;  // 50 ms free time and the brightest TONE: the most passes, the least loss
    };
    const Row rows[] = {
        {"DLY_MULTI", nullptr, 110, false},
        {"DLY_MULTI", "Dub Spiral", 95, false},
        {"DLY_PINGPONG", nullptr, 110, false},
        {"DLY_PINGPONG", nullptr, 110, true},
        {"CR_REVERSE", nullptr, 90, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.key << " " << (r.preset ? r.preset : "") << " " << r.feedback
                                        << (r.fast ? " fast" : ""));
        zul::FlushToZeroScope ftz;
        auto m = make(r.key, kFs);
        if (r.preset) {
            for (const auto& p : m->presets())
                if (p.name == r.preset) zul::test::space::applyPreset(*m, p);
        } else {
            set(*m, "FEEDBACK", r.feedback);
        }
        if (r.fast) {
            set(*m, "SYNC", 0);
            set(*m, "TIME", 50);
            set(*m, "TONE", 100);
        }
        set(*m, "MIX", 100);
        m->reset();
        // Half a second of hot noise, then 9.5 s of silence.
        Stereo s(static_cast<std::size_t>(10 * kFs));
        const Stereo n = zul::test::space::noise(static_cast<std::size_t>(0.5 * kFs), 1.0);
        std::copy(n.l.begin(), n.l.end(), s.l.begin());
        std::copy(n.r.begin(), n.r.end(), s.r.begin());
        run(*m, s, 4096);
        ASSERT_TRUE(allFinite(s));
        EXPECT_LT(peak(s), 6.0f);
        EXPECT_LT(peak(s, s.size() - static_cast<std::size_t>(kFs)), 6.0f);
    }
}

}  // namespace
