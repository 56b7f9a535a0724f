// The ARRANGE column: its header of workspace controls (grid, zoom, overlap
// check, guides, the sub-page switch) and the choice of what follows it.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/document/catalogue.h"
#include "core/panel/arrange_rules.h"
#include "designer/arrange/element_library.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/kit/slot_numbers.h"
#include "designer/kit/view_kit.h"
#include "designer/arrange/arrange_picks.h"
#include "designer/inspector/arrange_pages.h"
#include "platform/settings/settings.h"

namespace zul::designer {

using zul::Json;
using namespace zul::gfx;

namespace {

// The grid step the field shows and the largest one applyGridPrefs uses.
constexpr double kMinGrid = 2, kMaxGrid = 200;

// Shows the grid values of the panel editor, but edits go to the settings first and applyGridPrefs
// then brings them into effect. Without an editor the boxes are unchecked and the step field is
// empty.
void gridRow(RowKit& k) {
    // The handlers outlive this function and may run after the inspector has gone. A QPointer
    // turns null when its object is destroyed, which is why each handler tests it before use; a
    // plain pointer would dangle.
    const QPointer<designer::InspectorEdits> self = k.self;
    designer::PanelEditor* panel = k.ctrl.editor();
    // Makes the handler for one settings key. The key is captured as a bare pointer, so pass
    // string literals only.
    const auto setFlag = [self](const char* key) {
        return [self, key](bool on) {
            if (!self) return;
            self->settings().setFlag(key, on);
            self->applyGridPrefs();
        };
    };
    checkBoxAt(k, "Grid", frameAt(18, k.y + 2, 60, 20), panel && panel->gridShow(), setFlag("gridShow"));
    checkBoxAt(k, "Snap to grid", frameAt(82, k.y + 2, 110, 20), panel && panel->gridSnap(), setFlag("gridSnap"));
    k.smallLabel("every", 200, 40, kMuted);
    char step[32] = "";
    // "%g" drops trailing zeros: a step of 8 shows as "8", one of 2.5 as "2.5".
    if (panel) std::snprintf(step, sizeof step, "%g", panel->gridSize());
    fieldRow(k, step, "8", 240, 50, [self](const std::string& text) {
        const std::optional<double> v = typedValue(text);
        if (!self || !v || !(*v >= kMinGrid)) return;  // a smaller step (or no number) is ignored
        // Too large a step is cut to the limit instead of refused: 500 is stored as 200. The
        // negated comparison above also turns away NaN, which a plain "less than" test would let
        // through.
        self->settings().setNumber("gridSize", std::min(*v, kMaxGrid));
        self->applyGridPrefs();
    });
    k.smallLabel("pt", 294, 30, kMuted);
    k.y += 30;
}

void zoomRow(RowKit& k) {
    const QPointer<designer::InspectorEdits> self = k.self;
    k.smallLabel("Zoom", 18, 44, kMuted);
    // The two step factors are reciprocal, 0.8 × 1.25 = 1, so one step out and one step in cancel
    // out. setGeometry replaces the place buttonRow chose, lifting the button by 2 and fixing its
    // height at 26.
    k.buttonRow("\u2212", 66, 34, [self](QPushButton*) {
        if (self) self->zoomStep(0.8);
    })->setGeometry(frameAt(66, k.y - 2, 34, 26));
    // Without a panel the label reads 100%. The scale is rounded to whole percents, so 0.666 shows
    // as 67%.
    const double scale = k.ctrl.panel() ? k.ctrl.panel()->uiScale() : 1;
    QLabel* label = k.label(std::to_string(std::lround(scale * 100)) + "%", frameAt(104, k.y + 3, 56, 18),
                            toQt(uiFont("AvenirNext-DemiBold", 12)), kText);
    label->setAlignment(Qt::AlignCenter);
    // Held weakly: the label goes with the next rebuild, the zoom commands stay.
    k.ctrl.setZoomLabel(label);
    k.buttonRow("+", 164, 34, [self](QPushButton*) {
        if (self) self->zoomStep(1.25);
    })->setGeometry(frameAt(164, k.y - 2, 34, 26));
    k.buttonRow("Fit", 206, 56, [self](QPushButton*) {
        if (self) self->zoomFit();
    })->setGeometry(frameAt(206, k.y - 2, 56, 26));
    // "pinch / Ctrl-scroll" runs past the column's edge at 268; the key alone
    // fits (the zoom bar's tool tip names the pinch too).
    k.smallLabel("Ctrl-scroll", 268, 84, kMuted);
    k.y += 32;
}

void overlapRow(RowKit& k) {
    const QPointer<designer::InspectorEdits> self = k.self;
    // With false the call is made for its count alone, which sets the title and whether the button
    // can be clicked; the click passes true. The count is taken while the column is built, so it
    // is as old as the last rebuild.
    const int n = k.ctrl.panel() ? k.ctrl.arrangeTools().fixOverlaps(false) : 0;
    QPushButton* fix = k.buttonRow(overlapTitle(n), 18, 324, [self](QPushButton*) {
        if (self) self->arrangeTools().fixOverlaps(true);
    });
    fix->setEnabled(n > 0);
    k.y += 34;
}

void guidesRow(RowKit& k) {
    const QPointer<designer::InspectorEdits> self = k.self;
    std::size_t count = 0;
    // guidesText also fills in count, so it has to run before the test below; with no guides there
    // is no Clear button.
    k.smallLabel(guidesText(k.ctrl.design(), count), 18, 254, kMuted);
    if (count > 0) {
        smallButton(k, "Clear", frameAt(280, k.y - 4, 62, 24), [self] {
            // Removes the whole "guides" entry, vertical and horizontal ones together, as a change
            // to the design.
            if (self) self->change([](Json& d) { d.erase("guides"); }, Refresh::Inspector);
        });
    }
    k.y += 26;
}

void separator(RowKit& k) {
    auto* line = new QFrame(k.doc);
    line->setFrameShape(QFrame::HLine);
    // A plain QFrame line is painted in the palette's WindowText colour, so that is the role to
    // set.
    line->setFrameShadow(QFrame::Plain);
    QPalette pal = line->palette();
    pal.setColor(QPalette::WindowText, toQt(rgb(0x3A3B40)));
    line->setPalette(pal);
    k.place(line, frameAt(RowKit::kLeft, k.y, RowKit::kWidth, 1));
    k.y += 8;
}

void hint(RowKit& k) {
    auto* view = new ZULDrawView(k.doc);
    k.place(view, frameAt(RowKit::kLeft, k.y + 20, RowKit::kWidth, 260));
    // Captures nothing: the view calls this on later repaints, when the RowKit passed to this
    // function may no longer exist.
    view->draw = [](Context& ctx, Rect bounds) {
        drawTextC(ctx, "\u2725 ARRANGE", {bounds.w / 2, 20}, uiFont("AvenirNext-DemiBold", 15), rgb(kFocus), 2);
        drawTextIn(
            ctx,
            "Click any element on the panel \u2014 a knob, a meter, the on-switch, a title, a text, the brand or "
            "preset box, a module plate or the background \u2014 and only its settings appear here.\n\nDrag to move "
            "(it snaps to the others), drag the blue corner to resize, hold Alt to move freely.\n\nTurn ARRANGE off "
            "to get back to the template settings.",
            {6, 50, bounds.w - 12, 210}, sysFont(11.5), rgb(kMuted));
    };
    // 20 above the view, its height of 260 and a gap of 10 below.
    k.y += 290;
}

// The page of the whole panel (its background picture, texts and what it
// shows), which no click reaches where units cover the panel, as in a rack.
void backgroundLink(RowKit& k) {
    const QPointer<designer::InspectorEdits> self = k.self;
    k.y += 6;
    k.buttonRow("Whole panel: background, texts, show / hide \u203A", 18, 324, [self](QPushButton*) {
        if (!self) return;
        // The selection is emptied first because arrangeColumn looks at it before the pick: with
        // two or more elements still selected, the rebuild would show the page for several
        // elements. "panel" has no row in arrangePageFor, and so leads to the background page.
        self->setSelection(Json::array());
        self->setPicked(zul::ui::pickOf("panel"));
        self->buildInspector();
    });
    k.y += 34;
}

// What the dispatch hands a page: the pick read leniently, its slot record and module type.
ArrangeTarget targetOf(const Json& design, const Json& pick) {
    ArrangeTarget t;
    t.pick = pick;
    const PickRef p = readPick(pick);
    t.type = p.type;
    t.slot = p.slot;
    t.key = p.key;
    // Picks count usable slots, as the panel does.
    t.record = slotRecord(design, p.slot);
    if (t.record) {
        // Turns the usable-slot number of the pick into the raw one. Raw number and module type
        // are set only when there is a record, so pages reached without one find the defaults.
        t.raw = rawFromUsable(design, p.slot);
        t.module = zul::findModuleType(zul::dstr(*t.record, "key"));
    }
    return t;
}

void singlePage(RowKit& k, const ArrangeTarget& t) {
    // There is no default case, so a compiler that warns about unhandled enum values will point
    // here when a page is added to ArrangePage.
    switch (arrangePageFor(t.type, t.record != nullptr)) {
        case ArrangePage::Knob: return knobPage(k, t);
        case ArrangePage::Meter: return meterPage(k, t);
        case ArrangePage::MasterLamp: return masterLampPage(k, t);
        case ArrangePage::Lamp: return lampPage(k, t);
        case ArrangePage::Title: return titlePage(k, t);
        case ArrangePage::Logo: return logoPage(k, t);
        case ArrangePage::Text: return textPage(k, t);
        case ArrangePage::TopBarItem: return topBarItemPage(k, t);
        case ArrangePage::Plate: return platePage(k, t);
        case ArrangePage::InOut: return inOutPage(k, t);
        case ArrangePage::TopBar: return topBarPage(k, t);
        case ArrangePage::Background: return backgroundPage(k, t);
    }
}

}  // namespace

// Looks the pick's type up in a table and falls back to the background page for a type it does not
// list. A "module" pick needs a slot record too: with one it gets the plate page, without one the
// loop is left and the background page returned. Both singlePage and arrangeColumn rely on this
// answer, so the choice of page belongs here alone.
ArrangePage arrangePageFor(const std::string& type, bool hasSlotRecord) {
    struct Row {
        const char* type;
        ArrangePage page;
    };
    static const Row kPages[] = {
        {"control", ArrangePage::Knob},   {"meter", ArrangePage::Meter},        {"masterlamp", ArrangePage::MasterLamp},
        {"lamp", ArrangePage::Lamp},      {"title", ArrangePage::Title},        {"logo", ArrangePage::Logo},
        {"text", ArrangePage::Text},      {"header", ArrangePage::TopBarItem},  {"module", ArrangePage::Plate},
        {"io", ArrangePage::InOut},       {"headerbar", ArrangePage::TopBar},
    };
    for (const Row& row : kPages) {
        if (type != row.type) continue;
        if (row.page == ArrangePage::Plate && !hasSlotRecord) break;
        return row.page;
    }
    return ArrangePage::Background;
}

// One gives "(1 module)", three give "(3 modules)"; zero and negative counts read as nothing
// overlapping.
std::string overlapTitle(int n) {
    if (n <= 0) return "\u2713  Nothing overlaps";
    return "\u26A0\uFE0E  Fix overlaps (" + std::to_string(n) + " module" + (n == 1 ? "" : "s") + ")";
}

std::string guidesText(const Json& design, std::size_t& count) {
    const Json& guides = zul::ddict(design, "guides");
    // Set before either return, so the caller can rely on it whatever the text says. Two vertical
    // guides and one horizontal give 3.
    count = zul::darr(guides, "v").size() + zul::darr(guides, "h").size();
    if (count == 0) return "Guides: drag them out of the rulers (top / left)";
    return "Guides: " + std::to_string(count) + "  (drag back onto the ruler to remove one)";
}

// Each row places its widgets at k.y and then moves k.y down, so the order of the calls is the
// order on screen. The header rows and the tab switch are built in every case; below them comes
// exactly one of the library, the page for several elements, the hint, or the page of the picked
// element.
void arrangeColumn(RowKit& k) {
    designer::InspectorEdits& c = k.ctrl;
    const QPointer<designer::InspectorEdits> self = k.self;
    gridRow(k);
    zoomRow(k);
    overlapRow(k);
    guidesRow(k);
    separator(k);
    using Tab = designer::ElementLibrary::Tab;
    // Segment 0 is the library and 1 the selected element, both when showing the current tab and
    // in the handler; keep the two mappings alike.
    k.segmentedRow(nullptr, {"GUI ELEMENTS", "SELECTED ELEMENT"}, c.elementLibrary().tab() == Tab::Library ? 0 : 1,
                   [self](int segment) {
                       if (self) self->elementLibrary().setTab(segment == 0 ? Tab::Library : Tab::Selected);
                   });

    if (c.elementLibrary().tab() == Tab::Library) {
        // buildAt returns the height at which it ended, which becomes the column's new position.
        k.y = c.elementLibrary().buildAt(k.y, RowKit::kLeft, RowKit::kWidth);
        return;
    }
    // Two or more selected elements take precedence over the pick. With fewer, the pick alone
    // decides what is shown.
    if (c.selection().size() >= 2) {
        multipleSelectionPage(k);
        return;
    }
    if (!c.picked().is_object()) {
        hint(k);
        backgroundLink(k);
        return;
    }
    const ArrangeTarget target = targetOf(c.design(), c.picked());
    singlePage(k, target);
    // Asks with the same arguments as singlePage, so the two agree on the page. The link is left
    // out under the background page, since it would lead to where the user already is; that covers
    // a module pick without a slot record as well.
    if (arrangePageFor(target.type, target.record != nullptr) != ArrangePage::Background) backgroundLink(k);
}

}  // namespace zul::designer
