// Pitch engine: tables, scale snapping and harmony intervals, detection,
// analysis marks, resynthesis identities, the storage limits, and a result
// that does not follow the lengths of the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/modules/space/pitch_engine.h"
#include "pitch_test_util.h"
#include "tests/support/alloc_counter.h"

namespace {

using namespace zul::test::pitch;
using zul::modules::dwp::Engine;
namespace dwp = zul::modules::dwp;
namespace space = zul::test::space;

// Runs the engine over `s` in place in chunks of 128 frames (mono: left only).
void runEngine(Engine& e, Stereo& s, const Engine::Prm& prm, bool mono = false) {
    zul::FlushToZeroScope ftz;
    for (std::size_t start = 0; start < s.size(); start += 128) {
        const int n = static_cast<int>(std::min<std::size_t>(128, s.size() - start));
        float* l = s.l.data() + start;
        if (mono)
            e.process(l, l, l, nullptr, n, prm);
        else
            e.process(l, s.r.data() + start, l, s.r.data() + start, n, prm);
    }
}

Engine::Prm harmonyPrm(int voice1, int voice2, float lead) {
    Engine::Prm p;
    p.mode = 1;
    p.scale = 1;
    p.voice1 = voice1;
    p.voice2 = voice2;
    p.vox = 0.7f;
    p.lead = lead;
    p.width = 0.7f;
    p.glide = 15.0f;
    return p;
}

TEST(PitchEngine, Tables) {
    const std::vector<std::vector<int>> scales = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 4, 7, 9},
        {0, 3, 5, 7, 10}};
    for (int i = 0; i < 5; ++i) {
        const auto s = dwp::scaleTab(i);
        EXPECT_EQ(std::vector<int>(s.begin(), s.end()), scales[static_cast<std::size_t>(i)]) << i;
    }
    for (const int outside : {-1, 5, 99}) EXPECT_EQ(dwp::scaleTab(outside).size(), 12u) << outside;

    const int degrees[] = {0, -7, -4, -2, 2, 3, 4, 5, 7};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dwp::hdeg(i), degrees[i]) << i;
    EXPECT_EQ(dwp::hdeg(9), 0);
    EXPECT_EQ(dwp::hdeg(-1), 0);

    EXPECT_EQ(dwp::keyNames(),
              (std::vector<std::string>{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}));
}

TEST(PitchEngine, NearestNoteAndHysteresis) {
    struct Case {
        double pitch;
        int key, scale;
        int lastNote;  // 0: no previous note
        int expected;
    };
    const Case cases[] = {
        {69.4, 0, 0, 0, 69},   // chromatic: nearest semitone
        {69.5, 0, 0, 0, 69},   // tie: the lower note
        {63.0, 0, 1, 0, 62},   // E-flat in C major: D and E equidistant, D wins
        {61.2, 2, 1, 0, 61},   // D major holds C#
        {65.0, 0, 3, 0, 64},   // C major pentatonic: F goes to E
        {62.0, 0, 4, 0, 63},   // C minor pentatonic: D goes to E-flat
        {69.6, 0, 0, 69, 69},  // within 0.62 of the last note: kept
        {68.4, 0, 0, 69, 69},
        {69.65, 0, 0, 69, 70},  // beyond: the new note
        {61.3, 0, 1, 61, 62},   // a last note outside the scale is not kept
        {-3.0, 0, 0, 0, -3},
    };
    for (const Case& c : cases) {
        Engine::Voice v;
        v.hasNote = c.lastNote != 0;
        v.lastNote = c.lastNote;
        EXPECT_EQ(Engine::nearestNote(c.pitch, c.key, c.scale, v), c.expected)
            << c.pitch << " key " << c.key << " scale " << c.scale << " last " << c.lastNote;
    }
}

