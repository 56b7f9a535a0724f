// The ARRANGE pages of a module's parts: a knob or switch, a meter, the
// master and module on-switches, a module title and the big name on the
// faceplate.
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "core/document/catalogue.h"
#include "core/document/design_limits.h"
#include "core/document/meter_types.h"
#include "core/document/parts.h"
#include "core/document/style_tables.h"
#include "core/face/slot_codes.h"
#include "core/panel/text_measure.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/kit/view_kit.h"
#include "designer/inspector/arrange_pages.h"
#include "designer/inspector/pages.h"

namespace zul::designer {

using zul::Json;

namespace {

// These strings are both the pop-up's items and the values stored under a control's "scale". The
// first one has to match the default that ownKnobRows passes to setUnlessDefault, because choosing
// it erases the key instead of storing it.
const char* const kScales[] = {"SAME AS PLUGIN", "VALUES", "NUMBERS", "TICKS", "DOTS", "NONE"};
// Index-aligned with kLabelFitNotes and with the segment titles in sharedKnobTextRows, so a new or
// moved entry has to change in all three. The design stores the string, not the index.
const char* const kLabelFits[] = {"UNIFORM", "EXACT", "FIT EACH"};
const char* const kLabelFitNotes[] = {
    "All labels the same size; it shrinks just enough for the longest one to fit.",
    "Exactly the size you set \u2014 long labels may touch their neighbours.",
    "Each long label shrinks on its own (sizes differ).",
};

// Stores the value, or removes the key when the value is the default choice.
void setUnlessDefault(Json& dict, const char* key, const std::string& value, const char* def) {
    // A missing key reads back as the default, because the rows pass the same default to dstr when
    // they show the value. With "SAME AS PLUGIN" as default, choosing "DOTS" stores it and
    // choosing "SAME AS PLUGIN" erases the key.
    if (value == def)
        dict.erase(key);
    else
        dict[key] = value;
}

// One edit (no refresh unless asked) of the design's top-level keys.
void editDesign(const QPointer<designer::InspectorEdits>& self, const std::function<void(Json&)>& edit,
                Refresh refresh = Refresh::None) {
    // The row callbacks outlive the page function and hold a QPointer, which turns null when the
    // editor object is destroyed; a late callback then does nothing.
    if (self) self->change(edit, refresh);
}

// One edit of entry i of the slot's "controls", when it is still a dictionary.
void editControl(const QPointer<designer::InspectorEdits>& self, int raw, int i, const std::function<void(Json&)>& edit,
                 Refresh refresh) {
    if (!self) return;
    editSlot(
        *self, raw,
        [&](Json& slot, Json&) {
            // The callback carries just an index taken when the page was built, so the list is
            // looked up and checked again inside the edit. A slot without a "controls" array is
            // left as it is.
            if (!slot.contains("controls") || !slot["controls"].is_array()) return;
            Json& list = slot["controls"];
            // The sign is tested before the cast, since a negative index would turn into a huge
            // unsigned number. An index past the end or an entry that is not an object means no
            // edit.
            if (i >= 0 && static_cast<std::size_t>(i) < list.size() && list[static_cast<std::size_t>(i)].is_object())
                edit(list[static_cast<std::size_t>(i)]);
        },
        refresh);
}

// A font size typed into a field: above 0, at most what the panel draws.
std::optional<double> fontSize(const std::string& text) {
    const std::optional<double> v = typedValue(text);
    // Written as !(v > 0) so that NaN is refused together with zero and negative sizes, since each
    // comparison with NaN is false. The callers make no edit on nullopt, so the stored size stays.
    if (!v || !(*v > 0)) return std::nullopt;
    return std::min(*v, zul::ui::kMaxPanelFontSize);
}

// A text row of the shared knob label or value: font, size and colour.
void knobTextRow(RowKit& k, const char* label, const char* prefix, const char* defFont, int defColour) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    // The three design keys come from the prefix: "label" gives "labelFont", "labelSize" and
    // "labelColor". The callbacks capture these strings by value because they run after this
    // function has returned.
    const std::string font = std::string(prefix) + "Font", size = std::string(prefix) + "Size",
                      colour = std::string(prefix) + "Color";
    k.smallLabel(label, 18, 60, kText);
    fontPopupRow(k, zul::dstr(d, font, defFont), 78, 150, [self, font](const std::string& name) {
        editDesign(self, [&](Json& design) { design[font] = name; });
    });
    // 8.5 is shown while no size is stored; it is a display fallback and gets into the design only
    // if the user types a size.
    fieldRow(k, numberText(numberIn(d, size).value_or(8.5), 1), nullptr, 234, 44, [self, size](const std::string& text) {
        if (const std::optional<double> v = fontSize(text)) editDesign(self, [&](Json& design) { design[size] = *v; });
    });
    k.colorWellRow(zul::dcolor(d, colour, defColour), 286, [self, colour](int c) {
        editDesign(self, [&](Json& design) { design[colour] = zul::colorString(c); });
    });
    // Font, size and colour sit side by side at the same height, so the row position moves down
    // once, after the last of them.
    k.y += 30;
}

// Each row here writes a top-level key of the design, not the picked knob's entry, so an edit made
// from one knob's page applies to the shared text settings. Most rows edit without a refresh; the
// label size choice is the exception.
void sharedKnobTextRows(RowKit& k) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    k.sectionHeader("LABEL & VALUE TEXT (ALL KNOBS)");
    const std::string fit = zul::dstr(d, "labelFit", "UNIFORM");
    const auto* at = std::find(std::begin(kLabelFits), std::end(kLabelFits), fit);
    // A stored word that is not in the table falls back to index 0, which keeps the lookup in
    // kLabelFitNotes in range. "EXACT" gives 1, an unknown word gives 0 and is shown as UNIFORM.
    const int shown = at == std::end(kLabelFits) ? 0 : static_cast<int>(at - std::begin(kLabelFits));
    k.segmentedRow("Label size", {"UNIFORM", "EXACT", "FIT EACH"}, shown, [self](int i) {
        // The inspector is rebuilt after this edit because the note under the segments depends on
        // the choice.
        if (i >= 0 && i < 3)
            editDesign(self, [&](Json& design) { design["labelFit"] = kLabelFits[i]; }, Refresh::Inspector);
    });
    k.noteRow(kLabelFitNotes[shown], 10, kMuted, 28);

