/*
 * Answers two questions about a module's meter from its type key: which styles to suggest and
 * where the meter sits. Both answers start from constant tables searched by exact key, with a
 * general default for keys not listed. meterPlacement lets the slot's own text win over the type's
 * default, then turns the text into the numeric form the panel uses. Nothing here changes the
 * design or keeps state between calls.
 */
#include "core/document/meter_suggestions.h"

#include <algorithm>
#include <string>

#include "core/document/numeric.h"

namespace zul::parts {

// Searches the rows from the top and returns a copy of the triple, whose pointers lead to string
// literals and so outlive the call. The key is compared as given, without resolving other
// spellings; parts::of passes in a key it has already resolved.
Triple metersOf(std::string_view key) {
    struct Row {
        const char* key;
        Triple meters;
    };
    // Each style name has to match a row of ui::meterTypes() letter for letter, since
    // canonicalMeter turns an unknown name into "LED GREEN". Unused entries are written as nullptr
    // at the end of a triple, as for "SAT_TAPE", which suggests "TAPE REELS" alone, so readers
    // must test an entry before using it as text.
    static constexpr Row rows[] = {
        {"COMP_OPTO", {"VU WHITE", "VINTAGE VU", "ROUND VU"}},
        {"GATE", {"GATE VIEW", "LED GREEN", "LED LADDER"}},
        {"DYN_PUMP", {"PUMP CURVE", "LED RAINBOW", "OLED"}},
        {"TRANSIENT", {"TRANSIENT SCOPE", "LED AMBER", "OLED"}},
        {"DEESSER", {"DEESS OLED", "OLED", "LED AMBER"}},
        {"COMP_VCA", {"VU BLUE GLOW", "VU BLACK", "LED RED"}},
        {"COMP_TUBE", {"VU CLASSIC", "VU AMBER GLOW", "MODEL 76 VU"}},
        {"COMP_FET", {"VU WHITE", "VINTAGE WHITE", "VU BLACK"}},
        {"COMP_BUS", {"VU BLACK", "BUS GR METER", "CONSOLE BUS GR METER"}},
        {"COMP_PUNCH", {"VU WHITE", "AMERICAN BUS VU METER", "LED LADDER"}},
        {"COMP_VARIMU", {"VU AMBER GLOW", "CAST IRON AMBER VU", "TESSIVO GR METER"}},
        {"LIMIT_TUBE", {"ROUND VU", "BRASS ROUND TUBE METER", "VINTAGE ROUND"}},
        {"EQ_TILT", {"LED BLUE", "OLED", "LED DOTS"}},
        {"EQ_1BAND", {"LED BLUE", "OLED", "LED DOTS"}},
        {"EQ_3BAND", {"LED GREEN", "LED BLUE", "OLED"}},
        {"EQ_PROGRAM", {"LED AMBER", "LED GREEN", "OLED"}},
        {"EQ_5BAND", {"LED BLUE", "LED LADDER", "OLED"}},
        {"EQ_8BAND", {"LED GREEN", "LED DOTS", "LED LADDER"}},
        {"EQ_CHANNEL", {"LED GREEN", "LED LADDER", "LED DOTS"}},
        {"EQ_SPECTRUM", {"EQ CURVE", "LED BLUE", "OLED"}},
        {"EQ_MASTER", {"LED GREEN", "LED LADDER", "OLED"}},
        {"FILTER", {"FILTER CURVE", "LED AMBER", "OLED"}},
        {"FILTER_LADDER", {"LADDER CURVE", "LED GREEN", "OLED"}},
        {"FILTER_MULTI", {"LED BLUE", "PLASMA", "OLED"}},
        {"FILTER_WAH", {"LED RED", "LED AMBER", "LED DOTS"}},
        {"FILTER_AUTO", {"LED RAINBOW", "PLASMA", "LED BLUE"}},
        {"FILTER_COMB", {"LED BLUE", "OLED", "PLASMA"}},
        {"FILTER_FORMANT", {"PLASMA", "LED RAINBOW", "OLED"}},
        {"PRE_CONSOLE", {"LED GREEN", "VU CLASSIC", "VERTICAL 12-SEGMENT LED METER"}},
        {"PRE_FET", {"LED BLUE", "VU WHITE", "LED LADDER"}},
        {"PRE_GERMANIUM", {"VU CLASSIC", "WARM AMBER CONSOLE VU", "LED AMBER"}},
        {"PRE_IRON", {"VINTAGE VU", "TESSIVO OUTPUT VU", "LED GREEN"}},
        {"PRE_TUBE", {"TUBE GLOW", "TUBE 12AX7", "TUBE E88CC GOLD"}},
        {"SAT_CLIPPER", {"LED RED", "DIST VIEW", "OLED"}},
        {"SAT_WARM", {"TUBE GLOW", "TUBE 12AT7", "TUBE 12AX7"}},
        {"SAT_HARMONICS", {"LED RAINBOW", "TUBE TRIO", "OLED"}},
        {"SAT_LOFI", {"LCD", "NIXIE", "LED DOTS"}},
        {"SAT_TAPE", {"TAPE REELS", nullptr, nullptr}},
        {"DRV_GREEN", {"DRIVE VIEW", "LED GREEN", "LED DOTS"}},
        {"DRV_BLUES", {"DRIVE VIEW", "LED BLUE", "LED DOTS"}},
        {"DRV_CRUNCH", {"DRIVE VIEW", "LED AMBER", "LED DOTS"}},
        {"DRV_DIST", {"DIST VIEW", "LED RED", "LED DOTS"}},
        {"DRV_SIFUZZ", {"DIST VIEW", "LED RED", "LED DOTS"}},
        {"DRV_GEFUZZ", {"DIST VIEW", "LED AMBER", "LED DOTS"}},
        {"DRV_OCTAVE", {"DIST VIEW", "LED BLUE", "LED DOTS"}},
        {"DRV_BRIT", {"DRIVE VIEW", "TUBE EL34", "LED AMBER"}},
        {"DRV_METAL", {"DIST VIEW", "LED RED", "LED RAINBOW"}},
        {"DRV_FOLD", {"DIST VIEW", "PLASMA", "LED RAINBOW"}},
        {"ENH_AIR", {"AIR CURVE", "LED BLUE", "OLED"}},
        {"ENH_BOOMER", {"LED BLUE", "PLASMA", "VU NIGHT"}},
        {"ENH_FOCUS", {"LED AMBER", "OLED", "VU WHITE"}},
        {"ENH_PUSHER", {"LED AMBER", "LED LADDER", "OLED"}},
        {"ENH_SONIC", {"TUBE GLOW", "LED BLUE", "VU CLASSIC"}},
        {"ENH_EXCITER", {"TUBE GLOW", "TUBE 12AT7", "TUBE TRIO"}},
        {"UTILITY", {"GONIOMETER", "LED GREEN", "OLED"}},
        {"ST_WIDE", {"GONIOMETER", nullptr, nullptr}},
        {"ST_MIDSIDE", {"GONIOMETER", "LED GREEN", "LED LADDER"}},
        {"ST_DOUBLER", {"GONIOMETER", "LED GREEN", "OLED"}},
        {"ST_SURROUND", {"PLASMA", "GONIOMETER", "LED BLUE"}},
        {"REV_AMBIENCE", {"ROOM VIEW", "LED BLUE", "OLED"}},
        {"REV_ROOM", {"ROOM VIEW", nullptr, nullptr}},
        {"REV_SPRING", {"VINTAGE AGED", "LED RED", "TUBE 12AX7"}},
        {"REV_CHAMBER", {"ROOM VIEW", "VINTAGE VU", "LED AMBER"}},
        {"REV_PLATE", {"PLATE VIEW", nullptr, nullptr}},
        {"REV_HALL", {"HALL VIEW", nullptr, nullptr}},
        {"REV_GATED", {"LED RAINBOW", "PLASMA", "ROOM VIEW"}},
        {"REV_CATHEDRAL", {"HALL VIEW", "PLASMA", "LED BLUE"}},
        {"REV_SHIMMER", {"PLATE VIEW", "PLASMA", "LED BLUE"}},
        {"DLY_SLAP", {"ECHO VIEW", "VINTAGE VU", "LED RED"}},
        {"DLY_PINGPONG", {"PINGPONG VIEW", nullptr, nullptr}},
        {"DLY_ANALOG", {"ECHO VIEW", "LED RED", "VU RED"}},
        {"DLY_TAPE", {"ECHO VIEW", nullptr, nullptr}},
        {"DLY_MULTI", {"LED AMBER", "ECHO VIEW", "LED DOTS"}},
        {"DLY_DIGITAL", {"LED BLUE", "PINGPONG VIEW", "LCD"}},
        {"MOD_TREMOLO", {"LED AMBER", "VINTAGE AGED", "LED DOTS"}},
        {"MOD_AUTOPAN", {"GONIOMETER", "LED BLUE", "PLASMA"}},
        {"MOD_VIBRATO", {"CHORUS VIEW", "LED BLUE", "LED DOTS"}},
        {"MOD_CHORUS", {"CHORUS VIEW", nullptr, nullptr}},
        {"MOD_FLANGER", {"FLANGER VIEW", nullptr, nullptr}},
        {"MOD_PHASER", {"PHASER VIEW", nullptr, nullptr}},
        {"MOD_RING", {"OLED", "LED RED", "PLASMA"}},
        {"MOD_ROTARY", {"VINTAGE VU", "LED AMBER", "GONIOMETER"}},
        {"CR_REVERSE", {"LED RAINBOW", "PLASMA", "OLED"}},
        {"CR_TAPESTOP", {"TAPE REELS", "LED RED", "NIXIE"}},
        {"CR_STUTTER", {"LED RAINBOW", "LED DOTS", "NIXIE"}},
        {"CR_GATE", {"LED BLUE", "LED DOTS", "LED RAINBOW"}},
        {"CR_PITCH", {"NIXIE", "LED BLUE", "OLED"}},
        {"CR_PITCHCORRECT", {"TUNER", "LCD", "NIXIE"}},
        {"CR_HARMONY", {"TUNER", "LED BLUE", "PLASMA"}},
        {"MST_LOUDNESS", {"LOUDNESS LCD", "LED LADDER", "VU WHITE"}},
        {"MST_LIMITER", {"LIMITER VIEW", "LED LADDER", "VU BLACK"}},
        {"MST_ONEKNOB", {"LED BLUE", "OLED", "LED LADDER"}},
    };
    // r.key is a plain C string, but comparing it with a string_view compares the characters, not
    // the addresses.
    const auto it = std::find_if(std::begin(rows), std::end(rows), [key](const Row& r) { return r.key == key; });
    return it == std::end(rows) ? Triple{"LED GREEN", "LED BLUE", "OLED"} : it->meters;
}

}  // namespace zul::parts

