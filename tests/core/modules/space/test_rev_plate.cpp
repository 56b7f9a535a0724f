// Plate reverb module through the hosted adapter: parameters, presets, lock
// pair, tempo-synced pre-delay, meters and tail time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/engine/flush_to_zero.h"
#include "core/engine/hosted.h"
#include "core/modules/space/rev_plate.h"
#include "space_test_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test::space;
using zul::modules::rev_plate::Revqor;

// Tempo is handed over before prepare, and 0 means setTempo is not called at all, so the module
// stays in its no-tempo state. Any other value is passed on, negatives included, which the
// pre-delay cases below rely on.
std::unique_ptr<zul::Module> makePlate(double tempo = 0.0) {
    auto m = zul::hosted<Revqor>();
    if (tempo != 0.0) m->setTempo(tempo);
    m->prepare(kFs, 4096, 2);
    return m;
}

TEST(Revqor, ParameterTable) {
    const auto m = zul::hosted<Revqor>();
    const auto& ps = m->params();
    // This has to be an ASSERT: the loop below uses ps.size() as its bound while indexing rows, so
    // a 24th parameter would read past the end of the array.
    ASSERT_EQ(ps.size(), 23u);
    struct Row {
        const char* name;
        float min, max, def;
        zul::Unit unit;
        std::size_t labels;
        bool meter, noPreset, noKnob;
    };
    using U = zul::Unit;
    // Row order is the parameter index, which the preset values, label checks and lock pair below
    // also use. Indexes 0 to 17 are controls and 18 to 22 are meters. A labelled list has max + 1
    // labels, such as 14 for 0 to 13; BUILD NOTE is a list with that range but no labels.
    const Row rows[] = {
        {"PRE-DELAY", 0, 250, 20, U::Milliseconds, 0, false, false, false},
        {"DECAY", 0.4f, 60, 2.2f, U::Seconds, 0, false, false, false},
        {"DAMP", 0, 100, 40, U::Percent, 0, false, false, false},
        {"LOW CUT", 20, 1000, 120, U::Hertz, 0, false, false, false},
        {"HIGH CUT", 1000, 20000, 9000, U::Hertz, 0, false, false, false},
        {"WIDTH", 0, 150, 100, U::Percent, 0, false, false, false},
        {"MIX", 0, 100, 30, U::Percent, 0, false, false, false},
        {"OUTPUT", -12, 12, 0, U::Decibels, 0, false, false, false},
        {"AUTO GAIN", 0, 1, 0, U::List, 2, false, false, false},
        {"MOD", 0, 100, 50, U::Percent, 0, false, false, false},
        {"PRE-DELAY SYNC", 0, 1, 0, U::List, 2, false, false, false},
        {"PRE-DELAY NOTE", 0, 13, 5, U::List, 14, false, false, false},
        {"BUILD", 0, 1000, 0, U::Milliseconds, 0, false, false, true},
        {"FREEZE", 0, 1, 0, U::List, 2, false, true, false},
        {"SURROUND IN/OUT", 0, 1, 0, U::List, 2, false, false, true},
        {"SURROUND", 0, 6, 0, U::Generic, 0, false, false, true},
        {"BUILD SYNC", 0, 1, 0, U::List, 2, false, false, true},
        {"BUILD NOTE", 0, 13, 8, U::List, 0, false, false, true},
        {"AUTO MAKEUP", -40, 40, 0, U::Decibels, 0, true, false, false},
        {"TAIL", -72, 6, -72, U::Decibels, 0, true, false, false},
        {"INPUT", -72, 6, -72, U::Decibels, 0, true, false, false},
        {"PRE-DELAY TIME", 0, 2000, 20, U::Milliseconds, 0, true, false, false},
        {"BUILD TIME", 0, 2000, 0, U::Milliseconds, 0, true, false, true},
    };
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ps[i].name, r.name);
        EXPECT_FLOAT_EQ(ps[i].min, r.min);
        EXPECT_FLOAT_EQ(ps[i].max, r.max);
        EXPECT_FLOAT_EQ(ps[i].def, r.def);
        EXPECT_EQ(ps[i].unit, r.unit);
        EXPECT_EQ(ps[i].labels.size(), r.labels);
        EXPECT_EQ(ps[i].isMeter, r.meter);
        EXPECT_EQ(ps[i].noPreset, r.noPreset);
        EXPECT_EQ(ps[i].noKnob, r.noKnob);
    }
    EXPECT_EQ(ps[11].labels.front(), "1/64");
    EXPECT_EQ(ps[11].labels.back(), "1/2");
    EXPECT_EQ(ps[14].labels, (std::vector<std::string>{"Out", "In"}));
    EXPECT_EQ(ps[10].labels, (std::vector<std::string>{"Free", "Sync"}));
    // Index 7 is OUTPUT and 8 is AUTO GAIN, so moving either row in the table means changing this
    // pair as well.
    EXPECT_EQ(m->lockTarget(), 7);
    EXPECT_EQ(m->lockSwitch(), 8);
    // The default 20 ms pre-delay is part of the effect and is not reported as latency.
    EXPECT_EQ(m->latencySeconds(), 0.0);
}

