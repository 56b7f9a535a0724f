/*
 * Runs small AudioUnitBase modules through the zul::hosted adapter and checks what the adapter
 * converts, forwards and holds back. FakeFet carries awkward parameter and preset definitions and
 * records what it sees in prepare and reset; Bare has no parameters at all, and BadLock has a lock
 * pair the adapter must drop. Control goes from the zul::Module interface into the hosted object,
 * and inner() reaches through the adapter to read what arrived there. The last tests construct
 * modules without the adapter to check the base class defaults, and call the exported factory
 * functions.
 */
#include "core/engine/hosted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/engine/hosted_entry_points.h"
#include "tests/support/alloc_counter.h"

namespace {

using zul::Unit;
using namespace zul::stub;

// Counts every FakeFet destroyed by this test program, so a test that reads it has to set it to 0
// first.
int gDestroyed = 0;

// A hosted module shaped like the FET compressor: 12 parameters, the lock
// pair 1 "OUTPUT" / 5 "AUTO GAIN" (which starts on), meters at the end.
class FakeFet : public AudioUnitBase {
public:
    // The channel list allows mono to mono and stereo to stereo. The lock pair is set in the body
    // because the base class starts both indices at -1, which means no lock.
    FakeFet(ComponentInstanceRecord* inst, const AudioComponentDescription& desc)
        : AudioUnitBase(inst, desc, definitions(), presets(), {{1, 1}, {2, 2}}) {
        lockTarget = 1;
        lockSwitch = 5;
    }
    ~FakeFet() override { ++gDestroyed; }

    // Positions in this list are the parameter indices the tests use as plain numbers, so an entry
    // added in the middle would shift them all. Several entries test the conversion: RATIO has a
    // null label, GUARD is a Boolean without labels, NOTE is indexed without labels, and the last
    // one has a null name and a unit code outside the mapping.
    static std::vector<ParamDef> definitions() {
        return {
            {.name = "INPUT", .min = -20, .max = 20, .def = 0, .unit = kAudioUnitParameterUnit_Decibels},
            {.name = "OUTPUT", .min = -20, .max = 20, .def = 0, .unit = kAudioUnitParameterUnit_Decibels},
            {.name = "ATTACK", .min = 1, .max = 7, .def = 3, .unit = kAudioUnitParameterUnit_Generic},
            {.name = "RATIO", .min = 0, .max = 3, .def = 0, .unit = kAudioUnitParameterUnit_Indexed,
             .labels = {"4", "8", nullptr, "20"}},
            {.name = "MIX", .min = 0, .max = 100, .def = 100, .unit = kAudioUnitParameterUnit_Percent},
            {.name = "AUTO GAIN", .min = 0, .max = 1, .def = 1, .unit = kAudioUnitParameterUnit_Indexed,
             .labels = {"Off", "On"}},
            {.name = "GUARD", .min = 0, .max = 1, .def = 0, .unit = kAudioUnitParameterUnit_Boolean},
            {.name = "NOTE", .min = 0, .max = 13, .def = 8, .unit = kAudioUnitParameterUnit_Indexed, .noKnob = true},
            {.name = "METER", .min = 0, .max = 2, .def = 0, .unit = kAudioUnitParameterUnit_Indexed,
             .labels = {"GR", "+4", "+8"}, .noPreset = true},
            {.name = "VU", .min = -20, .max = 3, .def = -20, .unit = kAudioUnitParameterUnit_Decibels, .isMeter = true},
            {.name = "TEMPO", .min = 20, .max = 300, .def = 120, .unit = kAudioUnitParameterUnit_BPM, .isMeter = true,
             .noKnob = true},
            {.name = nullptr, .min = 0, .max = 1, .def = 0, .unit = 99},
        };
    }
    // The value lists are shorter than the parameter list, one is empty and the last preset has a
    // null name, so that the copy has to cope with each of these.
    static std::vector<PresetDef> presets() {
        return {{"Default", {0, 0, 3}},   {"QOR Classic", {1, 2}}, {"QOR", {}},
                {"QORX", {}},             {"My QOR Thing", {}},    {nullptr, {5}}};
    }

