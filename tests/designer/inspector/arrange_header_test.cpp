// The ARRANGE column's header (grid, zoom, overlaps, guides, sub-page switch)
// and the choice of the page below it.
#include <gtest/gtest.h>

#include "designer/arrange/element_library.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/kit/view_kit.h"
#include "designer/inspector/arrange_pages.h"
#include "platform/settings/settings.h"
#include "tests/designer/inspector/arrange_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

// Moves the second control of each usable slot onto its first.
void stackControls(ArrangeInspector& in, std::initializer_list<int> slots) {
    // Every move is measured on the panel as it stands and collected here first; the whole list
    // then goes to the editor in a single applyDeltas call, so no slot is measured after another
    // has already moved.
    Json deltas = Json::array();
    for (int slot : slots) {
        const std::vector<Json> controls = in.picksOf("control", slot);
        // Stacking needs a pair. A fatal assertion leaves just this helper, which therefore
        // returns void; the calling test runs on with nothing applied.
        ASSERT_GE(controls.size(), 2u) << slot;
        const gfx::Rect a = in.c->editor()->rectForPick(controls[0]);
        const gfx::Rect b = in.c->editor()->rectForPick(controls[1]);
        // The offset is target minus current position: a second control at x 70 with the first at
        // x 30 gets 30 - 70 = -40.
        deltas.push_back(in.c->arrangeTools().arrangeDelta(controls[1], {a.x - b.x, a.y - b.y}));
    }
    in.c->arrangeCommands().applyDeltas(deltas);
}

// Walks the button through its three wordings by stacking controls in stages, then presses it and
// checks the cost in undo steps and what is left overlapping.
TEST(ArrangeHeader, OverlapButtonCountsTheModulesWithOverlaps) {
    ArrangeInspector in;
    in.open(vocalChain());
    QAbstractButton* none = in.button("\u2713  Nothing overlaps");
    // With nothing to repair the button is still there, under another title and disabled, so both
    // its presence and its state are checked.
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->isEnabled());

    stackControls(in, {0});
    QAbstractButton* one = in.button("\u26A0\uFE0E  Fix overlaps (1 module)");
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->isEnabled());

    // Slot 0 is still stacked from the step before, so adding slots 1 and 2 brings the count to 3,
    // and the title changes from "module" to "modules".
    stackControls(in, {1, 2});
    ASSERT_NE(in.button("\u26A0\uFE0E  Fix overlaps (3 modules)"), nullptr);
    // Taken after the stacking, which makes edits of its own, so that the difference below belongs
    // to the button press alone. Repairing three modules has to cost one undo step.
    const std::size_t undo = probe(*in.c).session().undoCount();
    in.press("\u26A0\uFE0E  Fix overlaps (3 modules)");
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo + 1);
    // This is an upper bound, not a demand for a clean panel: a result of 0, 1 or 2 passes, 3 does
    // not.
    EXPECT_LT(in.c->arrangeTools().fixOverlaps(false), 3);
}

// The guides row's label as shown (the row kit elides it to its width) and in full.
struct GuidesRow {
    std::string shown, full;
};
GuidesRow guidesRow(const ArrangeInspector& in) {
    GuidesRow row;
    // The call needs somewhere to put a count, but the tests here read the number from the text
    // instead.
    std::size_t count = 0;
    row.full = designer::guidesText(in.design(), count);
    // The shown text is found by its prefix, since its end may be cut off. With no such label
    // "shown" stays empty, and the comparisons in the test then fail.
    for (const std::string& t : in.labels())
        if (t.rfind("Guides:", 0) == 0) row.shown = t;
    return row;
}

// Takes the row through no guides, three guides, a clear and a half-valid design. The Clear button
// must exist exactly in the states that have guides to remove.
TEST(ArrangeHeader, GuidesRowCountsBothDirectionsAndClears) {
    ArrangeInspector in;
    Json design = vocalChain();
    in.open(design);
    EXPECT_EQ(guidesRow(in).full, "Guides: drag them out of the rulers (top / left)");
    EXPECT_EQ(guidesRow(in).shown, "Guides: drag them out of the rulers (top / left)");
    EXPECT_EQ(in.button("Clear"), nullptr);

    // Two vertical guides and one horizontal one make the 3 expected in the text.
    design["guides"] = {{"v", {100, 200}}, {"h", {50}}};
    in.open(design);
    EXPECT_EQ(guidesRow(in).full, "Guides: 3  (drag back onto the ruler to remove one)");
    // This longer sentence may be elided, so just its start is compared; the short hint above is
    // expected to fit whole.
    EXPECT_EQ(guidesRow(in).shown.rfind("Guides: 3  (drag", 0), 0u) << guidesRow(in).shown;
    const std::size_t undo = probe(*in.c).session().undoCount();
    in.press("Clear");
    // Clearing takes the whole key out of the design and does not leave two empty lists behind.
    EXPECT_FALSE(in.design().contains("guides"));
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo + 1);
    EXPECT_EQ(guidesRow(in).shown, "Guides: drag them out of the rulers (top / left)");
    EXPECT_EQ(in.button("Clear"), nullptr);

    // Wrong-typed entries count as none.
    design["guides"] = {{"v", "100"}, {"h", {50}}};
    // "v" is a string here instead of a list and adds 0, while "h" adds 1, so the row says 1 and
    // Clear is offered again.
    in.open(design);
    EXPECT_EQ(guidesRow(in).full, "Guides: 1  (drag back onto the ruler to remove one)");
    EXPECT_NE(in.button("Clear"), nullptr);
}

