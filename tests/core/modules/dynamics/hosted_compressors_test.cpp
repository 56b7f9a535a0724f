// What every hosted compressor shares: definitions as the engine sees them,
// meters at rest, the lock pair, allocation-free and alias-safe processing,
// mono handling, MIX 0 and behaviour across sample rates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/modules/registry.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"
#include "tests/support/alloc_counter.h"

namespace {

namespace dynamics = zul::test::dynamics;

// A meter and the value it must show, compared exactly, both before the first block and after
// reset().
struct Meter {
    const char* name;
    float rest;
};

// Expected facts about one module, looked up by its factory key. `params` counts controls and
// meters together, and the two lock fields are positions in that same list: for COMP_VCA,
// parameter 4 is AUTO GAIN and parameter 2 is the decibel gain it locks. A parameter added or
// moved in a module therefore has to be followed here.
struct CompressorRow {
    const char* key;
    std::size_t params;
    std::size_t presets;
    int lockTarget;
    int lockSwitch;
    std::vector<std::string> meterLabels;  // the METER choice's value names
    std::vector<Meter> meters;             // every meter with its rest value
    // Stays last so that rows can leave it out; LIMIT_TUBE is the one that names its own.
    const char* mix = "MIX";               // the parallel-mix parameter
};

// A function-local static is built on first use, so the table is ready when the suite
// instantiation below reads it during static initialisation.
const std::vector<CompressorRow>& rows() {
    static const std::vector<CompressorRow> r = {
        {"COMP_FET",
         12,
         7,
         1,
         5,
         {"Gain Reduction", "Output +4", "Output +8"},
         {{"VU", -20}, {"GAIN REDUCTION", 0}, {"AUTO MAKEUP", 0}}},
        {"COMP_OPTO",
         11,
         8,
         1,
         9,
         {"Gain Reduction", "Output +4", "Output +10"},
         {{"VU", -20}, {"GAIN REDUCTION", 0}, {"AUTO MAKEUP", 0}}},
        {"COMP_BUS",
         13,
         7,
         1,
         6,
         {"Gain Reduction", "Output +4", "Output +10"},
         {{"VU", -20}, {"GAIN REDUCTION", 0}, {"AUTO MAKEUP", 0}}},
        {"COMP_VARIMU",
         19,
         8,
         9,
         10,
         {"Gain Reduction", "Output +4", "Output +10"},
         {{"VU", -20}, {"GAIN REDUCTION", 0}, {"AUTO MAKEUP", 0}, {"GR METER", 0}, {"OUTPUT VU", -20}}},
        {"COMP_PUNCH",
         16,
         8,
         7,
         8,
         {"Gain Reduction", "Output +4", "Output +10"},
         {{"VU", -20}, {"GAIN REDUCTION", 0}, {"AUTO MAKEUP", 0}}},
        {"COMP_VCA",
         12,
         8,
         2,
         4,
         {"Gain Change", "Output", "Input"},
         {{"VU", -20}, {"GAIN REDUCTION", 0}, {"AUTO MAKEUP", 0}, {"ABOVE THRESHOLD", -30}}},
        {"COMP_TUBE",
         13,
         8,
         5,
         6,
         {"Compression", "Output +4", "Output +10"},
         {{"VU", -20}, {"GAIN REDUCTION", 0}, {"AUTO MAKEUP", 0}}},
        {"LIMIT_TUBE",
         15,
         8,
         5,
         6,
         {"Gain Reduction", "Output"},
         {{"VU", -20}, {"GAIN REDUCTION", 0}, {"AUTO MAKEUP", 0}, {"METER LEFT/LAT", 0}, {"METER RIGHT/VERT", 0}},
         "DRY/WET"},
    };
    return r;
}

// Builds a new, unprepared module through the factory table, so the key's registration is tested
// along with the module. An unknown key records a failure and gives null.
std::unique_ptr<zul::Module> make(const char* key) {
    for (const auto& row : zul::dynamicsFactories())
        if (row.key == key) return row.make();
    ADD_FAILURE() << key << " is not in the dynamics factory table";
    return nullptr;
}

// Each TEST_P below runs once per row of rows(), with GetParam() giving the row.
class HostedCompressor : public testing::TestWithParam<CompressorRow> {};

TEST_P(HostedCompressor, DefinitionsAsTheEngineSeesThem) {
    const CompressorRow& row = GetParam();
    auto m = make(row.key);
    ASSERT_TRUE(m);
    const auto& ps = m->params();
    ASSERT_EQ(ps.size(), row.params);
    EXPECT_EQ(m->presets().size(), row.presets);
    EXPECT_EQ(m->lockTarget(), row.lockTarget);
    EXPECT_EQ(m->lockSwitch(), row.lockSwitch);
    EXPECT_EQ(ps[std::size_t(row.lockSwitch)].name, "AUTO GAIN");
    EXPECT_EQ(ps[std::size_t(row.lockSwitch)].def, 0.0f);  // listed as off
    EXPECT_EQ(ps[std::size_t(row.lockTarget)].unit, zul::Unit::Decibels);
    EXPECT_DOUBLE_EQ(m->latencySeconds(), 0.0);
    EXPECT_DOUBLE_EQ(m->tailSeconds(), 0.0);

    // Ends up as the position of the last parameter that is not a meter, which fixes the length of
    // every preset.
    int lastControl = -1;
    std::size_t meters = 0;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const auto& p = ps[i];
        EXPECT_LE(p.min, p.def) << p.name;
        EXPECT_LE(p.def, p.max) << p.name;
        EXPECT_FALSE(p.noKnob) << p.name;
        if (p.unit == zul::Unit::List) {
            // Both ends of a list's range are valid choices: three labels need a range such as 0
            // to 2, and 2 − 0 + 1 = 3.
            EXPECT_EQ(p.labels.size(), std::size_t(p.max - p.min) + 1) << p.name;
        }
        if (p.isMeter) {
            ++meters;
            EXPECT_EQ(p.unit, zul::Unit::Decibels) << p.name;
        } else {
            lastControl = int(i);
        }
        EXPECT_EQ(p.noPreset, p.name == "METER") << p.name;
        if (p.name == "METER") {
            EXPECT_EQ(p.labels, row.meterLabels);
        }
    }
    EXPECT_EQ(meters, row.meters.size());

