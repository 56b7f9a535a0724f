/*
 * Defines the meter style names and answers questions about them by table lookup. meterTypes holds
 * the rows; findMeter searches them for canonicalMeter and meterIsAnalog, while meterIsUser and
 * isViz test membership in separate name lists. Those lists repeat names from the main table, so a
 * renamed or added style has to be carried through each list it belongs to. The tables are
 * constants, and the pointers and spans returned stay valid for the whole run.
 */
#include "core/document/meter_types.h"

#include <algorithm>

namespace {

// Compares characters, not pointers: each C string is matched against the string_view, so a name
// read from a design is found as well as a literal.
bool contains(std::span<const char* const> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

namespace zul::ui {
namespace {

// Returns a pointer into the static table, or null for an unknown name. The local span is only a
// view, so the pointer remains valid after it is gone.
const MeterInfo* findMeter(std::string_view name) {
    const auto rows = meterTypes();
    const auto it = std::find_if(rows.begin(), rows.end(), [name](const MeterInfo& m) { return m.name == name; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace

std::span<const MeterInfo> meterTypes() {
    // Row order is part of the contract, because the header describes the groups by row number:
    // "NONE" is row 0, the analog styles follow, and the digital styles begin with "LED GREEN" at
    // row 57. Inserting a row shifts those numbers. The flag is what meterIsAnalog reports; it is
    // not derived from the position.
    static constexpr MeterInfo rows[] = {
        {"NONE", false, "No meter"},
        {"VINTAGE VU", true, "Warm back-lit hardware VU in a bakelite case"},
        {"VINTAGE ROUND", true, "Round warm back-lit hardware VU"},
        {"MODEL 76 VU", true, "Amber back-lit GR meter in a bakelite bezel"},
        {"BRASS ROUND TUBE METER", true, "Antique brass ring, warm amber dial"},
        {"CONSOLE BUS GR METER", true, "Cream console GR dial, red needle"},
        {"AMERICAN BUS VU METER", true, "Yellow VU / GR dial, red 0…+3 zone"},
        {"TUBE GLOW", true, "Animated tube that glows with the signal"},
        {"TUBE 12AX7", true, "Small twin-triode preamp tube"},
        {"TUBE 12AT7", true, "Small tube, wide plates"},
        {"TUBE E88CC GOLD", true, "Gold-plate premium tube"},
        {"TUBE EL34", true, "Tall power tube"},
        {"TUBE KT88", true, "Big coke-bottle power tube"},
        {"TUBE TRIO", true, "Three glowing tubes in a row"},
        {"TRANSIENT SCOPE", true, "Envelope shape: attack / sustain"},
        {"FILTER CURVE", true, "Live low-cut / high-cut response"},
        {"EQ CURVE", true, "Live EQ response with band dots"},
        {"ROOM VIEW", true, "Perspective room with reflections"},
        {"PLATE VIEW", true, "Shimmering plate and decay curve"},
        {"TAPE REELS", true, "Spinning tape reels"},
        {"GONIOMETER", true, "Stereo field: mid up, side across, correlation"},
        {"PUMP CURVE", true, "The pumping volume, live"},
        {"TUNER", true, "Detected note, target and cents"},
        {"LOUDNESS LCD", true, "LUFS readout: integrated, momentary, short-term, peak"},
        {"LADDER CURVE", true, "Live 24 dB/oct ladder low-pass with its resonance peak"},
        {"AIR CURVE", true, "The air shelf, with silk sparkle"},
        {"HALL VIEW", true, "Concert hall from above, sound spreading from the stage"},
        {"ECHO VIEW", true, "The echo repeats on a timeline, fading with feedback"},
        {"PINGPONG VIEW", true, "Echoes bouncing left and right on a zig-zag timeline"},
        {"CHORUS VIEW", true, "Each chorus voice swaying, left and right"},
        {"DEESS OLED", true, "Black OLED: the sibilance band, the cut now and the history of cuts"},
        {"FLANGER VIEW", true, "The comb-filter notches, swept live"},
        {"PHASER VIEW", true, "The phaser notches wandering across the spectrum"},
        {"LIMITER VIEW", true, "Colour output level and the caught gain reduction, with history"},
        {"GATE VIEW", true, "Input against the threshold: open green, closed red, OPEN / CLOSED lamp"},
        {"DRIVE VIEW", true, "A wave through the soft drive curve, with the transfer curve"},
        {"DIST VIEW", true, "A wave through the hard clipper, with the transfer curve"},
        {"STUDIO AMBER VU", true, "Two-bulb amber VU in a cast bezel, slotted zero screw"},
        {"WARM AMBER CONSOLE VU", true, "Warm amber console VU"},
        {"BUS GR METER", true, "White bus-compressor GR dial, 0 … 20 dB"},
        {"CAST IRON AMBER VU", true, "Heavy cast-iron bezel, deep amber window, slotted zero screw"},
        {"TESSIVO OUTPUT VU", true, "Amber back-lit output VU with zero screw"},
        {"TESSIVO GR METER", true, "Cream GR dial, 20 … 0, needle rests right"},
        {"VERTICAL 12-SEGMENT LED METER", true, "Vertical LED column, green-yellow-red"},
        {"VINTAGE WHITE", true, "Cool white back-lit hardware VU"},
        {"VINTAGE AGED", true, "Aged unlit cream VU, GAIN REDUCTION on top"},
        {"VU CLASSIC", true, "Cream dial, black frame"},
        {"VU WHITE", true, "White dial, chrome frame"},
        {"VU MINT", true, "Pale green dial"},
        {"VU AMBER GLOW", true, "Warm back-lit amber"},
        {"VU BLUE GLOW", true, "Blue back-lit dial"},
        {"VU BLACK", true, "Black dial, cream scale"},
        {"VU RED", true, "Deep red dial"},
        {"VU NIGHT", true, "Night-blue dial"},
        {"ROUND VU", true, "Round chrome meter"},
        {"ROUND BLACK", true, "Round black meter"},
        {"ROUND BLUE", true, "Round blue glow meter"},
        {"LED GREEN", false, "Classic green-yellow-red LED bar"},
        {"LED BLUE", false, "Cool blue LED bar"},
        {"LED AMBER", false, "Amber LED bar"},
        {"LED RED", false, "All-red LED bar"},
        {"LED RAINBOW", false, "Rainbow segments"},
        {"LED DOTS", false, "Round LED dots"},
        {"PLASMA", false, "Glowing plasma tube"},
        {"LCD", false, "Green-grey LCD with numbers"},
        {"OLED", false, "Thin white OLED bar + dB"},
        {"NIXIE", false, "Orange glow-tube digits"},
        {"LED LADDER", false, "Two rows of round LEDs with dB numbers"},
    };
    return rows;
}

// Gives back the table's own literal instead of the caller's text, so the result outlives the name
// passed in. "NONE" is a table row and comes back as "NONE"; it does not become the fallback. An
// empty name or one in lower case, such as "vu red", gives "LED GREEN".
const char* canonicalMeter(std::string_view name) {
    // The short names "LED" and "VU" are not rows of the table, so they have to be handled before
    // the search; otherwise "VU" would end up as "LED GREEN".
    if (name == "LED") return "LED GREEN";
    if (name == "VU") return "VU CLASSIC";
    const MeterInfo* m = findMeter(name);
    return m ? m->name : "LED GREEN";
}

// Does not apply the short names: "VU" gives false here, while canonicalMeter("VU") gives "VU
// CLASSIC", which is analog. Canonicalise a stored name first when that difference matters.
bool meterIsAnalog(std::string_view name) {
    const MeterInfo* m = findMeter(name);
    return m && m->analog;
}

bool meterIsUser(std::string_view name) {
    // Being analog is not enough to be listed: "VINTAGE VU" is analog but absent here and from the
    // visualisers, so meterIsUser gives false for it.
    static constexpr const char* ownRenderers[] = {
        "MODEL 76 VU",
        "BRASS ROUND TUBE METER",
        "CONSOLE BUS GR METER",
        "AMERICAN BUS VU METER",
        "TESSIVO OUTPUT VU",
        "CAST IRON AMBER VU",
        "STUDIO AMBER VU",
        "WARM AMBER CONSOLE VU",
        "BUS GR METER",
        "TESSIVO GR METER",
        "VERTICAL 12-SEGMENT LED METER",
    };
    return ui::isViz(name) || contains(ownRenderers, name);
}

// Works on the text alone, without the table, so any name starting with "ROUND" counts. "VINTAGE
// ROUND" and "BRASS ROUND TUBE METER" are named because the word does not come first in them.
bool meterIsRound(std::string_view name) {
    return name.starts_with("ROUND") || name == "VINTAGE ROUND" || name == "BRASS ROUND TUBE METER";
}

}  // namespace zul::ui

namespace zul::ui {

std::span<const char* const> vizNames() {
    // Membership here is what makes a style a visualiser for isViz, and through it for
    // meterIsUser; a row in meterTypes alone does not. The order differs from the table's, for
    // instance "PINGPONG VIEW" comes last here, so an index into one list cannot be used in the
    // other.
    static constexpr const char* names[] = {
        "TUBE GLOW",   "TUBE 12AX7",      "TUBE 12AT7",   "TUBE E88CC GOLD", "TUBE EL34",    "TUBE KT88",
        "TUBE TRIO",   "TRANSIENT SCOPE", "FILTER CURVE", "EQ CURVE",        "ROOM VIEW",    "PLATE VIEW",
        "TAPE REELS",  "GONIOMETER",      "PUMP CURVE",   "TUNER",           "LOUDNESS LCD", "LADDER CURVE",
        "AIR CURVE",   "HALL VIEW",       "ECHO VIEW",    "CHORUS VIEW",     "DEESS OLED",   "FLANGER VIEW",
        "PHASER VIEW", "LIMITER VIEW",    "GATE VIEW",    "DRIVE VIEW",      "DIST VIEW",    "PINGPONG VIEW",
    };
    return names;
}

bool isViz(std::string_view name) {
    return contains(vizNames(), name);
}

}  // namespace zul::ui
