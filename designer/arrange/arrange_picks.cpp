/*
 * Translates picks and rename paths into reads and writes of the design's JSON. A pick is first
 * read into a PickRef, whose slot or index then leads to a slot record or text entry; labels,
 * visibility and its changes branch on the pick type from there. pickShown and showPick have to
 * agree key by key, including what a missing key means, or a toggle would not read back. Renaming
 * goes by a dotted path instead, and a module title also carries the preset keys along. No state
 * is kept between calls.
 */
#include "designer/arrange/arrange_picks.h"

#include <QString>
#include <cmath>
#include <vector>

#include "core/document/qt/design_new.h"
#include "core/document/numeric.h"
#include "core/document/qt/strings.h"
#include "core/document/usable_slots.h"
#include "core/face/flat_param.h"
#include "core/face/slot_codes.h"
#include "designer/kit/preset_keys.h"
#include "designer/kit/slot_numbers.h"

namespace zul::designer {

using zul::Json;

namespace {

// Booleans pass as numbers here, so a visibility key stored as 0 or 1 counts as set just like true
// or false.
bool isNumber(const Json& dict, std::string_view key) {
    if (!dict.is_object()) return false;
    const auto it = dict.find(key);
    return it != dict.end() && (it->is_number() || it->is_boolean());
}

// The "title" of the pick's slot: "IN" and "OUT" for the sections, empty otherwise.
std::string slotName(const Json& design, int slot) {
    if (slot == zul::kInputSlot) return "IN";
    if (slot == zul::kOutputSlot) return "OUT";
    const Json* record = slotRecord(design, slot);
    return record ? zul::dstr(*record, "title") : std::string();
}

std::string dotted(std::string_view a, std::string_view b) {
    return std::string(a) + zul::kFlatNameSeparator + std::string(b);
}

// The first entry of the slot's "controls" whose "param" is key; null when none.
Json* controlEntry(Json& record, std::string_view key) {
    if (!record.contains("controls") || !record["controls"].is_array()) return nullptr;
    for (Json& e : record["controls"])
        if (e.is_object() && zul::dstr(e, "param") == key) return &e;
    return nullptr;
}

const Json* controlEntry(const Json& record, std::string_view key) {
    for (const Json& e : zul::darr(record, "controls"))
        if (e.is_object() && zul::dstr(e, "param") == key) return &e;
    return nullptr;
}

// Splits at every dot and keeps empty parts: "slot.2.title" gives three, "a..b" gives "a", "" and
// "b". Even an empty path yields one part, so parts[0] can be read without a check.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t dot = path.find('.', from);
        parts.emplace_back(path.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
        if (dot == std::string_view::npos) return parts;
        from = dot + 1;
    }
}

// The name the engine gives a slot's flat parameters: its title, else its key.
std::string flatTitle(const Json& record) {
    const std::string title = zul::dstr(record, "title");
    return title.empty() ? zul::dstr(record, "key") : title;
}

}  // namespace

PickRef readPick(const Json& pick) {
    PickRef p;
    p.type = zul::dstr(pick, "type");
    p.key = zul::dstr(pick, "key");
    // The type is tested first so that a string or null leaves kNoSlot in place; 2.9 becomes slot
    // 2.
    if (isNumber(pick, "slot")) p.slot = zul::truncSat<int>(zul::dnum(pick, "slot", zul::kNoSlot));
    if (isNumber(pick, "index")) p.index = zul::dnum(pick, "index", 0);
    return p;
}

const Json* slotRecord(const Json& design, int slot) {
    return slot >= 0 ? zul::usableSlot(design, slot) : nullptr;
}

Json* slotRecord(Json& design, int slot) {
    return slot >= 0 ? zul::usableSlot(design, slot) : nullptr;
}

