/*
 * Checks the element catalogue against the tables of skins, materials, switches, ears, knobs and
 * meters that the drawing code exposes. One test pins the categories, their titles and their
 * counts; the others take single categories and compare names and order, either with a whole table
 * or with chosen entries. Each test fetches its own catalogue and reaches a category through one
 * lookup helper. Because order and counts are pinned, a new style in a table usually means a
 * change here too.
 */
#include "designer/arrange/element_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/meter_types.h"
#include "core/document/skins.h"
#include "core/document/style_tables.h"
#include "core/draw/faceplates/rack_ears.h"

namespace {

// The reference points into the vector passed in, so the tests keep the catalogue in a named local
// while they use its items.
const zul::designer::ElementCategory& category(const std::vector<zul::designer::ElementCategory>& catalog, std::string_view cat) {
    const auto it = std::find_if(catalog.begin(), catalog.end(), [&](const auto& c) { return c.cat == cat; });
    EXPECT_NE(it, catalog.end()) << cat;
    return *it;
}

// Copies the range into strings of its own, so a test can insert or erase names without touching
// the style table.
template <class Range>
std::vector<std::string> strings(const Range& range) {
    return {std::begin(range), std::end(range)};
}

TEST(ElementCatalog, NineCategoriesInOrderWithTheirTitlesAndCounts) {
    struct Expected {
        const char* cat;
        const char* title;
        std::size_t count;
    };
    const Expected expected[] = {
        {"SKIN", "1 \u00B7 LOOK", 23},
        {"MATERIAL", "2 \u00B7 FACEPLATE", 11},
        {"EAR", "3 \u00B7 RACK EARS & SIDES", 15},
        {"PICTURE", "4 \u00B7 YOUR PICTURE", 4},
        {"KNOB", "5 \u00B7 KNOBS", 41},
        {"SWITCH", "6 \u00B7 BUTTONS & SWITCHES", 28},
        {"METER", "7 \u00B7 METERS & DISPLAYS", 67},
        {"FONT", "8 \u00B7 LETTERING", 16},
        {"EXTRA", "9 \u00B7 EXTRAS & LIGHT", 5},
    };
    const auto catalog = zul::designer::elementCatalog();
    // Stops the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(catalog.size(), std::size(expected));
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        EXPECT_EQ(catalog[i].cat, expected[i].cat);
        EXPECT_EQ(catalog[i].title, expected[i].title);
        EXPECT_EQ(catalog[i].items.size(), expected[i].count) << expected[i].cat;
        // A set drops repeats: 41 knobs with one name listed twice would leave 40 here.
        const std::set<std::string> unique(catalog[i].items.begin(), catalog[i].items.end());
        EXPECT_EQ(unique.size(), catalog[i].items.size()) << expected[i].cat << " repeats an item";
    }
}

TEST(ElementCatalog, FixedListsAndTableOrder) {
    const auto catalog = zul::designer::elementCatalog();
    std::vector<std::string> skins;
    for (const auto& s : zul::ui::skinTable()) skins.emplace_back(s.name);
    EXPECT_EQ(category(catalog, "SKIN").items, skins);
    EXPECT_EQ(category(catalog, "SKIN").items.front(), "ORIGINAL LOOK");

    const auto& materials = category(catalog, "MATERIAL").items;
    EXPECT_EQ(materials.front(), "FLAT COLOUR");
    EXPECT_EQ(materials.back(), "GUNMETAL");
    // -99 is the fallback passed to the lookup, so getting it back marks a name that is no
    // material.
    for (const auto& m : materials) EXPECT_NE(zul::ui::materialCode(m, -99), -99) << m << " is no material";

    EXPECT_EQ(category(catalog, "PICTURE").items,
              (std::vector<std::string>{"ON MODULE", "WHOLE PANEL", "KEY OUT BACKGROUND", "REMOVE PICTURE"}));
    EXPECT_EQ(category(catalog, "FONT").items.front(), "AvenirNextCondensed-DemiBold");
    EXPECT_EQ(category(catalog, "FONT").items.back(), "Impact");
    EXPECT_EQ(category(catalog, "EXTRA").items,
              (std::vector<std::string>{"SCRATCHES", "CHIPPED EDGES", "FINGER PATINA", "WORN PAINT", "LAMP GLOW"}));

    auto switches = strings(zul::ui::hw::powerStyles());
    // The LED button leads, followed by the power styles in their own order: 1 + 27 makes the 28
    // counted above.
    switches.insert(switches.begin(), "LED BUTTON");
    EXPECT_EQ(category(catalog, "SWITCH").items, switches);
}