    // Takes copies of tempo, offline and sampleRate at the moment of the call. Reading the members
    // afterwards would not show whether the adapter had written them before or after it called
    // prepare.
    void prepare(double rate, std::uint32_t frames, std::uint32_t ch) override {
        preparedAt = ++step;
        seenRate = rate;
        seenFrames = frames;
        seenChannels = ch;
        seenTempo = tempo;
        seenOffline = offline;
        contextRate = sampleRate;
    }
    // Puts the VU value back to -20, the bottom of its scale, and notes its place in the call
    // order.
    void reset() override {
        resetAt = ++step;
        values[9].store(-20.0f);
    }
    // Doubles the input, which also works in place because each sample is read before the same
    // position is written. The VU value of -3 is fixed, so a test can tell that a block has run.
    void process(const float* const* in, float* const* out, std::uint32_t ch, std::uint32_t frames) override {
        for (std::uint32_t c = 0; c < ch; ++c)
            for (std::uint32_t i = 0; i < frames; ++i) out[c][i] = 2.0f * in[c][i];
        values[9].store(-3.0f);
    }
    // 96 samples expressed in seconds, so the result follows the sample rate: 0.002 s at 48000.
    double latencySeconds() const override { return 96.0 / sampleRate; }
    double tailTime() const override { return 1.5; }

