/*
 * Pins the contents and lookup rules of the look tables: meter types, knob, button, power and
 * material styles, fonts and colours, skins and the meters suggested for a module key. Table tests
 * check the size, the end rows and some rows between, so a row added, lost or moved shows up.
 * Lookup tests feed known, empty, unknown and wrong-case names to fix which fallback a caller
 * gets. The skin tests then follow names and codes held in one table into the table that defines
 * them. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/document/meter_suggestions.h"
#include "core/document/meter_types.h"
#include "core/document/skins.h"
#include "core/document/style_tables.h"

namespace zul {
namespace {

using namespace std::string_literals;

// The names of a triple as texts; a missing name reads "".
std::vector<std::string> texts(const parts::Triple& t) {
    // Entries are C string pointers, so comparing them directly would compare addresses; as
    // std::string they compare by content. A null entry and an empty one look the same here.
    std::vector<std::string> out;
    for (const char* name : t) out.emplace_back(name ? name : "");
    return out;
}

// Exact, case-sensitive search of the meter table. The name must not be null, because comparing a
// std::string with a null pointer is undefined; callers test for null first.
bool isMeterName(const char* name) {
    for (const ui::MeterInfo& m : ui::meterTypes())
        if (name == std::string(m.name)) return true;
    return false;
}

TEST(MeterTypes, TableShapeAndClasses) {
    const auto rows = ui::meterTypes();
    // An assertion that stops the test, since the lines below index up to row 57 and would read
    // out of range in a shorter table.
    ASSERT_EQ(rows.size(), 68u);
    // The s suffix makes the literal a std::string, so == compares text and not two pointers.
    EXPECT_EQ(rows.front().name, "NONE"s);
    EXPECT_EQ(rows[1].name, "VINTAGE VU"s);
    EXPECT_EQ(rows[43].name, "VERTICAL 12-SEGMENT LED METER"s);
    EXPECT_EQ(rows[56].name, "ROUND BLUE"s);
    EXPECT_EQ(rows[57].name, "LED GREEN"s);
    EXPECT_EQ(rows.back().name, "LED LADDER"s);
    EXPECT_EQ(rows.back().description, "Two rows of round LEDs with dB numbers"s);
    std::set<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        names.insert(rows[i].name);
        // Row position decides the class: rows 1 to 56 are analog, and rows 7 to 36 inside them
        // are also visualisers. Inserting a row shifts these bounds.
        EXPECT_EQ(rows[i].analog, i >= 1 && i <= 56);
        EXPECT_EQ(ui::isViz(rows[i].name), i >= 7 && i <= 36);
    }
    // A repeated name would collapse in the set and leave it smaller than the table.
    EXPECT_EQ(names.size(), rows.size());
    // Rows 7 to 36 inclusive are 36 - 7 + 1 = 30 names, so the list must agree with isViz.
    ASSERT_EQ(ui::vizNames().size(), 30u);
    EXPECT_EQ(ui::vizNames().back(), "PINGPONG VIEW"s);
}

TEST(MeterTypes, Predicates) {
    EXPECT_EQ(ui::canonicalMeter("LED"), "LED GREEN"s);
    EXPECT_EQ(ui::canonicalMeter(""), "LED GREEN"s);
    EXPECT_EQ(ui::canonicalMeter("led green"), "LED GREEN"s);
    // Unknown text ends at the same meter as empty or wrong-case text, so a caller gets a usable
    // name and not null.
    EXPECT_EQ(ui::canonicalMeter("NO SUCH METER"), "LED GREEN"s);
    EXPECT_EQ(ui::canonicalMeter("VU"), "VU CLASSIC"s);
    // NONE is a real row and stays as it is; it must not be taken for a missing name.
    EXPECT_EQ(ui::canonicalMeter("NONE"), "NONE"s);
    EXPECT_EQ(ui::canonicalMeter("TUBE GLOW"), "TUBE GLOW"s);

    // LED GREEN is row 57, the first one past the analog range, and VINTAGE is only the start of a
    // row's name, which is not enough to match.
    for (const char* n : {"NONE", "LCD", "LED GREEN", "VINTAGE"}) EXPECT_FALSE(ui::meterIsAnalog(n)) << n;
    for (const char* n : {"VINTAGE VU", "TUBE GLOW", "PINGPONG VIEW", "VERTICAL 12-SEGMENT LED METER"})
        EXPECT_TRUE(ui::meterIsAnalog(n)) << n;

    // ROUND counts at the start, in the middle or at the end of a name, but only in capitals:
    // "round vu" is refused below.
    for (const char* n : {"ROUND BLUE", "ROUND ANYTHING", "VINTAGE ROUND", "BRASS ROUND TUBE METER"})
        EXPECT_TRUE(ui::meterIsRound(n)) << n;
    for (const char* n : {"VINTAGE VU", "LED DOTS", "round vu", ""}) EXPECT_FALSE(ui::meterIsRound(n)) << n;

    for (const char* n : {"TUBE TRIO", "BUS GR METER", "VERTICAL 12-SEGMENT LED METER", "MODEL 76 VU"})
        EXPECT_TRUE(ui::meterIsUser(n)) << n;
    // VINTAGE VU is analog above yet no user meter, so the two predicates cannot stand in for each
    // other.
    for (const char* n : {"VINTAGE VU", "ROUND VU", "LED GREEN", ""}) EXPECT_FALSE(ui::meterIsUser(n)) << n;
}

TEST(MeterSuggestions, TriplesAndFallback) {
    using T = parts::Triple;
    EXPECT_EQ(texts(parts::metersOf("COMP_OPTO")), texts(T{"VU WHITE", "VINTAGE VU", "ROUND VU"}));
    EXPECT_EQ(std::string(parts::metersOf("MST_ONEKNOB")[2]), "LED LADDER");
    // Keys are case-sensitive: "comp_opto" gets the fallback triple although COMP_OPTO has its
    // own.
    for (const char* key : {"", "NO_SUCH", "comp_opto"}) {
        const T t = parts::metersOf(key);
        EXPECT_EQ(t[0], "LED GREEN"s);
        EXPECT_EQ(t[1], "LED BLUE"s);
        EXPECT_EQ(t[2], "OLED"s);
    }
    const T tilt = parts::metersOf("EQ_TILT");
    const T oneBand = parts::metersOf("EQ_1BAND");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::string(tilt[i]), oneBand[i]);
    // Two keys that both fell back would also match each other. The fallback starts with LED
    // GREEN, so LED BLUE shows that these have a row of their own.
    EXPECT_EQ(tilt[0], "LED BLUE"s);

    // Modules with a single suggestion: the other two entries are null, not empty strings, so code
    // that walks a triple has to test each entry.
    const std::set<std::string> single = {"SAT_TAPE",     "ST_WIDE",  "REV_ROOM",   "REV_PLATE",   "REV_HALL",
                                          "DLY_PINGPONG", "DLY_TAPE", "MOD_CHORUS", "MOD_FLANGER", "MOD_PHASER"};
    for (const std::string& key : single) {
        const T t = parts::metersOf(key);
        EXPECT_TRUE(t[0] && isMeterName(t[0])) << key;
        EXPECT_EQ(t[1], nullptr) << key;
        EXPECT_EQ(t[2], nullptr) << key;
    }
    EXPECT_EQ(parts::metersOf("REV_PLATE")[0], "PLATE VIEW"s);
}

TEST(MeterSuggestions, DefaultPlaces) {
    // Places are LEFT, CENTER, RIGHT or "AT:" with a number. A key without a rule, an empty key
    // and a wrong-case key give LEFT.
    const std::pair<const char*, const char*> cases[] = {
        {"COMP_VCA", "AT:4"},     {"COMP_FET", "AT:2"},
        {"DLY_TAPE", "AT:1"},     {"ST_WIDE", "RIGHT"},
        {"MST_LIMITER", "RIGHT"}, {"COMP_OPTO", "CENTER"},
        {"MOD_PHASER", "CENTER"}, {"DRV_DIST", "CENTER"},
        {"GATE", "LEFT"},         {"", "LEFT"},
        {"comp_vca", "LEFT"},     {"NO_SUCH", "LEFT"},
    };
    for (const auto& [key, place] : cases) EXPECT_EQ(defaultMeterPlace(key), std::string(place)) << key;
}

TEST(MeterSuggestions, PlacementOfASlot) {
    const Json vca = {{"key", "COMP_VCA"}};
    // The slot names no place, so the key's default "AT:4" is parsed: place 3 means AT, and at
    // holds the 4. Places 0, 1 and 2 are LEFT, CENTER and RIGHT.
    EXPECT_EQ(meterPlacement(vca, true).place, 3);
    EXPECT_EQ(meterPlacement(vca, true).at, 4);
    // The flag says whether AT places are allowed; without it an AT place falls back to 0.
    EXPECT_EQ(meterPlacement(vca, false).place, 0);
    const Json at2 = {{"key", "GATE"}, {"meterPlace", "AT:2"}};
    EXPECT_EQ(meterPlacement(at2, false).place, 0);
    // The slot's own meterPlace wins over the key's default, which is LEFT for GATE.
    EXPECT_EQ(meterPlacement(at2, true).place, 3);
    EXPECT_EQ(meterPlacement(at2, true).at, 2);
    // A stated place needs no key.
    EXPECT_EQ(meterPlacement({{"meterPlace", "CENTER"}}, false).place, 1);
    EXPECT_EQ(meterPlacement({{"meterPlace", "RIGHT"}}, true).place, 2);
    // Read as a place code, the number 2 would mean RIGHT; the expected 1 is the CENTER default of
    // COMP_OPTO.
    EXPECT_EQ(meterPlacement({{"key", "COMP_OPTO"}, {"meterPlace", 2}}, true).place, 1);  // wrong type: default
    // A number too large for int is clamped to INT_MAX and does not wrap.
    EXPECT_EQ(meterPlacement({{"meterPlace", "AT:99999999999"}}, true).at, INT_MAX);
}

TEST(StyleTables, KnobStyles) {
    const auto rows = ui::knobStyles();
    ASSERT_EQ(rows.size(), 43u);
    EXPECT_EQ(rows.front().name, "SKIN DEFAULT"s);
    EXPECT_EQ(rows.front().code, -1);
    EXPECT_EQ(rows[31].name, "\u2014MORE STYLES"s);
    // Negative codes mark the two rows that are not drawable styles, -1 and -2.
    EXPECT_EQ(rows[31].code, -2);
    EXPECT_EQ(rows.back().name, "RING"s);
    EXPECT_EQ(rows.back().code, 11);

    EXPECT_EQ(ui::knobStyleCode("MACHINED", -9), 5);
    EXPECT_EQ(ui::knobStyleCode("STUDIO BLACK + LIGHT ARC", -9), 1105);
    EXPECT_EQ(ui::knobStyleCode("CONSOLE BUS KNOB", -9), 131);
    // The second argument is what a failed lookup returns. Using -9, which differs from -1 and -2,
    // shows that the two special rows yield the fallback and not their own codes.
    for (const char* n : {"SKIN DEFAULT", "\u2014MORE STYLES", "", "machined"})
        EXPECT_EQ(ui::knobStyleCode(n, -9), -9) << n;

    EXPECT_EQ(ui::knobStyleName(105), "STUDIO BLACK"s);
    EXPECT_EQ(ui::knobStyleName(0), "BAKELITE"s);
    // Codes have gaps, so a caller must expect null. 12 and 132 lie just past RING (11) and
    // CONSOLE BUS KNOB (131).
    for (int code : {8, 113, 115, 128, 12, 132}) EXPECT_EQ(ui::knobStyleName(code), nullptr) << code;
}

TEST(StyleTables, OtherTables) {
    ASSERT_EQ(ui::buttonStyles().size(), 6u);
    EXPECT_EQ(ui::buttonStyles().front().name, "SKIN DEFAULT"s);
    EXPECT_EQ(ui::buttonStyles().back().name, "SILVER CAP"s);
    EXPECT_EQ(ui::buttonStyleCode("SKIN DEFAULT"), -1);
    // An unknown name returns the same -1 as SKIN DEFAULT, so the caller cannot tell the two
    // apart.
    EXPECT_EQ(ui::buttonStyleCode("NO SUCH"), -1);
    // SILVER CAP is row 5 but has code 6: a code is not a row index.
    EXPECT_EQ(ui::buttonStyleCode("SILVER CAP"), 6);
    EXPECT_EQ(ui::buttonStyleCode("SQUARE LED"), 0);

    const auto power = ui::hw::powerStyles();
    ASSERT_EQ(power.size(), 27u);
    EXPECT_EQ(power.front(), "LED"s);
    EXPECT_EQ(power.back(), "POWER STATUS LED"s);

    const auto fonts = ui::titleFonts();
    ASSERT_EQ(fonts.size(), 18u);
    EXPECT_EQ(fonts.front().postScript, "Futura-Bold"s);
    EXPECT_EQ(fonts.front().display, "FUTURA"s);
    EXPECT_EQ(fonts.back().postScript, "HelveticaNeue-CondensedBlack"s);
    EXPECT_EQ(fonts.back().display, "CONDENSED"s);

    const auto plates = ui::plateColors();
    ASSERT_EQ(plates.size(), 30u);
    EXPECT_EQ(plates.front(), 0x1C1C1F);
    EXPECT_EQ(plates.back(), 0xF2F2F2);

    const auto bg = ui::backgrounds();
    ASSERT_EQ(bg.size(), 11u);
    EXPECT_EQ(bg.front(), "SKIN DEFAULT"s);
    EXPECT_EQ(bg.back(), "YOUR IMAGE"s);

    EXPECT_EQ(ui::categoryAccent("EQ"), 0x3DDCFF);
    EXPECT_EQ(ui::categoryAccent("DYNAMICS"), 0xFF9A3D);
    EXPECT_EQ(ui::categoryAccent("MASTER"), 0x7CFF9B);
    EXPECT_EQ(ui::categoryAccent(""), 0xD8DEE6);
    // Category names are case-sensitive; "eq" gets the same neutral colour as an empty name.
    EXPECT_EQ(ui::categoryAccent("eq"), 0xD8DEE6);

    ASSERT_EQ(ui::materials().size(), 11u);
    EXPECT_EQ(ui::materials().front().name, "BRUSHED METAL"s);
    EXPECT_EQ(ui::materials().back().name, "GUNMETAL"s);
    EXPECT_EQ(ui::materialCode("BRUSHED METAL", -1), 0);
    EXPECT_EQ(ui::materialCode("GUNMETAL", -1), 10);
    EXPECT_EQ(ui::materialCode("HAMMERED ENAMEL", -1), 9);
    // SKIN DEFAULT is no material, so the second argument comes back unchanged.
    EXPECT_EQ(ui::materialCode("SKIN DEFAULT", 4), 4);
}

TEST(Skins, TableAndList) {
    const auto table = ui::skinTable();
    ASSERT_EQ(table.size(), 23u);
    EXPECT_EQ(table.front().name, "ORIGINAL LOOK"s);
    EXPECT_EQ(table.front().plateStyle, 9);
    EXPECT_EQ(table.back().name, "CHROME"s);
    EXPECT_EQ(table.back().light, 0x2A7BFF);
    EXPECT_EQ(table.back().titleColor, 0x15171A);

    const auto list = ui::skins();
    ASSERT_EQ(list.size(), table.size());
    // skins() keeps the order of skinTable(), so one index serves both.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].name, table[i].name);
    EXPECT_EQ(list[0].swatch, 0x5D7082);
    EXPECT_EQ(list[1].swatch, 0x5D7082);
    EXPECT_EQ(list[2].swatch, 0xDCDAD3);
    EXPECT_EQ(list[1].accent, 0xD8462F);
    EXPECT_EQ(list[2].accent, 0xD8462F);
    EXPECT_EQ(list[5].name, "NEON NIGHT"s);
    EXPECT_EQ(list[5].accent, 0x3DDCFF);

    // Addresses are compared on purpose: skinNamed returns a reference into the table, and row 0
    // for a name it does not find.
    for (const char* n : {"ORIGINAL LOOK", "", "original look", "NO SUCH"})
        EXPECT_EQ(&ui::skinNamed(n), &table[0]) << n;
    EXPECT_EQ(&ui::skinNamed("CHROME"), &table[22]);
    // switchStyle may be null, so users of a skin must test it first.
    EXPECT_EQ(ui::skinNamed("VINTAGE NAVY").switchStyle, nullptr);
    EXPECT_EQ(ui::skinNamed("VINTAGE NAVY").ear, "HAMMERTONE"s);
    EXPECT_EQ(ui::skinNamed("WHITE LIGHT").arcColor, 0x16C7E8);
}

// Every name and code a skin or a suggestion uses exists in its own table, and
// only rows 13 to 21 carry hardware defaults.
TEST(Skins, ReferToNamesOfTheOtherTables) {
    const auto table = ui::skinTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ui::Skin& s = table[i];
        SCOPED_TRACE(s.name);
        // A skin has to hold a real style code, not the -1 or -2 of the special rows.
        EXPECT_GE(s.knobStyle, 0);
        EXPECT_NE(ui::knobStyleName(s.knobStyle), nullptr);
        bool button = false;
        for (const ui::StyleCode& b : ui::buttonStyles()) button |= b.code == s.buttonStyle;
        EXPECT_TRUE(button);
        const bool hardware = i >= 13 && i <= 21;
        // Power and meter defaults come together: a skin has both or neither.
        EXPECT_EQ(s.power != nullptr, hardware);
        EXPECT_EQ(s.meter != nullptr, hardware);
        if (s.power) {
            bool known = false;
            for (const char* p : ui::hw::powerStyles()) known |= p == std::string(s.power);
            EXPECT_TRUE(known) << s.power;
        }
        if (s.meter) {
            // NONE and the LED rows are no valid hardware default, since the meter must come from
            // the analog rows 1 to 56.
            EXPECT_TRUE(ui::meterIsAnalog(s.meter)) << s.meter;
        }
    }
    for (const char* key : {"COMP_OPTO", "GATE", "PRE_CONSOLE", "CR_PITCHCORRECT", "MST_LOUDNESS", "REV_SPRING"})
        for (const char* m : parts::metersOf(key)) {
            if (m) {
                EXPECT_TRUE(isMeterName(m)) << key << " " << m;
            }
        }
}

TEST(Skins, BrickMaterialByPlateStyle) {
    // The second argument is the brick's own material; ORIGINAL LOOK keeps it, while the skins
    // below override it.
    EXPECT_EQ(ui::skinMaterial(ui::skinNamed("ORIGINAL LOOK"), 7), 7);
    EXPECT_EQ(ui::skinMaterial(ui::skinNamed("BRUSHED METAL"), 7), 0);
    EXPECT_EQ(ui::skinMaterial(ui::skinNamed("STUDIO GLASS"), 7), 2);
    EXPECT_EQ(ui::skinMaterial(ui::skinNamed("IVORY"), 7), 1);
    // The result is a material code: 9 is HAMMERED ENAMEL and 10, on the next line, GUNMETAL.
    EXPECT_EQ(ui::skinMaterial(ui::skinNamed("BRITISH CLASS A"), 7), 9);
    EXPECT_EQ(ui::skinMaterial(ui::skinNamed("BRITISH BUS"), 7), 10);
}

}  // namespace
}  // namespace zul
