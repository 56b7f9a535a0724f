// Snapping of arrange drags to the lines of other elements, the panel and the
// user's guides, else to the grid; the guide hit test and the pending guide.
#include <gtest/gtest.h>

#include "core/panel/arrange_rules.h"
#include "tests/designer/panel_editor/editor_fixture.h"

namespace zul::test {
namespace {

using gfx::Point;
using gfx::Rect;

// A panel of header items and two free texts, with a vertical guide at 200
// and a horizontal one at 60; no bricks.
struct Snap : ::testing::Test {
    void SetUp() override {
        v.panel.show({{"texts", {{{"text", "HELLO"}, {"x", 300}, {"y", 170}}, {{"text", "HELLO"}, {"x", 420}, {"y", 90}}}},
                {"guides", {{"v", {200}}, {"h", {60}}}}},
               table, nullptr);
        ASSERT_TRUE(v.panel.layout().bricks.empty());
        ASSERT_EQ(v.panel.layout().strip + v.panel.layout().headerH, 40);
        moving = v.panel.textRect(1);
    }
    Table table{false};
    EditView v;
    Rect moving;
};

TEST_F(Snap, EdgesWithinReachLandOnTheLine) {
    ASSERT_TRUE(v.arrangeDown(moving.center()));
    ASSERT_EQ(v.arrKind(), DragKind::TextMove);
    const double h = moving.w / 2;
    const double y = moving.center().y;
    Point c = v.snapCenter({200 + 5.9 + h, y}, false);
    EXPECT_DOUBLE_EQ(c.x - h, 200);  // the left edge exactly on the guide
    EXPECT_EQ(c.y, std::round(y));   // no line near: whole points
    EXPECT_EQ(v.snapGuides(), (std::vector<std::pair<bool, double>>{{true, 200}}));

    c = v.snapCenter({200 + 6.02 + h, y}, false);  // out of reach (6.01 and more)
    EXPECT_EQ(c.x, std::round(200 + 6.02 + h));
    EXPECT_TRUE(v.snapGuides().empty());

    // The horizontal guide: the top edge 3 below it.
    c = v.snapCenter({430.3, 60 + 3 + moving.h / 2}, false);
    EXPECT_DOUBLE_EQ(c.y - moving.h / 2, 60);
    EXPECT_EQ(v.snapGuides(), (std::vector<std::pair<bool, double>>{{false, 60}}));

    // Option held: nothing moves, nothing is recorded.
    c = v.snapCenter({200 + 1.3 + h, 60.2}, true);
    EXPECT_EQ(c, (Point{200 + 1.3 + h, 60.2}));
    EXPECT_TRUE(v.snapGuides().empty());
}

TEST_F(Snap, AnElementNeverAttractsItself) {
    ASSERT_TRUE(v.arrangeDown(moving.center()));
    const Point c = v.snapCenter(moving.center() + Point{0.3, 0.4}, false);
    EXPECT_EQ(c, ui::roundPoint(moving.center() + Point{0.3, 0.4}));
    EXPECT_TRUE(v.snapGuides().empty());
}

TEST_F(Snap, GridCountsFromTheTopOfTheBody) {
    v.setGridSnap(true);
    v.setGridSize(1);  // 8 points
    EXPECT_EQ(v.snapCenter({470.3, 51}, false), (Point{472, 48}));
    v.setGridSize(10);
    EXPECT_EQ(v.snapCenter({474.9, 51}, false), (Point{470, 50}));
    v.setGridSnap(false);
    EXPECT_EQ(v.snapCenter({474.9, 51.5}, false), (Point{475, 52}));
}

TEST_F(Snap, GroupMembersAreNoLines) {
    v.panel.setEditMode(true);
    v.panel.setArrangeMode(true);
    v.setSelection(Json::array({ui::textPick(0), ui::textPick(1)}));
    const Point at = ui::roundPoint(v.panel.textRect(0).center());
    v.panel.press(at);
    ASSERT_TRUE(v.groupDragging());
    v.panel.move(at + Point{1, 0}, Qt::NoModifier);
    // Without themselves as lines, a move of 1 rounds the centre instead of snapping back.
    const double cx = v.panel.textRect(0).center().x;
    EXPECT_DOUBLE_EQ(v.groupD().x, std::round(cx + 1) - cx);
    v.panel.release(at + Point{1, 0});
}

TEST_F(Snap, GuidesUnderThePointer) {
    const GuideKind untouched = static_cast<GuideKind>(7);
    GuideKind type = untouched;
    int index = 7;
    v.panel.setUiScale(0.3);  // the smallest zoom: 4 view points are 13.3 units
    EXPECT_TRUE(v.guideAt({213.3, 400}, type, index));
    EXPECT_EQ(type, GuideKind::Vertical);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(v.guideAt({500, 46.7}, type, index));
    EXPECT_EQ(type, GuideKind::Horizontal);
    type = untouched;
    index = 7;
    EXPECT_FALSE(v.guideAt({213.4, 46.6}, type, index));
    EXPECT_EQ(type, untouched);
    EXPECT_EQ(index, 7);
    EXPECT_TRUE(v.guideAt({210, 55}, type, index));
    EXPECT_EQ(type, GuideKind::Vertical);  // vertical guides first
    v.panel.setUiScale(2);
    EXPECT_TRUE(v.guideAt({202, 0}, type, index));
    EXPECT_FALSE(v.guideAt({202.1, 0}, type, index));

    v.setPendingGuide(GuideKind::Vertical, 10.5);
    EXPECT_EQ(v.pendingType(), GuideKind::Vertical);
    EXPECT_EQ(v.pendingPos(), 11);
    v.setPendingGuide(GuideKind::Horizontal, -10.5);
    EXPECT_EQ(v.pendingPos(), -11);
    v.setPendingGuide(GuideKind::None, 3);
    EXPECT_EQ(v.pendingType(), GuideKind::None);
}

}  // namespace
}  // namespace zul::test
