/*
 * Turns a category, an item name and a list of picks into writes on the design's JSON. The picks
 * are first narrowed by targetList, then split by fitTargets into those whose module takes the
 * style and those it refuses, and writeElement hands the accepted ones to the writer of the
 * category. The writers do not check the parts themselves, so knob, switch and meter targets must
 * be fitted beforehand. An empty list means the whole design to them, so a caller has to stop on
 * Fit::refused instead of passing on the empty list it comes with. Picks count usable slots while
 * writes need positions in "slots"; slotOfPick translates between the two.
 */
#include "designer/arrange/apply_element_rules.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/document/design_limits.h"
#include "core/document/design_look.h"
#include "core/document/numeric.h"
#include "core/document/parts.h"
#include "core/document/skins.h"
#include "core/document/usable_slots.h"
#include "core/panel/arrange_rules.h"

namespace zul::designer::element {
namespace {

using zul::Json;

// Both members point at string literals, so the view that materialColor returns stays valid for
// the whole run.
struct MaterialColor {
    const char* material;
    const char* color;
};

// Plate colours an applied material brings; "FLAT COLOUR" keeps the plate's colour.
static const MaterialColor kMaterialColors[] = {
    {"BRUSHED METAL", "#8A8D92"},   {"PAINTED", "#2E5A43"},    {"GLASS", "#23282E"},       {"WOOD SIDES", "#3A3632"},
    {"ENAMEL", "#E8DCC0"},          {"DISTRESSED", "#20252D"}, {"STUDIO AGED", "#1B1F26"}, {"STUDIO GRAIN", "#242931"},
    {"HAMMERED ENAMEL", "#374A5E"}, {"GUNMETAL", "#5C6169"},
};

bool offers(const zul::parts::Triple& styles, std::string_view item) {
    return zul::parts::has(styles, item);
}

bool isRackStrip(const Json& design) {
    return zul::dstr(design, "layout") == "RACKSTRIP";
}

// `raw` is a position in "slots", not the usable-slot number a pick carries. Callers take it from
// slotOfPick or moduleSlots.
Json& slotAt(Json& design, std::size_t raw) {
    return design["slots"][raw];
}

// The first control of the pick's module whose "param" is the pick's "key".
Json* controlOfPick(Json& design, const Json& pick) {
    // The pointer returned leads into the design itself, so it must be used before the control
    // list is changed.
    const std::optional<std::size_t> raw = slotOfPick(design, pick);
    if (!raw) return nullptr;
    Json& slot = slotAt(design, *raw);
    const auto controls = slot.find("controls");
    if (controls == slot.end() || !controls->is_array()) return nullptr;
    const std::string key = zul::ui::pickKey(pick);
    // When two controls share a "param", the first one wins and the later one is left alone.
    for (Json& control : *controls)
        if (control.is_object() && zul::dstr(control, "param") == key) return &control;
    return nullptr;
}

// The knob and switch writers call this after setting a style at a higher level, so that no
// control of the module keeps a style of its own under that key.
void eraseFromControls(Json& slot, const char* key) {
    const auto controls = slot.find("controls");
    if (controls == slot.end() || !controls->is_array()) return;
    for (Json& control : *controls)
        if (control.is_object()) control.erase(key);
}

void writeSkin(Json& design, std::string_view item) {
    zul::chooseSkin(design, item);
    // The layout is read after the skin has been chosen, so a "LUNCHBOX" that the skin leaves or
    // sets ends as "RACK". Other layouts, and a design without one, stay as they are.
    if (const std::string* layout = zul::dstrPtr(design, "layout"); layout && *layout == "LUNCHBOX")
        design["layout"] = "RACK";
}

void writeEar(Json& design, std::string_view item) {
    if (item == "NONE") {
        // Removing the ears clears the free sides too. An ear applied later therefore goes to
        // "rackEars" alone.
        design["rackEars"] = "NONE";
        design["freeSides"] = "NONE";
        return;
    }
    design["rackEars"] = item;
    // The free sides follow the new ear only when they already show one. A missing "freeSides"
    // reads as "NONE" and is not created.
    if (zul::dstr(design, "freeSides", "NONE") != "NONE") design["freeSides"] = item;
}

void writeMaterial(Json& design, std::string_view item, const Json& targets) {
    const std::optional<std::string_view> color = materialColor(item);
    // The strip has one material for all its modules, so the targets play no part in this layout.
    if (isRackStrip(design)) {
        design["stripMaterial"] = item;
        // A material without a colour in the table drops the strip's colour, whereas a plate in
        // the other layouts keeps the colour it had.
        if (color)
            design["stripColor"] = *color;
        else
            design.erase("stripColor");
        return;
    }
    const auto paint = [&](Json& slot) {
        slot["material"] = item;
        if (!color) return;
        slot["color"] = *color;
        // Colour and "colorPicked" are set as a pair, as writePlateColor does it too.
        slot["colorPicked"] = true;
    };
    bool any = false;
    for (const Json& target : targets) {
        if (const std::optional<std::size_t> raw = slotOfPick(design, target)) {
            paint(slotAt(design, *raw));
            any = true;
        }
    }
    // This also runs when there were targets but none of them named a module: the material then
    // goes on all modules.
    if (!any)
        for (const std::size_t raw : moduleSlots(design)) paint(slotAt(design, raw));
}

void writeMeter(Json& design, std::string_view item, const Json& targets) {
    const auto show = [&](Json& slot) {
        slot["meter"] = item;
        // The style, the mark that it is the module's own and the removal of "hideMeter" go
        // together, for "NONE" as for the other styles.
        slot["meterOwn"] = true;
        slot.erase("hideMeter");
    };
    bool any = false;
    for (const Json& target : targets) {
        if (const std::optional<std::size_t> raw = slotOfPick(design, target)) {
            show(slotAt(design, *raw));
            any = true;
        }
    }
    // A module that was picked got the style above even where its meter was "NONE". Only the pass
    // over the whole design below respects that "NONE".
    if (any) return;
    // Modules that were given no meter keep none; a module without a "meter" entry takes the style.
    for (const std::size_t raw : moduleSlots(design)) {
        Json& slot = slotAt(design, raw);
        if (const std::string* meter = zul::dstrPtr(slot, "meter"); meter && *meter == "NONE") continue;
        show(slot);
    }
}

void writeSwitch(Json& design, std::string_view item, const Json& targets) {
    const bool strip = isRackStrip(design);
    const bool ledButton = item == "LED BUTTON";  // no style for module or master on-switches
    for (const Json& target : targets) {
        const std::string type = zul::ui::pickType(target);
        // The strip's power switch is a single key of the design. The first target that stands for
        // it settles the call, so the other picks in the list are not written, and "LED BUTTON"
        // ends here without any change.
        if (type == "masterlamp" || (strip && (type == "module" || type == "lamp"))) {
            if (!ledButton) design["stripPower"] = item;
            return;
        }
    }
    if (targets.empty()) {
        if (strip && !ledButton) design["stripPower"] = item;
        // For the whole design the style goes into the design's own keys, and the module and
        // control entries are removed below so that none of them still names an older style.
        design["switchStyle"] = item;
        if (!ledButton) design["powerStyle"] = item;
        for (const std::size_t raw : moduleSlots(design)) {
            Json& slot = slotAt(design, raw);
            slot.erase("power");
            eraseFromControls(slot, "switch");
        }
        return;
    }
    for (const Json& target : targets) {
        if (zul::ui::pickType(target) == "control") {
            // A control pick that matches no control of its module is passed over silently.
            if (Json* control = controlOfPick(design, target)) (*control)["switch"] = item;
        } else if (const std::optional<std::size_t> raw = slotOfPick(design, target); raw && !ledButton) {
            slotAt(design, *raw)["power"] = item;
        }
    }
}

// A knob style can sit on the design, on a module and on a control. Writing it at one level
// removes it from the levels below: the whole design clears modules and controls, a module clears
// its controls, and a control pick touches just that control.
void writeKnob(Json& design, std::string_view item, const Json& targets) {
    if (targets.empty()) {
        design["knobStyle"] = item;
        for (const std::size_t raw : moduleSlots(design)) {
            Json& slot = slotAt(design, raw);
            slot.erase("knob");
            eraseFromControls(slot, "knob");
        }
        return;
    }
    for (const Json& target : targets) {
        if (zul::ui::pickType(target) == "control") {
            if (Json* control = controlOfPick(design, target)) (*control)["knob"] = item;
        } else if (const std::optional<std::size_t> raw = slotOfPick(design, target)) {
            Json& slot = slotAt(design, *raw);
            slot["knob"] = item;
            eraseFromControls(slot, "knob");
        }
    }
}

// The entry of "texts" a text pick names; null when "index" is no number or past the end.
Json* textOfPick(Json& design, const Json& pick) {
    const auto texts = design.find("texts");
    if (texts == design.end() || !texts->is_array()) return nullptr;
    const double index = zul::dnum(pick, "index", -1);
    // Written as a negated comparison so that NaN is turned away as well, since `index < 0` would
    // let it through. A missing index reads as -1 and stops here too.
    if (!(index >= 0)) return nullptr;
    const auto i = zul::truncSat<std::size_t>(index);
    // The bound is checked after truncation: with two texts, 1.9 names the second and 2 names
    // none.
    if (i >= texts->size() || !(*texts)[i].is_object()) return nullptr;
    return &(*texts)[i];
}

// Only a text pick changes a single entry. The other picks set a font key of the design, so
// picking one module's title changes the title font of all modules.
void writeFont(Json& design, std::string_view item, const Json& targets) {
    bool applied = false;
    for (const Json& target : targets) {
        const std::string type = zul::ui::pickType(target);
        if (type == "text") {
            if (Json* text = textOfPick(design, target)) {
                (*text)["font"] = item;
                applied = true;
            }
            // A text pick without an entry does not count as applied. If nothing else in the list
            // is, the call falls through to the default fonts at the end.
            continue;
        }
        // Picks that are not a title, a logo or a header end up with the label font, controls and
        // modules among them.
        const char* key = "labelFont";
        if (type == "title")
            key = "moduleTitleFont";
        else if (type == "logo")
            key = "logoFont";
        else if (type == "header")
            key = zul::ui::pickKey(target) == "brand" ? "brandFont" : "titleFont";
        design[key] = item;
        applied = true;
    }
    if (applied) return;
    design["labelFont"] = item;
    design["moduleTitleFont"] = item;
}

// Every extra toggles what the panel shows now, defaults of the skin included.
void writeExtra(Json& design, std::string_view item) {
    const zul::ui::Skin& skin = zul::ui::skinNamed(zul::dstr(design, "skin"));
    // A missing key counts as off, so the first use writes true. The wear and the glow below are
    // read together with the skin instead, because it can supply them while the design has no key.
    const auto flip = [&](const char* key) { design[key] = !zul::dbool(design, key, false); };
    if (item == "SCRATCHES")
        flip("fxScratches");
    else if (item == "CHIPPED EDGES")
        flip("fxChips");
    else if (item == "FINGER PATINA")
        flip("fxPatina");
    else if (item == "WORN PAINT")
        design["plateWear"] = zul::plateWearOf(design, skin) > 0 ? 0.0 : 0.6;
    else if (item == "LAMP GLOW")
        design["lampGlow"] = !zul::lampGlowOf(design, skin);
}

}  // namespace

std::optional<std::size_t> slotOfPick(const Json& design, const Json& pick) {
    // NaN stands for "no number", as any real default could be taken for a slot. It is tested
    // before the conversion to an integer.
    const double slot = zul::dnum(pick, "slot", std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(slot)) return std::nullopt;
    const int usable = zul::truncSat<int>(slot);
    // The range is checked on the truncated value: 2.9 becomes 2, -0.5 becomes 0 and names the
    // first module, and -1 is turned away.
    if (usable < 0 || usable >= static_cast<int>(zul::kMaxSlots)) return std::nullopt;
    const std::vector<std::size_t> slots = zul::designSlots(design);
    if (static_cast<std::size_t>(usable) >= slots.size()) return std::nullopt;
    // The number of the pick is an index into the list of usable positions. If those are 0, 2 and
    // 3, a pick with slot 1 gives position 2.
    return slots[static_cast<std::size_t>(usable)];
}

std::vector<std::size_t> moduleSlots(const Json& design) {
    std::vector<std::size_t> slots = zul::designSlots(design);
    // The same cap as in slotOfPick, so that "every module" and single picks reach the same
    // modules.
    if (slots.size() > zul::kMaxSlots) slots.resize(zul::kMaxSlots);
    return slots;
}

Json targetList(const Json& target, const Json& selection, const Json& picked) {
    Json candidates = Json::array();
    if (!target.is_null())
        candidates.push_back(target);
    else if (selection.is_array() && !selection.empty())
        candidates = selection;
    else if (!picked.is_null())
        candidates.push_back(picked);
    // The filter runs after the source has been chosen. A target that is the panel itself thus
    // leaves an empty list, meaning the whole design, and does not fall back to the selection.
    Json targets = Json::array();
    for (const Json& pick : candidates) {
        const std::string type = zul::ui::pickType(pick);
        if (type != "panel" && type != "headerbar" && type != "io") targets.push_back(pick);
    }
    return targets;
}

Fit fitTargets(const Json& design, std::string_view cat, std::string_view item, const Json& targets) {
    Fit fit;
    // A meter of "NONE" is not fitted, so it can be applied to modules whatever meters their parts
    // list.
    const bool fitted = cat == "KNOB" || cat == "SWITCH" || (cat == "METER" && item != "NONE");
    if (!fitted) {
        fit.targets = targets;
        return fit;
    }
    for (const Json& target : targets) {
        // A pick without a module has no parts to ask and stays accepted.
        bool accepted = true;
        if (const std::optional<std::size_t> raw = slotOfPick(design, target)) {
            const zul::parts::Parts& parts = zul::parts::of(zul::dstr(design["slots"][*raw], "key"));
            const std::string type = zul::ui::pickType(target);
            // For switches the pick decides which list counts: a control takes switch and push
            // styles alike, the master lamp takes all, and the rest are measured by the module's
            // on-switch styles.
            if (cat == "KNOB")
                accepted = offers(parts.knob, item);
            else if (cat == "METER")
                accepted = offers(parts.meter, item);
            else if (type == "masterlamp")
                accepted = true;
            else if (type == "control")
                accepted = offers(parts.sw, item) || offers(parts.push, item);
            else
                accepted = offers(parts.power, item);
        }
        if (accepted) {
            fit.targets.push_back(target);
        } else {
            fit.refusedTargets.push_back(target);
            fit.beep = true;
        }
    }
    // An empty `fit.targets` has two meanings: no targets were given, which stands for the whole
    // design, or all were refused. This flag tells them apart.
    fit.refused = !targets.empty() && fit.targets.empty();
    return fit;
}

namespace {

// The styles a module offers for a target of this category, and what they are called.
const zul::parts::Triple* offered(const zul::parts::Parts& parts, std::string_view cat, const std::string& type) {
    if (cat == "KNOB") return &parts.knob;
    if (cat == "METER") return &parts.meter;
    // A control's push styles are not included here; refusalText adds them. The master lamp needs
    // no case, as fitTargets does not refuse it.
    if (type == "control") return &parts.sw;
    return &parts.power;
}

// Three words come out as "A, B and C", two as "A and B", and an empty list as an empty text.
std::string joinedWords(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
        out += words[i];
    }
    return out;
}

// A target in words: a control by its parameter, anything else by what it is.
std::string elementWord(const Json& pick) {
    const std::string type = zul::ui::pickType(pick);
    if (type == "control") return zul::ui::pickKey(pick);
    if (type == "lamp" || type == "module") return "on-switch";
    return type;
}

}  // namespace