TEST(Revqor, Presets) {
    const auto m = zul::hosted<Revqor>();
    const auto& presets = m->presets();
    ASSERT_EQ(presets.size(), 19u);
    const char* names[] = {"Default",         "Vocal Plate",  "Snare Plate",    "Bright Plate", "Dark Plate",
                           "Small Plate",     "Long Plate",   "Sync Eighth",    "Pad Plate",    "Wide Wash",
                           "Endless Plate",   "Cathedral Vocal", "Choir Nave",  "Stone Cathedral",
                           "Chapel Choir",    "Cloister Voice", "Vesper Halo",  "Basilica Air", "Gothic Dome"};
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const auto& v = presets[i].values;
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(presets[i].name, names[i]);
        // A preset stores the 18 controls and leaves out the five meters, so v[k] belongs to
        // parameter k.
        ASSERT_EQ(v.size(), 18u);
        // AUTO GAIN, BUILD, FREEZE and the surround and build switches are zero in every preset.
        // With AUTO GAIN at 0, a preset's own OUTPUT, such as -1.5 dB, is not held at zero by the
        // lock.
        for (int k : {8, 12, 13, 14, 15, 16}) EXPECT_EQ(v[k], 0.0f);
        EXPECT_EQ(v[17], 8.0f);
    }
    // "Default" holds the defaults.
    for (std::size_t i = 0; i < 18; ++i) EXPECT_FLOAT_EQ(presets[0].values[i], m->params()[i].def) << i;
    // Spot checks across the table.
    EXPECT_EQ(presets[7].values[10], 1.0f);  // "Sync Eighth": Sync, note 8 ("1/8")
    EXPECT_EQ(presets[7].values[11], 8.0f);
    EXPECT_FLOAT_EQ(presets[10].values[1], 40.0f);   // "Endless Plate" DECAY
    EXPECT_FLOAT_EQ(presets[10].values[7], -1.5f);   // and OUTPUT
    EXPECT_FLOAT_EQ(presets[18].values[4], 6000.0f);  // "Gothic Dome" HIGH CUT
}

// Each preset stores 0 in the FREEZE slot, so a single write that got through would turn the 1
// into 0. The same module takes all presets in turn, so the setting must survive the whole
// sequence.
TEST(Revqor, PresetsNeverChangeFreeze) {
    auto m = makePlate();
    m->setParam(Revqor::kFreeze, 1.0f);
    for (const auto& p : m->presets()) {
        applyPreset(*m, p);
        EXPECT_EQ(m->param(Revqor::kFreeze), 1.0f) << p.name;
    }
}

TEST(Revqor, AutoGainLocksTheOutputAtZero) {
    auto m = makePlate();
    m->setParam(Revqor::kOutput, 6.0f);
    // Reading back 6 first proves that OUTPUT accepts writes while the lock is off; otherwise the
    // zeros below could simply be its default.
    EXPECT_EQ(m->param(Revqor::kOutput), 6.0f);
    m->setParam(Revqor::kAutoGain, 1.0f);
    // The lock acts on the setParam call itself, with no audio processed in between.
    EXPECT_EQ(m->param(Revqor::kOutput), 0.0f);
    m->setParam(Revqor::kOutput, -6.0f);
    EXPECT_EQ(m->param(Revqor::kOutput), 0.0f);
}

