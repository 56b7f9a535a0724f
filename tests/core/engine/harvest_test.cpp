/*
 * Sends a design's JSON through chainFromDesign into an engine of probe modules, changes values
 * there, and has harvestValues write them back into the same JSON. The design handed to harvest
 * must be the one the engine was built from, because entries that name no usable module get no
 * engine slot and the positions differ. The tests follow this round trip for a small design with
 * odd entries, for one with too many slots, and for a second engine rebuilt from the harvested
 * result.
 */
#include "core/engine/harvest.h"

#include <gtest/gtest.h>

#include <string>

#include "core/document/design_file.h"
#include "core/document/design_limits.h"
#include "core/engine/chain_setup.h"
#include "tests/core/engine/probe_module.h"

namespace {

using zul::Json;
using zul::test::ProbeModule;

// Keeps the design next to the engine built from it, so that both can go to harvestValues. The
// design is parsed in the initializer, before the constructor body builds from it.
struct Built {
    explicit Built(const char* text) : design(Json::parse(text)) {
        engine.build(zul::chainFromDesign(design), zul::test::probeMaker());
    }
    Json design;
    zul::Engine engine;
};

TEST(Harvest, WritesControlsBackIntoTheSlotsTheyCameFrom) {
    Built b(R"({"slots": [
        {"key": "NOT_A_MODULE", "values": {"GAIN": 3}},
        {"key": "FILTER", "title": "A", "values": {"GAIN": 2, "OTHER": 7}},
        {"key": "ENH_AIR", "title": "B", "on": false, "values": "broken"}
    ]})");
    // The unknown key gets no engine slot, so engine slot 0 is design entry 1 and engine slot 1 is
    // entry 2. A slot's own parameters follow its on-switch, hence onIndex + 1 + kGain below.
    const int a = b.engine.slots()[0].onIndex;
    const int bOn = b.engine.slots()[1].onIndex;
    b.engine.setValue(zul::kGlobalInput, 3.5f);
    b.engine.setValue(a + 1 + ProbeModule::kGain, 0.3f);
    b.engine.setValue(a, 0.0f);
    b.engine.setValue(bOn, 0.7f);
    zul::harvestValues(b.design, b.engine);

    const Json& slots = b.design["slots"];
    EXPECT_EQ(slots[0], Json::parse(R"({"key": "NOT_A_MODULE", "values": {"GAIN": 3}})"));  // untouched
    EXPECT_EQ(slots[1]["on"], false);
    // 0.3f widened to double is about 0.3000000119, so comparing with the double 0.3 fails if
    // harvest merely widens the value.
    EXPECT_EQ(slots[1]["values"]["GAIN"].get<double>(), 0.3);  // the float's shortest form
    EXPECT_EQ(slots[1]["values"]["OTHER"], 7);                  // other entries stay
    EXPECT_EQ(slots[1]["values"]["TILT"], 50);
    EXPECT_FALSE(slots[1]["values"].contains("ECHO"));          // meters are never stored
    EXPECT_EQ(slots[2]["on"], true);
    ASSERT_TRUE(slots[2]["values"].is_object());                // rebuilt from a value of another kind
    EXPECT_EQ(slots[2]["values"].size(), static_cast<std::size_t>(ProbeModule::kCount - 1));

    const Json& global = b.design["global"];  // created
    EXPECT_EQ(global["INPUT"], 3.5);
    EXPECT_EQ(global["MIX"], 100);
    EXPECT_EQ(global["AUTO GAIN"], 0);
    EXPECT_EQ(global.size(), 4u);
}

// Of a design with more slots than a chain holds, the engine runs the first
// twelve usable ones and harvest writes only those; every entry, used or
// not, survives harvest, saving and loading.
TEST(Harvest, ADesignWithMoreThanTwelveSlotsKeepsEveryEntry) {
    Json d = {{"slots", Json::array()}};
    for (int i = 0; i < 20; ++i) {
        // The extra entry lands at index 5 and moves S5 to S11 on to indices 6 to 12.
        if (i == 5) d["slots"].push_back({{"key", "NOT_A_MODULE"}, {"values", {{"GAIN", 9}}}});
        d["slots"].push_back({{"key", "FILTER"}, {"title", "S" + std::to_string(i)}, {"values", {{"GAIN", 0.25}}}});
    }
    const Json original = d;
    zul::Engine engine;
    engine.build(zul::chainFromDesign(d), zul::test::probeMaker());
    ASSERT_EQ(engine.slots().size(), zul::kMaxSlots);
    EXPECT_EQ(engine.slots().back().title, "S11");
    for (const zul::Engine::Slot& s : engine.slots())
        engine.setValue(s.onIndex + 1 + ProbeModule::kGain, 0.5f);
    zul::harvestValues(d, engine);

    ASSERT_EQ(d["slots"].size(), 21u);
    for (std::size_t i = 0; i < 21; ++i) {
        const bool used = i != 5 && i <= 12;  // twelve modules, and the unknown key between them
        if (used)
            EXPECT_EQ(d["slots"][i]["values"]["GAIN"], 0.5) << i;
        else
            EXPECT_EQ(d["slots"][i], original["slots"][i]) << i;
    }
    const std::optional<Json> loaded = zul::parseDesign(zul::designText(d));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, d);
    EXPECT_EQ(zul::chainFromDesign(*loaded).slots.size(), zul::kMaxSlots);
}

TEST(Harvest, RebuildingFromTheHarvestedDesignRestoresEveryControl) {
    Built b(R"({"global": "odd", "slots": [{"key": "FILTER", "title": "A"}, {"key": "FILTER", "title": "B"}]})");
    for (int i = 0; i < b.engine.paramCount(); ++i) {
        const zul::FlatParam& p = b.engine.params()[static_cast<std::size_t>(i)];
        // A switch with the range 0 to 1 gets 0.37 here and must come back as 0, while a
        // continuous control must come back as the very same float.
        b.engine.setValue(i, p.min + (p.max - p.min) * 0.37f);
    }
    zul::harvestValues(b.design, b.engine);
    zul::Engine again;
    again.build(zul::chainFromDesign(b.design), zul::test::probeMaker());
    ASSERT_EQ(again.paramCount(), b.engine.paramCount());
    for (int i = 0; i < again.paramCount(); ++i) {
        const zul::FlatParam& p = again.params()[static_cast<std::size_t>(i)];
        // Meters are not stored in the design, so the second engine has nothing to restore them
        // from.
        if (p.isMeter) continue;
        // On-switches and AUTO GAIN come back as switches; every other control exactly.
        const bool isSwitch = (p.index < 0 && p.slot >= 0) || i == zul::kGlobalAutoGain;
        const float want = isSwitch ? (b.engine.value(i) >= 0.5f ? 1.0f : 0.0f) : b.engine.value(i);
        EXPECT_EQ(again.value(i), want) << p.name;
    }
}

}  // namespace