    k.smallLabel("Label distance (pt)", 18, 200, kText);
    fieldRow(k, numberText(numberIn(d, "labelGap"), 1), "0", 238, 80, [self](const std::string& text) {
        const std::optional<double> v = typedValue(text);
        if (!v) return;  // not finite: refused
        // A blank field or a 0 erases "labelGap" rather than storing zero, so the default leaves
        // no key behind. Another number goes through panelNumber before it is stored: typing 1.5
        // stores what panelNumber makes of 1.5.
        editDesign(self, [&](Json& design) {
            if (!blankText(text) && *v != 0)
                design["labelGap"] = zul::panelNumber(*v, 0);
            else
                design.erase("labelGap");
        });
    });
    k.y += 32;

    knobTextRow(k, "Label", "label", "AvenirNextCondensed-DemiBold", 0xEDE3CF);
    knobTextRow(k, "Value", "value", "AvenirNext-Medium", 0xF0B04A);
    k.checkboxRow("Hide the value readouts", zul::dbool(d, "hideValues", false), [self](bool on) {
        editDesign(self, [&](Json& design) { design["hideValues"] = on; });
    });
}

// The "controls" index of the knob: the last entry whose "param" is the key; -1 when none.
int controlIndex(const Json* record, const std::string& key) {
    // IN and OUT knobs come without a slot record, so they get -1 here, the same answer as a key
    // that no entry names. Callers have to test for it before they index the list.
    if (!record) return -1;
    const Json& list = zul::darr(*record, "controls");
    // The test and the decrement are one expression, so the unsigned counter can run down to 0
    // inside the body: three entries are visited as 2, 1, 0, and an empty list not at all. Going
    // backwards makes the last of several entries with the same "param" win.
    for (std::size_t i = list.size(); i-- > 0;)
        if (zul::dstr(list[i], "param") == key) return static_cast<int>(i);
    return -1;
}

