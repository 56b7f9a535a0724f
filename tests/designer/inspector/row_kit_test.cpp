// The inspector's row kit: frames and advances of the builders, pop-up
// headings, swatch rows, fields that commit once, colour wells, and the
// plain functions the pages share.
#include "designer/inspector/row_kit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QSlider>
#include <QStandardItemModel>
#include <QTest>

#include "designer/kit/color_well.h"
#include "platform/gfx/recorder.h"
#include "tests/designer/inspector/inspector_fixture.h"

namespace zul::test {
namespace {

using designer::RowKit;

// A row kit on a document of its own inside a shown, active window.
struct Kit {
    // The order of these members matters. The row kit is built from the controller and the
    // document, so both must exist first. Destruction runs backwards, so the controller outlives
    // the window and its rows.
    Inspector in;
    QWidget window;
    // Owned by the window as its child, so it is not deleted here.
    QWidget* doc = new QWidget(&window);
    RowKit k{*in.c, doc};

    Kit() {
        window.resize(400, 900);
        doc->setGeometry(0, 0, 360, 900);
        window.show();
        window.activateWindow();
        // The tests that move the keyboard focus depend on the window being active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST(RowKit, BuildersPlaceTheirControlAndAdvanceTheCursor) {
    Kit t;
    RowKit& k = t.k;
    // The frame is the one expected with the cursor at 8, and advance is how far the builder moves
    // the cursor.
    struct Case {
        const char* what;
        std::function<QWidget*()> build;
        QRect frame;
        double advance;
    };
    // The document is 360 wide with margins of 18, which leaves 324 for full-width rows. Labelled
    // rows start their control at 114 and end at the same right edge: 114 + 228 = 342. Builders
    // with advance 0 leave the cursor alone, so several controls can share a line and the caller
    // moves on.
    const Case cases[] = {
        {"section header", [&] { return k.sectionHeader("HEAD"); }, {18, 18, 324, 16}, 32},
        {"note", [&] { return k.noteRow("note", 11, 0xEAE4D8, 20); }, {18, 8, 324, 20}, 24},
        {"field with label", [&] { return k.labelFieldRow("Name", "x", nullptr); }, {114, 8, 228, 24}, 30},
        {"field without label", [&] { return k.labelFieldRow(nullptr, "x", nullptr); }, {18, 8, 324, 24}, 30},
        {"segments",
         [&] {
             return k.segmentedRow("Seg", {"A", "B"}, 1, nullptr);
         },
         {114, 8, 228, 24},
         32},
        {"pop-up", [&] { return k.popupRow("Pop", {"A"}, "A", nullptr); }, {114, 8, 228, 26}, 32},
        {"checkbox", [&] { return k.checkboxRow("Box", true, nullptr); }, {18, 8, 324, 20}, 26},
        {"button", [&] { return k.buttonRow("Press", 184, 158, nullptr); }, {184, 8, 158, 28}, 0},
        {"small label", [&] { return k.smallLabel("Small", 18, 110, 0xEAE4D8); }, {18, 11, 110, 16}, 0},
        {"colour well", [&] { return k.colorWellRow(0x123456, 148, nullptr); }, {148, 8, 44, 22}, 0},
    };
    for (const Case& c : cases) {
        k.y = 8;
        // The number of children before the build is the index of the first child it adds, which
        // is how the label is found below.
        const std::size_t before = t.doc->children().size();
        QWidget* w = c.build();
        EXPECT_EQ(w->geometry(), c.frame) << c.what;
        EXPECT_EQ(k.y, 8 + c.advance) << c.what;
        EXPECT_TRUE(w->isVisible()) << c.what;
        EXPECT_EQ(w->parentWidget(), t.doc) << c.what;
        // A labelled row puts its label first, in the label column (5 points lower beside a pop-up).
        if (std::string(c.what) == "pop-up" || std::string(c.what) == "field with label") {
            auto* label = dynamic_cast<QLabel*>(t.doc->children().at(static_cast<qsizetype>(before)));
            ASSERT_NE(label, nullptr) << c.what;
            EXPECT_EQ(label->geometry(), QRect(18, std::string(c.what) == "pop-up" ? 13 : 12, 92, 16)) << c.what;
        }
    }
}

TEST(RowKit, PopupHeadingsBecomeASeparatorAndADisabledEntry) {
    Kit t;
    std::vector<std::string> chosen;
    QComboBox* box = t.k.popupRow("Pop", {"\u2014HEAD", "ONE", "TWO"}, "TWO",
                                  [&](const std::string& item) { chosen.push_back(item); });
    // Three items give four entries, because the heading takes two: a separator at 0 and the
    // disabled HEAD at 1. ONE and TWO therefore move to 2 and 3, and the initial choice TWO is
    // index 3.
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemData(0, Qt::AccessibleDescriptionRole).toString(), "separator");
    EXPECT_EQ(box->itemText(1), "HEAD");
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    EXPECT_FALSE(model->item(1)->isEnabled());
    EXPECT_TRUE(model->item(2)->isEnabled());
    EXPECT_EQ(box->currentIndex(), 3);
    t.in.choose(box, "ONE");
    t.in.choose(box, "HEAD");  // carries no item: calls nothing
    EXPECT_EQ(chosen, std::vector<std::string>{"ONE"});
    // A user's arrow key chooses too.
    box->setCurrentIndex(2);
    box->setFocus();
    // Setting the index from code reports nothing; only the key press does. It moves from ONE at 2
    // to TWO at 3, which adds a single entry to the list.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(chosen, (std::vector<std::string>{"ONE", "TWO"}));
}

TEST(RowKit, SwatchRowsWrapAfterTenAndReportTheClickedColour) {
    Kit t;
    t.k.y = 8;
    // An empty row has no height but still advances the cursor by the gap of 8.
    ZULDrawView* none = t.k.swatchRow({}, 0, nullptr);
    EXPECT_EQ(none->height(), 0);
    EXPECT_EQ(t.k.y, 16);

    // Eleven colours need a second row: two rows of 32 make 64, and the gap of 8 brings the
    // advance to 72.
    std::vector<int> colours;
    for (int i = 0; i < 11; ++i) colours.push_back(0x100000 * i + i);
    colours[4] = colours[7];  // repeats are fine; both are ringed
    std::vector<int> got;
    ZULDrawView* view = t.k.swatchRow(colours, colours[7], [&](int c) { got.push_back(c); });
    EXPECT_EQ(view->geometry(), QRect(18, 16, 324, 64));
    EXPECT_EQ(t.k.y, 16 + 72);
    // The cell is x / 32 and y / 32 with ten cells to a row. (101, 20) is column 3, and (5, 40) is
    // row 1, column 0, so index 10. (40, 40) would be index 11, which has no colour. (322, 5) lies
    // right of the tenth column and must not be taken for index 10, the first swatch of the next
    // row.
    const struct {
        double x, y;
        int expect;  // index into colours, -1 none
    } clicks[] = {{5, 5, 0}, {101, 20, 3}, {5, 40, 10}, {5, 40, 10}, {40, 40, -1}, {322, 5, -1}, {300, 60, -1}};
    std::vector<int> want;
    for (const auto& c : clicks) {
        view->click({c.x, c.y}, nullptr);
        if (c.expect >= 0) want.push_back(colours[static_cast<std::size_t>(c.expect)]);
    }
    EXPECT_EQ(got, want);

    zul::gfx::Recorder rec;
    view->draw(rec, {0, 0, 324, 64});
    int rings = 0;
    // The ring is recognised by its stroke colour. Entries 4 and 7 are equal and both match the
    // current colour, so two are expected.
    for (const zul::gfx::RecordedOp* op : rec.find("stroke"))
        if (op->arg("color") == "#4FD1FF") ++rings;
    EXPECT_EQ(rings, 2);
}

TEST(RowKit, AFieldCommitsOnceOnReturnFollowedByFocusLoss) {
    Kit t;
    std::vector<std::string> commits;
    QLineEdit* field = t.k.labelFieldRow("Name", "old", [&](const std::string& s) { commits.push_back(s); });
    QLineEdit* other = t.k.labelFieldRow("Other", "", [](const std::string&) {});
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, "new");
    // QLineEdit signals the end of editing on Return and may do so again when the focus leaves.
    // The list must still hold a single commit after the other field takes the focus.
    QTest::keyClick(field, Qt::Key_Return);
    other->setFocus();
    EXPECT_EQ(commits, std::vector<std::string>{"new"});
    // Leaving after a change commits too; entering and leaving without one does not.
    field->setFocus();
    // The text is not selected this time, so the letters are appended and "new" becomes "newer".
    // The second visit changes nothing and adds no commit.
    QTest::keyClicks(field, "er");
    other->setFocus();
    field->setFocus();
    other->setFocus();
    EXPECT_EQ(commits, (std::vector<std::string>{"new", "newer"}));
    // Return on an unchanged text still commits (the user asked for it).
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(commits.size(), 3u);
}

TEST(RowKit, ColourWellsReportEveryChangeOfTheirDialogInSRGB) {
    Kit t;
    std::vector<int> got;
    ZULColorWell* well = t.k.colorWellRow(0x102030, 148, [&](int c) { got.push_back(c); });
    EXPECT_EQ(well->color(), 0x102030);
    QTest::mouseClick(well, Qt::LeftButton);
    // The dialog is a child of the well. It is not modal, so each colour change can be reported
    // while it stays open.
    auto* dialog = well->findChild<QColorDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
    // Components are rounded, not cut: 0.5 x 255 = 127.5 gives 128 (80 hex), and 0.25 x 255 =
    // 63.75 gives 64 (40 hex).
    dialog->setCurrentColor(QColor::fromRgbF(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(got, (std::vector<int>{0x123456, 0x8040FF}));
    EXPECT_EQ(well->color(), 0x8040FF);
    well->setColor(0x000001);  // a setter reports nothing
    EXPECT_EQ(got.size(), 2u);
}

TEST(RowKitFunctions, ColourToIntRoundsEachComponentInSRGB) {
    EXPECT_EQ(designer::colorToInt(QColor(0xAB, 0xCD, 0xEF)), 0xABCDEF);
    EXPECT_EQ(designer::colorToInt(QColor::fromRgbF(0.5f, 0.25f, 1.0f)), 0x8040FF);
    // Colours given as HSV or CMYK have to be converted to RGB before their components are packed.
    EXPECT_EQ(designer::colorToInt(QColor::fromHsv(0, 255, 255)), 0xFF0000);
    EXPECT_EQ(designer::colorToInt(QColor::fromCmykF(0, 0, 0, 1)), 0x000000);
}

TEST(RowKitFunctions, PartItemsOriginalSkinAndTwoStateKinds) {
    // The null pointer marks an unused place and must not become an item. The extra first entry is
    // likewise left out when it is null.
    const parts::Triple two{"A", "B", nullptr};
    EXPECT_EQ(designer::partItems(two, "FIRST"), (std::vector<std::string>{"FIRST", "A", "B"}));
    EXPECT_EQ(designer::partItems(two, nullptr), (std::vector<std::string>{"A", "B"}));
    // A design that names no skin counts as having the original one.
    EXPECT_TRUE(designer::originalSkin(Json::object()));
    EXPECT_TRUE(designer::originalSkin({{"skin", "ORIGINAL LOOK"}}));
    EXPECT_FALSE(designer::originalSkin({{"skin", "BRUSHED METAL"}}));
    // An unknown module type must give false for both kinds instead of failing.
    EXPECT_FALSE(designer::twoStateKinds("NO_SUCH_MODULE").onOff);
    EXPECT_FALSE(designer::twoStateKinds("NO_SUCH_MODULE").other);
}

TEST(RowKit, SlidersReportTheirValueInTheirRange) {
    Kit t;
    std::vector<double> got;
    QSlider* s = t.k.slider(QRect(148, 8, 194, 22), 0.55, 0.1, 1, [&](double v) { got.push_back(v); });
    // The slider counts from 0 to 1000 across the range. 0.55 lies halfway between 0.1 and 1,
    // since (0.55 - 0.1) / 0.9 = 0.5, which gives 500.
    EXPECT_EQ(s->value(), 500);
    s->setValue(1000);
    // Exactly one report also shows that building the slider with its initial value reported
    // nothing.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_DOUBLE_EQ(got[0], 1.0);
}

}  // namespace
}  // namespace zul::test
