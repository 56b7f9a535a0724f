/*
 * Pins the built-in table of module types against literals written out here, so an edit to a row,
 * its place or its category has to be repeated in these expectations. The tests read the table
 * through moduleTypes() and findModuleType(), first for order and counts, then for single rows,
 * then for rules that hold across the table. The last test instead feeds rows made by hand to
 * detail::displayOrder, to show what happens to keys and categories the built-in table lacks.
 */
#include "core/document/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/document/meter_types.h"
#include "core/document/style_tables.h"

namespace zul {
namespace {

// The palette order, written out independently of the catalogue's own table.
const std::vector<std::string> kPaletteOrder = {
    "COMP_OPTO",     "GATE",        "DYN_PUMP",    "TRANSIENT",       "DEESSER",       "COMP_VCA",
    "COMP_TUBE",     "COMP_FET",    "COMP_BUS",    "COMP_PUNCH",      "COMP_VARIMU",   "LIMIT_TUBE",
    "EQ_TILT",       "EQ_1BAND",    "EQ_3BAND",    "EQ_PROGRAM",      "EQ_5BAND",      "EQ_8BAND",
    "EQ_CHANNEL",    "EQ_SPECTRUM", "EQ_MASTER",   "FILTER",          "FILTER_LADDER", "FILTER_MULTI",
    "FILTER_WAH",    "FILTER_AUTO", "FILTER_COMB", "FILTER_FORMANT",  "PRE_CONSOLE",   "PRE_FET",
    "PRE_GERMANIUM", "PRE_IRON",    "PRE_TUBE",    "SAT_CLIPPER",     "SAT_WARM",      "SAT_HARMONICS",
    "SAT_LOFI",      "SAT_TAPE",    "DRV_GREEN",   "DRV_BLUES",       "DRV_CRUNCH",    "DRV_DIST",
    "DRV_SIFUZZ",    "DRV_GEFUZZ",  "DRV_OCTAVE",  "DRV_BRIT",        "DRV_METAL",     "DRV_FOLD",
    "ENH_AIR",       "ENH_BOOMER",  "ENH_FOCUS",   "ENH_PUSHER",      "ENH_SONIC",     "ENH_EXCITER",
    "UTILITY",       "ST_WIDE",     "ST_MIDSIDE",  "ST_DOUBLER",      "ST_SURROUND",   "REV_AMBIENCE",
    "REV_ROOM",      "REV_SPRING",  "REV_CHAMBER", "REV_PLATE",       "REV_HALL",      "REV_GATED",
    "REV_CATHEDRAL", "REV_SHIMMER", "DLY_SLAP",    "DLY_PINGPONG",    "DLY_ANALOG",    "DLY_TAPE",
    "DLY_MULTI",     "DLY_DIGITAL", "MOD_TREMOLO", "MOD_AUTOPAN",     "MOD_VIBRATO",   "MOD_CHORUS",
    "MOD_FLANGER",   "MOD_PHASER",  "MOD_RING",    "MOD_ROTARY",      "CR_REVERSE",    "CR_TAPESTOP",
    "CR_STUTTER",    "CR_GATE",     "CR_PITCH",    "CR_PITCHCORRECT", "CR_HARMONY",    "MST_LOUDNESS",
    "MST_LIMITER",   "MST_ONEKNOB",
};

// Ties the category order to literals; the grouping test below compares the table with
// categories() and would not notice if both changed together.
TEST(Catalogue, CategoriesInOrder) {
    const std::vector<std::string> expected = {"DYNAMICS",   "EQ",       "FILTER", "PREAMP", "SATURATION",
                                               "DRIVE",      "ENHANCE",  "STEREO", "REVERB", "DELAY",
                                               "MODULATION", "CREATIVE", "MASTER"};
    EXPECT_EQ(categories(), expected);
}

TEST(Catalogue, NinetyTwoDistinctKeysInPaletteOrder) {
    std::vector<std::string> keys;
    for (const ModuleType& t : moduleTypes()) keys.push_back(t.key);
    EXPECT_EQ(keys, kPaletteOrder);
    // The order check would pass if a key were repeated in both lists; the set folds repeats, so
    // its size proves 92 different keys.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 92u);
}

TEST(Catalogue, TypesPerCategoryAndGroupedInCategoryOrder) {
    const std::map<std::string, int> expected = {{"DYNAMICS", 12},  {"EQ", 9},     {"FILTER", 7},     {"PREAMP", 5},
                                                 {"SATURATION", 5}, {"DRIVE", 10}, {"ENHANCE", 6},    {"STEREO", 5},
                                                 {"REVERB", 9},     {"DELAY", 6},  {"MODULATION", 8}, {"CREATIVE", 7},
                                                 {"MASTER", 3}};
    std::map<std::string, int> counts;
    std::vector<std::string> groups;  // category of each run of equal categories
    for (const ModuleType& t : moduleTypes()) {
        ++counts[t.category];
        // A name is added only when the category changes. A category split into two runs would
        // therefore appear twice in groups and fail the comparison with categories(), even though
        // its count stayed right.
        if (groups.empty() || groups.back() != t.category) groups.push_back(t.category);
    }
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(groups, categories());
    // Filed under STEREO although its key lacks the ST_ prefix, so a category cannot be derived
    // from the key.
    EXPECT_EQ(findModuleType("UTILITY")->category, "STEREO");
}

TEST(Catalogue, LookupIsExactAndStable) {
    const ModuleType* fet = findModuleType("COMP_FET");
    ASSERT_NE(fet, nullptr);
    // The key is built at run time, so equal pointers show that lookup goes by content and gives
    // the same row each time, not a fresh copy.
    EXPECT_EQ(fet, findModuleType(std::string("COMP_") + "FET"));
    EXPECT_EQ(fet->name, "FET COMPRESSOR");
    // Near misses: other case, blanks at either end, an empty key, a mere prefix and a trailing
    // newline. None may be trimmed, folded or completed into a match.
    for (const char* miss : {"comp_fet", "COMP_FET ", " COMP_FET", "", "COMP", "COMP_FET\n"})
        EXPECT_EQ(findModuleType(miss), nullptr) << '"' << miss << '"';
    // A key that matches nothing comes back unchanged, with its case and trailing blank kept.
    EXPECT_EQ(resolveKey("comp_fet "), "comp_fet ");
}

// Samples rows whose fields differ in kind: -1 for an ink that is not set, a knob colour of its
// own, punctuation in blurbs, and control names that look like numbers but stay text.
TEST(Catalogue, RowFieldsAsStored) {
    const ModuleType& bus = *findModuleType("COMP_BUS");
    EXPECT_EQ(bus.controls,
              (std::vector<std::string>{"THRESHOLD", "MAKEUP", "RATIO", "ATTACK", "RELEASE", "MIX", "AUTO GAIN"}));
    EXPECT_EQ(bus.color, 0x3B3E44);
    EXPECT_EQ(bus.knobStyle, 100);
    EXPECT_EQ(bus.light, 0xF0F0F0);
    EXPECT_EQ(bus.ink, -1);
    EXPECT_EQ(bus.face, 0);
    EXPECT_EQ(bus.knobColor, 0x3A6FD8);
    // The meter is a C string, so it is compared by characters; EXPECT_EQ would compare addresses.
    EXPECT_STREQ(bus.meter, "VU BLACK");
    EXPECT_EQ(bus.blurb, "Glue for the drum bus and the whole mix.");

    const ModuleType& pump = *findModuleType("DYN_PUMP");
    EXPECT_EQ(pump.blurb, "Tempo-synced ducking \u2014 the EDM pump without a kick.");
    const ModuleType& spring = *findModuleType("REV_SPRING");
    EXPECT_EQ(spring.blurb, "Boingy amp-style springs. Surf's up.");
    EXPECT_EQ(spring.controls, (std::vector<std::string>{"DECAY", "DAMP", "TWANG", "LOW CUT", "MIX"}));
    EXPECT_EQ(findModuleType("EQ_8BAND")->controls,
              (std::vector<std::string>{"60", "150", "400", "1K", "2.4K", "5K", "10K", "16K"}));
    EXPECT_EQ(findModuleType("MOD_TREMOLO")->controls.back(), "STEREO");
    const ModuleType& tape = *findModuleType("DLY_TAPE");
    // The highest face number that LooksNameRealStyles allows.
    EXPECT_EQ(tape.face, 4);
    EXPECT_EQ(tape.ink, 0xF2EAD2);
}

TEST(Catalogue, TableWideCounts) {
    int noMeter = 0, noInk = 0, ownKnobColor = 0;
    for (const ModuleType& t : moduleTypes()) {
        // Each comparison adds 0 or 1. The string_view makes this one compare text instead of
        // pointers.
        noMeter += std::string_view(t.meter) == "NONE";
        noInk += t.ink == -1;
        ownKnobColor += t.knobColor != -1;
        // The one row without controls. The others have two to eight, and both ends are reached:
        // SAT_CLIPPER has two, EQ_8BAND eight.
        if (t.key == "EQ_SPECTRUM") {
            EXPECT_TRUE(t.controls.empty());
        } else {
            EXPECT_GE(t.controls.size(), 2u) << t.key;
            EXPECT_LE(t.controls.size(), 8u) << t.key;
        }
    }
    EXPECT_EQ(noMeter, 34);
    EXPECT_EQ(noInk, 48);
    EXPECT_EQ(ownKnobColor, 7);
    EXPECT_EQ(findModuleType("SAT_CLIPPER")->controls.size(), 2u);
}

// Every row speaks the vocabulary of the look tables the panel draws with.
TEST(Catalogue, LooksNameRealStyles) {
    for (const ModuleType& t : moduleTypes()) {
        SCOPED_TRACE(t.key);
        // The meter must already be in the form canonicalMeter returns; an alias that merely
        // resolves to a style would fail.
        EXPECT_STREQ(ui::canonicalMeter(t.meter), t.meter);
        EXPECT_NE(ui::knobStyleName(t.knobStyle), nullptr);
        EXPECT_GE(t.face, 0);
        EXPECT_LE(t.face, 4);
        // The mask keeps the bits above 24, so only 0 to 0xFFFFFF passes. A -1 has those bits set
        // and fails here, which is why ink and knobColor, where it means unset, are checked apart.
        for (const int c : {t.color, t.light}) EXPECT_EQ(c & ~0xFFFFFF, 0);
        for (const int c : {t.ink, t.knobColor}) EXPECT_TRUE(c == -1 || (c & ~0xFFFFFF) == 0);
        EXPECT_FALSE(t.name.empty());
        EXPECT_FALSE(t.blurb.empty());
        // Repeated names fold together in the set and leave it smaller than the list.
        std::set<std::string> names(t.controls.begin(), t.controls.end());
        EXPECT_EQ(names.size(), t.controls.size()) << "repeated control";
    }
}

// Covers titles that differ from the key's wording, such as "NOISE GATE" for GATE. A type whose
// key has no short title keeps its full name, as the made-up row shows.
TEST(Catalogue, ShortTitles) {
    const std::map<std::string, std::string> expected = {
        {"COMP_FET", "FET COMP"},  {"FILTER", "FILTER"},          {"EQ_1BAND", "1-BAND EQ"},
        {"MST_ONEKNOB", "MASTER"}, {"GATE", "NOISE GATE"},        {"ST_WIDE", "WIDENER"},
        {"REV_ROOM", "ROOM"},      {"DLY_PINGPONG", "PING-PONG"}, {"TRANSIENT", "TRANSIENT"}};
    for (const auto& [key, title] : expected) EXPECT_EQ(zul::shortTitle(*findModuleType(key)), title) << key;
    ModuleType unlisted;
    unlisted.key = "NOT_A_KEY";
    unlisted.name = "SOMETHING";
    EXPECT_EQ(zul::shortTitle(unlisted), "SOMETHING");
}

// Sets only the two fields the ordering test varies; the others keep their defaults.
ModuleType row(std::string key, std::string category) {
    ModuleType t;
    t.key = std::move(key);
    t.category = std::move(category);
    return t;
}

// Reduces rows to keys, so a failed comparison prints a readable list.
std::vector<std::string> keysOf(const std::vector<ModuleType>& types) {
    std::vector<std::string> keys;
    for (const ModuleType& t : types) keys.push_back(t.key);
    return keys;
}

// COMP_OPTO moves ahead of GATE, following the palette. LOST goes because of its category, and so
// does COMP_FET, a known key, because "dynamics" is in the wrong case. In EQ the listed EQ_TILT
// comes first, then NEW_B and NEW_A in input order, not alphabetical order.
TEST(Catalogue, DisplayOrderDropsStrangeCategoriesAndAppendsUnlistedKeys) {
    const std::vector<ModuleType> rows = {
        row("NEW_B", "EQ"), row("GATE", "DYNAMICS"),      row("LOST", "SPACE"),        row("EQ_TILT", "EQ"),
        row("NEW_A", "EQ"), row("COMP_OPTO", "DYNAMICS"), row("COMP_FET", "dynamics"),
    };
    EXPECT_EQ(keysOf(detail::displayOrder(rows)),
              (std::vector<std::string>{"COMP_OPTO", "GATE", "EQ_TILT", "NEW_B", "NEW_A"}));
}

}  // namespace
}  // namespace zul