const Json* textEntry(const Json& design, double index) {
    const Json& texts = zul::darr(design, "texts");
    // The negated test also turns away NaN. A fraction is cut off below, so 1.7 reads entry 1.
    if (!(index >= 0) || index >= static_cast<double>(texts.size())) return nullptr;
    const Json& e = texts[static_cast<std::size_t>(index)];
    return e.is_object() ? &e : nullptr;
}

Json* textEntry(Json& design, double index) {
    return const_cast<Json*>(textEntry(std::as_const(design), index));
}

std::string upperText(std::string_view utf8) {
    return zul::str(zul::ns(utf8).toUpper());
}

std::string pickLabel(const Json& design, const Json& pick) {
    const PickRef p = readPick(pick);
    const std::string name = slotName(design, p.slot);
    if (p.type == "control") return dotted(p.key, name);
    if (p.type == "meter") return dotted("METER", name);
    if (p.type == "lamp") return dotted("ON SWITCH", name);
    if (p.type == "title") return dotted("TITLE", name);
    if (p.type == "header") return upperText(p.key);
    if (p.type == "devgroup") return dotted("GROUP", p.key);
    if (p.type == "text") {
        const Json* e = textEntry(design, p.index);
        return e ? dotted("TEXT", zul::dstr(*e, "text")) : std::string("TEXT");
    }
    if (p.type == "masterlamp") return "MASTER ON SWITCH";
    return dotted(upperText(p.type), name);
}

// Defaults differ by type when the record or key is missing; types not named here, and unknown
// header keys, count as shown.
bool pickShown(const Json& design, const Json& pick) {
    const PickRef p = readPick(pick);
    const Json* record = slotRecord(design, p.slot);
    if (p.type == "control") {
        // A control without a slot record counts as shown, while one whose slot has no entry for
        // it counts as hidden.
        if (!record) return true;
        const Json* e = controlEntry(*record, p.key);
        return e && !zul::dbool(*e, "hidden", false);
    }
    if (p.type == "meter") {
        if (!record || zul::dbool(*record, "hideMeter", false)) return false;
        return zul::dstr(*record, "meter") != "NONE";
    }
    if (p.type == "lamp" || p.type == "title") {
        if (!record) return false;
        const char* key = p.type == "lamp" ? "hideLamp" : "hideTitle";
        // An explicit key wins over the layout; without one, lamp and title show in every layout
        // but RACKSTRIP.
        if (isNumber(*record, key)) return !zul::dbool(*record, key, false);
        return zul::dstr(design, "layout") != "RACKSTRIP";
    }
    if (p.type == "logo") return zul::dbool(design, "nameOnPanel", false);
    if (p.type == "text") {
        const Json* e = textEntry(design, p.index);
        return e && !zul::dbool(*e, "hidden", false);
    }
    if (p.type == "io") return zul::dbool(design, p.slot == zul::kInputSlot ? "showInput" : "showOutput", true);
    if (p.type == "header") {
        if (p.key == "brand") return zul::dbool(design, "strip", true);
        if (p.key == "name") return zul::dbool(design, "showName", true);
        if (p.key == "subtitle") return zul::dbool(design, "showSubtitle", true);
        if (p.key == "preset") return !zul::dbool(design, "hidePreset", false);
        if (p.key == "size") return !zul::dbool(design, "hideSize", false);
    }
    return true;
}