namespace zul {

// Goes from the special cases to the general one: fixed positions, then the right side, then the
// centred list, then "LEFT" for the rest, unknown and empty keys included. No key stands in two
// groups, so the order of the tests does not affect the result. A new "AT:n" text returned here
// must keep the form that meterPlacement parses.
const char* defaultMeterPlace(std::string_view key) {
    if (key == "COMP_VCA") return "AT:4";
    if (key == "COMP_FET") return "AT:2";
    if (key == "DLY_TAPE") return "AT:1";
    if (key == "ST_WIDE" || key == "MST_LIMITER") return "RIGHT";
    static constexpr std::string_view centred[] = {
        "COMP_OPTO", "DEESSER",  "FILTER",     "FILTER_LADDER", "PRE_TUBE",    "SAT_WARM",   "SAT_TAPE",
        "DRV_GREEN", "DRV_DIST", "MOD_CHORUS", "DLY_PINGPONG",  "MOD_FLANGER", "MOD_PHASER",
    };
    if (std::find(std::begin(centred), std::end(centred), key) != std::end(centred)) return "CENTER";
    return "LEFT";
}

// For example, a "COMP_VCA" slot without "meterPlace" reads as "AT:4" in the rack layout and gives
// {3, 4}; outside it the default is "LEFT" and the result is {0, 0}. A stored "CENTER" or "RIGHT"
// counts in both layouts.
MeterPlacement meterPlacement(const Json& slot, bool rackLayout) {
    const std::string key = dstr(slot, "key");
    // The type's default is asked for only in the rack layout; elsewhere every module type starts
    // from "LEFT".
    const std::string place = dstr(slot, "meterPlace", rackLayout ? defaultMeterPlace(key) : "LEFT");
    if (place == "CENTER") return {1, 0};
    if (place == "RIGHT") return {2, 0};
    // The prefix test guarantees at least three characters, so substr(3) stays in range.
    // leadingInt reads what follows: "AT:2" gives 2, "AT:2x" also gives 2, and a bare "AT:" gives
    // 0. The number is passed on as read, without a limit to the positions a panel has. Without
    // rackLayout the same text falls through to the first placement.
    if (rackLayout && place.starts_with("AT:")) return {3, leadingInt(std::string_view(place).substr(3))};
    return {0, 0};
}

}  // namespace zul