// The knob's own rows: its knob style, scale and cap colour.
void ownKnobRows(RowKit& k, const ArrangeTarget& t, int i) {
    // Needs a slot record and a valid index i; knobPage calls it only after controlIndex has found
    // the entry, which also proves that the record is not null.
    const QPointer<designer::InspectorEdits> self = k.self;
    const int raw = t.raw;
    // This reference points into the design and serves just to fill the rows. The callbacks
    // capture raw and i instead and find the entry again, because an edit may move or replace it.
    const Json& control = zul::darr(*t.record, "controls")[static_cast<std::size_t>(i)];
    const zul::parts::Parts& parts = zul::parts::of(zul::dstr(*t.record, "key"));
    k.popupRow("Knob type", partItems(parts.knob, "SAME AS MODULE"), zul::dstr(control, "knob", "SAME AS MODULE"),
               [self, raw, i](const std::string& item) {
                   editControl(self, raw, i, [&](Json& c) { setUnlessDefault(c, "knob", item, "SAME AS MODULE"); },
                               Refresh::None);
               });
    k.popupRow("Scale around", {std::begin(kScales), std::end(kScales)}, zul::dstr(control, "scale", "SAME AS PLUGIN"),
               [self, raw, i](const std::string& item) {
                   editControl(self, raw, i, [&](Json& c) { setUnlessDefault(c, "scale", item, "SAME AS PLUGIN"); },
                               Refresh::None);
               });
    // The caption tells whether the knob has its own "cap" key. Without one the well starts from
    // the fallback grey 0x8A8D92, and the caption says that the module's colour applies.
    const bool own = control.contains("cap");
    k.smallLabel(own ? "Cap colour (this knob)" : "Cap colour (this knob) \u2014 now: module", 18, 200, kText);
    k.colorWellRow(zul::dcolor(control, "cap", 0x8A8D92), 238, [self, raw, i](int c) {
        editControl(self, raw, i, [&](Json& entry) { entry["cap"] = zul::colorString(c); }, Refresh::None);
    });
    // Reset erases the key instead of writing a colour, so the knob goes back to the module's cap.
    // The rebuild then renews the caption and the well.
    smallButton(k, "Reset", frameAt(288, k.y - 1, 60, 24), [self, raw, i] {
        editControl(self, raw, i, [](Json& entry) { entry.erase("cap"); }, Refresh::Inspector);
    });
    k.y += 30;
}

// The order matters: the parameter is reset first, then the entry is erased without a refresh,
// then the picks that name the knob are dropped, and the inspector is rebuilt last. An earlier
// rebuild would run while the removed knob was still picked. raw addresses the slot record, while
// slot is the number that the picks use.
void removeKnob(designer::InspectorEdits& c, int raw, int slot, int i, const std::string& key) {
    c.resetParam(raw, key);
    editSlot(
        c, raw,
        [&](Json& s, Json&) {
            if (!s.contains("controls") || !s["controls"].is_array()) return;
            Json& list = s["controls"];
            // Only the knob the page was built for: the list may have changed since.
            if (static_cast<std::size_t>(i) < list.size() && zul::dstr(list[static_cast<std::size_t>(i)], "param") == key)
                list.erase(list.begin() + i);
        },
        Refresh::None);
    forgetRemovedControl(c, slot, key);
    c.buildInspector();
}