std::string refusalText(const Json& design, std::string_view cat, std::string_view item, const Fit& fit) {
    if (fit.refusedTargets.empty()) return {};
    const std::size_t total = fit.targets.size() + fit.refusedTargets.size();
    const std::string kind = cat == "KNOB" ? "knobs" : cat == "METER" ? "meters" : "switches";
    // With two accepted and one refused the text opens with "went on 2 of 3 elements."; with none
    // accepted it says that nothing changed.
    std::string text = std::string(item) + (fit.targets.empty()
                                                ? " fits none of the " + std::to_string(total) +
                                                      " elements it was applied to, so nothing changed."
                                                : " went on " + std::to_string(fit.targets.size()) + " of " +
                                                      std::to_string(total) + " elements.");
    // Module by module, in the order of the refused targets.
    std::vector<std::size_t> modules;
    for (const Json& pick : fit.refusedTargets)
        if (const std::optional<std::size_t> raw = slotOfPick(design, pick);
            raw && std::find(modules.begin(), modules.end(), *raw) == modules.end())
            modules.push_back(*raw);
    for (const std::size_t raw : modules) {
        const Json& slot = design["slots"][raw];
        std::vector<std::string> elements;
        std::vector<std::string> styles;
        const zul::parts::Parts& parts = zul::parts::of(zul::dstr(slot, "key"));
        for (const Json& pick : fit.refusedTargets) {
            // A pick without a slot compares unequal to any position and is skipped.
            if (slotOfPick(design, pick) != raw) continue;
            elements.push_back(elementWord(pick));
            // A style list can hold null entries, which are skipped. Several picks of one module
            // often share styles, so each is named once.
            for (const char* style : *offered(parts, cat, zul::ui::pickType(pick)))
                if (style && std::find(styles.begin(), styles.end(), style) == styles.end()) styles.emplace_back(style);
            if (cat == "SWITCH" && zul::ui::pickType(pick) == "control")
                for (const char* style : parts.push)
                    if (style && std::find(styles.begin(), styles.end(), style) == styles.end())
                        styles.emplace_back(style);
        }
        std::string title = zul::dstr(slot, "title");
        if (title.empty()) title = zul::dstr(slot, "key");
        // A module with no style of this kind to name gets the words "of its own" in place of a
        // list.
        text += "\n" + title + " (" + joinedWords(elements) + ") takes only the " + kind + " " +
                (styles.empty() ? std::string("of its own") : joinedWords(styles)) + ".";
    }
    return text;
}

