/*
 * Checks how a stored JSON design is turned into the chain's settings: the global levels, mix and
 * auto gain, and the list of module slots. Each test parses a small design and compares the result
 * field by field. Missing or mistyped parts do not make the conversion fail: they fall back to
 * defaults, or, for a slot that cannot be used, are dropped.
 */
#include "core/engine/chain_setup.h"

#include <gtest/gtest.h>

namespace {

using zul::chainFromDesign;
using zul::Json;

TEST(ChainSetup, DesignWithoutGlobalTakesTheDefaults) {
    const zul::ChainSetup setup = chainFromDesign(Json::parse(R"({"slots": []})"));
    EXPECT_TRUE(setup.slots.empty());
    EXPECT_EQ(setup.inputDb, 0.0f);
    EXPECT_EQ(setup.outputDb, 0.0f);
    EXPECT_EQ(setup.mix, 100.0f);
    EXPECT_FALSE(setup.autoGain);
}

// INPUT 30 and MIX 150 must come through unchanged, so a user of the setup cannot rely on the mix
// being at most 100.
TEST(ChainSetup, GlobalsAreReadAsStoredWithoutClamping) {
    const zul::ChainSetup setup =
        chainFromDesign(Json::parse(R"({"global": {"INPUT": 30, "OUTPUT": -3.5, "MIX": 150, "AUTO GAIN": 1}})"));
    EXPECT_EQ(setup.inputDb, 30.0f);
    EXPECT_EQ(setup.outputDb, -3.5f);
    EXPECT_EQ(setup.mix, 150.0f);
    EXPECT_TRUE(setup.autoGain);
}

TEST(ChainSetup, AutoGainIsOnFromOneHalf) {
    const struct {
        const char* stored;
        bool on;
    } cases[] = {{"0.5", true}, {"0.49", false}, {"\"1\"", false}, {"true", true}, {"0", false}};
    for (const auto& c : cases) {
        // The stored text is pasted in as raw JSON, so "\"1\"" arrives as a string and true as a
        // boolean. The string counts as off, the boolean as 1.
        const Json design = Json::parse(std::string(R"({"global": {"AUTO GAIN": )") + c.stored + "}}");
        EXPECT_EQ(chainFromDesign(design).autoGain, c.on) << c.stored;
    }
}

// Both parts have the wrong container here, an array for the globals and an object for the slots.
TEST(ChainSetup, GlobalOfAnotherKindGivesDefaults) {
    const zul::ChainSetup setup = chainFromDesign(Json::parse(R"({"global": [1, 2], "slots": {}})"));
    EXPECT_EQ(setup.mix, 100.0f);
    EXPECT_TRUE(setup.slots.empty());
}

TEST(ChainSetup, SlotsTakeTitleOnStateAndNumericValues) {
    const Json design = Json::parse(R"({"slots": [
        {"key": "FILTER", "title": "LOW CUT", "on": 0, "values": {"FREQ": 120, "MODE": "HP", "SLOPE": true}},
        {"key": "ENH_AIR"},
        {"key": "COMP_FET", "title": "", "on": "no"},
        {"key": "EQ_TILT", "title": 7, "on": false, "values": [1, 2]}
    ]})");
    const zul::ChainSetup setup = chainFromDesign(design);
    // Stops the test on a wrong count, as the indexing below would otherwise run past the end.
    ASSERT_EQ(setup.slots.size(), 4u);

    EXPECT_EQ(setup.slots[0].key, "FILTER");
    EXPECT_EQ(setup.slots[0].title, "LOW CUT");
    EXPECT_FALSE(setup.slots[0].on);
    ASSERT_EQ(setup.slots[0].values.size(), 2u);  // the string is left out
    EXPECT_EQ(setup.slots[0].values[0], (std::pair<std::string, float>("FREQ", 120.0f)));
    EXPECT_EQ(setup.slots[0].values[1], (std::pair<std::string, float>("SLOPE", 1.0f)));

    EXPECT_EQ(setup.slots[1].title, "ENH_AIR");  // no title: the key
    EXPECT_TRUE(setup.slots[1].on);
    EXPECT_TRUE(setup.slots[1].values.empty());

    EXPECT_EQ(setup.slots[2].title, "");  // an empty title is kept
    EXPECT_TRUE(setup.slots[2].on);       // "on" that is no number: on

    EXPECT_EQ(setup.slots[3].title, "EQ_TILT");  // a title that is no string: the key
    EXPECT_FALSE(setup.slots[3].on);
    EXPECT_TRUE(setup.slots[3].values.empty());
}

// The first entry has both a key and a title and is still dropped, so the key must name a known
// module. Dropped entries leave no gap: B, fifth in the design, becomes slot 0.
TEST(ChainSetup, UnusableSlotEntriesTakeNoPosition) {
    const Json design = Json::parse(R"({"slots": [
        {"key": "NOT_A_MODULE", "title": "A"}, "FILTER", 12, {"title": "NO KEY"},
        {"key": "FILTER", "title": "B"}, {"key": "ENH_AIR", "title": "C"}
    ]})");
    const zul::ChainSetup setup = chainFromDesign(design);
    ASSERT_EQ(setup.slots.size(), 2u);
    EXPECT_EQ(setup.slots[0].title, "B");
    EXPECT_EQ(setup.slots[1].title, "C");
}

}  // namespace