TEST(PitchEngine, HarmonyIntervalsStayInTheScale) {
    struct Case {
        int note, key, scale, interval, expected;
    };
    const Case cases[] = {
        {60, 0, 1, 4, 64},  // C major, C4: "+3" is E4
        {60, 0, 1, 2, 53},  // "-5" is F3
        {60, 0, 1, 1, 48},  // "-8va" is C3
        {60, 0, 1, 8, 72},  // "+8va"
        {60, 0, 1, 0, 60},  // "OFF" degree 0
        {71, 0, 1, 7, 79},  // B4 "+6" is G5
        {64, 0, 1, 3, 60},  // E4 "-3" is C4
        {69, 9, 2, 4, 72},  // A minor, A4: "+3" is C5
        {74, 9, 2, 6, 81},  // D5 "+5" is A5
        // Pentatonic scales wrap at five degrees.
        {60, 0, 3, 6, 69},  // C major pentatonic: four degrees up is A4
        {60, 0, 3, 7, 72},  // five degrees is the octave
        {60, 0, 3, 1, 43},  // seven degrees down: G2
        {63, 0, 4, 4, 67},  // C minor pentatonic, E-flat: two degrees up is G
        {60, 0, 0, 8, 67},  // chromatic: seven semitones
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::harmonyNote(c.note, c.key, c.scale, c.interval), c.expected)
            << c.note << " key " << c.key << " scale " << c.scale << " interval " << c.interval;
}

TEST(PitchEngine, LatencyIsFiftyMilliseconds) {
    const std::pair<double, int> rates[] = {{44100, 2205}, {48000, 2400}, {96000, 4800}};
    for (const auto& [fs, samples] : rates) {
        Engine e;
        e.init(fs);
        EXPECT_EQ(e.latency(), samples) << fs;
    }
}

TEST(PitchEngine, DetectsSteadyTones) {
    struct Case {
        double fs, freq;
    };
    const Case cases[] = {{48000, 440}, {48000, 82.41}, {48000, 110}, {48000, 880}, {44100, 440},
                          {44100, 196}, {96000, 440},   {96000, 660},  {8000, 220},  {384000, 330}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << " Hz at " << c.fs);
        Engine e;
        e.init(c.fs);
        // The first analysis comes once the 30 ms window and the longest lag
        // are filled, at the next detection; detection runs every 256
        // samples, so at 8 kHz the first comes at 640 samples (80 ms).
        Stereo first = harmonicTone(c.freq, c.fs, static_cast<std::size_t>(std::max(0.055 * c.fs, 640.0)), 3);
        runEngine(e, first, Engine::Prm{});
        ASSERT_FALSE(e.history().empty());
        e.clear();
        Stereo s = harmonicTone(c.freq, c.fs, static_cast<std::size_t>(0.25 * c.fs), 3);
        runEngine(e, s, Engine::Prm{});
        const double expected = 12.0 * std::log2(c.freq / 440.0) + 69.0;
        for (const Engine::Hist& h : e.history()) {
            ASSERT_EQ(h.voiced, 1) << h.time;
            ASSERT_NEAR(h.pitch, expected, 0.05) << h.time;
            ASSERT_NEAR(h.period, c.fs / c.freq, 0.05 * c.fs / c.freq) << h.time;
        }
    }
}

TEST(PitchEngine, DetectNeedsAFullSpanAndCallsSilenceUnvoiced) {
    Engine e;
    e.init(48000);
    double period = -1.0;
    int voiced = -1;
    EXPECT_FALSE(e.detect(period, voiced));
    Stereo s(4800);
    runEngine(e, s, Engine::Prm{});
    ASSERT_TRUE(e.detect(period, voiced));
    EXPECT_EQ(voiced, 0);
    EXPECT_EQ(period, 0.0);
    for (const Engine::Hist& h : e.history()) {
        EXPECT_EQ(h.voiced, 0);
        EXPECT_EQ(h.period, 240.0);  // the 5 ms default period
    }
    EXPECT_EQ(e.valid(), 0);
}

TEST(PitchEngine, RefineFindsAFractionalPeriod) {
    const double fs = 48000, freq = 452.0;  // 106.19 samples
    Engine e;
    e.init(fs);
    Stereo s = harmonicTone(freq, fs, 6000, 2);
    runEngine(e, s, Engine::Prm{});
    for (const double coarse : {104.0, 106.0, 108.5}) EXPECT_NEAR(e.refine(coarse, 6000), fs / freq, 0.02) << coarse;
}

TEST(PitchEngine, MarksFollowThePeriodInPhase) {
    // On a steady tone each mark sits one period after the last, at the same
    // waveform phase. Periods a fraction of a sample off a whole number show whether
    // the marks drift: whole-sample marks would lose that fraction at every period.
    const double fs = 48000;
    for (const double period : {106.2, 183.3, 240.0, 61.25}) {
        for (const int harmonics : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "period " << period << ", " << harmonics << " partials");
            Engine e;
            e.init(fs);
            Stereo s = harmonicTone(fs / period, fs, 24000, harmonics);
            runEngine(e, s, Engine::Prm{});
            const auto& marks = e.marks();
            ASSERT_EQ(marks.size(), 48u);
            for (std::size_t k = 1; k < marks.size(); ++k) ASSERT_NEAR(marks[k] - marks[k - 1], period, 0.6) << k;
            const double drift = (marks.back() - marks.front()) / static_cast<double>(marks.size() - 1) - period;
            EXPECT_LT(std::fabs(drift), 0.1) << "samples per mark";
        }
    }
}