// Control, meter, lamp, title and text picks change nothing when their slot record or text entry
// is missing.
void showPick(Json& design, const Json& pick, bool on) {
    if (!design.is_object()) return;
    const PickRef p = readPick(pick);
    Json* record = slotRecord(design, p.slot);
    if (p.type == "control") {
        if (!record) return;
        // Hiding a control that has no entry needs no write, as pickShown already reports it
        // hidden; showing it appends a bare entry.
        if (Json* e = controlEntry(*record, p.key)) {
            (*e)["hidden"] = !on;
        } else if (on) {
            // A missing key is created as null by operator[], so the array test covers both absent
            // and wrong-typed lists.
            Json& list = (*record)["controls"];
            if (!list.is_array()) list = Json::array();
            list.push_back({{"param", p.key}});
        }
    } else if (p.type == "meter") {
        if (!record) return;
        if (on) {
            record->erase("hideMeter");
            if (zul::dstr(*record, "meter") == "NONE") record->erase("meter");  // the module's own meter comes back
        } else {
            (*record)["hideMeter"] = true;
        }
    } else if (p.type == "lamp" || p.type == "title") {
        // Written out even when showing, because erasing the key would hand the choice back to the
        // layout, which hides both in RACKSTRIP.
        if (record) (*record)[p.type == "lamp" ? "hideLamp" : "hideTitle"] = !on;
    } else if (p.type == "logo") {
        design["nameOnPanel"] = on;
    } else if (p.type == "text") {
        if (Json* e = textEntry(design, p.index)) (*e)["hidden"] = !on;  // a hidden text stays in the list
    } else if (p.type == "io") {
        design[p.slot == zul::kInputSlot ? "showInput" : "showOutput"] = on;
    } else if (p.type == "header") {
        if (p.key == "brand")
            design["strip"] = on;
        else if (p.key == "name")
            design["showName"] = on;
        else if (p.key == "subtitle")
            design["showSubtitle"] = on;
        else if (p.key == "preset")
            design["hidePreset"] = !on;
        else if (p.key == "size")
            design["hideSize"] = !on;
    }
}

// Has to accept every path that renameAt treats as a slot title, or a title would change with no
// rebuild asked for.
bool renameNeedsEngine(std::string_view path) {
    const std::vector<std::string> parts = components(path);
    return parts.size() >= 3 && parts[0] == "slot" && parts[2] == "title";
}

// Free texts are stored as typed, while name, subtitle, the "labels" entries and control labels
// are upper-cased. A text, slot or control number that finds no entry leaves the design as it was.
void renameAt(Json& design, std::string_view path, std::string_view text) {
    if (!design.is_object()) return;
    if (path.starts_with("text.")) {
        // A negative number never matches: it is compared as an unsigned count.
        const int n = zul::leadingInt(path.substr(5));
        if (Json* e = textEntry(design, n)) (*e)["text"] = std::string(text);
        return;
    }
    if (path == "name" || path == "subtitle") {
        design[std::string(path)] = upperText(text);
        return;
    }
    const std::vector<std::string> parts = components(path);
    if (parts[0] == "label" && parts.size() >= 2) {
        if (!design.contains("labels") || !design["labels"].is_object()) design["labels"] = Json::object();
        design["labels"][parts[1]] = upperText(text);
        return;
    }
    if (parts[0] != "slot" || parts.size() < 3) return;
    const int n = zul::leadingInt(parts[1]);
    if (parts[2] == "title") {
        // The path counts usable slots but "slots" is indexed by raw position, so the number is
        // converted first.
        const int raw = rawFromUsable(design, n);
        if (raw >= 0) {
            Json& record = design["slots"][static_cast<std::size_t>(raw)];
            // Taken before the title is overwritten, as renamePresetKeys needs both the old and
            // the new name. A slot without a title goes by its key, so its first rename moves
            // presets from the key to the title.
            const std::string before = flatTitle(record);
            record["title"] = zul::str(uniqueTitle(design, zul::ns(text), raw));
            designer::renamePresetKeys(design, before, flatTitle(record));
        }
        return;
    }
    if (parts[2] == "control" && parts.size() >= 4) {
        Json* record = slotRecord(design, n);
        const int m = zul::leadingInt(parts[3]);
        // The sign is checked before indexing, as a negative number would wrap to a huge one in
        // the cast.
        if (!record || m < 0 || !record->contains("controls") || !(*record)["controls"].is_array()) return;
        Json& list = (*record)["controls"];
        if (static_cast<std::size_t>(m) < list.size() && list[static_cast<std::size_t>(m)].is_object())
            list[static_cast<std::size_t>(m)]["label"] = upperText(text);
    }
}

}  // namespace zul::designer