    // Order of the calls: each records the step at which it last ran.
    int step = 0, preparedAt = 0, resetAt = 0;
    // seenTempo starts at -1 because 0 is the base class's own starting tempo and would not show
    // that prepare had run.
    double seenRate = 0, seenTempo = -1, contextRate = 0;
    std::uint32_t seenFrames = 0, seenChannels = 0;
    bool seenOffline = false;
};

// A hosted module without a lock pair and without parameters.
class Bare : public AudioUnitBase {
public:
    // Overrides only the three functions below, so latency, tail time and the remaining calls come
    // from AudioUnitBase.
    Bare(ComponentInstanceRecord* inst, const AudioComponentDescription& desc)
        : AudioUnitBase(inst, desc, {}, {}, {{1, 1}, {2, 2}}) {}
    void prepare(double, std::uint32_t, std::uint32_t) override {}
    void reset() override {}
    void process(const float* const*, float* const*, std::uint32_t, std::uint32_t) override {}
};

// A module whose lock pair points past its parameter list.
class BadLock : public FakeFet {
public:
    // FakeFet's constructor sets the valid pair 1 / 5 first, and this body then replaces it. The
    // target stays valid; only the switch at 40 lies past the twelve parameters.
    BadLock(ComponentInstanceRecord* inst, const AudioComponentDescription& desc) : FakeFet(inst, desc) {
        lockTarget = 1;
        lockSwitch = 40;
    }
};

// The static_cast is unchecked, so m must come from zul::hosted<FakeFet>(). A module from
// zul::hosted<BadLock>() is a different adapter type even though BadLock derives from FakeFet.
const FakeFet& inner(const zul::Module& m) { return static_cast<const zul::Hosted<FakeFet>&>(m).hostedModule(); }

TEST(HostedFactory, MakesTheModuleWithTheEffectDescription) {
    auto m = zul::hosted<FakeFet>();
    ASSERT_NE(m, nullptr);
    const FakeFet& fet = inner(*m);
    EXPECT_EQ(fet.instance, nullptr);
    EXPECT_EQ(fet.description.componentType, 0x61756678u);  // 'aufx'
    EXPECT_EQ(fet.description.componentSubType, 0u);
    EXPECT_EQ(fet.description.componentManufacturer, 0u);
    EXPECT_EQ(fet.description.componentFlags, 0u);
    EXPECT_EQ(fet.description.componentFlagsMask, 0u);
}

TEST(HostedFactory, ConvertsParameterDefinitions) {
    auto m = zul::hosted<FakeFet>();
    const auto& p = m->params();
    ASSERT_EQ(p.size(), 12u);
    // "AUTO GAIN" is listed with its minimum as default; the module starts at 1.
    EXPECT_EQ(p[5].name, "AUTO GAIN");
    // The listed default and the starting value are separate: the list says 0, while the module's
    // own value stays at its definition's 1. ATTACK below keeps its listed default of 3.
    EXPECT_EQ(p[5].def, 0.0f);
    EXPECT_EQ(m->param(5), 1.0f);
    EXPECT_EQ(p[2].def, 3.0f);
    // The null label becomes an empty string and keeps its place, so "20" is still entry 3.
    // Dropping it would shift the entries after it.
    EXPECT_EQ(p[3].labels, (std::vector<std::string>{"4", "8", "", "20"}));
    // Boolean without names gets "Off"/"On"; indexed without names stays empty.
    EXPECT_EQ(p[6].unit, Unit::List);
    EXPECT_EQ(p[6].labels, (std::vector<std::string>{"Off", "On"}));
    EXPECT_EQ(p[7].unit, Unit::List);
    EXPECT_TRUE(p[7].labels.empty());
    EXPECT_EQ(p[7].max, 13.0f);
    EXPECT_EQ(p[7].def, 8.0f);
    EXPECT_TRUE(p[7].noKnob);
    EXPECT_TRUE(p[8].noPreset);
    EXPECT_TRUE(p[9].isMeter);
    EXPECT_EQ(p[10].unit, Unit::Other);  // beats per minute
    EXPECT_TRUE(p[10].isMeter && p[10].noKnob);
    EXPECT_EQ(p[11].name, "");
    EXPECT_EQ(m->lockTarget(), 1);
    EXPECT_EQ(m->lockSwitch(), 5);
}

TEST(HostedFactory, UnitMappingTable) {
    // Audio Unit code -> unit; every code not listed maps to Other.
    const std::pair<std::uint32_t, Unit> listed[] = {
        {0, Unit::Generic}, {1, Unit::List},     {2, Unit::List},         {3, Unit::Percent}, {4, Unit::Seconds},
        {8, Unit::Hertz},   {13, Unit::Decibels}, {24, Unit::Milliseconds}, {25, Unit::Ratio},
    };
    // The range runs past the highest listed code, 25, and takes in all the gaps between the
    // listed ones.
    for (std::uint32_t code = 0; code < 40; ++code) {
        Unit expected = Unit::Other;
        for (const auto& [c, u] : listed)
            if (c == code) expected = u;
        EXPECT_EQ(zul::hosting::unitFromAudioUnit(code), expected) << code;
    }
    EXPECT_EQ(zul::hosting::unitFromAudioUnit(0xFFFFFFFFu), Unit::Other);
}

TEST(HostedFactory, RenamesBrandPresetsAndCopiesValues) {
    auto m = zul::hosted<FakeFet>();
    const auto& p = m->presets();
    ASSERT_EQ(p.size(), 6u);
    // Only the second name changes: its first word is replaced because a space and more text
    // follow it. The same word alone, as the start of a longer word or in the middle of a name is
    // left as it is.
    const char* names[] = {"Default", "Console Classic", "QOR", "QORX", "My QOR Thing", ""};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(p[i].name, names[i]);
    EXPECT_EQ(p[0].values, (std::vector<float>{0, 0, 3}));  // not padded
    EXPECT_EQ(p[1].values, (std::vector<float>{1, 2}));
    EXPECT_EQ(p[5].values, (std::vector<float>{5}));  // not clamped
}

// Each case starts from a fresh module whose switch is on, applies its writes in order and
// compares the gain and the switch afterwards. Take "switching on zeroes the gain": writing 0 to
// the switch frees the gain, 6 is stored, and writing 1 to the switch sets the gain back to 0.
// Switching off again would not bring the 6 back.
TEST(HostedSetParam, LockRuleCases) {
    struct Write {
        int index;
        float value;
    };
    struct Case {
        const char* what;
        std::vector<Write> writes;
        float output, autoGain;  // values of 1 and 5 afterwards
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The switch keeps the exact value written, 0.5 or 0.49, and only the lock rule compares it
    // with one half. For NaN the module's own default counts: a NaN switch becomes 1 and locks,
    // although the adapter lists 0 as that parameter's default.
    const std::vector<Case> cases = {
        {"gain held while switch on", {{5, 1}, {1, 6}}, 0, 1},
        {"gain free while switch off", {{5, 0}, {1, 6}}, 6, 0},
        {"switching on zeroes the gain", {{5, 0}, {1, 6}, {5, 1}}, 0, 1},
        {"switching off keeps the zero", {{5, 0}, {1, 6}, {5, 1}, {5, 0}}, 0, 0},
        {"0.5 counts as on", {{5, 0}, {1, 6}, {5, 0.5f}, {1, 4}}, 0, 0.5f},
        {"0.49 counts as off", {{5, 0}, {1, 6}, {5, 0.49f}, {1, 4}}, 4, 0.49f},
        {"NaN gain stores the module default", {{5, 0}, {1, 6}, {1, nan}}, 0, 0},
        {"NaN switch stores its default 1 and locks", {{5, 0}, {1, 6}, {5, nan}}, 0, 1},
        {"clamped to the range", {{5, 0}, {1, 100}}, 20, 0},
        {"clamped below", {{5, 0}, {1, -100}}, -20, 0},
    };
    for (const auto& c : cases) {
        auto m = zul::hosted<FakeFet>();
        for (const auto& w : c.writes) m->setParam(w.index, w.value);
        EXPECT_EQ(m->param(1), c.output) << c.what;
        EXPECT_EQ(m->param(5), c.autoGain) << c.what;
    }
}

TEST(HostedSetParam, IgnoresBadIndicesAndMeters) {
    auto m = zul::hosted<FakeFet>();
    m->prepare(48000, 512, 2);
    float l[4] = {1, 1, 1, 1};
    float* io[1] = {l};
    // The block has to run first: it moves the meter from its resting -20 to -3, so the ignored
    // write of 0 can be told from a stored one.
    m->process(io, io, 1, 4);
    EXPECT_EQ(m->param(9), -3.0f);  // the module's latest meter value
    m->setParam(9, 0.0f);
    EXPECT_EQ(m->param(9), -3.0f);
    m->setParam(-1, 5.0f);
    m->setParam(12, 5.0f);
    EXPECT_EQ(m->param(-1), 0.0f);
    EXPECT_EQ(m->param(12), 0.0f);
    // Shows that the bad writes changed no neighbouring parameter. The meter is left out because
    // it holds -3 from the block, and the comparison uses the module's own definitions, where AUTO
    // GAIN's default is 1 and not the listed 0.
    for (int i = 0; i < 12; ++i) {
        if (i == 9) continue;
        EXPECT_EQ(m->param(i), inner(*m).paramDefs[static_cast<std::size_t>(i)].def) << i;
    }
}

TEST(HostedSetParam, LockPairOutsideTheListIsIgnored) {
    auto m = zul::hosted<BadLock>();
    // One bad index drops the whole pair, so the target reads -1 too although 1 is a valid index.
    EXPECT_EQ(m->lockTarget(), -1);
    EXPECT_EQ(m->lockSwitch(), -1);
    m->setParam(5, 1.0f);  // AUTO GAIN is no lock switch here
    // With a working lock this gain would stay at 0, since parameter 5 is on.
    m->setParam(1, 6.0f);
    EXPECT_EQ(m->param(1), 6.0f);
    EXPECT_EQ(m->param(5), 1.0f);
}

TEST(HostedAdapter, ModuleWithoutLockOrParameters) {
    auto m = zul::hosted<Bare>();
    EXPECT_TRUE(m->params().empty());
    EXPECT_TRUE(m->presets().empty());
    EXPECT_EQ(m->lockTarget(), -1);
    EXPECT_EQ(m->lockSwitch(), -1);
    // With an empty list even index 0 is out of range, so the write is ignored and the read gives
    // 0.
    m->setParam(0, 1.0f);
    EXPECT_EQ(m->param(0), 0.0f);
    EXPECT_EQ(m->latencySeconds(), 0.0);
    EXPECT_EQ(m->tailSeconds(), 0.0);
}

TEST(HostedAdapter, PrepareWritesContextThenPreparesAndResets) {
    auto m = zul::hosted<FakeFet>();
    // Tempo and offline are set before prepare because the module may read them there; both must
    // have arrived by the time it is called.
    m->setTempo(128.0);
    m->setOffline(true);
    m->prepare(48000.0, 4096, 2);
    // A reference into the adapter's module, so the checks further down see later changes without
    // fetching it again.
    const FakeFet& fet = inner(*m);
    // The step counter gives the order: prepare is step 1, and the reset that the adapter adds by
    // itself is step 2. The explicit reset at the end is therefore step 3.
    EXPECT_EQ(fet.preparedAt, 1);
    EXPECT_EQ(fet.resetAt, 2);
    EXPECT_EQ(fet.seenRate, 48000.0);
    // contextRate was copied from the sampleRate member inside prepare. It would be 44100, the
    // base class default, if the adapter wrote the member only afterwards.
    EXPECT_EQ(fet.contextRate, 48000.0);
    EXPECT_EQ(fet.seenFrames, 4096u);
    EXPECT_EQ(fet.seenChannels, 2u);
    EXPECT_EQ(fet.seenTempo, 128.0);
    EXPECT_TRUE(fet.seenOffline);
    EXPECT_EQ(fet.sampleRate, 48000.0);
    EXPECT_EQ(fet.channels, 2u);
    EXPECT_EQ(fet.tempo, 128.0);
    EXPECT_TRUE(fet.offline);
    EXPECT_DOUBLE_EQ(m->latencySeconds(), 96.0 / 48000.0);
    EXPECT_EQ(m->tailSeconds(), 1.5);

    m->setTempo(0.0);  // hosted modules store whatever they receive
    EXPECT_EQ(fet.tempo, 0.0);
    m->reset();
    EXPECT_EQ(fet.resetAt, 3);
}

TEST(HostedAdapter, ProcessForwardsInPlaceWithoutAllocating) {
    auto m = zul::hosted<FakeFet>();
    m->prepare(48000.0, 64, 2);
    std::vector<float> l(64, 0.25f), r(64, -0.5f);
    float* io[2] = {l.data(), r.data()};
    // Counting starts after prepare and after the buffers are made, so only the calls used while
    // audio runs have to do without allocations.
    zul::test::AllocationScope scope;
    m->setParam(1, 3.0f);
    m->setParam(5, 0.0f);
    m->process(io, io, 2, 64);
    (void)m->param(9);
    (void)m->latencySeconds();
    m->reset();
    EXPECT_EQ(scope.count(), 0u);
    // In and out are the same buffers, so the doubled samples replace the input: 0.25 becomes 0.5
    // and -0.5 becomes -1.
    EXPECT_EQ(l[63], 0.5f);
    EXPECT_EQ(r[0], -1.0f);
}

TEST(HostedAdapter, DestroysTheModule) {
    // Modules from earlier tests in the same run have already raised the counter. The inner block
    // ends the adapter's life before the check.
    gDestroyed = 0;
    {
        auto m = zul::hosted<FakeFet>();
    }
    EXPECT_EQ(gDestroyed, 1);
}

TEST(HostedBase, ConstructorDefaultsAndEmptyOperations) {
    FakeFet fet(nullptr, AudioComponentDescription{});
    ASSERT_EQ(fet.values.size(), 12u);
    // Without the adapter each value starts at the module's own default, which for AUTO GAIN is 1.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(fet.values[i].load(), fet.paramDefs[i].def);
    EXPECT_EQ(fet.sampleRate, 44100.0);
    EXPECT_EQ(fet.tempo, 0.0);
    EXPECT_EQ(fet.channels, 2u);
    EXPECT_FALSE(fet.offline);
    EXPECT_EQ(fet.presetDefs[0].values.size(), 3u);  // not padded

    Bare bare(nullptr, AudioComponentDescription{});
    EXPECT_TRUE(bare.values.empty());
    EXPECT_EQ(bare.lockTarget, -1);
    EXPECT_EQ(bare.lockSwitch, -1);
    EXPECT_EQ(bare.tailTime(), 0.0);
    EXPECT_EQ(bare.latencySeconds(), 0.0);
    EXPECT_EQ(bare.customPropertySize(7), 0u);
    char buffer[4] = {1, 2, 3, 4};
    // The base class knows no custom properties: the size is 0, the call returns 0 and the buffer
    // keeps its contents.
    EXPECT_EQ(bare.customProperty(7, buffer), 0);
    EXPECT_EQ(buffer[0], 1);
    // The base versions of these five calls have no result to compare; the test only needs them to
    // accept these arguments, null pointers included, and return.
    bare.handleMIDI(MIDIEvent{});
    bare.factoryPresetApplied(3);
    bare.contextNameChanged("x");
    bare.saveExtraState(nullptr);
    bare.restoreExtraState(nullptr);
}

TEST(HostedBase, ExportedEntryPointsReturnNull) {
    const AudioComponentDescription desc = zul::hosting::effectDescription();
    int count = 0;
// Expanded once for each name in ZUL_HOSTED_ENTRY_POINTS: Name##Factory forms the function to
// call, and #Name puts the module's name into the failure message.
#define ZUL_CHECK_ENTRY_POINT(Name)                            \
    EXPECT_EQ(Name##Factory(&desc), nullptr) << #Name "Factory"; \
    ++count;
    // The list expands into plain statements here, so count ends up as its length. The check below
    // must change along with the list when an entry point is added or removed.
    ZUL_HOSTED_ENTRY_POINTS(ZUL_CHECK_ENTRY_POINT)
#undef ZUL_CHECK_ENTRY_POINT
    EXPECT_EQ(count, 18);
}

}  // namespace