TEST(PitchEngine, InTuneCorrectionIsTheDelayedInput) {
    struct Case {
        double fs, freq;
        bool silent;
    };
    const Case cases[] = {{48000, 220.0, false}, {44100, 440.0, false}, {96000, 110.0, false}, {48000, 0.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << " Hz at " << c.fs);
        Engine e;
        e.init(c.fs);
        const auto n = static_cast<std::size_t>(0.5 * c.fs);
        Stereo in = c.silent ? Stereo(n) : harmonicTone(c.freq, c.fs, n, 4);
        Stereo out = in;
        runEngine(e, out, Engine::Prm{});
        if (c.silent) {
            EXPECT_EQ(space::peak(out), 0.0f);
            continue;
        }
        const auto delay = static_cast<std::size_t>(e.latency());
        EXPECT_LT(residualDb(out.l, in.l, delay, n / 2, n), -30.0);
        EXPECT_LT(residualDb(out.r, in.r, delay, n / 2, n), -30.0);
    }
}

TEST(PitchEngine, MonoGivesTheLeftResult) {
    const double fs = 48000;
    for (const Engine::Prm prm : {Engine::Prm{}, harmonyPrm(4, 6, 1.0f)}) {
        Engine::Prm stereoPrm = prm;
        stereoPrm.width = 0.0f;  // mono harmony sits in the centre
        Engine mono, stereo;
        mono.init(fs);
        stereo.init(fs);
        Stereo a = harmonicTone(250.0, fs, 12000, 3);
        Stereo b = a;
        runEngine(mono, a, stereoPrm, true);
        runEngine(stereo, b, stereoPrm);
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a.l[i], b.l[i]) << "mode " << prm.mode << " at " << i;
    }
}

TEST(PitchEngine, HarmonyWithBothVoicesOffIsTheScaledDelayedLead) {
    const double fs = 48000;
    Engine e;
    e.init(fs);
    Stereo in = space::noise(12000);
    Stereo out = in;
    runEngine(e, out, harmonyPrm(0, 0, 0.6f));
    const auto delay = static_cast<std::size_t>(e.latency());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float l = i < delay ? 0.0f : in.l[i - delay] * 0.6f;
        const float r = i < delay ? 0.0f : in.r[i - delay] * 0.6f;
        ASSERT_EQ(out.l[i], l) << i;
        ASSERT_EQ(out.r[i], r) << i;
    }
}

TEST(PitchEngine, ListsNeverGrowOnTheRenderThread) {
    // Two seconds fill the pitch history and the mark list many times over.
    for (const Engine::Prm prm : {Engine::Prm{}, harmonyPrm(4, 6, 1.0f)}) {
        Engine e;
        e.init(48000);
        Stereo s = harmonicTone(180.0, 48000, 96000, 3);
        zul::test::AllocationScope scope;
        runEngine(e, s, prm);
        EXPECT_EQ(scope.count(), 0u) << "mode " << prm.mode;
        EXPECT_EQ(e.history().size(), 64u);
        EXPECT_EQ(e.marks().size(), 48u);
    }
}

TEST(PitchEngine, ClearForgetsTheSignal) {
    Engine e;
    e.init(48000);
    Stereo s = harmonicTone(300.0, 48000, 9600, 2);
    runEngine(e, s, Engine::Prm{});
    ASSERT_EQ(e.valid(), 1);
    zul::test::AllocationScope scope;
    e.clear();
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_TRUE(e.history().empty());
    EXPECT_TRUE(e.marks().empty());
    EXPECT_EQ(e.valid(), 0);
    EXPECT_EQ(e.voice(0).gain, 0.0);
    Stereo silence(4800);
    runEngine(e, silence, Engine::Prm{});
    EXPECT_EQ(space::peak(silence), 0.0f);  // nothing of the old signal comes back
}

