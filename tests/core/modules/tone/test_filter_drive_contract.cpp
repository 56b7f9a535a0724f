// Parameter lists, presets, latencies and render-thread behaviour of the
// filters, preamps, soft clipper and drive pedals of the tone family.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "module_harness.h"

namespace {

using namespace zul::test;

// Holds the expected parameter names, preset names and latency of each module in one table and
// runs generic checks over its rows. A row added to the table is picked up by the order,
// declaration, rendering and mono tests; the later tests on dry delay, pedal presets and preamp
// gain keep their own key lists. Rows are also compared with the factory list, so their order
// matters.
struct Contract {
    const char* key;
    std::vector<std::string> params;  // declaration order, meters included
    std::vector<std::string> presets;
    int latency;  // samples at every rate
};

const std::vector<std::string> kPreampParams = {"GAIN", "LOW", "HIGH", "HPF", "OUTPUT", "MIX", "LEVEL"};
const std::vector<std::string> kPreampPresets = {"Default", "Warm Vocal", "Driven", "Parallel Color", "Clean Lift"};
const std::vector<std::string> kPedalPresets = {"Default", "Edge Of Breakup", "Full Tilt", "Blend", "Dark"};

// LEVEL occurs twice, at index 2 and again at the end, so a name alone does not identify it. The
// model's own control has to stay at index 3, where the pedal preset test reads it.
std::vector<std::string> pedalParams(const char* own) { return {"DRIVE", "TONE", "LEVEL", own, "MIX", "LEVEL"}; }

const std::vector<Contract>& contracts() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. By then the shared name lists above, which are copied into the rows, have been
    // constructed.
    static const std::vector<Contract> table = {
        {"FILTER_LADDER",
         {"CUTOFF", "RESONANCE", "DRIVE", "MIX", "OUTPUT", "LEVEL"},
         {"Default", "Squelch", "Muffled", "Acid"},
         32},
        {"FILTER_MULTI",
         {"MODE", "CUTOFF", "RESONANCE", "MIX", "OUTPUT", "LEVEL"},
         {"Default", "Wah Spot", "Thin", "Phasey Notch"},
         0},
        {"FILTER_AUTO",
         {"MODE", "CUTOFF", "DEPTH", "RATE", "SHAPE", "RESONANCE", "MIX", "LEVEL"},
         {"Default", "Wobble", "Slow Sweep", "Chop"},
         0},
        {"FILTER_WAH",
         {"SENSITIVITY", "FREQ", "RANGE", "Q", "DIRECTION", "MIX", "LEVEL"},
         {"Default", "Funky", "Gentle"},
         0},
        {"FILTER_FORMANT",
         {"VOWEL", "SHIFT", "RESONANCE", "MOVE", "MIX", "OUTPUT", "LEVEL"},
         {"Default", "Talking", "Robot"},
         0},
        {"FILTER_COMB", {"FREQ", "FEEDBACK", "DAMP", "MIX", "OUTPUT", "LEVEL"}, {"Default", "Metallic", "Hollow"}, 0},
        {"PRE_TUBE", kPreampParams, kPreampPresets, 0},
        {"PRE_IRON", kPreampParams, kPreampPresets, 0},
        {"PRE_CONSOLE", kPreampParams, kPreampPresets, 0},
        {"PRE_GERMANIUM", kPreampParams, kPreampPresets, 0},
        {"PRE_FET", kPreampParams, kPreampPresets, 0},
        {"SAT_CLIPPER",
         {"DRIVE", "OUTPUT", "OVERSAMPLING", "CLIP", "OUT L", "OUT R", "PEAK L", "PEAK R", "SOFTEN", "CLIP GUARD"},
         {"Default", "Gentle Shave", "Warm Push", "Loud & Soft", "Drum Smash", "Full Saturation", "Master Peaks",
          "Low Latency CPU"},
         32},
        {"DRV_GREEN", {"DRIVE", "TONE", "LEVEL", "BODY", "MIX", "LEVEL"}, kPedalPresets, 32},
        {"DRV_BLUES", pedalParams("BODY"), kPedalPresets, 0},
        {"DRV_CRUNCH", pedalParams("BODY"), kPedalPresets, 0},
        {"DRV_BRIT", pedalParams("BODY"), kPedalPresets, 0},
        {"DRV_DIST", {"DRIVE", "TONE", "LEVEL", "BODY", "MIX", "LEVEL"}, kPedalPresets, 32},
        {"DRV_METAL", pedalParams("SCOOP"), kPedalPresets, 0},
        {"DRV_SIFUZZ", pedalParams("BIAS"), kPedalPresets, 0},
        {"DRV_GEFUZZ", pedalParams("BIAS"), kPedalPresets, 0},
        {"DRV_OCTAVE", pedalParams("OCTAVE"), kPedalPresets, 0},
        {"DRV_FOLD", pedalParams("SYMMETRY"), kPedalPresets, 0},
    };
    return table;
}

