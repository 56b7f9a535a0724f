/*
 * Checks the reading of a JSON design into a chain specification, with its global values on one
 * side and its ordered module slots on the other. Each test feeds in a short design and looks at
 * the fields that come out. The reading is lenient: an absent or mistyped value gives a default, a
 * non-numeric slot value is left out, and an entry without a usable module key is skipped.
 */
#include "core/engine/chain_spec.h"

#include <gtest/gtest.h>

namespace {

using zul::chainFromDesign;
using zul::Json;

TEST(ChainSpec, DesignWithoutGlobalTakesTheDefaults) {
    const zul::ChainSpec spec = chainFromDesign(Json::parse(R"({"slots": []})"));
    EXPECT_TRUE(spec.slots.empty());
    EXPECT_EQ(spec.inputDb, 0.0f);
    EXPECT_EQ(spec.outputDb, 0.0f);
    EXPECT_EQ(spec.mix, 100.0f);
    EXPECT_FALSE(spec.autoGain);
}

// The values lie outside a usual percentage on purpose: MIX 150 stays 150, so limiting is left to
// whoever uses the specification.
TEST(ChainSpec, GlobalsAreReadAsStoredWithoutClamping) {
    const zul::ChainSpec spec =
        chainFromDesign(Json::parse(R"({"global": {"INPUT": 30, "OUTPUT": -3.5, "MIX": 150, "AUTO GAIN": 1}})"));
    EXPECT_EQ(spec.inputDb, 30.0f);
    EXPECT_EQ(spec.outputDb, -3.5f);
    EXPECT_EQ(spec.mix, 150.0f);
    EXPECT_TRUE(spec.autoGain);
}

TEST(ChainSpec, AutoGainIsOnFromOneHalf) {
    const struct {
        const char* stored;
        bool on;
    } cases[] = {{"0.5", true}, {"0.49", false}, {"\"1\"", false}, {"true", true}, {"0", false}};
    // The threshold is inclusive: 0.5 is on and 0.49 is off. A quoted "1" is not taken as a
    // number, while true is read as 1.
    for (const auto& c : cases) {
        const Json design = Json::parse(std::string(R"({"global": {"AUTO GAIN": )") + c.stored + "}}");
        EXPECT_EQ(chainFromDesign(design).autoGain, c.on) << c.stored;
    }
}

// A global array and a slots object must be treated like absent ones, without an exception.
TEST(ChainSpec, GlobalOfAnotherKindGivesDefaults) {
    const zul::ChainSpec spec = chainFromDesign(Json::parse(R"({"global": [1, 2], "slots": {}})"));
    EXPECT_EQ(spec.mix, 100.0f);
    EXPECT_TRUE(spec.slots.empty());
}

TEST(ChainSpec, SlotsTakeTitleOnStateAndNumericValues) {
    const Json design = Json::parse(R"({"slots": [
        {"key": "FILTER", "title": "LOW CUT", "on": 0, "values": {"FREQ": 120, "MODE": "HP", "SLOPE": true}},
        {"key": "ENH_AIR"},
        {"key": "COMP_FET", "title": "", "on": "no"},
        {"key": "EQ_TILT", "title": 7, "on": false, "values": [1, 2]}
    ]})");
    const zul::ChainSpec spec = chainFromDesign(design);
    // The checks below index four slots, so a wrong count has to end the test here.
    ASSERT_EQ(spec.slots.size(), 4u);

    EXPECT_EQ(spec.slots[0].key, "FILTER");
    EXPECT_EQ(spec.slots[0].title, "LOW CUT");
    EXPECT_FALSE(spec.slots[0].on);
    ASSERT_EQ(spec.slots[0].values.size(), 2u);  // the string is left out
    EXPECT_EQ(spec.slots[0].values[0], (std::pair<std::string, float>("FREQ", 120.0f)));
    EXPECT_EQ(spec.slots[0].values[1], (std::pair<std::string, float>("SLOPE", 1.0f)));

    EXPECT_EQ(spec.slots[1].title, "ENH_AIR");  // no title: the key
    EXPECT_TRUE(spec.slots[1].on);
    EXPECT_TRUE(spec.slots[1].values.empty());

    EXPECT_EQ(spec.slots[2].title, "");  // an empty title is kept
    EXPECT_TRUE(spec.slots[2].on);       // "on" that is no number: on

    EXPECT_EQ(spec.slots[3].title, "EQ_TILT");  // a title that is no string: the key
    EXPECT_FALSE(spec.slots[3].on);
    EXPECT_TRUE(spec.slots[3].values.empty());
}

// Covers four kinds of unusable entry: an unknown key, a bare string, a number and an object
// without a key. The usable ones close up in their stored order, so B and C land at 0 and 1.
TEST(ChainSpec, UnusableSlotEntriesTakeNoPosition) {
    const Json design = Json::parse(R"({"slots": [
        {"key": "NOT_A_MODULE", "title": "A"}, "FILTER", 12, {"title": "NO KEY"},
        {"key": "FILTER", "title": "B"}, {"key": "ENH_AIR", "title": "C"}
    ]})");
    const zul::ChainSpec spec = chainFromDesign(design);
    ASSERT_EQ(spec.slots.size(), 2u);
    EXPECT_EQ(spec.slots[0].title, "B");
    EXPECT_EQ(spec.slots[1].title, "C");
}

}  // namespace