// The grid row writes to the user's settings rather than to the design, so the checks read the
// settings and the editor, which have to agree after each input.
TEST(ArrangeHeader, GridRowWritesTheUserDefaults) {
    ArrangeInspector in;
    in.open(vocalChain());
    struct Case {
        const char* typed;
        std::optional<double> stored;  // "gridSize" afterwards; none: still unset
    };
    // The two ends of the range behave differently: 1 lies below the minimum and is refused, not
    // raised to 2, whereas 5000 is accepted and lowered to 200. "1e999" is too large for a double
    // and is refused like "nan".
    const Case cases[] = {{"1", std::nullopt}, {"0", std::nullopt}, {"abc", std::nullopt}, {"nan", std::nullopt},
                          {"1e999", std::nullopt}, {"2", 2.0}, {"12.5", 12.5}, {"5000", 200.0}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.typed);
        // Starting each case without the key lets a refused input show up as "still unset";
        // otherwise the value of the case before would remain and hide the difference.
        in.h.settings.remove("gridSize");
        in.type(in.after<QLineEdit>("every"), t.typed);
        EXPECT_EQ(in.h.settings.has("gridSize"), t.stored.has_value());
        if (t.stored) {
            EXPECT_EQ(in.h.settings.number("gridSize"), *t.stored);
            EXPECT_EQ(in.c->editor()->gridSize(), *t.stored);
        }
    }
    for (const char* title : {"Grid", "Snap to grid"}) {
        QCheckBox* box = in.checkbox(title);
        ASSERT_NE(box, nullptr) << title;
        const bool was = box->isChecked();
        box->click();
        const char* key = std::string(title) == "Grid" ? "gridShow" : "gridSnap";
        // The old state is passed as the fallback, so a click that stored nothing would read back
        // as "was" and fail here.
        EXPECT_EQ(in.h.settings.flag(key, was), !was) << title;
        EXPECT_EQ(std::string(title) == "Grid" ? in.c->editor()->gridShow() : in.c->editor()->gridSnap(), !was);
    }
}

// The label belongs to the column but is written by the zoom code, so the test follows it through
// a rebuild, a zoom step and the removal of the column.
TEST(ArrangeHeader, ZoomLabelFollowsTheZoomAndIsForgottenWithTheColumn) {
    ArrangeInspector in;
    in.open(vocalChain());
    in.c->views().setZoom(0.62);
    in.c->views().fitPreview();
    // The zoom was set without going through the column, so the column is built again before its
    // label is read.
    in.c->buildInspector();
    ASSERT_NE(in.c->views().zoomLabel(), nullptr);
    EXPECT_EQ(in.c->views().zoomLabel()->text().toStdString(), "62%");

    in.press("+");
    // The label is fetched again instead of being kept from before the press, so the test does not
    // depend on the same widget surviving it.
    ASSERT_NE(in.c->views().zoomLabel(), nullptr);
    // The expected text comes from the scale the panel really uses, rounded to whole percent:
    // 0.775 gives "78%". The check after it makes sure that the zoom has moved away from 62%.
    EXPECT_EQ(in.c->views().zoomLabel()->text().toStdString(),
              std::to_string(std::lround(in.c->panel()->uiScale() * 100)) + "%");
    EXPECT_NE(in.c->views().zoomLabel()->text().toStdString(), "62%");

    // Leaving arrange mode takes the label away; zooming afterwards writes to no label.
    in.c->setArrange(false);
    EXPECT_EQ(in.c->views().zoomLabel(), nullptr);
    Inspector::flush();
    // Two zoom changes with no column on screen: they must get by without a label and must not
    // bring one back.
    in.c->views().zoomStep(0.8);
    in.c->views().zoomIn();
    EXPECT_EQ(in.c->views().zoomLabel(), nullptr);
}