std::vector<std::string> namesOf(const std::vector<zul::ParamInfo>& ps) {
    std::vector<std::string> n;
    for (const auto& p : ps) n.push_back(p.name);
    return n;
}

TEST(FilterDriveContract, TheFamilyTableListsTheRowsInCatalogueOrder) {
    std::vector<std::string> want, got;
    for (const auto& c : contracts()) want.emplace_back(c.key);
    // Walking the factories on the outside keeps their order, and keys without a row here are
    // dropped. Other modules may therefore stand between these rows, but a missing, doubled or
    // swapped one makes the lists differ.
    for (const auto& row : zul::toneFactories())
        for (const auto& c : contracts())
            if (row.key == c.key) got.emplace_back(row.key);
    EXPECT_EQ(got, want);
}

TEST(FilterDriveContract, ParametersPresetsLatencyAndLocks) {
    for (const auto& c : contracts()) {
        SCOPED_TRACE(c.key);
        auto m = makeTone(c.key);
        ASSERT_TRUE(m);
        const auto& ps = m->params();
        EXPECT_EQ(namesOf(ps), c.params);
        std::vector<std::string> presets;
        for (const auto& p : m->presets()) presets.push_back(p.name);
        EXPECT_EQ(presets, c.presets);

        // "Default" is the defaults; presets stay in range; list parameters
        // span their labels; meters start at their resting value.
        const auto& defaults = m->presets().front().values;
        // The loop is bounded by the preset's own length, since a preset may hold fewer values
        // than there are parameters.
        for (size_t i = 0; i < defaults.size(); ++i) {
            if (!ps[i].isMeter) {
                EXPECT_EQ(defaults[i], ps[i].def) << ps[i].name;
            }
        }
        for (const auto& p : m->presets()) {
            // This has to stop the test, because the loop below uses the same index for ps and
            // would run past its end.
            ASSERT_LE(p.values.size(), ps.size()) << p.name;
            for (size_t i = 0; i < p.values.size(); ++i) {
                if (ps[i].isMeter) continue;
                EXPECT_GE(p.values[i], ps[i].min) << p.name << " " << ps[i].name;
                EXPECT_LE(p.values[i], ps[i].max) << p.name << " " << ps[i].name;
            }
        }
        for (size_t i = 0; i < ps.size(); ++i) {
            if (ps[i].unit == zul::Unit::List) {
                EXPECT_EQ(ps[i].min, 0.0f) << ps[i].name;
                EXPECT_EQ(ps[i].max, static_cast<float>(ps[i].labels.size()) - 1.0f) << ps[i].name;
            }
            if (ps[i].isMeter) {
                // Read before the first prepare and before any audio, while the meter still has
                // its initial value.
                EXPECT_EQ(m->param(static_cast<int>(i)), ps[i].def) << ps[i].name;
            }
        }
        // The latency is the same number of samples at both rates, so 32 samples are about 0.73 ms
        // at 44.1 kHz and 0.33 ms at 96 kHz.
        for (double fs : {44100.0, 96000.0}) {
            m->prepare(fs, 4096, 2);
            EXPECT_NEAR(m->latencySeconds() * fs, c.latency, 1e-9) << fs;
        }
        EXPECT_EQ(m->tailSeconds(), 0.0);
        // These modules declare no lock pair, which both calls report as -1.
        EXPECT_EQ(m->lockTarget(), -1);
        EXPECT_EQ(m->lockSwitch(), -1);
    }
}