Json keyOutTargets(const Json& design, const Json& targets) {
    if (isRackStrip(design)) return Json::array();
    // One module with a picture is enough to keep the full list, including targets that have none.
    for (const Json& pick : targets)
        if (const std::optional<std::size_t> raw = slotOfPick(design, pick); raw && zul::dstrPtr(design["slots"][*raw], "image"))
            return targets;
    return Json::array();
}

std::string tileRefusal(const Json& design, std::string_view cat, std::string_view item, const Json& targets) {
    if (cat == "PICTURE" && item == "KEY OUT BACKGROUND") {
        // On the strip the modules' pictures do not count, in agreement with keyOutTargets, which
        // sends a key-out there to the panel's picture.
        const bool strip = isRackStrip(design);
        const std::string panelKey = strip ? "stripImage" : "backgroundImage";
        if (zul::dstrPtr(design, panelKey)) return {};
        for (const Json& pick : targets)
            if (const std::optional<std::size_t> raw = slotOfPick(design, pick);
                raw && !strip && zul::dstrPtr(design["slots"][*raw], "image"))
                return {};
        return "there is no picture to key out: put one on with ON MODULE or WHOLE PANEL first";
    }
    // Without targets nothing can be refused, so a click that means the whole design passes.
    const Fit fit = fitTargets(design, cat, item, targets);
    if (!fit.refused) return {};
    const std::string kind = cat == "KNOB" ? "knob" : cat == "METER" ? "meter" : "switch";
    return "the module of what is picked offers other " + kind + " styles";
}

