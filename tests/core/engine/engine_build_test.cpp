/*
 * Tests how an engine is set up and brought back to a known state. Building turns a chain
 * description into slots and one flat parameter list: seven globals at 0 to 6, then for each slot
 * an on switch followed by its module's parameters, which is where the indices 7 and 8 below come
 * from. Preparing fixes rate, block size and channels, and processing does nothing until that has
 * succeeded on a built engine. Probe modules stand in for real ones and record the values,
 * settings and resets that reach them, so the tests can see what the engine handed on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/engine/engine.h"
#include "tests/core/engine/probe_module.h"

namespace {

using zul::ChainSetup;
using zul::Engine;
using zul::FlatParam;
using zul::Unit;
using zul::test::ProbeModule;
using zul::test::probeAt;
using zul::test::probeMaker;
using zul::test::slotSpec;

// Written as its two UTF-8 bytes, so the expected names do not depend on the encoding the compiler
// assumes for the source.
const std::string kDot = "\xC2\xB7";  // U+00B7 MIDDLE DOT

TEST(EngineBuild, EmptyChainGivesExactlyTheSevenGlobals) {
    Engine engine;
    engine.build(ChainSetup{}, probeMaker());
    const struct {
        const char* name;
        Unit unit;
        float min, max, def;
        bool meter;
    } rows[] = {
        {"INPUT", Unit::Decibels, -24, 24, 0, false},      {"OUTPUT", Unit::Decibels, -24, 24, 0, false},
        {"MIX", Unit::Percent, 0, 100, 100, false},        {"AUTO GAIN", Unit::List, 0, 1, 0, false},
        {"IN LEVEL", Unit::Decibels, -60, 6, -60, true},   {"OUT LEVEL", Unit::Decibels, -60, 6, -60, true},
        {"AUTO GAIN DB", Unit::Decibels, -24, 24, 0, true},
    };
    ASSERT_EQ(engine.params().size(), 7u);
    EXPECT_TRUE(engine.slots().empty());
    // Rows are matched by position, so the order of the globals is checked as well as their
    // contents.
    for (int i = 0; i < 7; ++i) {
        const FlatParam& p = engine.params()[static_cast<std::size_t>(i)];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.name, rows[i].name);
        EXPECT_EQ(p.shortName, p.name);
        EXPECT_EQ(p.unit, rows[i].unit);
        EXPECT_EQ(p.min, rows[i].min);
        EXPECT_EQ(p.max, rows[i].max);
        EXPECT_EQ(p.def, rows[i].def);
        EXPECT_EQ(p.isMeter, rows[i].meter);
        EXPECT_FALSE(p.noPreset);
        EXPECT_FALSE(p.noKnob);
        // -1 marks an entry that belongs to no slot; its index is then its own position in the
        // flat list.
        EXPECT_EQ(p.slot, -1);
        EXPECT_EQ(p.index, i);
        EXPECT_EQ(p.lockedBy, -1);
        EXPECT_EQ(engine.value(i), rows[i].def);
        EXPECT_EQ(p.labels.size(), i == 3 ? 2u : 0u);
    }
    EXPECT_EQ(engine.params()[3].labels, (std::vector<std::string>{"Off", "On"}));
    // Reading one past the end or before the start gives 0 and must not touch memory outside the
    // list.
    EXPECT_EQ(engine.value(7), 0.0f);
    EXPECT_EQ(engine.value(-1), 0.0f);
}

TEST(EngineBuild, GlobalsStartFromTheChainClampedToTheirRanges) {
    // Finite values go to the nearest bound, such as 200 dB to 24 and a mix of -5 to 0. Values
    // that are not finite do not: the infinite output gain becomes 0 dB, not 24.
    const struct {
        float input, output, mix;
        bool autoGain;
        float wantInput, wantOutput, wantMix, wantAuto;
    } cases[] = {
        {3, -4, 60, true, 3, -4, 60, 1},
        {200, -200, 150, false, 24, -24, 100, 0},
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -5, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        ChainSetup setup;
        setup.inputDb = c.input;
        setup.outputDb = c.output;
        setup.mix = c.mix;
        setup.autoGain = c.autoGain;
        Engine engine;
        engine.build(setup, probeMaker());
        EXPECT_EQ(engine.params()[0].def, c.wantInput);
        EXPECT_EQ(engine.params()[1].def, c.wantOutput);
        EXPECT_EQ(engine.params()[2].def, c.wantMix);
        EXPECT_EQ(engine.params()[3].def, c.wantAuto);
        EXPECT_EQ(engine.value(0), c.wantInput);
        EXPECT_EQ(engine.value(2), c.wantMix);
    }
}

TEST(EngineBuild, SlotEntriesFollowTheGlobalsWithJoinedNames) {
    ChainSetup setup;
    // The unknown key comes first on purpose: the slots after it must still be numbered from 0 and
    // start directly behind the globals.
    setup.slots = {slotSpec("UNKNOWN", "LOST"), slotSpec("COMP_FET", "PUNCH", false), slotSpec("MST_LIMITER", "")};
    Engine engine;
    engine.build(setup, probeMaker());

    ASSERT_EQ(engine.slots().size(), 2u);  // the unknown key makes no slot
    const Engine::Slot& first = engine.slots()[0];
    EXPECT_EQ(first.key, "COMP_FET");
    EXPECT_EQ(first.onIndex, 7);
    EXPECT_EQ(first.paramCount, ProbeModule::kCount);
    EXPECT_TRUE(first.on);  // taken over by the first block, not by build
    EXPECT_FALSE(first.seen);
    EXPECT_EQ(first.fadeLeft, -1);
    // NaN equals no number, so an entry that was never pushed cannot be mistaken for one that
    // already holds the right value.
    ASSERT_EQ(first.lastPushed.size(), static_cast<std::size_t>(ProbeModule::kCount));
    for (float v : first.lastPushed) EXPECT_TRUE(std::isnan(v));

    const FlatParam& on = engine.params()[7];
    EXPECT_EQ(on.name, "PUNCH " + kDot + " ON");
    EXPECT_EQ(on.name.size(), 5u + 6u);  // " · ON" is six bytes
    EXPECT_EQ(on.shortName, "ON");
    EXPECT_EQ(on.def, 0.0f);  // stored as off
    EXPECT_EQ(on.unit, Unit::List);
    EXPECT_EQ(on.labels, (std::vector<std::string>{"Off", "On"}));
    EXPECT_EQ(on.slot, 0);
    // -1 tells the on switch apart from the module's own parameters, whose index counts from 0
    // within the module.
    EXPECT_EQ(on.index, -1);

    for (int j = 0; j < ProbeModule::kCount; ++j) {
        // The first slot's switch is entry 7, so its parameter j sits at 8 + j.
        const FlatParam& p = engine.params()[static_cast<std::size_t>(8 + j)];
        const zul::ParamInfo& info = probeAt(engine, 0).params()[static_cast<std::size_t>(j)];
        EXPECT_EQ(p.name, "PUNCH " + kDot + " " + info.name);
        EXPECT_EQ(p.shortName, info.name);
        EXPECT_EQ(p.slot, 0);
        EXPECT_EQ(p.index, j);
        EXPECT_EQ(p.isMeter, info.isMeter);
        EXPECT_EQ(p.noPreset, info.noPreset);
        EXPECT_EQ(p.noKnob, info.noKnob);
        EXPECT_EQ(p.labels, info.labels);
    }

    const Engine::Slot& second = engine.slots()[1];
    // The second slot starts after the globals, the first slot's switch and all of that module's
    // parameters.
    EXPECT_EQ(second.onIndex, 7 + 1 + ProbeModule::kCount);
    EXPECT_EQ(second.title, "MST_LIMITER");  // an empty title names by the key
    EXPECT_EQ(engine.params()[static_cast<std::size_t>(second.onIndex)].name, "MST_LIMITER " + kDot + " ON");
    EXPECT_EQ(engine.params()[static_cast<std::size_t>(second.onIndex)].slot, 1);
    EXPECT_EQ(engine.paramCount(), 7 + 2 * (1 + ProbeModule::kCount));
}

TEST(EngineBuild, StoredValuesAreClampedAndHandedToTheModule) {
    ChainSetup setup;
    setup.slots = {slotSpec("FILTER", "F", true,
                           {{"TILT", 500.0f},
                            {"ECHO", 42.0f},      // a meter: ignored
                            {"NOPE", 3.0f},       // no such parameter
                            {"GAIN", 2.0f},
                            {"GAIN", -7.0f},      // the last pair wins, clamped to 0
                            {"MODE", std::numeric_limits<float>::quiet_NaN()}})};
    Engine engine;
    engine.build(setup, probeMaker());
    const ProbeModule& m = probeAt(engine, 0);
    // Seven globals plus the slot's on switch come before the module's first parameter.
    const int base = 8;

    // The clamped value has to show up twice, as the flat entry's default and in the module
    // itself; a mismatch would leave the list showing something the module does not use.
    EXPECT_EQ(engine.params()[base + ProbeModule::kTilt].def, 100.0f);
    EXPECT_EQ(m.param(ProbeModule::kTilt), 100.0f);
    EXPECT_EQ(engine.params()[base + ProbeModule::kGain].def, 0.0f);
    EXPECT_EQ(m.param(ProbeModule::kGain), 0.0f);
    EXPECT_EQ(engine.params()[base + ProbeModule::kEcho].def, -1.0f);  // the module's default
    // NaN has no nearest bound, so the stored value is not taken over and the entry stands at 0.
    EXPECT_EQ(engine.params()[base + ProbeModule::kMode].def, 0.0f);
    EXPECT_EQ(engine.params()[base + ProbeModule::kDelay].def, 0.0f);
    // Every parameter, meters included, received its start value once.
    for (int j = 0; j < ProbeModule::kCount; ++j) EXPECT_EQ(m.setCalls[static_cast<std::size_t>(j)], 1);
    // Right after a build each current value, globals and meters included, equals its entry's
    // default.
    for (int i = 0; i < engine.paramCount(); ++i) EXPECT_EQ(engine.value(i), engine.params()[static_cast<std::size_t>(i)].def);
}

TEST(EngineBuild, LockPairLinksTargetToSwitch) {
    // Both numbers are positions within the module's parameter list. Adding 8 gives the flat
    // entries, so target 2 with switch 5 links entry 10 to entry 13.
    const struct {
        int target, lockSwitch;
        int lockedEntry;  // flat entry that gets the link, -1 none
    } cases[] = {
        {2, 5, 10},                  // onIndex 7: entry 10 locked by entry 13
        {-1, 5, -1}, {2, -1, -1},    // no pair
        {2, ProbeModule::kCount, -1}, {ProbeModule::kCount + 3, 1, -1},  // outside the parameter list
    };
    for (const auto& c : cases) {
        ChainSetup setup;
        setup.slots = {slotSpec("COMP_FET", "C")};
        Engine engine;
        engine.build(setup, probeMaker(c.target, c.lockSwitch));
        for (int i = 0; i < engine.paramCount(); ++i) {
            // Just the target carries the link. The switch and all other entries stay at -1, and a
            // pair with either end missing or out of range links nothing at all.
            const int want = i == c.lockedEntry ? 7 + 1 + c.lockSwitch : -1;
            EXPECT_EQ(engine.params()[static_cast<std::size_t>(i)].lockedBy, want)
                << "pair " << c.target << "/" << c.lockSwitch << " entry " << i;
        }
    }
}

TEST(EngineBuild, PrepareTakesOneOrTwoChannelsAndHandsOnTempoAndOffline) {
    const struct {
        // Zero channels are raised to one and more than two are cut to two; the module must see
        // the stored count, not the one asked for.
        unsigned asked, stored;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {6, 2}};
    for (const auto& c : cases) {
        ChainSetup setup;
        setup.slots = {slotSpec("FILTER")};
        Engine engine;
        engine.build(setup, probeMaker());
        // Set before prepare, so the test also shows that a tempo given early is not lost on the
        // way to the module.
        engine.setTempo(96.0);
        engine.prepare(44100.0, 512, c.asked);
        EXPECT_EQ(engine.channels(), c.stored);
        EXPECT_TRUE(engine.isPrepared());
        const ProbeModule& m = probeAt(engine, 0);
        EXPECT_EQ(m.preparedChannels, c.stored);
        EXPECT_EQ(m.preparedFrames, 512u);
        EXPECT_EQ(m.rate, 44100.0);
        EXPECT_EQ(m.tempo, 96.0);
        EXPECT_FALSE(m.offline);
        EXPECT_GE(m.resets, 2);  // the module's own prepare, then the engine's reset
    }
}

TEST(EngineBuild, ResetClearsHistoryButKeepsValuesAndOnStates) {
    ChainSetup setup;
    setup.slots = {slotSpec("FILTER", "F", true, {{"DELAY", 10.0f}})};
    Engine engine;
    engine.build(setup, probeMaker());
    engine.prepare(48000.0, 256, 2);

    std::vector<float> left(256, 0.25f), right(256, 0.25f);
    float* io[2] = {left.data(), right.data()};
    // The first block makes the slot take over its on state. Without it the later switch would not
    // be a change from a running slot, and no fade would start.
    engine.process(io, io, 2, 2, 256);
    engine.setValue(7, 0.0f);  // switch the slot off: a fade starts
    engine.setValue(0, 6.0f);
    engine.process(io, io, 2, 2, 100);
    // Confirms that 100 frames end in the middle of the fade; otherwise the check after the reset
    // would prove nothing.
    ASSERT_GT(engine.slots()[0].fadeLeft, 0);
    const int resetsBefore = probeAt(engine, 0).resets;

    engine.reset();
    const Engine::Slot& slot = engine.slots()[0];
    // The reset does not let the fade run out: the slot goes straight to its target, off, and
    // remains marked as seen.
    EXPECT_EQ(slot.fadeLeft, -1);
    EXPECT_FALSE(slot.on);
    EXPECT_TRUE(slot.seen);
    EXPECT_EQ(slot.ringPos, 0u);
    // The controls reach the module with the reset (meters never do).
    for (int j = 0; j < slot.paramCount; ++j) {
        // Parameter j follows the slot's switch, hence the extra 1.
        const auto entry = static_cast<std::size_t>(slot.onIndex + 1 + j);
        const float pushed = slot.lastPushed[static_cast<std::size_t>(j)];
        if (engine.params()[entry].isMeter)
            EXPECT_TRUE(std::isnan(pushed)) << j;
        else
            EXPECT_EQ(pushed, engine.value(static_cast<int>(entry))) << j;
    }
    EXPECT_EQ(slot.ringFill, 0u);  // its history reads as silence from here on
    // Exactly one more: the reset must reach the module, but not twice.
    EXPECT_EQ(probeAt(engine, 0).resets, resetsBefore + 1);
    EXPECT_EQ(engine.value(0), 6.0f);
    EXPECT_EQ(engine.value(7), 0.0f);
}

// A reset reaches the modules whenever something may have moved them since
// their last reset; straight after one (a host activating what it has just
// instantiated) there is nothing for it to clear.
TEST(EngineBuild, ResetReachesModulesOnlyAfterSomethingReachedThem) {
    enum class Event { Nothing, Block, SongPosition, Prepare };
    const struct {
        const char* name;
        Event event;
        int resets;  // module resets the event and the engine's reset add
    } cases[] = {
        {"nothing", Event::Nothing, 0},
        {"a block", Event::Block, 1},
        {"a song position", Event::SongPosition, 1},
        {"a new prepare", Event::Prepare, 2},  // the module's own, then the engine's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChainSetup setup;
        setup.slots = {slotSpec("FILTER")};
        Engine engine;
        engine.build(setup, probeMaker());
        engine.prepare(48000.0, 64, 2);
        // Puts the engine in the state straight after a reset, so the count taken next is a clean
        // baseline for the event alone.
        engine.reset();
        const int before = probeAt(engine, 0).resets;
        std::vector<float> buffer(64, 0.5f);
        float* io[1] = {buffer.data()};
        zul::Transport song;
        song.bpm = 120.0;
        song.speed = 1.0;
        switch (c.event) {
            case Event::Nothing: break;
            case Event::Block: engine.process(io, io, 1, 1, 64); break;
            case Event::SongPosition: engine.setTransport(song); break;
            // The arguments are the same as before; preparing again still counts as an event, even
            // if nothing about the format changes.
            case Event::Prepare: engine.prepare(48000.0, 64, 2); break;
        }
        engine.reset();
        // The difference covers the event and the reset after it together, which is why a block
        // and a song position each come to 1.
        EXPECT_EQ(probeAt(engine, 0).resets - before, c.resets);
    }
}

TEST(EngineBuild, OnlyPreparedEnginesProcess) {
    Engine engine;
    engine.build(ChainSetup{}, probeMaker());
    std::vector<float> buffer(64, 0.5f);
    // The same buffer is input and output, so any sample the engine wrote would show up in the
    // comparison below.
    float* io[1] = {buffer.data()};
    engine.process(io, io, 1, 1, 64);  // built, never prepared
    EXPECT_EQ(buffer, std::vector<float>(64, 0.5f));
    // An empty chain at unity gain may hand the samples back unchanged anyway. The meter still at
    // its minimum shows that the block was not even measured.
    EXPECT_EQ(engine.value(zul::kGlobalInLevel), -60.0f);

    Engine unbuilt;
    // Preparing alone is not enough: without a build the block must come back untouched as well.
    unbuilt.prepare(48000.0, 64, 1);
    unbuilt.process(io, io, 1, 1, 64);
    EXPECT_EQ(buffer, std::vector<float>(64, 0.5f));

    engine.prepare(48000.0, 64, 1);
    engine.build(ChainSetup{}, probeMaker());  // a rebuild needs a new prepare
    // Building again withdraws the earlier preparation, since the new modules have not been given
    // a rate or block size yet.
    EXPECT_FALSE(engine.isPrepared());
    engine.process(io, io, 1, 1, 64);
    EXPECT_EQ(buffer, std::vector<float>(64, 0.5f));
}

TEST(EngineBuild, PrepareRefusesRatesOutsideTheSupportedRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both limits are themselves accepted. NaN compares false with either one, so a check that
    // only asks for "too low" or "too high" would let it through.
    const struct {
        double rate;
        bool accepted;
    } cases[] = {{Engine::kMinSampleRate, true}, {Engine::kMaxSampleRate, true}, {44100.0, true},
                 {7999.0, false},  {384001.0, false}, {50.0, false}, {1e9, false},
                 {0.0, false},     {-48000.0, false}, {nan, false},  {inf, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        ChainSetup setup;
        setup.slots = {slotSpec("FILTER")};
        Engine engine;
        engine.build(setup, probeMaker());
        // A refusal also leaves an engine that was ready unprepared.
        ASSERT_TRUE(engine.prepare(48000.0, 64, 2));
        // Counts resets, which a successful prepare adds to, so an unchanged count shows that the
        // refusal came before the module was reached.
        const int preparedBefore = probeAt(engine, 0).resets;
        EXPECT_EQ(engine.prepare(c.rate, 64, 2), c.accepted);
        EXPECT_EQ(engine.isPrepared(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(probeAt(engine, 0).resets, preparedBefore);  // the module was not touched
        }
        std::vector<float> buffer(64, 0.5f);
        float* io[1] = {buffer.data()};
        engine.process(io, io, 1, 1, 64);
        // The block comes back altered exactly when the rate was accepted. This tests the refusal
        // by what process does, not just by the flag.
        EXPECT_EQ(buffer == std::vector<float>(64, 0.5f), !c.accepted);
    }
}

}  // namespace
