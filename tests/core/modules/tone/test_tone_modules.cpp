// Contract checks shared by every module of the tone family table.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "module_harness.h"

namespace {

using namespace zul::test;

// What one module must declare. Both lists are compared whole, so a missing, extra, renamed or
// reordered entry fails.
struct Expected {
    std::vector<std::string> params;   // in declaration order, meters included
    std::vector<std::string> presets;
};

// Builds the long list by rule: eight bands with FREQ and GAIN, Q on the six inner ones, two
// output entries and 32 meters, 22 + 2 + 32 = 56 names.
std::vector<std::string> spectrumNames() {
    std::vector<std::string> n;
    for (int b = 1; b <= 8; ++b) {
        n.push_back("B" + std::to_string(b) + " FREQ");
        n.push_back("B" + std::to_string(b) + " GAIN");
        // The outermost bands, 1 and 8, have no Q parameter.
        if (b != 1 && b != 8) n.push_back("B" + std::to_string(b) + " Q");
    }
    n.push_back("OUTPUT");
    n.push_back("LEVEL");
    for (int j = 1; j <= 32; ++j) n.push_back("SPEC " + std::to_string(j));
    return n;
}

// Built on the first call and kept for the whole run, so the returned reference stays valid while
// tests iterate over it. The map sorts by key, which is why the catalogue order needs its own list
// in the next test.
const std::map<std::string, Expected>& expected() {
    static const std::map<std::string, Expected> table = {
        {"EQ_1BAND", {{"TYPE", "FREQ", "GAIN", "Q", "OUTPUT", "LEVEL"},
                      {"Default", "Presence", "Mud Cut", "Air", "Rumble Cut", "Hum Notch"}}},
        {"EQ_3BAND", {{"LOW FREQ", "LOW", "MID FREQ", "MID", "MID Q", "HIGH FREQ", "HIGH", "OUTPUT", "LEVEL"},
                      {"Default", "Smile", "Warm", "Radio"}}},
        {"EQ_5BAND", {{"LOW FREQ", "LOW", "LOW-MID FREQ", "LOW-MID", "MID FREQ", "MID", "HI-MID FREQ", "HI-MID",
                       "HIGH FREQ", "HIGH", "Q", "OUTPUT", "LEVEL"},
                      {"Default", "Vocal", "Kick", "Guitar"}}},
        {"EQ_8BAND", {{"60", "150", "400", "1K", "2.4K", "5K", "10K", "16K", "OUTPUT", "LEVEL"},
                      {"Flat", "Smile", "Mid Push", "Bright", "Telephone"}}},
        {"EQ_TILT", {{"TILT", "CENTER", "OUTPUT", "LEVEL"}, {"Flat", "Brighter", "Darker", "Air Lift"}}},
        {"EQ_SPECTRUM", {spectrumNames(), {"Default", "Smile", "Vocal"}}},
        {"FILTER", {{"LOW CUT", "HIGH CUT", "SLOPE", "RESONANCE", "LEVEL"},
                    {"Default", "Vocal Clean", "Telephone", "Radio", "Sub Cut", "Dark"}}},
        {"SAT_WARM", {{"DRIVE", "TONE", "WARMTH", "OUTPUT", "MIX", "LEVEL"},
                      {"Default", "Gentle Glue", "Thick", "Crunchy Bus"}}},
        {"SAT_HARMONICS", {{"EVEN", "ODD", "DRIVE", "FOCUS", "OUTPUT", "MIX", "LEVEL"},
                           {"Default", "Tube Warmth", "Edge", "Bass Growl"}}},
        {"SAT_LOFI", {{"BITS", "RATE", "NOISE", "BANDWIDTH", "MIX", "OUTPUT", "LEVEL"},
                      {"Default", "8-Bit Game", "Old Sampler", "Walkie-Talkie", "Destroyed"}}},
        {"ENH_PUSHER", {{"PUSH", "PUNCH", "OUTPUT", "GAIN REDUCTION"}, {"Default", "Loud", "Gentle", "Smash"}}},
        {"ENH_BOOMER", {{"BOOM", "FREQ", "TIGHT", "OUTPUT", "LEVEL"},
                        {"Default", "808 Weight", "Kick Thump", "Bass Growl"}}},
        {"ENH_AIR", {{"AIR", "FREQ", "SILK", "OUTPUT", "LEVEL"},
                     {"Default", "Vocal Sheen", "Master Air", "Sparkle"}}},
        {"ENH_FOCUS", {{"FOCUS", "PRESENCE", "CLEAN", "OUTPUT", "LEVEL"},
                       {"Default", "Vocal Forward", "Guitar Bite", "Snare Crack"}}},
    };
    return table;
}

TEST(ToneModules, FamilyTableFollowsTheCatalogueOrder) {
    const std::vector<std::string> order = {"EQ_1BAND", "EQ_3BAND",      "EQ_5BAND", "EQ_8BAND",   "EQ_TILT",
                                            "EQ_SPECTRUM", "FILTER",     "SAT_WARM", "SAT_HARMONICS", "SAT_LOFI",
                                            "ENH_PUSHER", "ENH_BOOMER",  "ENH_AIR",  "ENH_FOCUS"};
    std::vector<std::string> mine;
    // Rows without an entry in expected() are skipped, so a further module in the family table
    // doesn't disturb this check. Among the listed keys, a missing, repeated or moved row makes
    // the two lists differ.
    for (const auto& row : zul::toneFactories())
        if (expected().count(std::string(row.key))) mine.emplace_back(row.key);
    EXPECT_EQ(mine, order);
}

TEST(ToneModules, ParametersPresetsAndReportedTimesMatchTheirContract) {
    for (const auto& [key, want] : expected()) {
        SCOPED_TRACE(key);
        auto m = makeTone(key);
        // A null module ends the whole test here, before it is dereferenced; the modules after it
        // are then not checked.
        ASSERT_TRUE(m);
        std::vector<std::string> names;
        for (const auto& p : m->params()) names.push_back(p.name);
        EXPECT_EQ(names, want.params);
        std::vector<std::string> presets;
        for (const auto& p : m->presets()) presets.push_back(p.name);
        EXPECT_EQ(presets, want.presets);

        // Preset values carry no names: value i belongs to parameter i. The checks below rely on
        // that pairing.
        const auto& ps = m->params();
        // The first preset restores every control to its default.
        const auto& first = m->presets().front().values;
        // A preset may hold fewer values than there are parameters, since the meters at the end
        // get none. The loop therefore stops at the shorter of the two.
        for (size_t i = 0; i < first.size() && i < ps.size(); ++i)
            EXPECT_FLOAT_EQ(first[i], ps[i].def) << ps[i].name;
        // Presets stay within their parameters' ranges and never reach a meter.
        for (const auto& p : m->presets()) {
            // Has to be an ASSERT, because the loop below indexes ps by the position of each
            // preset value and would read past its end.
            ASSERT_LE(p.values.size(), ps.size()) << p.name;
            for (size_t i = 0; i < p.values.size(); ++i) {
                EXPECT_FALSE(ps[i].isMeter) << p.name;
                EXPECT_GE(p.values[i], ps[i].min) << p.name << " " << ps[i].name;
                EXPECT_LE(p.values[i], ps[i].max) << p.name << " " << ps[i].name;
            }
        }
        for (const auto& p : ps) {
            // A list parameter's value is an index into its labels, so the range runs from 0 to
            // the label count less one: six labels give a maximum of 5.
            if (p.unit == zul::Unit::List) {
                EXPECT_EQ(p.min, 0.0f);
                EXPECT_EQ(p.max, static_cast<float>(p.labels.size()) - 1.0f) << p.name;
            }
            // Read before prepare and before any audio, so a meter must show its declared default
            // from construction on.
            if (p.isMeter) {
                EXPECT_EQ(m->param(indexOf(*m, p.name, true)), p.def) << p.name;
            }
        }
        // The times are asked for after prepare, at a rate and block size of its own, so a latency
        // or tail that depended on either would show here.
        m->prepare(44100, 4096, 2);
        EXPECT_EQ(m->latencySeconds(), 0.0);
        EXPECT_EQ(m->tailSeconds(), 0.0);
        EXPECT_EQ(m->lockTarget(), -1);
        EXPECT_EQ(m->lockSwitch(), -1);
    }
}

TEST(ToneModules, InPlaceEqualsSeparateBuffersAndRenderingNeitherAllocatesNorBlowsUp) {
    for (const auto& [key, want] : expected()) {
        SCOPED_TRACE(key);
        // Exercise a non-default setting: the second preset.
        const auto outL = renderInPlaceAndApart(key, 1);
        // Stops at the first NaN or infinity, so the level check below works on finite samples and
        // one bad sample doesn't produce thousands of failures.
        for (float v : outL) ASSERT_TRUE(std::isfinite(v));
        // A generous ceiling, about 12 dB above an RMS of 1: it catches runaway feedback or gain,
        // not small level errors.
        EXPECT_LT(rms(outL.data(), 0, static_cast<int>(outL.size())), 4.0);
    }
}

TEST(ToneModules, MonoRunsLikeTheLeftChannelOfStereo) {
    for (const auto& [key, want] : expected()) {
        // Stereo-linked detector; one noise generator for both channels.
        if (key == "ENH_PUSHER" || key == "SAT_LOFI") continue;
        // EXPECT and not ASSERT, so a module that fails is reported by its key and the remaining
        // ones are still compared.
        EXPECT_TRUE(monoRunsLikeLeftOfStereo(key)) << key;
    }
}

}  // namespace
