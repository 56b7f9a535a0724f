/*
 * Keeps the constant tables of look choices and translates between their names and codes. Each
 * table sits in static storage inside its function and is handed out as a span, so callers may
 * keep the view but cannot change the rows. The knob, button and material lookups share one linear
 * search by name and differ in what they do with a miss or a negative code. Names are matched
 * exactly, so renaming a row breaks the lookup of text that still holds the old name.
 */
#include "core/document/style_tables.h"

#include <algorithm>

namespace zul::ui {
namespace {

// Returns a pointer into the caller's rows, so it lives as long as they do; the tables passed in
// here are static. Null means no match, and the first of two equal names would win.
const StyleCode* findByName(std::span<const StyleCode> rows, std::string_view name) {
    const auto it = std::find_if(rows.begin(), rows.end(), [name](const StyleCode& r) { return r.name == name; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace

// Codes do not follow row positions: BAKELITE is 0 but stands far down the list. Rows can be
// reordered freely, while a changed code also affects the knobStyle values in skinTable(), which
// use these numbers. Give a new row an unused code, since knobStyleName returns the first match.
// The negative rows are list entries without a knob style of their own.
std::span<const StyleCode> knobStyles() {
    static constexpr StyleCode rows[] = {
        {"SKIN DEFAULT", -1},
        {"BRITISH CONSOLE", 100},
        {"CLASSIC DESK", 101},
        {"AMERICAN CONSOLE", 102},
        {"VINTAGE BLACK", 103},
        {"PRO SILVER", 104},
        {"STUDIO BLACK", 105},
        {"STUDIO BLACK + LIGHT ARC", 1105},
        {"BLACK + SILVER INSERT", 106},
        {"BAKELITE PRO", 107},
        {"ALUMINUM SKIRT", 108},
        {"FLUTED BAKELITE", 109},
        {"CHROME SILVER", 110},
        {"FLUTED + ALUMINUM", 111},
        {"BLACK KNURLED", 112},
        {"KNURLED BAKELITE", 114},
        {"SCALLOPED + ALUMINUM", 120},
        {"BRITISH CONSOLE CAP KNOB", 116},
        {"FLUTED ALUMINUM KNOB", 117},
        {"PASSIVE PROGRAM BAKELITE KNOB", 118},
        {"CONSOLE COLOR CAP KNOB", 119},
        {"AMERICAN BUS KNURLED KNOB", 121},
        {"TESSIVO PREAMP KNOB", 122},
        {"TESSIVO DUAL CONCENTRIC KNOB", 123},
        {"TESSIVO BRASS INLAY KNOB", 124},
        {"TESSIVO COMPACT KNOB", 125},
        {"VINTAGE BAKELITE BRASS KNOB", 126},
        {"SCALLOPED BRASS KNOB", 127},
        {"SCALLOPED CONSOLE KNOB", 129},
        {"DUAL CONCENTRIC SCALLOPED", 130},
        {"CONSOLE BUS KNOB", 131},
        {"—MORE STYLES", -2},
        {"MACHINED", 5},
        {"SILVER SKIRT", 1},
        {"CONSOLE CAP", 6},
        {"BAKELITE", 0},
        {"CONSOLE", 2},
        {"CHROME RING", 3},
        {"PREMIUM", 4},
        {"FLUTED", 7},
        {"LIGHT ARC", 9},
        {"SPUN", 10},
        {"RING", 11},
    };
    return rows;
}

int knobStyleCode(std::string_view name, int fallback) {
    const StyleCode* row = findByName(knobStyles(), name);
    // Code 0 is a real style, so the test is >= 0. "BAKELITE" gives 0, whereas "SKIN DEFAULT"
    // (-1), "—MORE STYLES" (-2) and unknown names give the fallback.
    return row && row->code >= 0 ? row->code : fallback;
}

const char* knobStyleName(int code) {
    const auto rows = knobStyles();
    // Negative codes are not filtered out here: -1 yields "SKIN DEFAULT", while a code without a
    // row, such as 113, yields null.
    const auto it = std::find_if(rows.begin(), rows.end(), [code](const StyleCode& r) { return r.code == code; });
    return it == rows.end() ? nullptr : it->name;
}

// The codes have a gap, with SILVER CAP at 6 after 3, so a code is no index into the rows.
std::span<const StyleCode> buttonStyles() {
    static constexpr StyleCode rows[] = {
        {"SKIN DEFAULT", -1},   {"SQUARE LED", 0},       {"ROUND METAL RING", 1},
        {"LIT FROM INSIDE", 2}, {"SQUARE + LED DOT", 3}, {"SILVER CAP", 6},
    };
    return rows;
}

int buttonStyleCode(std::string_view name) {
    const StyleCode* row = findByName(buttonStyles(), name);
    // An unknown name and "SKIN DEFAULT" both give -1, so callers cannot tell them apart and can
    // treat either as the skin's choice.
    return row ? row->code : -1;
}

// Each row pairs a font name with its short label. The first font is also the "titleFont" that
// blankDesign writes.
std::span<const TitleFont> titleFonts() {
    static constexpr TitleFont rows[] = {
        {"Futura-Bold", "FUTURA"},
        {"AvenirNext-Heavy", "AVENIR HEAVY"},
        {"AvenirNext-UltraLight", "AVENIR LIGHT"},
        {"Didot-Bold", "DIDOT"},
        {"SnellRoundhand-Black", "SCRIPT"},
        {"Copperplate-Bold", "COPPERPLATE"},
        {"Menlo-Bold", "MONO"},
        {"GillSans-SemiBold", "GILL SANS"},
        {"Optima-ExtraBlack", "OPTIMA"},
        {"Impact", "IMPACT"},
        {"AmericanTypewriter-Bold", "TYPEWRITER"},
        {"MarkerFelt-Wide", "MARKER"},
        {"Chalkduster", "CHALK"},
        {"Rockwell-Bold", "ROCKWELL"},
        {"Baskerville-BoldItalic", "BASKERVILLE"},
        {"Zapfino", "ZAPFINO"},
        {"Papyrus", "PAPYRUS"},
        {"HelveticaNeue-CondensedBlack", "CONDENSED"},
    };
    return rows;
}

// Plain 0xRRGGBB values without names, returned in this order.
std::span<const int> plateColors() {
    static constexpr int colors[] = {
        0x1C1C1F, 0x3A3D42, 0x5D7082, 0x34405A, 0x1F3E8E, 0x2C4C7E, 0x1C396A, 0x2A5E6C, 0x2E4A3E, 0x4F6B3A,
        0x6A1E22, 0x8E2B22, 0x6E3A2C, 0x5A4530, 0x8A6A2E, 0x483968, 0x6B3A5E, 0xC8C5BC, 0xDCDAD3, 0xECE4CF,
        0x3E8E3A, 0x2F5FA8, 0xE27A1E, 0xB8282E, 0xE8C93A, 0x5A3A8A, 0x4FA3C8, 0xE23A6A, 0xB8954A, 0xF2F2F2,
    };
    return colors;
}

// These entries have no codes, so the text itself identifies a background.
std::span<const char* const> backgrounds() {
    static constexpr const char* names[] = {
        "SKIN DEFAULT", "CARBON",     "WALNUT",   "BLACK TOLEX", "CONCRETE",   "NIGHT SKY",
        "SUNSET",       "STEEL BLUE", "DEEP RED", "PURE BLACK",  "YOUR IMAGE",
    };
    return names;
}

int categoryAccent(std::string_view category) {
    static constexpr struct {
        const char* category;
        int accent;
    } rows[] = {
        {"DYNAMICS", 0xFF9A3D},   {"EQ", 0x3DDCFF},    {"FILTER", 0x6E8BFF},     {"PREAMP", 0xFFC46A},
        {"SATURATION", 0xFF6A4A}, {"DRIVE", 0xFF3B5C}, {"ENHANCE", 0xFFE04A},    {"STEREO", 0x5FF0D8},
        {"REVERB", 0xA98BFF},     {"DELAY", 0x8FB8FF}, {"MODULATION", 0xC86BFF}, {"CREATIVE", 0xFF4FD8},
        {"MASTER", 0x7CFF9B},
    };
    // The comparison is exact and in upper case: "EQ" gives 0x3DDCFF, while "eq" falls through to
    // the neutral colour below.
    for (const auto& r : rows)
        if (r.category == category) return r.accent;
    // Also the answer for an empty category, so callers receive a drawable colour and need no
    // error check.
    return 0xD8DEE6;
}

// These are the codes skinMaterial returns, not plate styles: 9 is HAMMERED ENAMEL here, while
// plate style 9 defers to the module type.
std::span<const StyleCode> materials() {
    static constexpr StyleCode rows[] = {
        {"BRUSHED METAL", 0}, {"PAINTED", 1},         {"GLASS", 2},      {"WOOD SIDES", 3},
        {"ENAMEL", 4},        {"FLAT COLOUR", 5},     {"DISTRESSED", 6}, {"STUDIO AGED", 7},
        {"STUDIO GRAIN", 8},  {"HAMMERED ENAMEL", 9}, {"GUNMETAL", 10},
    };
    return rows;
}

int materialCode(std::string_view name, int fallback) {
    const StyleCode* row = findByName(materials(), name);
    // No row has a negative code, so unlike knobStyleCode a match needs no further test: "GLASS"
    // gives 2, "glass" the fallback.
    return row ? row->code : fallback;
}

}  // namespace zul::ui

namespace zul::ui::hw {

// The power names set in skinTable() all appear here, so rename an entry in both places. A skin
// with a null power stands for "LED", the first entry.
std::span<const char* const> powerStyles() {
    static constexpr const char* names[] = {
        "LED",
        "JEWEL LAMP",
        "BAT TOGGLE",
        "ROCKER",
        "SQUARE LIT",
        "ROUND PUSH",
        "LIT IN BUTTON",
        "SLIDE SWITCH",
        "PILOT LAMP",
        "LIGHT RING",
        "CHROME TOGGLE",
        "JEWEL RED",
        "SMALL LED",
        "WARM VACUUM TUBE LAMP",
        "BRITISH ILLUMINATED PUSHBUTTON",
        "CHROME BAT TOGGLE SWITCH",
        "AMERICAN RECT ILLUMINATED BUTTON",
        "THRUST MODE STATUS LED",
        "METAL SLIT-LED BUTTON",
        "AGED BAT TOGGLE",
        "RUBY JEWEL LAMP",
        "DUAL TRIODE WINDOW",
        "STUDIO CHROME TOGGLE",
        "RUBY PILOT LAMP",
        "ILLUMINATED SQUARE PUSHBUTTON",
        "CONSOLE ILLUMINATED PUSHBUTTON",
        "POWER STATUS LED",
    };
    return names;
}

}  // namespace zul::ui::hw
