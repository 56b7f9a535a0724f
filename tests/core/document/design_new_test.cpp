/*
 * Checks how new content for a design is built: a blank design, a slot made from the module
 * catalogue, and the title that keeps slots apart. makeSlot only reads the design, so the caller
 * appends the result, and the titles already in the design decide the number added to the next
 * one. Titles are upper-cased and compared without regard to case, and an unknown module key gives
 * no slot.
 */
#include "core/document/qt/design_new.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zul {
namespace {

using zul::Json;

TEST(BlankDesign, HoldsExactlyTheTopLevelDefaults) {
    const Json d = blankDesign("MY RACK", "1U RACK");
    const Json expected = Json::parse(R"({
        "format": 2, "name": "MY RACK", "subtitle": "1U RACK", "brand": "KORVANDE", "manufacturer": "Kvnd",
        "subtype": "", "version": "1.0.0", "skin": "ORIGINAL LOOK", "layout": "RACK", "titleFont": "Futura-Bold",
        "strip": true, "rows": 3, "knobSize": 1, "showInput": true, "showOutput": true, "labels": {},
        "global": {"AUTO GAIN": 0, "INPUT": 0, "MIX": 100, "OUTPUT": 0},
        "images": {}, "slots": [], "presets": []
    })");
    EXPECT_EQ(d, expected);
    EXPECT_EQ(d.size(), 20u);
    // JSON equality treats 2 and 2.0 as the same, so the comparison above can't tell whether these
    // are stored as integers.
    EXPECT_TRUE(d["format"].is_number_integer());
    EXPECT_TRUE(d["global"]["MIX"].is_number_integer());
    EXPECT_EQ(blankDesign(QString::fromUtf8("\u00c9T\u00c9"), "")["name"], "\u00c9T\u00c9");
}

TEST(MakeSlot, SevenKeysFromTheCatalogue) {
    Json d = blankDesign("X", "Y");
    const std::optional<Json> slot = makeSlot(d, "COMP_FET");
    ASSERT_TRUE(slot);
    std::set<std::string> keys;
    for (const auto& [k, v] : slot->items()) keys.insert(k);
    EXPECT_EQ(keys, (std::set<std::string>{"key", "title", "color", "on", "meter", "values", "controls"}));
    EXPECT_EQ((*slot)["key"], "COMP_FET");
    EXPECT_EQ((*slot)["title"], "FET COMP");
    EXPECT_EQ((*slot)["color"], "#1A1A1C");
    EXPECT_EQ((*slot)["on"], true);
    EXPECT_EQ((*slot)["meter"], "VU WHITE");
    EXPECT_EQ((*slot)["values"], Json::object());
    ASSERT_EQ((*slot)["controls"].size(), 7u);
    EXPECT_EQ((*slot)["controls"][0], Json({{"param", "INPUT"}}));
    EXPECT_EQ((*slot)["controls"][6], Json({{"param", "AUTO GAIN"}}));
    // The design itself is unchanged; appending needs no copy.
    EXPECT_TRUE(d["slots"].empty());
    d["slots"].push_back(*slot);
    // The slot just appended now holds "FET COMP", so the next one must be numbered.
    EXPECT_EQ(makeSlot(d, "COMP_FET")->at("title"), "FET COMP 2");
}

TEST(MakeSlot, ValuesTitleAndEdgeCases) {
    const Json d = blankDesign("X", "Y");
    const Json values = {{"RATIO", 4}, {"INPUT", -12.5}};
    const auto slot = makeSlot(d, "COMP_FET", values, "lead vox");
    ASSERT_TRUE(slot);
    EXPECT_EQ((*slot)["values"], values);
    EXPECT_EQ((*slot)["title"], "LEAD VOX");
    // Values that are no dictionary are replaced by an empty one, so a slot's "values" can be read
    // as a dictionary.
    EXPECT_EQ(makeSlot(d, "COMP_FET", Json::array())->at("values"), Json::object());
    EXPECT_EQ(makeSlot(d, "EQ_1BAND")->at("title"), "1-BAND EQ");

    // A module without controls still gets an empty array, not null or a missing key.
    const auto spectrum = makeSlot(d, "EQ_SPECTRUM");
    ASSERT_TRUE(spectrum);
    EXPECT_TRUE((*spectrum)["controls"].is_array());
    EXPECT_TRUE((*spectrum)["controls"].empty());

    // Keys must match exactly, including case.
    EXPECT_FALSE(makeSlot(d, "comp_fet"));
    EXPECT_FALSE(makeSlot(d, ""));
}

struct TitleCase {
    const char* name;
    std::vector<const char*> titles;  // existing slot titles
    QString wanted;
    // Position of the slot being renamed, whose own title is no clash; -1 skips none.
    long long skip;
    QString expected;
};

TEST(UniqueTitle, NumbersAfterCaseInsensitiveClashes) {
    // The lowest free number from 2 up is taken: with "A" and "A 3" present, "a" becomes "A 2".
    // The marker case holds the placeholders that QString::arg would replace, so a title must not
    // be treated as a format string.
    const TitleCase cases[] = {
        {"free", {"COMP"}, "eq", -1, "EQ"},
        {"clash in other case", {"t", "T 2"}, "t", -1, "T 3"},
        {"own slot skipped", {"T"}, "t", 0, "T"},
        {"other slot not skipped", {"T", "X"}, "T", 1, "T 2"},
        {"gap is filled", {"A", "A 3"}, "a", -1, "A 2"},
        {"empty title", {""}, "", -1, " 2"},
        {"markers stay text", {"A %2 %1"}, "a %2 %1", -1, "A %2 %1 2"},
    };
    for (const TitleCase& c : cases) {
        Json d = blankDesign("X", "Y");
        for (const char* t : c.titles) d["slots"].push_back({{"key", "GATE"}, {"title", t}});
        EXPECT_EQ(uniqueTitle(d, c.wanted, c.skip), c.expected) << c.name;
    }
}

TEST(UniqueTitle, IgnoresEntriesThatAreNoSlots) {
    Json d = {{"slots", {42, "T", Json::array({"T"}), {{"title", 7}}, {{"title", "T"}}}}};
    // The bare text "T", the array and the numeric title don't count; the clash comes from the
    // last entry.
    EXPECT_EQ(uniqueTitle(d, "t", -1), "T 2");
    // The skipped position counts raw list entries, junk included, so 4 means the last one.
    EXPECT_EQ(uniqueTitle(d, "t", 4), "T");
    EXPECT_EQ(uniqueTitle({{"slots", "not a list"}}, "t", -1), "T");
    EXPECT_EQ(uniqueTitle(Json(), "t", -1), "T");
}

}  // namespace
}  // namespace zul