// A sung line: a tone of five partials gliding up a fifth and back with a
// vibrato, a pause in the middle, on both channels with a little noise apart.
Stereo sungLine(double fs, std::size_t n) {
    Stereo s(n);
    double phase = 0.0;
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / fs;
        const double note =
            57.0 + 7.0 * std::sin(std::numbers::pi * t / 0.6) + 0.3 * std::sin(2.0 * std::numbers::pi * 5.5 * t);
        phase += midiHz(note) / fs;
        double v = 0.0;
        for (int k = 1; k <= 5; ++k) v += std::sin(2.0 * std::numbers::pi * k * phase) / k;
        const double level = t > 0.5 && t < 0.56 ? 0.0 : 0.3;
        seed = seed * 1664525u + 1013904223u;
        const double noise = 0.002 * (static_cast<double>(seed) / 4294967296.0 - 0.5);
        s.l[i] = static_cast<float>(level * v + noise);
        s.r[i] = static_cast<float>(level * v - noise);
    }
    return s;
}

// Runs the engine over `s` in place in calls of the lengths of `schedule`, cycling.
void runSplit(Engine& e, Stereo& s, const Engine::Prm& prm, const std::vector<int>& schedule, bool mono) {
    zul::FlushToZeroScope ftz;
    std::size_t next = 0;
    for (std::size_t start = 0; start < s.size(); next = (next + 1) % schedule.size()) {
        const auto n = static_cast<int>(std::min(static_cast<std::size_t>(schedule[next]), s.size() - start));
        float* l = s.l.data() + start;
        if (mono)
            e.process(l, l, l, nullptr, n, prm);
        else
            e.process(l, s.r.data() + start, l, s.r.data() + start, n, prm);
        start += static_cast<std::size_t>(n);
    }
}

TEST(PitchEngine, TheOutputDoesNotDependOnHowTheInputIsSplit) {
    Engine::Prm hard;
    hard.retune = 0.0f;
    hard.scale = 1;
    hard.transpose = -3.0f;
    Engine::Prm slow;
    slow.retune = 80.0f;
    slow.amount = 0.7f;
    const Engine::Prm cases[] = {slow, hard, harmonyPrm(4, 6, 1.0f), harmonyPrm(0, 2, 0.5f)};
    const std::vector<std::vector<int>> schedules = {{1}, {7}, {128}, {1000}, {3, 250, 1, 64, 4097, 31}};
    const double fs = 44100;
    const Stereo in = sungLine(fs, static_cast<std::size_t>(1.2 * fs));
    for (const Engine::Prm& prm : cases)
        for (const bool mono : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << prm.mode << ", retune " << prm.retune << ", voices "
                                            << prm.voice1 << " " << prm.voice2 << (mono ? ", mono" : ""));
            Engine e;
            e.init(fs);
            Stereo reference = in;
            runSplit(e, reference, prm, {4096}, mono);
            ASSERT_GT(space::peak(reference), 0.1f);
            for (const auto& schedule : schedules) {
                e.clear();
                Stereo out = in;
                runSplit(e, out, prm, schedule, mono);
                for (std::size_t i = 0; i < out.size(); ++i) {
                    ASSERT_EQ(out.l[i], reference.l[i]) << "calls of " << schedule.front() << ", frame " << i;
                    if (!mono) {
                        ASSERT_EQ(out.r[i], reference.r[i]) << "calls of " << schedule.front() << ", frame " << i;
                    }
                }
            }
        }
}

TEST(PitchEngine, RatesBelowAnyInUseStillEndEveryCall) {
    // At a few hertz the periods are one sample and every window is empty:
    // the engine must still return from each call with finite output.
    for (const double fs : {1.0, 10.0, 50.0, 99.0, 400.0}) {
        SCOPED_TRACE(fs);
        for (const Engine::Prm& prm : {Engine::Prm{}, harmonyPrm(4, 6, 1.0f)}) {
            Engine e;
            e.init(fs);
            Stereo s = harmonicTone(fs / 7.3, fs, 4000, 3);
            runSplit(e, s, prm, {1, 100}, false);
            for (std::size_t i = 0; i < s.size(); ++i) ASSERT_TRUE(std::isfinite(s.l[i]) && std::isfinite(s.r[i])) << i;
        }
    }
}

TEST(PitchEngine, OutputsSilenceBeforeInit) {
    Engine e;
    std::vector<float> l(64, 0.5f), r(64, 0.5f);
    e.process(l.data(), r.data(), l.data(), r.data(), 64, Engine::Prm{});
    for (std::size_t i = 0; i < l.size(); ++i) ASSERT_TRUE(l[i] == 0.0f && r[i] == 0.0f);
}

}  // namespace
