#include "core/engine/preset_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/engine/chain_setup.h"
#include "tests/core/engine/probe_module.h"

namespace {

using zul::Json;
using zul::PresetRow;
using zul::test::ProbeModule;

const std::string kDot = " \xC2\xB7 ";

// Rows for a design, over an engine built from that design with probe modules.
struct Table {
    explicit Table(const Json& d) : design(d) {
        engine.build(zul::chainFromDesign(design), zul::test::probeMaker());
        rows = zul::presetsFromDesign(design, engine.params());
    }
    std::vector<float> defaults() const {
        std::vector<float> v;
        for (const zul::FlatParam& p : engine.params()) v.push_back(p.def);
        return v;
    }
    int flatIndex(const std::string& name) const {
        for (int i = 0; i < engine.paramCount(); ++i)
            if (engine.params()[static_cast<std::size_t>(i)].name == name) return i;
        return -1;
    }
    Json design;
    zul::Engine engine;
    std::vector<PresetRow> rows;
};

TEST(PresetTable, DesignWithoutPresetsGivesOnlyTheDefaultRow) {
    for (const char* text : {R"({"slots": [{"key": "FILTER", "title": "F", "values": {"GAIN": 2}}]})",
                             R"({"slots": [{"key": "FILTER", "title": "F"}], "presets": {"name": "x"}})"}) {
        const Table t(Json::parse(text));
        ASSERT_EQ(t.rows.size(), 1u) << text;
        EXPECT_EQ(t.rows[0].name, "Default");
        EXPECT_EQ(t.rows[0].values, t.defaults());
    }
}

TEST(PresetTable, StoredPresetsAreMatchedByFullNameAndClamped) {
    const Table t(Json::parse(R"({
        "global": {"MIX": 40},
        "slots": [{"key": "FILTER", "title": "F", "values": {"GAIN": 2}}],
        "presets": [
            {"name": "Default", "values": {"MIX": 10}},
            "not a preset",
            {"name": "Loud", "values": {"MIX": 150, "F · GAIN": 3.5, "F · TILT": -4, "F · ECHO": 9,
                                         "NOWHERE": 1, "INPUT": "6"}},
            {"values": {"F · ON": 0}},
            {"name": 12}
        ]})"));
    ASSERT_EQ(t.rows.size(), 4u);  // "Default" and the string give no row
    const std::vector<float> defs = t.defaults();
    const PresetRow& loud = t.rows[1];
    EXPECT_EQ(loud.name, "Loud");
    ASSERT_EQ(loud.values.size(), defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const std::string& name = t.engine.params()[i].name;
        float want = defs[i];
        if (name == "MIX") want = 100.0f;
        if (name == "F" + kDot + "GAIN") want = 3.5f;
        if (name == "F" + kDot + "TILT") want = 0.0f;
        if (name == "F" + kDot + "ECHO") want = 9.0f;  // meters take part too
        EXPECT_EQ(loud.values[i], want) << name;
    }
    EXPECT_EQ(t.rows[0].values[static_cast<std::size_t>(zul::kGlobalMix)], 40.0f);
    EXPECT_EQ(t.rows[2].name, "Preset");
    EXPECT_EQ(t.rows[2].values[static_cast<std::size_t>(t.flatIndex("F" + kDot + "ON"))], 0.0f);
    EXPECT_EQ(t.rows[3].name, "Preset 2");  // a name already listed is numbered
    EXPECT_EQ(t.rows[3].values, defs);
}

// No two rows share a name, so no host lists two presets of one name, even
// for a design file that stores them so.
TEST(PresetTable, NamesInUseAreNumbered) {
    const Table t(Json::parse(R"({
        "slots": [{"key": "FILTER", "title": "F"}],
        "presets": [{"name": "Bright"}, {"name": "Bright"}, {"name": "Bright 2"}, {"name": "Bright"},
                    {"name": "Dark 7"}, {"name": "Dark 7"}]})"));
    std::vector<std::string> names;
    for (const PresetRow& row : t.rows) names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Default", "Bright", "Bright 2", "Bright 3", "Bright 4", "Dark 7",
                                               "Dark 8"}));

    const std::vector<std::string> taken = {"Bright", "Bright 2", "Take 99999999999", "Mix 1", "2"};
    const auto inUse = [&](const std::string& n) { return std::ranges::find(taken, n) != taken.end(); };
    const struct {
        const char* name;
        const char* free;
    } cases[] = {
        {"Soft", "Soft"},                            // free as it is
        {"Bright", "Bright 3"},                      // past every numbered form in use
        {"Bright 2", "Bright 3"},                    // counts on from its own number
        {"Mix 1", "Mix 2"},
        {"Take 99999999999", "Take 99999999999 2"},  // too long to be a count: a name like any other
        {"2", "2 2"},                                // a number alone is the name
    };
    for (const auto& k : cases) EXPECT_EQ(zul::freePresetName(k.name, inUse), k.free) << k.name;
}

TEST(PresetTable, DeviceLayoutForcesSlotValuesInStoredRows) {
    const char* slots = R"([
        {"key": "NOT_A_MODULE", "forced": {"GAIN": 0.25}},
        {"key": "COMP_FET", "title": "FET", "forced": {"ON": 0, "GAIN": 9, "INPUT": 5}},
        {"key": "FILTER", "title": "F"}
    ])";
    const std::string presets = R"([{"name": "A", "values": {"FET · GAIN": 1.5, "F · GAIN": 0.5, "INPUT": 2}}])";
    const Table device(Json::parse(std::string(R"({"layout": "DEVICE", "slots": )") + slots +
                                   R"(, "presets": )" + presets + "}"));
    ASSERT_EQ(device.rows.size(), 2u);
    const auto at = [&](const PresetRow& row, const std::string& name) {
        return row.values[static_cast<std::size_t>(device.flatIndex(name))];
    };
    // Engine slot 0 is the second entry of "slots", the first usable one.
    EXPECT_EQ(at(device.rows[1], "FET" + kDot + "ON"), 0.0f);
    EXPECT_EQ(at(device.rows[1], "FET" + kDot + "GAIN"), 4.0f);  // forced, clamped
    EXPECT_EQ(at(device.rows[1], "F" + kDot + "GAIN"), 0.5f);
    EXPECT_EQ(at(device.rows[1], "INPUT"), 2.0f);  // globals are never forced
    EXPECT_EQ(at(device.rows[0], "FET" + kDot + "ON"), 1.0f);  // the Default row is not forced
    EXPECT_EQ(at(device.rows[0], "FET" + kDot + "GAIN"), 1.0f);

    const Table rack(Json::parse(std::string(R"({"layout": "RACK", "slots": )") + slots + R"(, "presets": )" +
                                 presets + "}"));
    EXPECT_EQ(rack.rows[1].values[static_cast<std::size_t>(rack.flatIndex("FET" + kDot + "ON"))], 1.0f);
    EXPECT_EQ(rack.rows[1].values[static_cast<std::size_t>(rack.flatIndex("FET" + kDot + "GAIN"))], 1.5f);
}

}  // namespace