TEST(ElementCatalog, EarsStartWithNoneAndHoldItOnce) {
    const auto catalog = zul::designer::elementCatalog();
    const auto& ears = category(catalog, "EAR").items;
    ASSERT_FALSE(ears.empty());
    EXPECT_EQ(ears.front(), "NONE");
    EXPECT_EQ(std::count(ears.begin(), ears.end(), "NONE"), 1);
    auto styles = strings(zul::ui::hw::rackEarStyles());
    // Drops NONE wherever the style list has it, because the catalogue moves it to the front. The
    // remaining order must match.
    std::erase(styles, "NONE");
    EXPECT_EQ(std::vector<std::string>(ears.begin() + 1, ears.end()), styles);
}

TEST(ElementCatalog, KnobsAreTheSelectableStylesHardwareFirst) {
    const auto catalog = zul::designer::elementCatalog();
    const auto& knobs = category(catalog, "KNOB").items;
    EXPECT_EQ(std::count(knobs.begin(), knobs.end(), "SKIN DEFAULT"), 0);
    EXPECT_EQ(std::count(knobs.begin(), knobs.end(), "\u2014MORE STYLES"), 0);
    EXPECT_EQ(std::count(knobs.begin(), knobs.end(), "STUDIO BLACK + LIGHT ARC"), 1);
    std::vector<int> codes;
    for (const auto& k : knobs) codes.push_back(zul::ui::knobStyleCode(k, -1));
    // -1 is also below 100, so an unknown name would pass as a library style in the split below;
    // this count rules that out.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), -1), 0);
    // 30 hardware styles (100 and above), then the 11 library ones.
    const auto library = std::find_if(codes.begin(), codes.end(), [](int c) { return c < 100; });
    EXPECT_EQ(library - codes.begin(), 30);
    EXPECT_TRUE(std::all_of(library, codes.end(), [](int c) { return c < 100; }));
}

TEST(ElementCatalog, MetersListAnalogBeforeDigitalWithoutNone) {
    const auto catalog = zul::designer::elementCatalog();
    const auto& meters = category(catalog, "METER").items;
    EXPECT_EQ(std::count(meters.begin(), meters.end(), "NONE"), 0);
    std::vector<std::string> tableOrder;
    for (const auto& row : zul::ui::meterTypes()) tableOrder.emplace_back(row.name);
    std::size_t analog = 0;
    while (analog < meters.size() && zul::ui::meterIsAnalog(meters[analog])) ++analog;
    // The scan stops at the first meter that is not analog, so 56 of the 67 lead and 11 digital
    // ones follow.
    EXPECT_EQ(analog, 56u);
    for (std::size_t i = analog; i < meters.size(); ++i) EXPECT_FALSE(zul::ui::meterIsAnalog(meters[i])) << meters[i];
    // Each group keeps the table's order.
    for (std::size_t i = 1; i < meters.size(); ++i) {
        // At index 56 the pair is the last analog and the first digital meter, which may stand
        // either way round in the table.
        if (i == analog) continue;
        const auto a = std::find(tableOrder.begin(), tableOrder.end(), meters[i - 1]);
        const auto b = std::find(tableOrder.begin(), tableOrder.end(), meters[i]);
        // Only b needs this check: a missing a would be end(), which already fails the comparison
        // below.
        ASSERT_NE(b, tableOrder.end()) << meters[i];
        EXPECT_LT(a, b) << meters[i - 1] << " before " << meters[i];
    }
}

}  // namespace
