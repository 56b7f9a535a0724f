// What the window says about a design after edits that are no edits, after
// undoing back to where the design was, and after starting anew: the EDITED
// mark, the undo steps, the export page's last result, the inspector's page
// and the chain-full notice.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include "core/face/slot_codes.h"
#include "designer/app/chain_commands.h"
#include "designer/app/document_commands.h"
#include "designer/app/export_front.h"
#include "designer/app/main_views.h"
#include "designer/app/palette_view.h"
#include "designer/kit/segmented.h"
#include "designer/app/start_screens.h"
#include "designer/kit/view_kit.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

// The inspector's rows as the user sees them.
std::vector<QWidget*> inspectorRows(ZULController& c) {
    const QList<QWidget*> rows = c.views().inspectorDoc()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return {rows.begin(), rows.end()};
}

bool inspectorShows(ZULController& c, const std::string& text) {
    for (QWidget* w : inspectorRows(c)) {
        const auto* label = dynamic_cast<QLabel*>(w);
        const auto* button = dynamic_cast<QAbstractButton*>(w);
        const QString shown = label ? label->text() : button ? button->text() : QString();
        if (shown.contains(QString::fromStdString(text))) return true;
    }
    return false;
}

// The segmented row after the label `text` on the inspector page.
ZULSegmented* segmentsAfter(ZULController& c, const std::string& text) {
    bool seen = false;
    for (QWidget* w : inspectorRows(c)) {
        if (auto* l = dynamic_cast<QLabel*>(w); l && l->text().toStdString() == text)
            seen = true;
        else if (auto* s = dynamic_cast<ZULSegmented*>(w); s && seen)
            return s;
    }
    return nullptr;
}

bool edited(ZULController& c) {
    return probe(c).documentLabel().find(designer::TopBar::kEditedMark) != std::string::npos;
}

// A saved rack design with a file; the clock moved on so that the next edit is a step of its own.
std::unique_ptr<ZULController> savedDesign(ControllerHarness& h) {
    auto c = h.make();
    c->startScreens().showRecipes(false);
    // The Rack height row is offered where the units grow: in a rack.
    c->change([](Json& d) { d["layout"] = "RACK"; }, designer::Refresh::Rebuild | designer::Refresh::Inspector);
    h.dialogs->files.push_back(h.home.path() / "mine.zul");
    c->document().save(false);
    h.clock += 5;
    return c;
}

// The Rack height segments on the EDIT page: a click on the segment that is
// chosen already is no edit; undoing every step back to the saved design
// takes the EDITED mark away, so leaving it asks nothing.
TEST(EditMarks, NoStepForTheChosenSegmentAndNoMarkBackAtTheSavedDesign) {
    ControllerHarness h;
    auto c = savedDesign(h);
    c->select(zul::kNoSlot);
    ASSERT_FALSE(edited(*c));
    const std::size_t steps = probe(*c).session().undoCount();

    ZULSegmented* height = segmentsAfter(*c, "Rack height");
    ASSERT_NE(height, nullptr);
    ASSERT_EQ(height->selected(), 0);
    height->click(0);  // NORMAL, chosen already
    EXPECT_EQ(probe(*c).session().undoCount(), steps);
    EXPECT_FALSE(edited(*c));
    EXPECT_FALSE(c->window()->isWindowModified());

    height->click(1);  // TALL: an edit
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    EXPECT_TRUE(edited(*c));
    h.clock += 1;
    c->change([](Json& d) { d["subtitle"] = "SECOND"; }, designer::Refresh::Inspector);
    EXPECT_TRUE(edited(*c));

    c->undo();
    EXPECT_TRUE(edited(*c));  // TALL still stands
    c->undo();
    EXPECT_FALSE(c->design().contains("tallRack"));
    EXPECT_FALSE(edited(*c));
    EXPECT_FALSE(c->window()->isWindowModified());
    h.dialogs->alerts.clear();
    EXPECT_TRUE(c->windowShouldClose());
    EXPECT_TRUE(h.dialogs->alerts.empty()) << h.dialogs->alerts.front();

    c->redo();
    EXPECT_TRUE(edited(*c));
}

// The views of the design before never stay: the export page's last result
// after NEW, and the selected module's page, the picked element and the
// chain-full notice after undoing back to an empty chain.
TEST(StaleViews, NewForgetsTheLastExportsResult) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    const std::string installed = "\u2713 Installed and validated \u2014 open your DAW!\n\u2022 Building OLD.lv2";
    c->exportFront().setLog(installed);  // what the last build left on the page
    c->showInspectorPage(designer::InspectorTab::Export);
    ASSERT_TRUE(inspectorShows(*c, "Installed and validated"));

    c->startScreens().newStrip(1);  // NEW ▸ 1U
    c->showInspectorPage(designer::InspectorTab::Export);
    EXPECT_FALSE(inspectorShows(*c, "Installed and validated"));
    EXPECT_FALSE(inspectorShows(*c, "OLD.lv2"));
    EXPECT_TRUE(c->exportFront().log().empty());
}

TEST(StaleViews, UndoToAnEmptyChainForgetsTheModulesPageAndTheFullNotice) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().newStrip(1);
    c->startScreens().showRecipes(false);
    ASSERT_TRUE(darr(c->design(), "slots").empty());
    for (int i = 0; i < 12; ++i) {
        h.clock += 1;
        ASSERT_TRUE(c->chain().addModule("GATE", -1));
    }
    EXPECT_FALSE(c->chain().addModule("GATE", -1));  // 13th: refused, with the notice
    EXPECT_EQ(probe(*c).noticeText(), ZULPaletteView::kChainFull);

    // The last module selected, its THRESHOLD picked in ARRANGE.
    c->select(11);
    c->setArrange(true);
    c->pickElement({{"type", "control"}, {"slot", 11}, {"key", "THRESHOLD"}});
    ASSERT_TRUE(inspectorShows(*c, "THRESHOLD"));

    for (int i = 0; i < 11; ++i) c->undo();
    EXPECT_EQ(darr(c->design(), "slots").size(), 1u);
    EXPECT_EQ(probe(*c).noticeText(), "") << "the chain has room again";
    EXPECT_TRUE(c->picked().is_null());
    c->undo();
    ASSERT_TRUE(darr(c->design(), "slots").empty());
    EXPECT_EQ(c->selected(), zul::kNoSlot);
    EXPECT_TRUE(c->selection().empty());
    EXPECT_FALSE(inspectorShows(*c, "THRESHOLD"));
    c->setArrange(false);
    EXPECT_FALSE(inspectorShows(*c, "THRESHOLD"));

    // A pick whose module is still there stays through an undo.
    h.clock += 1;
    ASSERT_TRUE(c->chain().addModule("GATE", -1));
    h.clock += 1;
    ASSERT_TRUE(c->chain().addModule("GATE", -1));
    c->setArrange(true);
    c->pickElement({{"type", "control"}, {"slot", 0}, {"key", "THRESHOLD"}});
    c->undo();
    EXPECT_EQ(dint(c->picked(), "slot", -1), 0);
}

}  // namespace
}  // namespace zul::test
