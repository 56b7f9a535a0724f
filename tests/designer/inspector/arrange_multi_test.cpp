// The MULTIPLE SELECTION page: its buttons, the master pick, the gap, the
// scale and move fields, and hiding.
#include <gtest/gtest.h>

#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_tools.h"
#include "tests/designer/inspector/arrange_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

// Three elements of different sizes in three modules.
Json threePicks(const ArrangeInspector& in) {
    // The picks come from slots 0, 1 and 2, and mix knobs with a meter so that the size operations
    // have something to change. at() throws when the design lacks one of them, so a changed sample
    // design is noticed at once.
    return Json::array({in.picksOf("control", 0).at(0), in.picksOf("meter", 1).at(0), in.picksOf("control", 2).at(1)});
}

// Each button is pressed, its result kept and undone, and the operation it should stand for is
// then called directly. Equal designs prove that the button is wired to the right operation
// without spelling out any coordinates.
TEST(MultipleSelection, EachAlignButtonIsItsOperationInOneUndoStep) {
    const std::pair<const char*, const char*> buttons[] = {
        {"\u21E4 Left", "left"},
        {"\u2194 Centre", "centerX"},
        {"Right \u21E5", "right"},
        {"\u2912 Top", "top"},
        {"\u2195 Middle", "centerY"},
        {"Bottom \u2913", "bottom"},
        {"\u27F7  Symmetric: same distance from both edges", "mirror"},
        {"Horizontally", "distH"},
        {"Vertically", "distV"},
        {"\u25AD \u25AD \u25AD  In a row", "row"},
        {"In a column  \u2630", "column"},
        {"Equal gaps \u2194", "gapH"},
        {"Equal gaps \u2195", "gapV"},
        {"Same size", "sameSize"},
        {"Same width", "sameW"},
        {"Same height", "sameH"},
    };
    ArrangeInspector in;
    in.open(vocalChain());
    const Json selection = threePicks(in);
    in.settle();
    // The reference for every round. Each round undoes both of its edits and asserts that it is
    // back here, so no button works on the leftovers of another.
    const Json before = in.design();
    for (const auto& [title, op] : buttons) {
        SCOPED_TRACE(title);
        // The selection is set anew in each round, and again after the undo, so the press and the
        // direct call work on the same three elements in the same order.
        in.select(selection);
        const std::size_t undo = probe(*in.c).session().undoCount();
        in.press(title);
        const Json pressed = in.design();
        // Without this check a button that does nothing could match an operation that does
        // nothing, and the comparison further down would prove little.
        EXPECT_NE(pressed, before);
        EXPECT_EQ(probe(*in.c).session().undoCount(), undo + 1);

        // The operation itself gives the same design.
        in.c->undo();
        ASSERT_EQ(in.design(), before);
        in.select(selection);
        in.h.clock += 10;
        in.c->arrangeTools().alignSelection(op);
        EXPECT_EQ(in.design(), pressed);
        in.c->undo();
        ASSERT_EQ(in.design(), before);
    }
}

// Follows the master from "none" to a pick, back to "none", and then out of the selection. The
// hint below the pop-up must change along with it.
TEST(MultipleSelection, MasterPopUpNamesThePicksAndForgetsAPickThatLeft) {
    ArrangeInspector in;
    in.open(vocalChain());
    const Json picks = threePicks(in);
    in.select(picks);
    QComboBox* master = in.after<QComboBox>("\u2605 MASTER");
    ASSERT_NE(master, nullptr);
    // One entry for "NONE" and one for each of the three picks.
    ASSERT_EQ(master->count(), 4);
    EXPECT_EQ(master->itemText(0).toStdString(), "NONE (first \u2194 last stay)");
    // Entry 0 is "NONE", so pick i is found at entry i + 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(master->itemText(i + 1).toStdString(), in.c->arrangeCommands().pickName(picks[i]));
    EXPECT_EQ(master->currentIndex(), 0);
    EXPECT_TRUE(in.hasLabel(
        "Row / column: lines them up on the first selected element's centre line, edge-to-edge gaps all equal."));

    in.choose(master, in.c->arrangeCommands().pickName(picks[1]));
    EXPECT_EQ(in.c->arrangeTools().masterPick(), picks[1]);
    // Choosing a master changes the hint as well, so the pop-up is looked up afresh before its
    // current text is read.
    master = in.after<QComboBox>("\u2605 MASTER");
    EXPECT_EQ(master->currentText().toStdString(), in.c->arrangeCommands().pickName(picks[1]));
    EXPECT_TRUE(in.hasLabel("The MASTER stays put; the others line up on both sides of it with equal gaps (empty Gap "
                            "= today's average gap)."));

    // "NONE" names none.
    in.choose(master, "NONE (first \u2194 last stay)");
    EXPECT_TRUE(in.c->arrangeTools().masterPick().is_null());

    // The master leaves the selection (a shift-click): the next rebuild forgets it.
    in.choose(in.after<QComboBox>("\u2605 MASTER"), in.c->arrangeCommands().pickName(picks[1]));
    // Leaves out picks[1], the master. If it were kept, later operations would line the others up
    // on an element that is no longer selected.
    in.select(Json::array({picks[0], picks[2]}));
    EXPECT_TRUE(in.c->arrangeTools().masterPick().is_null());
    EXPECT_EQ(in.after<QComboBox>("\u2605 MASTER")->currentIndex(), 0);
    EXPECT_TRUE(in.hasLabel(
        "Row / column: lines them up on the first selected element's centre line, edge-to-edge gaps all equal."));
}