TEST(ArrangeColumn, PageByPickType) {
    Json design = vocalChain();
    // The pick of text index 0 in the table needs a text to point at.
    design["texts"] = Json::array({{{"text", "HELLO"}}});
    struct Case {
        Json pick;
        const char* title;
    };
    // Each pick is matched with the title of the page it opens. The last rows cover the fallback:
    // a slot without a record, a missing slot, an unknown type and no type at all each end on the
    // background page instead of failing.
    const Case cases[] = {
        {{{"type", "control"}, {"slot", 0}, {"key", "LOW CUT"}}, "KNOB / SWITCH"},
        {{{"type", "meter"}, {"slot", 1}}, "METER"},
        {{{"type", "masterlamp"}}, "MASTER ON SWITCH"},
        {{{"type", "lamp"}, {"slot", 1}}, "ON SWITCH"},
        {{{"type", "title"}, {"slot", 1}}, "MODULE TITLE"},
        {{{"type", "logo"}, {"slot", 0}}, "BIG NAME ON THE FACEPLATE"},
        {{{"type", "text"}, {"index", 0}}, "YOUR TEXT"},
        {{{"type", "header"}, {"key", "brand"}}, "TOP BAR"},
        {{{"type", "module"}, {"slot", 2}}, "MODULE PLATE"},
        {{{"type", "module"}, {"slot", 40}}, "BACKGROUND"},  // no slot record
        {{{"type", "module"}}, "BACKGROUND"},
        {{{"type", "io"}, {"slot", zul::kOutputSlot}}, "IN / OUT SECTION"},
        {{{"type", "headerbar"}}, "TOP BAR"},
        {{{"type", "panel"}}, "BACKGROUND"},
        {{{"type", "devgroup"}, {"key", "x"}}, "BACKGROUND"},
        {{{"type", "something new"}}, "BACKGROUND"},
        {{{"slot", 1}}, "BACKGROUND"},
    };
    ArrangeInspector in;
    in.open(design);
    for (const Case& t : cases) {
        in.pick(t.pick);
        EXPECT_EQ(in.pageTitle(), t.title) << t.pick;
    }
    // The same table without a panel's help.
    EXPECT_EQ(designer::arrangePageFor("module", true), designer::ArrangePage::Plate);
    // With the flag false a module pick has no plate to show and falls back, just as the picks
    // with slot 40 and with no slot do in the table.
    EXPECT_EQ(designer::arrangePageFor("module", false), designer::ArrangePage::Background);
}

// Goes from no pick to one, to two, and then to the other sub-page, which must win over the
// selection made before.
TEST(ArrangeColumn, SubPageAndSelectionDecideWhatFollowsTheHeader) {
    ArrangeInspector in;
    in.open(vocalChain());
    const Json a = {{"type", "control"}, {"slot", 0}, {"key", "LOW CUT"}};
    const Json b = {{"type", "meter"}, {"slot", 1}};

    // Nothing picked: the drawn hint.
    EXPECT_EQ(in.pageTitle(), "");
    // The hint is a drawn view without a title, so it is recognised by an empty page title
    // together with exactly one draw view in the column.
    EXPECT_EQ(in.all<ZULDrawView>().size(), 1u);

    // One pick in the selection: its own page.
    in.c->setSelection(Json::array({a}));
    in.c->setPicked(a);
    in.c->buildInspector();
    EXPECT_EQ(in.pageTitle(), "KNOB / SWITCH");
    EXPECT_EQ(in.c->editor()->selection(), Json::array({a}));

    // Two picks replace the page of a single element by the shared one, although one of them had
    // its own page a moment ago.
    in.select(Json::array({a, b}));
    EXPECT_EQ(in.pageTitle(), "MULTIPLE SELECTION");
    EXPECT_TRUE(in.hasLabel("2 elements"));
    EXPECT_EQ(in.c->editor()->selection(), Json::array({a, b}));

    // "GUI ELEMENTS": the library, whatever is selected.
    ZULSegmented* tabs = in.all<ZULSegmented>().at(0);
    ASSERT_EQ(tabs->title(0), "GUI ELEMENTS");
    tabs->click(0);
    EXPECT_EQ(in.c->elementLibrary().tab(), designer::ElementLibrary::Tab::Library);
    // The switch is fetched again after the click, so this reads the column as it now stands and
    // not the widget that was clicked.
    EXPECT_EQ(in.all<ZULSegmented>().at(0)->selected(), 0);
    // On the library page the text found in the title's place is an instruction, so its beginning
    // is enough to identify the page.
    EXPECT_EQ(in.pageTitle().rfind("Click a tile", 0), 0u) << in.pageTitle();
    EXPECT_FALSE(in.hasLabel("MULTIPLE SELECTION"));
    EXPECT_FALSE(in.hasLabel("KNOB / SWITCH"));
}

}  // namespace
}  // namespace zul::test