    const auto& presets = m->presets();
    ASSERT_FALSE(presets.empty());
    EXPECT_EQ(presets[0].name, "Default");
    // Values are stored by parameter position up to the last control, so a meter lying between
    // controls still takes up a slot, which the loop below skips.
    for (const auto& pr : presets) EXPECT_EQ(pr.values.size(), std::size_t(lastControl) + 1) << pr.name;
    // "Default" holds the module's own defaults (AUTO GAIN on; meter positions carry no value).
    for (std::size_t i = 0; i < presets[0].values.size(); ++i) {
        if (ps[i].isMeter) continue;
        const float expected = int(i) == row.lockSwitch ? 1.0f : ps[i].def;
        EXPECT_EQ(presets[0].values[i], expected) << ps[i].name;
    }
}

// Follows the meters through four states on one runner: untouched, fed silence, driven by noise,
// and reset. The steps build on each other, since the noise must first move the reduction for the
// final comparison to prove that reset() restores anything.
TEST_P(HostedCompressor, MetersRestAndStayFiniteInSilence) {
    const CompressorRow& row = GetParam();
    dynamics::ModuleRunner r(make(row.key));
    for (const Meter& mt : row.meters) EXPECT_EQ(r.get(mt.name), mt.rest) << mt.name;
    auto out = r.runGen(24000, [](std::size_t) { return 0.0; });
    EXPECT_EQ(dynamics::peak(out.data(), out.size()), 0.0);
    // Silence is the critical input for a decibel reading, as the logarithm of zero is minus
    // infinity.
    for (const Meter& mt : row.meters) EXPECT_TRUE(std::isfinite(r.get(mt.name))) << mt.name;
    EXPECT_NEAR(r.get("VU"), 0.0f, 0.1f);  // a gain reading without reduction rests at 0 dB
    EXPECT_EQ(r.get("GAIN REDUCTION"), 0.0f);
    r.set("METER", 1);
    r.runGen(24000, [](std::size_t) { return 0.0; });
    EXPECT_EQ(r.get("VU"), -20.0f);  // an output reading of silence sits on the floor

    // Noise drives the meters away from rest; reset puts them back.
    r.set("AUTO GAIN", 1);
    unsigned seed = 1;
    // A repeatable noise source: the unsigned product wraps by definition, the shift keeps the top
    // 24 bits, and dividing by 2^24 and subtracting 0.5 gives values from −0.5 up to just below
    // 0.5.
    r.runGen(24000, [&](std::size_t) { return ((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0 - 0.5; });
    EXPECT_LT(r.get("GAIN REDUCTION"), -0.5f);
    r.m->reset();
    for (const Meter& mt : row.meters) EXPECT_EQ(r.get(mt.name), mt.rest) << mt.name;
}

// Covers both halves of the rule: switching the lock on forces a gain already set to 6 back to 0,
// and a later write of 6 has no effect while the lock is on. The first check, with the lock off,
// shows that the gain does accept 6 otherwise.
TEST_P(HostedCompressor, LockRuleHoldsTheGainAtZero) {
    const CompressorRow& row = GetParam();
    auto m = make(row.key);
    m->setParam(row.lockSwitch, 0.0f);  // the module itself starts with AUTO GAIN on
    m->setParam(row.lockTarget, 6.0f);
    EXPECT_EQ(m->param(row.lockTarget), 6.0f);
    m->setParam(row.lockSwitch, 1.0f);
    EXPECT_EQ(m->param(row.lockTarget), 0.0f);
    m->setParam(row.lockTarget, 6.0f);
    EXPECT_EQ(m->param(row.lockTarget), 0.0f);
}

// Two instances get the same four blocks, one with separate buffers and one in place. Code that
// reads an input sample again after writing its output would make them differ. Buffers and
// prepare() come before the counting scope, because only processing and reset() have to do without
// the heap.
TEST_P(HostedCompressor, ProcessesWithoutAllocatingAndInPlace) {
    const CompressorRow& row = GetParam();
    auto a = make(row.key);
    auto b = make(row.key);
    a->prepare(48000, 512, 2);
    b->prepare(48000, 512, 2);
    auto inL = dynamics::sine(440.0, 0.9, 48000, 512);
    auto inR = dynamics::sine(660.0, 0.5, 48000, 512);
    std::vector<float> sepL(512), sepR(512), inPlaceL = inL, inPlaceR = inR;
    const float* in[2] = {inL.data(), inR.data()};
    float* sep[2] = {sepL.data(), sepR.data()};
    float* io[2] = {inPlaceL.data(), inPlaceR.data()};
    {
        zul::test::AllocationScope scope;
        for (int i = 0; i < 4; ++i) {
            a->process(in, sep, 2, 512);
            // The previous in-place call replaced the input with its output, so it has to be
            // restored before each block.
            std::copy(inL.begin(), inL.end(), inPlaceL.begin());
            std::copy(inR.begin(), inR.end(), inPlaceR.begin());
            b->process(io, io, 2, 512);
        }
        // An empty block and a reset must not allocate either, and as `sep` is compared
        // afterwards, they must also leave the last output alone.
        a->process(in, sep, 2, 0);
        a->reset();
        EXPECT_EQ(scope.count(), 0u);
    }
    // Exact equality is intended: the same input and history must give the same bits, whichever
    // way the buffers are laid out.
    EXPECT_EQ(sepL, inPlaceL);
    EXPECT_EQ(sepR, inPlaceR);
}

// The second pointer is valid but the channel count is 1, so the 7.0 fill acts as a marker: a
// single write to that buffer changes it and is noticed.
TEST_P(HostedCompressor, MonoTouchesOnlyChannelZero) {
    const CompressorRow& row = GetParam();
    auto m = make(row.key);
    m->prepare(48000, 256, 1);
    std::vector<float> l, r(256, 7.0f);
    for (int i = 0; i < 20; ++i) {
        l = dynamics::sine(1000.0, 0.8, 48000, 256);
        float* io[2] = {l.data(), r.data()};
        m->process(io, io, 1, 256);
    }
    // Guards against passing with a silent channel 0.
    EXPECT_GT(dynamics::peak(l.data(), 256), 0.01);
    for (float v : r) ASSERT_EQ(v, 7.0f);
}

// MIX 0 outputs the aligned dry path, whatever the wet path does to a hot signal.
TEST_P(HostedCompressor, MixZeroPassesTheDryPath) {
    const CompressorRow& row = GetParam();
    dynamics::ModuleRunner r(make(row.key));
    r.set(row.mix, 0);
    auto out = r.runGen(24000, [](std::size_t i) { return 0.7 * std::sin(2 * M_PI * 1000.0 * double(i) / 48000.0); });
    EXPECT_NEAR(dynamics::toneAmplitude(out, 1000.0, 48000, 9600), 0.7, 0.004);
    EXPECT_LT(r.get("GAIN REDUCTION"), -1.0f);  // the wet path is compressing meanwhile
}

// Runs each preset for 0.1 s at each rate on a new runner, so no state leaks from one preset to
// the next. `probe` only supplies the preset list and never processes audio.
TEST_P(HostedCompressor, EveryPresetStaysBoundedAtEveryRate) {
    const CompressorRow& row = GetParam();
    for (double fs : {44100.0, 96000.0, 192000.0}) {
        auto probe = make(row.key);
        for (const auto& preset : probe->presets()) {
            dynamics::ModuleRunner r(make(row.key), fs);
            const auto& ps = r.m->params();
            for (std::size_t i = 0; i < preset.values.size(); ++i)
                if (!ps[i].isMeter && !ps[i].noPreset) r.m->setParam(int(i), preset.values[i]);
            unsigned seed = 7;
            auto out = r.runGen(std::size_t(fs / 10), [&](std::size_t i) {
                const double noise = ((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0 - 0.5;
                // Alternates 2400 quiet frames with 2400 loud ones, a step of 26 dB (a factor of
                // 20), so that both attack and release are exercised. At 44.1 kHz the 4410 frames
                // hold one quiet stretch and most of a loud one.
                return (i / 2400) % 2 ? noise : 0.05 * noise;
            });
            for (float v : out) ASSERT_TRUE(std::isfinite(v)) << preset.name << " at " << fs;
            // The input peaks at 0.5, so this allows about 24 dB of gain: room for makeup, but not
            // for a runaway.
            EXPECT_LT(dynamics::peak(out.data(), out.size()), 8.0) << preset.name << " at " << fs;
            for (const auto& p : ps)
                if (p.isMeter) {
                    const float v = r.get(p.name);
                    // Also fails on NaN, for which both comparisons are false.
                    EXPECT_TRUE(v >= p.min && v <= p.max) << p.name << " " << v;
                }
        }
    }
}

// The key becomes the test name's suffix, as in MixZeroPassesTheDryPath/COMP_FET. GoogleTest
// accepts only letters, digits and underscores there and needs unique names, so new keys must keep
// to that.
INSTANTIATE_TEST_SUITE_P(Dynamics, HostedCompressor, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<CompressorRow>& info) { return std::string(info.param.key); });

}  // namespace