TEST(MultipleSelection, GapField) {
    ArrangeInspector in;
    in.open(vocalChain());
    in.select(threePicks(in));
    // The order matters, because a refused input keeps the gap from the row before: "nan" and
    // "1e999" expect the 7.5 typed just ahead of them. Blank or negative text is accepted and
    // stored as -1, meaning no fixed gap, while 0 is a real gap and 99999 is cut to 8192.
    const std::pair<const char*, double> cases[] = {{"12", 12},   {"", -1},     {"  ", -1},   {"-3", -1}, {"7.5", 7.5},
                                                    {"nan", 7.5}, {"1e999", 7.5}, {"0", 0},   {"99999", 8192}};
    for (const auto& [typed, gap] : cases) {
        in.type(in.after<QLineEdit>("Gap (pt)"), typed);
        EXPECT_EQ(in.c->arrangeTools().fixedGap(), gap) << typed;
    }
    // The opposite direction, from the stored gap to the field. The -1 must not appear as a
    // number: the field is empty then, and its placeholder says "even".
    in.c->arrangeTools().setFixedGap(12);
    in.c->buildInspector();
    EXPECT_EQ(in.after<QLineEdit>("Gap (pt)")->text().toStdString(), "12");
    in.c->arrangeTools().setFixedGap(-1);
    in.c->buildInspector();
    EXPECT_EQ(in.after<QLineEdit>("Gap (pt)")->text().toStdString(), "");
    EXPECT_EQ(in.after<QLineEdit>("Gap (pt)")->placeholderText().toStdString(), "even");
}

TEST(MultipleSelection, ScaleAndMoveAll) {
    ArrangeInspector in;
    in.open(vocalChain());
    // Two knobs in different modules. Their keys are kept because the arrangement is looked up by
    // slot and key.
    const Json a = in.picksOf("control", 0).at(0), b = in.picksOf("control", 1).at(0);
    const std::string ka = dstr(a, "key"), kb = dstr(b, "key");
    in.select(Json::array({a, b}));

    // None of these is a usable percentage. Applying them may neither change the design nor leave
    // an empty undo step behind.
    for (const char* typed : {"0", "-5", "", "abc", "inf"}) {
        SCOPED_TRACE(typed);
        const Json before = in.design();
        const std::size_t undo = probe(*in.c).session().undoCount();
        // Setting the text alone commits nothing; the button next to the field reads it when
        // pressed.
        in.after<QLineEdit>("Scale all (%)")->setText(QString::fromUtf8(typed));
        in.press("Apply");
        EXPECT_EQ(in.design(), before);
        EXPECT_EQ(probe(*in.c).session().undoCount(), undo);
    }
    in.after<QLineEdit>("Scale all (%)")->setText("150");
    in.press("Apply");
    // 150 % is stored as the factor 1.5. The fallback 0 makes a missing entry fail as well.
    EXPECT_DOUBLE_EQ(dnum(in.c->arrangeCommands().arrFor(0, ka), "s", 0), 1.5);
    EXPECT_DOUBLE_EQ(dnum(in.c->arrangeCommands().arrFor(1, kb), "s", 0), 1.5);

    // Measured after the scaling, which changes the rectangles, so that the comparison below shows
    // the move alone.
    const gfx::Rect ra = in.c->editor()->rectForPick(a), rb = in.c->editor()->rectForPick(b);
    const std::size_t undo = probe(*in.c).session().undoCount();
    // This fills the first field after the label, which is X. Y is left untyped and has to count
    // as no movement, as the unchanged y below confirms.
    in.after<QLineEdit>("Move all X / Y (pt)")->setText("-4");
    in.press("Move");
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo + 1);
    EXPECT_DOUBLE_EQ(in.c->editor()->rectForPick(a).x, ra.x - 4);
    EXPECT_DOUBLE_EQ(in.c->editor()->rectForPick(b).x, rb.x - 4);
    EXPECT_DOUBLE_EQ(in.c->editor()->rectForPick(a).y, ra.y);

    // A huge scale stops at the largest the panel draws.
    in.after<QLineEdit>("Scale all (%)")->setText("1e9");
    in.press("Apply");
    EXPECT_DOUBLE_EQ(dnum(in.c->arrangeCommands().arrFor(0, ka), "s", 0), 5);
}

TEST(MultipleSelection, HideAllIsOneEditAndClearsTheSelection) {
    ArrangeInspector in;
    in.open(vocalChain());
    const Json picks = threePicks(in);
    in.settle();
    in.select(picks);
    // Read after the picks are selected and just before the press, so that hiding three elements
    // shows up as exactly one step.
    const std::size_t undo = probe(*in.c).session().undoCount();
    in.press("Hide all selected");
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo + 1);
    for (const Json& pick : picks) EXPECT_FALSE(in.c->arrangeCommands().isVisible(pick)) << pick;
    // The controller's selection, its single pick and the editor's selection are held separately.
    // Each has to be emptied, or the column would go on editing elements that can no longer be
    // seen.
    EXPECT_TRUE(in.c->selection().empty());
    EXPECT_TRUE(in.c->picked().is_null());
    EXPECT_EQ(in.pageTitle(), "");  // the hint
    EXPECT_TRUE(in.c->editor()->selection().empty());

    // A single undo must bring back all three, which confirms that the hiding was stored as one
    // edit.
    in.c->undo();
    for (const Json& pick : picks) EXPECT_TRUE(in.c->arrangeCommands().isVisible(pick)) << pick;

    in.select(picks);
    // The same empty state as after hiding, but reached without hiding anything.
    in.press("Clear selection");
    EXPECT_TRUE(in.c->selection().empty());
    EXPECT_EQ(in.pageTitle(), "");
}

}  // namespace
}  // namespace zul::test