TEST(FilterDriveContract, InPlaceEqualsSeparateBuffersWithoutAllocatingOrBlowingUp) {
    for (const auto& c : contracts()) {
        // Renders the first preset after "Default" and the last one. Each row lists at least three
        // presets, so these are two different ones. Both entries must be size_t, or the braced
        // list has no common type.
        for (size_t preset : {size_t{1}, c.presets.size() - 1}) {
            SCOPED_TRACE(std::string(c.key) + " " + c.presets[preset]);
            float peak = 0.0f;
            for (float v : renderInPlaceAndApart(c.key, preset)) {
                // This check must come before the maximum: std::max(peak, NaN) returns peak, so a
                // NaN would otherwise go unnoticed.
                ASSERT_TRUE(std::isfinite(v));
                peak = std::max(peak, std::fabs(v));
            }
            // The upper limit of 16 is about +24 dB and catches runaway feedback; the lower one,
            // -60 dB, catches a module that renders silence.
            EXPECT_LT(peak, 16.0f);
            EXPECT_GT(peak, 1e-3f);
        }
    }
}

TEST(FilterDriveContract, MonoRunsLikeTheLeftChannelOfStereo) {
    for (const auto& c : contracts()) {
        if (std::string(c.key) == "FILTER_WAH") continue;  // detects the mean of both channels
        EXPECT_TRUE(monoRunsLikeLeftOfStereo(c.key)) << c.key;
    }
}

TEST(FilterDriveContract, AtMixZeroTheOversampledModulesDelayTheInputByExactlyTheirLatency) {
    struct Case {
        const char* key;
        double fs;
    };
    const Case cases[] = {
        {"FILTER_LADDER", 44100}, {"FILTER_LADDER", 48000}, {"FILTER_LADDER", 96000},
        {"DRV_GREEN", 44100},     {"DRV_GREEN", 96000},     {"DRV_DIST", 48000},
    };
    const auto in = noise(3000, 0.8f);
    for (const auto& c : cases) {
        auto m = make(c.key, {{"MIX", 0}}, c.fs);
        std::vector<std::vector<float>> x = {in, in};
        processInPlace(*m, x);
        // Rounds because seconds times rate may come out just below 32, which a plain cast would
        // turn into 31.
        const int delay = static_cast<int>(std::lround(m->latencySeconds() * c.fs));
        ASSERT_EQ(delay, 32) << c.key;
        for (int i = 0; i < delay; ++i) ASSERT_EQ(x[1][i], 0.0f) << c.key << " " << i;
        // Exact equality means the dry signal may only be delayed at MIX 0, not filtered or
        // rescaled. Sample 32 of the output must be sample 0 of the input.
        for (size_t i = delay; i < in.size(); ++i) ASSERT_EQ(x[1][i], in[i - delay]) << c.key << " " << c.fs << " " << i;
    }
}

TEST(FilterDriveContract, PedalPresetsKeepTheModelsOwnControlAtItsDefault) {
    for (const char* key : {"DRV_BLUES", "DRV_CRUNCH", "DRV_BRIT", "DRV_METAL", "DRV_SIFUZZ", "DRV_GEFUZZ",
                            "DRV_OCTAVE", "DRV_FOLD"}) {
        auto m = makeTone(key);
        // Index 3 is the control passed to pedalParams, such as SCOOP or BIAS. The preset names
        // are shared by all pedals, but this value has to follow each model's own default.
        for (const auto& p : m->presets()) EXPECT_EQ(p.values[3], m->params()[3].def) << key << " " << p.name;
    }
    EXPECT_EQ(makeTone("DRV_OCTAVE")->params()[3].def, 70.0f);
    EXPECT_EQ(makeTone("DRV_FOLD")->params()[3].min, -100.0f);
}

TEST(FilterDriveContract, ConsolePreampDefaultsToLessGain) {
    for (const char* key : {"PRE_TUBE", "PRE_IRON", "PRE_CONSOLE", "PRE_GERMANIUM", "PRE_FET"}) {
        auto m = makeTone(key);
        const float want = std::string(key) == "PRE_CONSOLE" ? 12.0f : 16.0f;
        EXPECT_EQ(m->params()[0].def, want) << key;
        // GAIN is stored twice, as the parameter default and as the first value of the "Default"
        // preset, so a change to one needs the other.
        EXPECT_EQ(m->presets()[0].values[0], want) << key;
    }
}

}  // namespace
