// The inspector's frame: which page shows, the document's height, the tab
// control's third segment, and what the automation drivers see after a rebuild.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/designer/app/controller_probe.h"
#include "designer/inspector/pages.h"
#include "tests/designer/inspector/inspector_fixture.h"

namespace zul::test {
namespace {

using designer::InspectorPage;
using designer::InspectorTab;

// Checks which page the inspector picks, how its document is laid out and what a rebuild leaves
// behind. The choice is tested as a plain function over a table, while the other tests drive a
// controller and read the document's direct children. A selection is a raw index into "slots",
// where junk entries take a place, but the engine counts usable slots only. With junk at raw 0,
// raw 1 is usable slot 0 and opens the module page. If the engine built one slot, raw 1 of a clean
// list has no counterpart and gets the no-module page.
TEST(InspectorFrame, ChoosesThePageFromTabSelectionDesignAndEngine) {
    const Json two = designOf({{"COMP_FET", "A"}, {"GATE", "B"}});
    Json junkFirst = two;
    junkFirst["slots"].insert(junkFirst["slots"].begin(), Json("junk"));
    Json unknownLast = two;
    unknownLast["slots"].push_back({{"key", "NO_SUCH_MODULE"}});
    // The inner braces make an object, so "slots" is present but has no entries to index.
    const Json notAnArray = {{"slots", {{"key", "COMP_FET"}}}};
    struct Case {
        const char* what;
        bool arrange;
        InspectorTab tab;
        int selected;
        // A reference, so the designs above have to outlive the table.
        const Json& design;
        std::size_t engineSlots;
        InspectorPage page;
    };
    const Case cases[] = {
        {"IN", false, InspectorTab::Edit, -1, two, 2, InspectorPage::Input},
        {"OUT", false, InspectorTab::Edit, -2, two, 2, InspectorPage::Output},
        {"nothing selected", false, InspectorTab::Edit, zul::kNoSlot, two, 2, InspectorPage::NoModule},
        {"another negative", false, InspectorTab::Edit, -3, two, 2, InspectorPage::NoModule},
        {"a slot", false, InspectorTab::Edit, 1, two, 2, InspectorPage::Module},
        {"past the slots", false, InspectorTab::Edit, 2, two, 2, InspectorPage::NoModule},
        {"a slot the engine has not", false, InspectorTab::Edit, 2, unknownLast, 2, InspectorPage::NoModule},
        {"a slot past a junk entry", false, InspectorTab::Edit, 1, junkFirst, 2, InspectorPage::Module},
        {"the junk entry", false, InspectorTab::Edit, 0, junkFirst, 2, InspectorPage::NoModule},
        {"the engine built fewer", false, InspectorTab::Edit, 1, two, 1, InspectorPage::NoModule},
        {"slots not an array", false, InspectorTab::Edit, 0, notAnArray, 0, InspectorPage::NoModule},
        {"presets tab", false, InspectorTab::Presets, 1, two, 2, InspectorPage::Presets},
        {"export tab", false, InspectorTab::Export, 1, two, 2, InspectorPage::Export},
        {"another tab", false, static_cast<InspectorTab>(1), 1, two, 2, InspectorPage::Nothing},
        {"arrange mode", true, InspectorTab::Edit, 1, two, 2, InspectorPage::Arrange},
    };
    for (const Case& t : cases)
        EXPECT_EQ(designer::choosePage(t.arrange, t.tab, t.selected, t.design, t.engineSlots), t.page) << t.what;
}

TEST(InspectorFrame, EachPageOpensWithItsHeaderOrNote) {
    Inspector in;
    Json design = designOf({{"COMP_FET", "A"}, {"GATE", "B"}, {"NO_SUCH_MODULE", "C"}});
    // The raw order is now junk, COMP_FET, GATE, NO_SUCH_MODULE. Raw 3 is usable slot 2, which the
    // engine did not build, hence the note in place of a module page.
    design["slots"].insert(design["slots"].begin(), Json(7));  // junk first: raw 2 is usable slot 1
    struct Case {
        int selected;
        InspectorTab tab;
        std::string first;
    };
    const Case cases[] = {
        {zul::kInputSlot, InspectorTab::Edit, "INPUT SECTION"},
        {zul::kOutputSlot, InspectorTab::Edit, "OUTPUT SECTION"},
        {zul::kNoSlot, InspectorTab::Edit, "Click a module in the chain or on the panel to edit it."},
        // held by the design, not the engine
        {3, InspectorTab::Edit, "Click a module in the chain or on the panel to edit it."},
        {2, InspectorTab::Edit, "Module name"},  // the header tile is drawn, not a label
        {2, InspectorTab::Presets, "PRESETS IN YOUR PLUGIN"},
        {2, InspectorTab::Export, "YOUR PLUGIN"},
    };
    for (const Case& t : cases) {
        in.show(design, t.selected, t.tab);
        const std::vector<std::string> labels = in.labels();
        ASSERT_FALSE(labels.empty()) << t.selected << "/" << static_cast<int>(t.tab);
        EXPECT_EQ(labels.front(), t.first) << t.selected << "/" << static_cast<int>(t.tab);
        // Every row lies inside the document.
        for (QWidget* w : in.rows()) {
            // The document is 360 wide, so 18 to 342 leaves a margin of 18 on both sides. QRect's
            // right and bottom lie one pixel inside the edge, hence the + 1, and 30 is the space
            // kept below the lowest row.
            EXPECT_GE(w->x(), 18) << t.first;
            EXPECT_LE(w->geometry().right() + 1, 342) << t.first;
            EXPECT_LE(w->geometry().bottom() + 1 + 30, in.c->views().inspectorDoc()->height()) << t.first;
        }
        // Selection and tab both go into the name, since slot 2 is shown on three tabs and the
        // images would otherwise overwrite each other.
        const std::string png = "inspector_page_" + std::to_string(t.selected) + "_" +
                                std::to_string(static_cast<int>(t.tab)) + ".png";
        EXPECT_TRUE(in.c->views().inspectorDoc()->grab().save(QString::fromStdString((outputDir() / png).string())));
    }
    in.show(design, 2, InspectorTab::Edit);
    // The module page of raw slot 2 is GATE's (usable slot 1), not the junk's neighbour.
    EXPECT_EQ(in.after<QLineEdit>("Module name")->text().toStdString(), "B");
}

TEST(InspectorFrame, TheDocumentIsNeverShorterThanItsScrollView) {
    Inspector in;
    const Json design = designOf({{"COMP_FET", "A"}});
    const int view = in.c->views().inspectorScroll()->height();
    ASSERT_GT(view, 100);
    // This tab value opens a page with no rows, so the height can come from the scroll view alone.
    in.show(design, 0, static_cast<InspectorTab>(1));  // no rows
    EXPECT_TRUE(in.rows().empty());
    EXPECT_EQ(in.c->views().inspectorDoc()->height(), view);
    EXPECT_EQ(in.c->views().inspectorDoc()->width(), 360);
    in.show(design, -1000, InspectorTab::Edit);  // a long page: its last row's bottom + 30
    int bottom = 0;
    // Takes the lowest edge over all rows, since the row built last need not be the lowest one.
    // The document may then exceed that edge plus 30 by at most 8.
    for (QWidget* w : in.rows()) bottom = std::max(bottom, w->geometry().bottom() + 1);
    EXPECT_GT(in.c->views().inspectorDoc()->height(), view);
    EXPECT_GE(in.c->views().inspectorDoc()->height(), bottom + 30);
    EXPECT_LE(in.c->views().inspectorDoc()->height(), bottom + 30 + 8);
}

TEST(InspectorFrame, ThePresetsSegmentOpensThePresetsPage) {
    Inspector in;
    ZULSegmented* tabs = in.c->views().tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->title(2), "PRESETS");
    // Segment numbers are not InspectorTab values: segment 1 opens Export, whereas the tab value 1
    // opens an empty page. The control therefore has to map its segments to tabs.
    tabs->click(2);
    EXPECT_EQ(in.c->inspectorTab(), InspectorTab::Presets);
    EXPECT_TRUE(in.hasLabel("PRESETS IN YOUR PLUGIN"));
    tabs->click(1);
    EXPECT_EQ(in.c->inspectorTab(), InspectorTab::Export);
    EXPECT_TRUE(in.hasLabel("YOUR PLUGIN"));
    // A page opened from code has to move the tab control's selection too, or the control would
    // name a different page from the one shown.
    in.c->showInspectorPage(InspectorTab::Presets);
    EXPECT_EQ(tabs->selected(), 2);
    // Selecting a module keeps the page the user chose.
    in.c->select(0);
    EXPECT_EQ(in.c->inspectorTab(), InspectorTab::Presets);
    EXPECT_EQ(tabs->selected(), 2);
    EXPECT_TRUE(in.hasLabel("PRESETS IN YOUR PLUGIN"));
}

// "class:text" of every direct child of the document.
std::vector<std::string> describe(const Inspector& in) {
    std::vector<std::string> out;
    for (QWidget* w : in.rows()) {
        std::string text;
        if (auto* l = dynamic_cast<QLabel*>(w)) text = l->text().toStdString();
        if (auto* b = dynamic_cast<QAbstractButton*>(w)) text = b->text().toStdString();
        if (auto* f = dynamic_cast<QLineEdit*>(w)) text = f->text().toStdString();
        if (auto* p = dynamic_cast<QComboBox*>(w)) text = p->currentText().toStdString();
        // The class comes from the widget's dynamic type, and a widget of some other kind gets an
        // empty text. The type name's spelling depends on the compiler, so these strings are fit
        // for comparing within one run only.
        out.push_back(std::string(typeid(*w).name()) + ":" + text);
    }
    return out;
}

TEST(InspectorFrame, DriversSeeOnlyTheCurrentRowsInBuildOrderAfterARebuild) {
    Inspector in;
    in.show(designOf({{"COMP_FET", "GRAB"}, {"GATE", "B"}}), 0);
    // Kept as addresses to compare. The old widgets are not freed until the flush further down, so
    // a new row cannot reuse one of these addresses and pass for an old row.
    const std::vector<QWidget*> before = in.rows();
    // A rebuild from a row's own signal: the stepper "▼" of "Move elements".
    QTest::mouseClick(in.button("\u25BC"), Qt::LeftButton);
    const std::vector<QWidget*> after = in.rows();
    // Old rows have to leave the document during the rebuild, before their deferred deletion. A
    // driver searching by label would otherwise find the stale row first.
    for (QWidget* old : before) EXPECT_EQ(std::find(after.begin(), after.end(), old), after.end());
    // Asks whether the row would show if the document did, so the test does not need a window on
    // screen.
    for (QWidget* w : after) EXPECT_TRUE(w->isVisibleTo(in.c->views().inspectorDoc()));
    const std::vector<std::string> rebuilt = describe(in);
    // Builds again without any change to the design, so a row left over, lost or reordered by the
    // rebuild from the click shows up as a difference.
    in.c->buildInspector();
    EXPECT_EQ(describe(in), rebuilt);  // the same rows as a fresh build of the same state
    EXPECT_EQ(in.labels().at(0), "Module name");
    // The driver's walk: the "Module name" label, then its field, before any other field.
    const std::vector<QWidget*> rows = in.rows();
    const auto label = std::find_if(rows.begin(), rows.end(), [](QWidget* w) {
        auto* l = dynamic_cast<QLabel*>(w);
        return l && l->text() == "Module name";
    });
    ASSERT_NE(label, rows.end());
    // Guards the dereference below in case the label is the last row.
    ASSERT_NE(label + 1, rows.end());
    EXPECT_NE(dynamic_cast<QLineEdit*>(*(label + 1)), nullptr);
    Inspector::flush();
    // Every control has its action until the next rebuild, and none after it.
    QLineEdit* field = in.after<QLineEdit>("Module name");
    EXPECT_NE(probe(*in.c).inspectorAction(field), nullptr);
    in.c->buildInspector();
    // The old field now serves only as a lookup key. Its action has to be dropped with the
    // rebuild, or a driver holding the old pointer could still fire an edit through it.
    EXPECT_EQ(probe(*in.c).inspectorAction(field), nullptr);
}

}  // namespace
}  // namespace zul::test
