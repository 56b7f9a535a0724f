// The MULTIPLE SELECTION page of the ARRANGE column: aligning, spreading,
// lining up, sizing, scaling, moving and hiding several picked elements.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/document/design_limits.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/kit/slot_numbers.h"
#include "designer/arrange/arrange_picks.h"
#include "designer/arrange/arrange_records.h"
#include "designer/inspector/arrange_pages.h"

namespace zul::designer {

using zul::Json;

namespace {

// This text is compared with element names to decide whether a master was chosen, so it must not
// equal a name that pickName can give.
const char* const kNoMaster = "NONE (first \u2194 last stay)";

// Picks are compared as whole JSON values, so two picks match only if all their entries agree. A
// selection that is not an array contains nothing.
bool contains(const Json& list, const Json& pick) {
    return list.is_array() && std::find(list.begin(), list.end(), pick) != list.end();
}

// The number in a field, 0 for an empty field or text that is none; none when not finite.
std::optional<double> fieldNumber(const QPointer<QLineEdit>& field) {
    // A field that has been destroyed also reads as 0, which the scale button refuses and the move
    // button takes as no movement on that axis.
    return field ? typedValue(field->text().toStdString()) : std::optional<double>(0.0);
}

// One delta per selected pick, in selection order.
Json deltasFor(const Json& selection, double dx, double dy, double f) {
    // dx and dy are distances in points and f is a size factor, so a pure move passes f = 1 and a
    // pure scaling passes 0, 0. A selection that is not an array gives an empty list.
    Json deltas = Json::array();
    if (!selection.is_array()) return deltas;
    for (const Json& pick : selection) deltas.push_back({{"pick", pick}, {"dx", dx}, {"dy", dy}, {"f", f}});
    return deltas;
}

// Hides every selected element in one edit, as setVisible does for one.
void hideAll(designer::InspectorEdits& c) {
    // The picks are copied first, because the selection is emptied further down. Controls are
    // reset one by one before the shared edit hides all the picks together, and picks that are not
    // controls skip the reset.
    const Json picks = c.selection();
    if (!picks.is_array()) return;
    for (const Json& pick : picks) {
        const PickRef p = readPick(pick);
        if (p.type != "control") continue;
        // A control leaves the panel at its default; the edit harvests that value.
        const int raw = rawFromUsable(c.design(), p.slot);
        if (raw >= 0) c.resetParam(raw, p.key);
    }
    c.change(
        [&](Json& d) {
            for (const Json& pick : picks) showPick(d, pick, false);
        },
        Refresh::None);
    // The selection and the picked element are emptied before the rebuild, so the inspector is
    // built from the new state and not from elements that are now hidden.
    c.setSelection(Json::array());
    c.setPicked(Json());
    c.buildInspector();
}

void clearSelection(designer::InspectorEdits& c) {
    c.setSelection(Json::array());
    c.setPicked(Json());
    c.buildInspector();
}

void lineUpRows(RowKit& k, const Json& selection) {
    designer::InspectorEdits& c = k.ctrl;
    const QPointer<designer::InspectorEdits> self = k.self;
    k.sectionHeader("LINE UP (equal gaps)");
    // A master that has left the selection is dropped before the menu is filled; otherwise the
    // current title below would name an item that is not in the list.
    if (!c.arrangeTools().masterPick().is_null() && !contains(selection, c.arrangeTools().masterPick())) c.arrangeTools().setMasterPick(Json());
    std::vector<std::string> items{kNoMaster};
    for (const Json& pick : selection) items.push_back(c.arrangeCommands().pickName(pick));
    const std::string current = c.arrangeTools().masterPick().is_null() ? std::string(kNoMaster) : c.arrangeCommands().pickName(c.arrangeTools().masterPick());
    // The menu reports only a title, so the closure searches the selection it was built with for
    // that name. The master is cleared first, which leaves none when nothing matches, and the
    // rebuild renews the note under the gap field.
    k.popupRow("\u2605 MASTER", items, current, [self, selection](const std::string& title) {
        if (!self) return;
        self->arrangeTools().setMasterPick(Json());
        // With equal names the last such pick wins; the first item names none.
        for (const Json& pick : selection)
            if (self->arrangeCommands().pickName(pick) == title) self->arrangeTools().setMasterPick(pick);
        self->buildInspector();
    });

    // The closure keeps the bare pointer, so op must be given string literals or other text that
    // outlives the button.
    const auto op = [self](const char* name) {
        return [self, name](QPushButton*) {
            if (self) self->arrangeTools().alignSelection(name);
        };
    };
    k.buttonRow("\u25AD \u25AD \u25AD  In a row", 18, 158, op("row"));
    k.buttonRow("In a column  \u2630", 184, 158, op("column"));
    k.y += 34;
    k.buttonRow("Equal gaps \u2194", 18, 158, op("gapH"));
    k.buttonRow("Equal gaps \u2195", 184, 158, op("gapV"));
    k.y += 34;

    k.smallLabel("Gap (pt)", 18, 70, kText);
    char gap[32] = "";
    // A negative gap means spreading evenly, and the field is then left empty so that its
    // placeholder shows. Zero is a real gap and is printed.
    if (c.arrangeTools().fixedGap() >= 0) std::snprintf(gap, sizeof gap, "%g", c.arrangeTools().fixedGap());
    fieldRow(k, gap, "even", 92, 70, [self](const std::string& text) {
        if (!self) return;
        // Blank text has to be caught before parsing, because typedValue would read it as 0 and
        // fix the gap at zero instead of returning to even spacing.
        if (blankText(text)) {
            self->arrangeTools().setFixedGap(-1);
            return;
        }
        const std::optional<double> v = typedValue(text);
        if (!v) return;  // not finite: refused
        // A typed 12 is stored as 12 and a negative number returns to even spacing. Anything
        // beyond the panel's largest side is held to that side.
        self->arrangeTools().setFixedGap(*v >= 0 ? std::min(*v, zul::kMaxPanelSide) : -1);
    });
    k.smallLabel("empty = spread evenly between the first and last", 170, 172, kMuted);
    k.y += 30;
    k.noteRow(c.arrangeTools().masterPick().is_null()
                  ? "Row / column: lines them up on the first selected element's centre line, edge-to-edge gaps all "
                    "equal."
                  : "The MASTER stays put; the others line up on both sides of it with equal gaps (empty Gap = "
                    "today's average gap).",
              10, kMuted, 28);
}

void sizeRows(RowKit& k, const Json& selection) {
    const QPointer<designer::InspectorEdits> self = k.self;
    k.sectionHeader("SIZE");
    // Several elements need not share one size, so the index -1 is passed instead of a segment.
    // These buttons act on the selection the page was built with.
    k.segmentedRow("All selected", {"S", "M", "L"}, -1, [self, selection](int i) {
        if (self && i >= 0 && i < 3) self->arrangeCommands().presetSize(kSizeSteps[i], selection);
    });
    alignButtonsRow(k, {"Same size", "Same width", "Same height"}, {"sameSize", "sameW", "sameH"});
    k.noteRow("Copies the first selected element. Knobs stay round; a display's width and height can differ.", 10,
              kMuted, 28);

    k.smallLabel("Scale all (%)", 18, 120, kText);
    // Ending an edit in this field does nothing; the value is read only when Apply is pressed,
    // through a weak pointer in case the field has gone.
    const QPointer<QLineEdit> scale = fieldRow(k, "", "100", 148, 80, [](const std::string&) {});
    smallButton(k, "Apply", frameAt(238, k.y - 2, 80, 26), [self, scale] {
        const std::optional<double> p = fieldNumber(scale);
        // The field holds a percentage: 150 gives the factor 1.5. An empty field reads as 0 and is
        // refused, although its placeholder says 100. The selection is read at the press, not when
        // the page was built.
        if (!self || !p || !(*p > 0)) return;
        self->arrangeCommands().applyDeltas(deltasFor(self->selection(), 0, 0, *p / 100));
    });
    k.y += 34;

    k.smallLabel("Move all X / Y (pt)", 18, 120, kText);
    const QPointer<QLineEdit> mx = fieldRow(k, "", "0", 148, 60, [](const std::string&) {});
    const QPointer<QLineEdit> my = fieldRow(k, "", "0", 214, 60, [](const std::string&) {});
    smallButton(k, "Move", frameAt(280, k.y - 2, 62, 26), [self, mx, my] {
        // An empty field counts as 0, so filling in only X moves the elements sideways and leaves
        // their height on the panel alone. One number that is not finite cancels the whole move.
        const std::optional<double> x = fieldNumber(mx), y = fieldNumber(my);
        if (!self || !x || !y) return;
        self->arrangeCommands().applyDeltas(deltasFor(self->selection(), zul::panelNumber(*x, 0), zul::panelNumber(*y, 0), 1));
    });
    k.y += 40;
}

}  // namespace

// The rows have to be added in reading order, since each takes its place from k.y and moves it on.
// Both row groups below are given the same copy of the selection, so their closures agree on the
// elements.
void multipleSelectionPage(RowKit& k) {
    designer::InspectorEdits& c = k.ctrl;
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json selection = c.selection();  // as it stands now

    pageTitle(k, "MULTIPLE SELECTION", std::to_string(selection.size()) + " elements");
    k.y += 60;
    k.noteRow(
        "Drag any selected element to move them all, drag a blue corner to resize them all. Shift- or Ctrl-click "
        "adds / removes, drag on an empty spot to frame-select.",
        10.5, kMuted, 44);

    k.sectionHeader("ALIGN");
    // Titles and operations are matched by position, so a change in one list needs the same change
    // in the other.
    alignButtonsRow(k, {"\u21E4 Left", "\u2194 Centre", "Right \u21E5"}, {"left", "centerX", "right"});
    alignButtonsRow(k, {"\u2912 Top", "\u2195 Middle", "Bottom \u2913"}, {"top", "centerY", "bottom"});
    k.buttonRow("\u27F7  Symmetric: same distance from both edges", 18, 324, [self](QPushButton*) {
        if (self) self->arrangeTools().alignSelection("mirror");
    });
    k.y += 34;

    k.sectionHeader("DISTRIBUTE EVENLY");
    k.buttonRow("Horizontally", 18, 158, [self](QPushButton*) {
        if (self) self->arrangeTools().alignSelection("distH");
    });
    k.buttonRow("Vertically", 184, 158, [self](QPushButton*) {
        if (self) self->arrangeTools().alignSelection("distV");
    });
    k.y += 34;

    lineUpRows(k, selection);
    sizeRows(k, selection);

    k.sectionHeader("VISIBILITY");
    k.buttonRow("Hide all selected", 18, 324, [self](QPushButton*) {
        if (self) hideAll(*self);
    });
    k.y += 36;
    k.buttonRow("Clear selection", 18, 324, [self](QPushButton*) {
        if (self) clearSelection(*self);
    });
    k.y += 36;
}

}  // namespace zul::designer
