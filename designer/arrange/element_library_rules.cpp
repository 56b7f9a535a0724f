/*
 * Answers the pane's questions about a design and its picks: the words for what a tile reaches,
 * the chip labels, the module the tiles describe and which tiles are lit. Picks are turned into
 * slot records through slotOfPick before any title or material is read. Nothing is stored or
 * changed here, so the answers hold only for the design passed in, and a returned slot pointer
 * points into that design.
 */
#include "designer/arrange/element_library_rules.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/document/design_look.h"
#include "core/document/skins.h"
#include "core/panel/arrange_rules.h"
#include "designer/arrange/apply_element_rules.h"

namespace zul::designer::element {
namespace {

using zul::Json;

struct Chip {
    const char* cat;
    const char* name;
};

// A category added to the catalogue without a row here still gets a label, cut from its title.
static const Chip kChips[] = {
    {"SKIN", "LOOK"},       {"MATERIAL", "FACEPLATE"}, {"EAR", "SIDES"},      {"PICTURE", "PICTURE"}, {"KNOB", "KNOBS"},
    {"SWITCH", "SWITCHES"}, {"METER", "METERS"},       {"FONT", "LETTERING"}, {"EXTRA", "EXTRAS"},
};

// The pick's own slot number may differ from the index in the design's slots array, so it is
// translated first; null when the pick names no module.
const Json* slotRecord(const Json& design, const Json& pick) {
    const std::optional<std::size_t> raw = slotOfPick(design, pick);
    return raw ? &design["slots"][*raw] : nullptr;
}

}  // namespace

std::string targetText(const Json& design, std::string_view cat, const Json& selection, const Json& picked) {
    static const std::string kWhole = "the whole plugin";
    if (cat == "SKIN" || cat == "EAR" || cat == "EXTRA") return kWhole;
    std::vector<Json> picks;
    // A non-empty selection wins over the single pick here, whereas activeSlot looks at the single
    // pick first.
    if (selection.is_array() && !selection.empty())
        picks.assign(selection.begin(), selection.end());
    else if (!picked.is_null())
        picks.push_back(picked);
    std::string text;
    // A faceplate, a meter or a picture covers the whole module of each pick.
    if (cat == "MATERIAL" || cat == "METER" || cat == "PICTURE") {
        // Meters are left out of this shortcut, so on a strip they still name the picked modules.
        if (cat != "METER" && zul::dstr(design, "layout") == "RACKSTRIP") return "the strip";
        // Each module once, in the order picked.
        std::vector<std::size_t> seen;
        for (const Json& pick : picks) {
            const std::optional<std::size_t> raw = slotOfPick(design, pick);
            // Two picks inside one module name it once; picks that belong to no module are
            // skipped.
            if (!raw || std::find(seen.begin(), seen.end(), *raw) != seen.end()) continue;
            seen.push_back(*raw);
            if (!text.empty()) text += ", ";
            text += "module " + zul::dstr(design["slots"][*raw], "title");
        }
        if (text.empty()) return cat == "PICTURE" ? "the whole panel" : "every module";
        return text;
    }
    for (const Json& pick : picks) {
        const std::string type = zul::ui::pickType(pick);
        // These picks add no words; if nothing else is picked, the text falls through to the whole
        // plugin.
        if (type == "panel" || type == "headerbar" || type == "io") continue;
        std::string part;
        if (type == "devgroup") {
            part = "group " + zul::ui::pickKey(pick);
        } else {
            const Json* slot = slotRecord(design, pick);
            const std::string title = slot ? zul::dstr(*slot, "title") : std::string();
            if (type == "control")
                part = zul::ui::pickKey(pick);
            else if (type == "module")
                part = "module " + title;
            else
                part = type + " (" + title + ")";
        }
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text.empty() ? kWhole : text;
}

std::string chipName(const ElementCategory& category) {
    for (const Chip& chip : kChips)
        if (category.cat == chip.cat) return chip.name;
    const std::string::size_type dot = category.title.find("\u00B7 ");
    // The separator is three bytes, two for the dot and one for the space: in "1 · LOOK" it is
    // found at 2, and the label starts at 5.
    return dot == std::string::npos ? category.title : category.title.substr(dot + std::string_view("\u00B7 ").size());
}

// With several modules selected and no single pick there is no one module to describe, so the
// result is null and no faceplate or meter tile is lit.
const Json* activeSlot(const Json& design, const Json& selection, const Json& picked) {
    if (!picked.is_null()) return slotRecord(design, picked);
    if (selection.is_array() && selection.size() == 1) return slotRecord(design, selection[0]);
    return nullptr;
}

// Material and meter are read from the slot and need one; the other categories read the design as
// a whole. Names must match exactly. Picture tiles are actions, not states, and end up false.
bool isActive(const Json& design, std::string_view cat, std::string_view item, const Json* slot) {
    if (cat == "SKIN") return zul::dstr(design, "skin", "ORIGINAL LOOK") == item;
    if (cat == "EAR") return zul::rackEarsOf(design) == item;
    if (cat == "MATERIAL") return slot && zul::dstr(*slot, "material") == item;
    if (cat == "METER") return slot && zul::dstr(*slot, "meter") == item;
    if (cat == "KNOB") return zul::dstr(design, "knobStyle") == item;
    if (cat == "SWITCH") return zul::dstr(design, "switchStyle") == item;
    if (cat == "FONT") return zul::dstr(design, "labelFont") == item;
    if (cat != "EXTRA") return false;
    // The extras show what the panel draws, the skin's defaults included.
    const zul::ui::Skin& skin = zul::ui::skinNamed(zul::dstr(design, "skin"));
    if (item == "SCRATCHES") return zul::dbool(design, "fxScratches", false);
    if (item == "CHIPPED EDGES") return zul::dbool(design, "fxChips", false);
    if (item == "FINGER PATINA") return zul::dbool(design, "fxPatina", false);
    if (item == "WORN PAINT") return zul::plateWearOf(design, skin) > 0;
    if (item == "LAMP GLOW") return zul::lampGlowOf(design, skin);
    return false;
}

}  // namespace zul::designer::element
