/*
 * Resolves how modules, controls and the panel look by taking the nearest explicit choice. Lookups
 * go from the more specific dictionary to the more general one, control before slot before design,
 * and end at a default from the skin, the module type, the caller or a constant. Style names pass
 * through lookChoice, which treats the inherit words as nothing chosen. modulePlate combines skin,
 * type and slot into one plate, while resetModuleLook and chooseSkin erase stored choices so that
 * defaults apply again.
 */
#include "core/document/design_look.h"

#include <algorithm>

#include "core/document/meter_types.h"
#include "core/document/numeric.h"
#include "core/document/style_tables.h"

namespace zul {
namespace {

// The colour chosen at the first level that holds a decodable one, else -1.
int firstColor(std::initializer_list<std::pair<const Json*, std::string_view>> levels) {
    // The order of the list is the precedence. A value that does not decode falls through to the
    // next level, whereas a stored number -1 does decode and ends the search.
    for (const auto& [dict, key] : levels)
        if (const std::optional<int> c = colorAt(*dict, key)) return *c;
    return -1;
}

}  // namespace

bool isInheritWord(std::string_view value) {
    return value == "SKIN DEFAULT" || value == "SAME AS PLUGIN" || value == "SAME AS MODULE";
}

const std::string* lookChoice(const Json& dict, std::string_view key) {
    const std::string* s = dstrPtr(dict, key);
    return s && !isInheritWord(*s) ? s : nullptr;
}

void setLookChoice(Json& dict, std::string_view key, std::string_view value) {
    if (!dict.is_object()) dict = Json::object();
    // Choosing an inherit word removes the key instead of storing the word, so the next level up
    // shows through.
    if (isInheritWord(value)) {
        if (const auto it = dict.find(key); it != dict.end()) dict.erase(it);
    } else {
        dict[std::string(key)] = value;
    }
}

int knobStyleOf(const Json& control, const Json& slot, const Json& design, int fallback) {
    for (const auto& [dict, key] :
         {std::pair<const Json*, std::string_view>{&control, "knob"}, {&slot, "knob"}, {&design, "knobStyle"}}) {
        if (const std::string* name = lookChoice(*dict, key)) {
            const int code = ui::knobStyleCode(*name, -1);
            // A name without a known code does not end the search; the next level is tried.
            if (code >= 0) return code;
        }
    }
    return fallback;
}

std::string switchStyleOf(const Json& control, const Json& slot, const Json& design, bool pushButton,
                          const char* fallback) {
    if (const std::string* s = lookChoice(control, "switch")) return *s;
    // Push buttons and switches have separate keys in the slot but share the design's
    // "switchStyle".
    if (const std::string* s = lookChoice(slot, pushButton ? "pushStyle" : "switchStyle")) return *s;
    if (const std::string* s = lookChoice(design, "switchStyle")) return *s;
    return fallback ? fallback : "";
}

std::string powerStyleOf(const Json& slot, const Json& design, const char* fallback) {
    if (const std::string* s = lookChoice(slot, "power")) return *s;
    if (const std::string* s = lookChoice(design, "powerStyle")) return *s;
    return fallback ? fallback : "LED";
}

int capColorOf(const Json& control, const Json& slot, const Json& design) {
    return firstColor({{&control, "cap"}, {&slot, "knobColor"}, {&design, "knobColor"}});
}

int moduleColorOf(const Json& slot, const Json& design, std::string_view key) {
    return firstColor({{&slot, key}, {&design, key}});
}

const char* knobScaleOf(const Json& control, const Json& design, const ui::Skin& skin) {
    static constexpr const char* scales[] = {"TICKS", "DOTS", "NUMBERS", "NONE", "VALUES"};
    const std::string* chosen = lookChoice(control, "scale");
    if (!chosen) chosen = lookChoice(design, "knobScale");
    const std::string_view name = chosen ? std::string_view(*chosen) : skin.knobScale ? skin.knobScale : "TICKS";
    const auto it = std::find(std::begin(scales), std::end(scales), name);
    // An unknown name gives TICKS without going back to the skin's scale. The result points to a
    // literal, never into the design, so it outlives the document.
    return it == std::end(scales) ? scales[0] : *it;
}

int knobSizeOf(const Json& control, const Json& design) {
    // The sign is taken before truncation: -0.5 is "not set", not size 0.
    if (const double own = dnum(control, "size", -1); own >= 0) return truncSat<int>(own);
    return dint(design, "knobSize", 1);
}

double knobRadius(int sizeClass) {
    return sizeClass < 1 ? 16 : sizeClass == 1 ? 21 : 27;
}

int headerColorOf(const Json& design) {
    if (const std::optional<int> c = colorAt(design, "headerColor")) return *c;
    // In the RACKSTRIP layout "stripColor" does not reach the header.
    if (dstr(design, "layout") != "RACKSTRIP")
        if (const std::optional<int> c = colorAt(design, "stripColor")) return *c;
    return 0x1A1B1E;
}

// The order of steps is the precedence: skin and type set the look first, a picked colour then
// replaces plate and ink, and the slot's stored "ink" and "light" come last and win.
PlateLook modulePlate(const Json& slot, const Json& design, const ui::Skin& skin, const TypeLook& type) {
    const int own = dcolor(slot, "color", type.color);
    PlateLook look{};
    if (skin.plateStyle == 9) {
        look.color = own;
        // The type's ink is meant for the type's own colour; once the slot has another colour, the
        // ink is computed by contrast.
        look.ink = type.ink != -1 && own == type.color ? type.ink : contrastInk(own);
        look.accent = type.light;
    } else {
        const bool colorBricks = dbool(design, "colorBricks", false);
        const bool ownColors = skin.ownColors && skin.plateStyle != 1 && skin.plateStyle != 2;
        look.color = ownColors || colorBricks ? own : skin.plate;
        // Tests skin.ownColors, not the narrower local, so such a skin with plate style 1 or 2 and
        // no colorBricks shows the skin's plate with a contrasting ink.
        look.ink = colorBricks || skin.ink == -1 || skin.ownColors ? contrastInk(look.color) : skin.ink;
        look.accent = skin.lightMode == 3 ? own : skin.lightMode == 1 ? ui::categoryAccent(type.category) : skin.light;
    }
    look.material = ui::materialCode(dstr(slot, "material"), ui::skinMaterial(skin, type.face));
    if (dbool(slot, "colorPicked", false)) {
        look.color = dcolor(slot, "color", look.color);
        look.ink = contrastInk(look.color);
    }
    look.ink = dcolor(slot, "ink", look.ink);
    look.accent = dcolor(slot, "light", look.accent);
    return look;
}

std::string meterStyleShown(std::string_view style, const Json& slot, const Json& design, const ui::Skin& skin) {
    const std::string key = dstr(slot, "key");
    const bool replaced = skin.meter && ui::meterIsAnalog(style) && dbool(design, "skinMeters", true) &&
                          !dbool(slot, "meterOwn", false) && !ui::meterIsUser(style) && key != "COMP_VCA" &&
                          key != "COMP_FET";
    if (!replaced) return std::string(style);
    // A round meter stays round: it becomes VINTAGE ROUND, not the skin's meter.
    return ui::meterIsRound(style) ? "VINTAGE ROUND" : skin.meter;
}

std::string rackEarsOf(const Json& design) {
    const std::string* ears = lookChoice(design, "rackEars");
    return ears ? *ears : "HEAVY SLOTTED";
}

bool lampGlowOf(const Json& design, const ui::Skin& skin) {
    const int p = skin.plateStyle;
    return dbool(design, "lampGlow", p == 6 || p == 7 || p == 8 || p == 10 || p == 11);
}

double plateWearOf(const Json& design, const ui::Skin& skin) {
    const std::string_view name = skin.name;
    return dnum(design, "plateWear", name == "VINTAGE NAVY" || name == "VINTAGE BROWN" ? 0.6 : 0.0);
}

double rackUnitOf(const Json& design, const ui::Skin& skin) {
    // The empty control leaves only the design and the skin to decide the scale.
    const std::string_view scale = knobScaleOf(Json(), design, skin);
    const double def = scale == "NUMBERS" || scale == "VALUES" ? 150 : 120;
    return std::clamp(dnum(design, "rackU", def), 60.0, 400.0);
}

void resetModuleLook(Json& slot) {
    if (!slot.is_object()) return;
    // The slot's "color" is not in the list, so modulePlate still uses it where the skin shows
    // module colours.
    for (const char* key : {"ink", "light", "colorPicked", "material", "knob", "arrange", "growW", "growH"})
        slot.erase(key);
}

void chooseSkin(Json& design, std::string_view name) {
    if (!design.is_object()) design = Json::object();
    design["skin"] = name;
    // Explicit choices would hide the new skin's defaults, so these go; "knobColor" and
    // "colorBricks" stay, as do choices stored in slots.
    for (const char* key : {"knobStyle", "powerStyle", "switchStyle", "rackEars", "knobScale", "lampGlow",
                            "stripMaterial", "stripColor", "headerColor"})
        design.erase(key);
}

}  // namespace zul