// Goes through the meter table twice so that the needle types stand together before the others,
// each group after an entry that begins with a long dash. The order inside a group is the table's
// own.
std::vector<std::string> meterItems() {
    std::vector<std::string> items{"NONE", "\u2014ANALOG (NEEDLE)"};
    for (const zul::ui::MeterInfo& m : zul::ui::meterTypes())
        if (m.analog) items.emplace_back(m.name);
    items.emplace_back("\u2014DIGITAL");
    // "NONE" already heads the list, so it is skipped here to keep it from appearing twice. The
    // string_view makes this a comparison of characters, not of pointers.
    for (const zul::ui::MeterInfo& m : zul::ui::meterTypes())
        if (!m.analog && std::string_view(m.name) != "NONE") items.emplace_back(m.name);
    return items;
}

// The first item has to stay equal to the default that masterLampPage and lampPage pass to
// setUnlessDefault; choosing it erases the stored switch type.
std::vector<std::string> switchItems() {
    std::vector<std::string> items{"SAME AS PLUGIN"};
    for (const char* name : ui::hw::powerStyles()) items.emplace_back(name);
    return items;
}

// Gives an empty title when the target has no slot record, so the pages can use it without testing
// first.
std::string slotTitle(const ArrangeTarget& t) {
    return t.record ? zul::dstr(*t.record, "title") : std::string();
}

}  // namespace

// Serves two kinds of knob. One listed in a slot's "controls" gets its own rows and the remove
// button; the others, such as the IN and OUT knobs, get the label, the diameter, the label
// distance and the shared text rows.
void knobPage(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    const int i = controlIndex(t.record, t.key);
    const int slot = t.slot, raw = t.raw;
    const std::string key = t.key;
    // The key itself is the last fallback. It also stays as the label when the slot has a record
    // but no control names this key.
    std::string label = key;
    if (i >= 0)
        label = zul::dstr(zul::darr(*t.record, "controls")[static_cast<std::size_t>(i)], "label", key);
    else if (!t.record)
        label = zul::dstr(zul::ddict(d, "labels"), key, key);  // IN and OUT knobs
    elementHeader(k, "KNOB / SWITCH", label, t.pick);

    // The path tells the rename command where the label lives. Slot 2 with control 0 gives
    // "slot.2.control.0"; a knob without an entry and with the key "gain" gives "label.gain".
    const std::string path =
        slot < 0 || i < 0 ? "label." + key : "slot." + std::to_string(slot) + ".control." + std::to_string(i);
    // Clearing the field renames the knob to its key, so an empty label is not sent to the
    // command.
    k.labelFieldRow("Label", label, [self, path, key](const std::string& text) {
        if (self) self->arrangeCommands().rename(path, text.empty() ? key : text);
    });
    const bool own = slot >= 0 && i >= 0;
    if (own) ownKnobRows(k, t, i);
    arrangeFieldRow(k, "Diameter \u00D8 (pt)", slot, key, "d", 1, "auto");

    k.smallLabel("This label: extra distance (pt)", 18, 200, kText);
    // This distance belongs to the one knob and is kept in its arrangement record under "lg". The
    // "Label distance" row further down writes the design-wide "labelGap" instead.
    fieldRow(k, numberText(numberIn(k.ctrl.arrangeCommands().arrFor(slot, key), "lg"), 1), "0", 238, 80,
             [self, slot, key](const std::string& text) {
                 if (self) self->arrangeCommands().setArr(slot, key, "lg", text, 1);
             });
    k.y += 32;

    sharedKnobTextRows(k);

    if (own) {
        k.y += 6;
        QPushButton* remove =
            k.buttonRow("Remove this knob from the panel", 18, 324, [self, raw, slot, i, key](QPushButton*) {
                if (self) removeKnob(*self, raw, slot, i, key);
            });
        // The palette is copied, changed in one role and set again, so the button keeps its other
        // colours.
        QPalette pal = remove->palette();
        pal.setColor(QPalette::ButtonText, zul::gfx::toQt(zul::gfx::rgb(kDestructive)));
        remove->setPalette(pal);
        k.y += 36;
    }
}

