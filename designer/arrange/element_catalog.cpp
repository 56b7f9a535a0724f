/*
 * Builds the lists of looks and parts the element library offers, as category keys with item
 * names. Fixed lists come from arrays here, while looks, ears, knobs, switches and meters are read
 * from the shared style tables on each call, so a new table row shows up without an edit here. The
 * filters drop rows that are not a choice. Item names double as identifiers: the library compares
 * them with the names stored in the design, so their spelling matters.
 */
#include "designer/arrange/element_catalog.h"

#include <string_view>

#include "core/document/meter_types.h"
#include "core/document/skins.h"
#include "core/document/style_tables.h"
#include "core/draw/faceplates/rack_ears.h"

namespace zul::designer {

namespace {

const char* const kMaterials[] = {
    "FLAT COLOUR", "BRUSHED METAL", "PAINTED",      "GLASS",           "WOOD SIDES", "ENAMEL",
    "DISTRESSED",  "STUDIO AGED",   "STUDIO GRAIN", "HAMMERED ENAMEL", "GUNMETAL",
};

const char* const kPictureItems[] = {"ON MODULE", "WHOLE PANEL", "KEY OUT BACKGROUND", "REMOVE PICTURE"};

// PostScript names of the lettering tiles.
const char* const kFonts[] = {
    "AvenirNextCondensed-DemiBold",
    "AvenirNextCondensed-Bold",
    "AvenirNext-DemiBold",
    "AvenirNext-Heavy",
    "HelveticaNeue-Bold",
    "HelveticaNeue-CondensedBold",
    "Futura-Medium",
    "Futura-Bold",
    "GillSans-SemiBold",
    "Optima-Bold",
    "Didot-Bold",
    "Copperplate-Bold",
    "AmericanTypewriter-Bold",
    "Menlo-Bold",
    "Rockwell-Bold",
    "Impact",
};

// The library tests each of these names literally to see whether its effect is on; a name it does
// not know never shows as active.
const char* const kExtras[] = {"SCRATCHES", "CHIPPED EDGES", "FINGER PATINA", "WORN PAINT", "LAMP GLOW"};

template <class Range>
std::vector<std::string> names(const Range& range) {
    return {std::begin(range), std::end(range)};
}

std::vector<std::string> skinItems() {
    std::vector<std::string> items;
    for (const auto& skin : zul::ui::skinTable()) items.emplace_back(skin.name);
    return items;
}

// "NONE" first, then every other ear style in table order.
std::vector<std::string> earItems() {
    std::vector<std::string> items{"NONE"};
    // NONE is already in front, so the table's own entry is skipped to keep it from appearing
    // twice.
    for (const char* name : ui::hw::rackEarStyles()) {
        if (std::string_view(name) != "NONE") items.emplace_back(name);
    }
    return items;
}

// Selectable styles only: neither "SKIN DEFAULT" (a negative code) nor a separator row.
std::vector<std::string> knobItems() {
    std::vector<std::string> items;
    for (const auto& row : zul::ui::knobStyles()) {
        const std::string_view name = row.name;
        // The dash is several bytes in UTF-8, so it is tested as a string prefix and not as one
        // character.
        if (row.code < 0 || name.starts_with("-") || name.starts_with("\u2014")) continue;
        items.emplace_back(name);
    }
    return items;
}

std::vector<std::string> switchItems() {
    std::vector<std::string> items{"LED BUTTON"};
    for (const char* name : ui::hw::powerStyles()) items.emplace_back(name);
    return items;
}

// The analog styles (visualisers included), then the digital ones, without "NONE".
std::vector<std::string> meterItems() {
    std::vector<std::string> items;
    // Two passes over the same table group the styles while keeping table order within each group.
    for (const bool analog : {true, false}) {
        for (const auto& row : zul::ui::meterTypes()) {
            if (row.analog == analog && std::string_view(row.name) != "NONE") items.emplace_back(row.name);
        }
    }
    return items;
}

}  // namespace

// The order here is the order of the chips, laid out three to a row, so the fourth entry starts
// the second row.
std::vector<ElementCategory> elementCatalog() {
    return {
        {"SKIN", "1 \u00B7 LOOK", skinItems()},
        {"MATERIAL", "2 \u00B7 FACEPLATE", names(kMaterials)},
        {"EAR", "3 \u00B7 RACK EARS & SIDES", earItems()},
        {"PICTURE", "4 \u00B7 YOUR PICTURE", names(kPictureItems)},
        {"KNOB", "5 \u00B7 KNOBS", knobItems()},
        {"SWITCH", "6 \u00B7 BUTTONS & SWITCHES", switchItems()},
        {"METER", "7 \u00B7 METERS & DISPLAYS", meterItems()},
        {"FONT", "8 \u00B7 LETTERING", names(kFonts)},
        {"EXTRA", "9 \u00B7 EXTRAS & LIGHT", names(kExtras)},
    };
}

}  // namespace zul::designer