std::optional<std::string_view> materialColor(std::string_view material) {
    // The comparison is exact, upper case included.
    for (const MaterialColor& row : kMaterialColors)
        if (material == row.material) return row.color;
    return std::nullopt;
}

void writeElement(Json& design, std::string_view cat, std::string_view item, const Json& targets) {
    // The writers index the design by key, so anything but an object is left untouched.
    if (!design.is_object()) return;
    if (cat == "SKIN")
        writeSkin(design, item);
    else if (cat == "EAR")
        writeEar(design, item);
    else if (cat == "MATERIAL")
        writeMaterial(design, item, targets);
    else if (cat == "METER")
        writeMeter(design, item, targets);
    else if (cat == "SWITCH")
        writeSwitch(design, item, targets);
    else if (cat == "KNOB")
        writeKnob(design, item, targets);
    else if (cat == "FONT")
        writeFont(design, item, targets);
    else if (cat == "EXTRA")
        writeExtra(design, item);
}

void writePlateColor(Json& design, int color, int slot, bool all) {
    if (!design.is_object()) return;
    // The mask drops the bits above the colour: 0xFF8A8D92 is written as "#8A8D92".
    const std::string text = zul::colorString(color & 0xFFFFFF);
    for (const std::size_t raw : moduleSlots(design)) {
        // Here `slot` is compared with the position in "slots" directly, unlike a pick's slot. A
        // negative one matches no module.
        if (!all && (slot < 0 || raw != static_cast<std::size_t>(slot))) continue;
        Json& entry = slotAt(design, raw);
        entry["color"] = text;
        entry["colorPicked"] = true;
    }
    if (isRackStrip(design)) design["stripColor"] = text;
}

}  // namespace zul::designer::element