void meterPage(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    // Without a slot record the meter belongs to the IN or the OUT section, and the slot number
    // tells which.
    const std::string name = t.record ? slotTitle(t) : t.slot == zul::kInputSlot ? "IN" : "OUT";
    elementHeader(k, "METER", name, t.pick);
    if (t.record) {
        const int raw = t.raw;
        // The slot's own "meter" comes first, then the module's standard meter, then "LED GREEN"
        // when the module is not known. "NONE" skips canonicalMeter so that it matches the
        // pop-up's first item as it stands.
        const std::string stored = zul::dstr(*t.record, "meter", t.module ? t.module->meter : "LED GREEN");
        const std::string shown = stored == "NONE" ? stored : zul::ui::canonicalMeter(stored);
        k.popupRow("Meter type", meterItems(), shown, [self, raw](const std::string& item) {
            if (!self) return;
            editSlot(
                *self, raw,
                [&](Json& s, Json&) {
                    // "meterOwn" is written with each choice, "NONE" included. Choosing a real
                    // meter also erases "hideMeter", so a meter hidden earlier does not stay
                    // hidden after a new type was picked.
                    s["meter"] = item;
                    s["meterOwn"] = true;
                    if (item != "NONE") s.erase("hideMeter");
                },
                Refresh::None);
        });
    }
    // Stands outside the record test because it is a setting of the whole design: the IN and OUT
    // meter pages show it too. A missing key counts as on.
    k.checkboxRow("Use the skin's own needle meters", zul::dbool(k.ctrl.design(), "skinMeters", true), [self](bool on) {
        editDesign(self, [&](Json& d) { d["skinMeters"] = on; });
    });
    arrangeFieldRow(k, "Width (pt)", t.slot, "meter", "w", 1, "auto");
}

// The master switch belongs to no module slot, so its type, position and scale are top-level keys
// of the design and the edits go through editDesign.
void masterLampPage(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    elementHeader(k, "MASTER ON SWITCH", zul::dstr(d, "name"), t.pick);
    k.noteRow(
        "Drag it \u2014 it snaps to the knobs, the meter, the panel centre and your guides (hold Alt to move "
        "freely). Drag the blue corner to resize it.",
        10.5, kMuted, 44);
    k.popupRow("Switch type", switchItems(), zul::dstr(d, "stripPower", "SAME AS PLUGIN"),
               [self](const std::string& item) {
                   editDesign(self, [&](Json& design) { setUnlessDefault(design, "stripPower", item, "SAME AS PLUGIN"); });
               });
    k.buttonRow("Reset position & size", 18, 324, [self](QPushButton*) {
        editDesign(
            self,
            [](Json& design) {
                // Position and scale are erased rather than set to numbers, which leaves the
                // switch to its default place and size.
                design.erase("stripLampPos");
                design.erase("stripLampScale");
            },
            Refresh::Inspector);
    });
    k.y += 36;
}

void lampPage(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    elementHeader(k, "ON SWITCH", slotTitle(t), t.pick);
    if (t.record) {
        const int raw = t.raw;
        const Json& s = *t.record;
        k.popupRow("Switch type", switchItems(), zul::dstr(s, "power", "SAME AS PLUGIN"),
                   [self, raw](const std::string& item) {
                       if (!self) return;
                       editSlot(
                           *self, raw, [&](Json& slot, Json&) { setUnlessDefault(slot, "power", item, "SAME AS PLUGIN"); },
                           Refresh::None);
                   });
        k.smallLabel("Lamp light", 18, 120, kText);
        const int light = t.module ? t.module->light : 0xF0B04A;
        // The first colour found is shown: the slot's "lampColor", the design's "lampColor", the
        // slot's "light", then the module's light or 0xF0B04A. A slot that has only "light"
        // therefore shows the design's "lampColor" if there is one. Picking a colour writes the
        // slot's "lampColor", which is first in this order.
        std::optional<int> shown = zul::colorAt(s, "lampColor");
        if (!shown) shown = zul::colorAt(k.ctrl.design(), "lampColor");
        if (!shown) shown = zul::colorAt(s, "light");
        k.colorWellRow(shown.value_or(light), 148, [self, raw](int c) {
            if (!self) return;
            editSlot(*self, raw, [&](Json& slot, Json&) { slot["lampColor"] = zul::colorString(c); }, Refresh::None);
        });
        k.y += 32;
    }
    // Stands outside the record test, so the size can be set even for a lamp whose slot has no
    // record.
    arrangeFieldRow(k, "Size (%)", t.slot, "lamp", "s", 100, "100");
}