// Effective pre-delay as shown by "PRE-DELAY TIME", and the tail time built on it.
TEST(Revqor, PreDelaySyncAndTailTime) {
    struct Case {
        double tempo;
        float sync, note, preDelay, decay;
        double preDelayMs, tail;
    };
    // The expected tail is pre-delay + 1.2 x decay + 0.2 s: the defaults give 0.02 + 2.64 + 0.2 =
    // 2.86. With sync on, the pre-delay comes from note and tempo and the preDelay column has no
    // effect: a quarter note at 120 bpm lasts 60000 / 120 = 500 ms, so the tail is 0.5 + 2.64 +
    // 0.2 = 3.34.
    const Case cases[] = {
        {0.0, 0, 5, 20, 2.2f, 20.0, 2.86},         // defaults
        {0.0, 0, 5, 250, 60, 250.0, 72.45},        // longest free pre-delay and decay
        {60.0, 1, 13, 20, 2.2f, 2000.0, 4.84},     // "1/2" at 60 bpm
        {30.0, 1, 13, 20, 2.2f, 2000.0, 4.84},     // capped at 2000 ms
        {0.0, 1, 11, 20, 2.2f, 500.0, 3.34},       // no tempo: 120 bpm, "1/4"
        {-5.0, 1, 11, 20, 2.2f, 500.0, 3.34},      // negative tempo likewise
        {120.0, 1, 8, 20, 2.8f, 250.0, 3.81},      // "Sync Eighth"
        {120.0, 1, 0, 20, 2.2f, 31.25, 2.87125},   // "1/64"
        {120.0, 1, 7.6f, 20, 2.2f, 250.0, 3.09},   // note values round to the nearest index
    };
    for (const Case& c : cases) {
        // A fresh module for each row keeps tempo and settings from carrying over to the next.
        auto m = makePlate(c.tempo);
        m->setParam(Revqor::kPreDelaySync, c.sync);
        m->setParam(Revqor::kPreDelayNote, c.note);
        m->setParam(Revqor::kPreDelay, c.preDelay);
        m->setParam(Revqor::kDecay, c.decay);
        Stereo s(256);
        run(*m, s);
        // The meter must show the full effective time after just 256 frames.
        EXPECT_NEAR(m->param(Revqor::kPreDelayTimeMeter), c.preDelayMs, 1e-3) << c.tempo << " " << c.note;
        EXPECT_NEAR(m->tailSeconds(), c.tail, 1e-5) << c.tempo << " " << c.note;
    }
}

TEST(Revqor, MetersAtRestAndInUse) {
    auto m = makePlate();
    // Before any audio has run, the level meters rest at -72, the bottom of their range.
    EXPECT_EQ(m->param(Revqor::kTailMeter), -72.0f);
    EXPECT_EQ(m->param(Revqor::kInputMeter), -72.0f);
    EXPECT_EQ(m->param(Revqor::kAutoMakeupMeter), 0.0f);

    Stereo s = sine(440.0, kFs, 24000, 0.1);  // -20 dBFS peak
    run(*m, s);
    // The 0.2 dB tolerance separates peak from RMS, since the RMS of this sine would read about
    // -23 dB.
    EXPECT_NEAR(m->param(Revqor::kInputMeter), -20.0f, 0.2f);
    EXPECT_GT(m->param(Revqor::kTailMeter), -50.0f);
    EXPECT_EQ(m->param(Revqor::kAutoMakeupMeter), 0.0f);
    EXPECT_EQ(m->param(Revqor::kBuildTimeMeter), 0.0f);

    m->setParam(Revqor::kAutoGain, 1.0f);
    Stereo more = sine(440.0, kFs, 96000, 0.1);
    run(*m, more);
    const float makeup = m->param(Revqor::kAutoMakeupMeter);
    // Only the size of the correction is checked, because its sign depends on how loud the reverb
    // is compared with the input.
    EXPECT_GT(std::fabs(makeup), 0.5f);
    m->setParam(Revqor::kAutoGain, 0.0f);
    // The makeup glides back rather than dropping at once, so audio has to run after the switch
    // before the meter can read zero.
    Stereo after = sine(440.0, kFs, 48000, 0.1);
    run(*m, after);
    EXPECT_NEAR(m->param(Revqor::kAutoMakeupMeter), 0.0f, 1e-3f);

    // Writes to meters are ignored.
    m->setParam(Revqor::kTailMeter, 3.0f);
    EXPECT_NE(m->param(Revqor::kTailMeter), 3.0f);
}

// BUILD, SURROUND IN/OUT, SURROUND, BUILD SYNC and BUILD NOTE change nothing.
TEST(Revqor, UnusedControlsChangeNothing) {
    // Both renders start from a new module and the same noise, so the moved controls are the only
    // difference. Each value set here differs from its default, for example BUILD NOTE 2 against
    // 8.
    const auto render = [](bool moved) {
        auto m = makePlate();
        if (moved) {
            m->setParam(Revqor::kBuild, 700.0f);
            m->setParam(Revqor::kSurroundInOut, 1.0f);
            m->setParam(Revqor::kSurround, 4.0f);
            m->setParam(Revqor::kBuildSync, 1.0f);
            m->setParam(Revqor::kBuildNote, 2.0f);
        }
        Stereo s = noise(9600);
        run(*m, s);
        return s;
    };
    const Stereo a = render(false);
    const Stereo b = render(true);
    // Samples are compared exactly, so even a rounding difference fails. This also needs the
    // modulation to start from the same state in every new module.
    EXPECT_EQ(a.l, b.l);
    EXPECT_EQ(a.r, b.r);
}

TEST(Revqor, ResetSilencesTheTail) {
    auto m = makePlate();
    Stereo s = noise(24000);
    run(*m, s);
    m->reset();
    Stereo quiet(4800);
    run(*m, quiet);
    // The level must be exactly zero, not merely low: at the default 2.2 s decay, a tail that
    // survived reset would still be sounding in these 4800 frames.
    EXPECT_EQ(peak(quiet), 0.0f);
}

}  // namespace