void titlePage(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    elementHeader(k, "MODULE TITLE", slotTitle(t), t.pick);
    if (t.record) {
        const std::string path = "slot." + std::to_string(t.slot) + ".title";
        k.labelFieldRow("Text", slotTitle(t), [self, path](const std::string& text) {
            // An empty title is ignored and the old one stays; a knob label, in contrast, falls
            // back to its key.
            if (self && !text.empty()) self->arrangeCommands().rename(path, text);
        });
    }
    // This size belongs to the one title. The rows under the next header write top-level keys that
    // all module titles share.
    arrangeFieldRow(k, "Size (%)", t.slot, "title", "s", 100, "100");

    k.sectionHeader("TITLE STYLE (ALL MODULES)");
    fontPopupRow(k, zul::dstr(d, "moduleTitleFont", "AvenirNextCondensed-DemiBold"), 18, 200,
                 [self](const std::string& name) { editDesign(self, [&](Json& design) { design["moduleTitleFont"] = name; }); });
    fieldRow(k, numberText(numberIn(d, "moduleTitleSize").value_or(11), 1), nullptr, 226, 50,
             [self](const std::string& text) {
                 if (const std::optional<double> v = fontSize(text))
                     editDesign(self, [&](Json& design) { design["moduleTitleSize"] = *v; });
             });
    k.colorWellRow(zul::dcolor(d, "moduleTitleColor", 0xEDE3CF), 284, [self](int c) {
        editDesign(self, [&](Json& design) { design["moduleTitleColor"] = zul::colorString(c); });
    });
    k.y += 34;
}

void logoPage(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    elementHeader(k, "BIG NAME ON THE FACEPLATE", zul::dstr(d, "name"), t.pick);
    k.noteRow("The text is the plugin name and subtitle (EDIT \u203A PLUGIN NAME, with ARRANGE off).", 10, kMuted, 16);
    // Only the stored word "BADGE" selects the second segment; a missing or different value shows
    // PRINTED, which is stored as "TEXT".
    k.segmentedRow("Style", {"PRINTED", "METAL BADGE"}, zul::dstr(d, "logoStyle", "TEXT") == "BADGE" ? 1 : 0,
                   [self](int i) { editDesign(self, [&](Json& design) { design["logoStyle"] = i == 1 ? "BADGE" : "TEXT"; }); });
    k.smallLabel("Font / colour", 18, 120, kText);
    // Until it has its own font, the big name follows "titleFont", which the plugin name's page in
    // the top bar edits. The colour below falls back to "titleColor" in the same way. A choice
    // made here writes only the logo's keys and leaves the top bar alone.
    const std::string font = zul::dstr(d, "logoFont", zul::dstr(d, "titleFont", "Futura-Bold"));
    fontPopupRow(k, font, 138, 150,
                 [self](const std::string& name) { editDesign(self, [&](Json& design) { design["logoFont"] = name; }); });
    const int colour = zul::colorAt(d, "logoColor").value_or(zul::dcolor(d, "titleColor", 0xEDE3CF));
    k.colorWellRow(colour, 294, [self](int c) {
        editDesign(self, [&](Json& design) { design["logoColor"] = zul::colorString(c); });
    });
    k.y += 32;
    arrangeFieldRow(k, "Size (%)", t.slot, "logo", "s", 100, "100");
}

}  // namespace zul::designer
