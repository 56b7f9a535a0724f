// Arrange dragging: which element a press grabs, how the layout follows the
// pointer, what a release reports (rounded), device groups, free texts on a
// device panel, and arrow-key nudges.
#include <gtest/gtest.h>

#include "core/draw/controls/power.h"
#include "core/panel/arrange_rules.h"
#include "tests/designer/panel_editor/editor_fixture.h"

namespace zul::test {
namespace {

using gfx::Point;
using gfx::Rect;
using namespace zul::ui;

// One onArrange call. The slot is a module's index or a constant such as kHeaderSlot, the key
// names the element, and the value holds its offset, with a factor "s" when it was scaled.
struct Report {
    int slot;
    std::string key;
    Json value;
};

// Two modules (the first with a meter, a knob and a larger knob), the input
// and output bricks, a free text; every report recorded.
struct Arrange : ::testing::Test {
    void SetUp() override {
        const TwoModules two;
        table = two.table;
        host = std::make_shared<EditHost>(table.size());
        design = two.design;
        Json& first = design["slots"][0];
        first["meter"] = "LED GREEN";
        first["controls"][1]["size"] = 2.5;  // radius 27
        // ModulePickReportsOnceAndGrowReportsAlways expects this growth back from a release
        // without a move.
        first["growW"] = 10;
        // The design is complete before it is shown. Tests show it again to start from a fresh
        // layout, since the callbacks below only record and leave the design as it is.
        v.panel.show(design, table, host);
        v.onArrange = [this](int s, std::string k, Json value) {
            reports.push_back({s, std::move(k), std::move(value)});
        };
        v.onPickElement = [this](Json p) { picks.push_back(std::move(p)); };
        v.onDragDone = [this](Json p) { done.push_back(std::move(p)); };
    }
    const Brick& brick(int slot) const { return brickOf(v.panel.layout(), slot); }
    // Needed where a test goes through the panel's press, move and release; tests that call
    // arrangeDown themselves do without it.
    void arrangeMode() {
        v.panel.setEditMode(true);
        v.panel.setArrangeMode(true);
    }

    std::vector<FlatParam> table;
    std::shared_ptr<EditHost> host;
    Json design;
    EditView v;
    std::vector<Report> reports;
    std::vector<Json> picks, done;
};

TEST_F(Arrange, GrabPriority) {
    const Ctl& a = brick(0).ctls[0];
    // The radius is 21 and the handle lies 0.8 * 21 + 4 = 20.8 out on each axis. The press is 22.6
    // from the centre and 6.8 from the handle, so both could take it, and the handle wins.
    ASSERT_TRUE(v.arrangeDown(a.c + Point{16, 16}));  // within r + 6 of the centre, and within 8 of the handle
    EXPECT_EQ(v.arrKind(), DragKind::ControlResize);
    ASSERT_TRUE(v.arrangeDown(a.c + Point{5, 0}));
    EXPECT_EQ(v.arrKind(), DragKind::ControlMove);
    EXPECT_EQ(v.currentPick(), controlPick(0, "A"));
    // Meter, lamp and title: moves inside, scales at the far corner.
    const Brick& b = brick(0);
    const Rect lamp = grown(hw::powerHit(b.powerStyle.c_str(), b.powerPt, b.powerScale), 2);
    const struct {
        Point at;
        DragKind kind;
    } cases[] = {
        {b.meterRect.center(), DragKind::MeterMove},
        {farCorner(grown(b.meterRect, 3)), DragKind::MeterScale},
        {b.powerPt, DragKind::LampMove},
        {farCorner(lamp), DragKind::LampScale},
        {v.panel.titleBox(b).center(), DragKind::TitleMove},
        {farCorner(v.panel.titleBox(b)), DragKind::TitleScale},
        {v.panel.textRect(0).center(), DragKind::TextMove},
        {Point{b.rect.maxX() - 8, b.rect.maxY() - 8}, DragKind::BrickGrow},
        {farCorner(grown(v.panel.layout().nameRect, 2)), DragKind::HeaderScale},
        {farCorner(grown(v.panel.layout().sizeBox, 2)) - Point{1, 1}, DragKind::HeaderMove},  // never scaled
        {farCorner(grown(v.rectForPick(keyPick("header", "preset")), 2)) - Point{1, 1}, DragKind::HeaderMove},
    };
    // Each press replaces the grab before it. Nothing is dragged in between, so the points worked
    // out above stay right.
    for (const auto& c : cases) {
        ASSERT_TRUE(v.arrangeDown(c.at)) << static_cast<int>(c.kind);
        EXPECT_EQ(v.arrKind(), c.kind);
    }
    // A press on nothing also clears the grab left by the last case.
    EXPECT_FALSE(v.arrangeDown({v.panel.layout().W - 1, v.panel.layout().H - 1}));
    EXPECT_EQ(v.arrKind(), DragKind::None);
}

TEST_F(Arrange, ElementFollowsThePointerAndReportsRounded) {
    arrangeMode();
    // At this zoom the offsets below are whole pixels: 37.25 is 149 of them and 10.75 is 43.
    v.panel.setUiScale(4);  // quarter points
    // A copy, because the drag changes the control in the layout itself.
    const Ctl a0 = brick(0).ctls[0];
    const Point from = roundPoint(a0.c);
    v.panel.press(from);
    // The pick is reported by the press, before any movement.
    EXPECT_EQ(picks, std::vector<Json>{controlPick(0, "A")});
    v.panel.move(from + Point{37.25, -10.75}, Qt::AltModifier);  // option: no snapping
    const Ctl& a = brick(0).ctls[0];
    // The control moves by the pointer's travel and does not jump to the pointer, which started
    // from a rounded point.
    EXPECT_EQ(a.c, (a0.c + Point{37.25, -10.75}));
    Ctl placed = a0;  // hit and label boxes follow
    placed.c = a.c;
    View::placeCtl(placed);
    EXPECT_EQ(a.hit, placed.hit);
    EXPECT_EQ(a.labelRect, placed.labelRect);
    EXPECT_TRUE(a.hit.contains(a.c));
    EXPECT_EQ(v.snapD(), (Point{37.25, -10.75}));
    v.panel.release(from + Point{37.25, -10.75}, Qt::AltModifier);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].slot, 0);
    EXPECT_EQ(reports[0].key, "A");
    // Only the report is rounded: the layout had 37.25 and -10.75.
    EXPECT_EQ(reports[0].value, (Json{{"x", 37}, {"y", -11}}));
    EXPECT_EQ(done, std::vector<Json>{Json::array({controlPick(0, "A")})});
    EXPECT_EQ(v.arrKind(), DragKind::None);

    // A click without a move reports nothing, not even a drag's end, so the
    // designer makes no edit of it.
    v.panel.click(roundPoint(brick(1).ctls[0].c));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(done.size(), 1u);
    ASSERT_TRUE(v.arrangeDown(roundPoint(brick(1).ctls[0].c)));
    // The false result tells the caller that the press ended without a drag.
    EXPECT_FALSE(v.arrangeUp(roundPoint(brick(1).ctls[0].c)));
}

TEST_F(Arrange, MovesAndScalesReportByKind) {
    arrangeMode();
    const Brick& b = brick(0);
    const Rect lamp = grown(hw::powerHit(b.powerStyle.c_str(), b.powerPt, b.powerScale), 2);
    const struct {
        Point at;
        Point by;
        const char* key;
        Json value;
    } cases[] = {
        {b.meterRect.center(), {10, 0}, "meter", {{"x", 10}, {"y", 0}}},
        {b.powerPt, {10, 3}, "lamp", {{"x", 10}, {"y", 3}}},
        {v.panel.titleBox(b).center(), {-6, 2}, "title", {{"x", -6}, {"y", 2}}},
        {farCorner(lamp), {10, 10}, "lamp", {{"x", 0}, {"y", 0}, {"s", 1.5}}},
    };
    // Showing the design again undoes the drag before, so offsets do not add up, and the points
    // taken from the first layout still hold.
    for (const auto& c : cases) {
        v.panel.show(design, table, host);
        const Point at = roundPoint(c.at);
        v.panel.drag(at, at + c.by, Qt::AltModifier);
        ASSERT_FALSE(reports.empty()) << c.key;
        EXPECT_EQ(reports.back().slot, 0);
        EXPECT_EQ(reports.back().key, c.key);
        EXPECT_EQ(reports.back().value, c.value) << c.key;
    }
    // The reports are not cleared between cases, so this also proves that no drag reported twice.
    EXPECT_EQ(reports.size(), 4u);
}

TEST_F(Arrange, ModulePickReportsOnceAndGrowReportsAlways) {
    arrangeMode();
    std::vector<std::pair<int, Point>> grows;
    v.onGrow = [&](int s, double w, double h) { grows.push_back({s, {w, h}}); };
    const Rect r = brick(0).rect;
    const Point handle = roundPoint({r.maxX() - 8, r.maxY() - 8});
    v.panel.press(handle);
    EXPECT_EQ(picks, std::vector<Json>{slotPick("module", 0)});
    EXPECT_EQ(v.picked(), slotPick("module", 0));
    // A picked module is held apart from the group selection, which stays empty.
    EXPECT_TRUE(v.selection().empty());
    EXPECT_EQ(v.arrKind(), DragKind::BrickGrow);
    // Unlike a click on a control, a release on the grow handle reports even when nothing moved.
    v.panel.release(handle);
    ASSERT_EQ(grows.size(), 1u);
    EXPECT_EQ(grows[0], (std::pair<int, Point>{0, {10, 0}}));  // the slot's own growth, unmoved

    v.panel.press(handle);
    v.panel.move(handle + Point{30, -250});
    EXPECT_EQ(v.growPreview(), (Rect{r.x, r.y, r.w + 30, 60}));  // at least 60 high
    v.panel.release(handle + Point{30, -250});
    // The width is the slot's own 10 plus 30. The height is the bare -250: the preview's minimum
    // of 60 does not limit what is reported.
    EXPECT_EQ(grows.back(), (std::pair<int, Point>{0, {40, -250}}));
    // One pick for each of the two presses; the move and the releases added none.
    EXPECT_EQ(picks.size(), 2u);
}

TEST_F(Arrange, RadiusSnapsToOtherKnobs) {
    const Ctl a = brick(0).ctls[0];
    // The same handle position as in GrabPriority, 0.8 of the radius plus 4 from the centre on
    // each axis.
    const Point handle{a.c.x + 0.8 * a.r + 4, a.c.y + 0.8 * a.r + 4};
    ASSERT_TRUE(v.arrangeDown(handle));
    ASSERT_EQ(v.arrKind(), DragKind::ControlResize);
    // Asking for 25.6: within 2.5 of the other knob's 27.
    const double k = 25.6 / a.r;
    // The radius grows with the pointer's distance from the centre, so stretching the handle's
    // offset by k asks for k times the radius.
    const Point p = a.c + (handle - a.c) * k;
    v.arrangeDrag(p, false);
    EXPECT_EQ(brick(0).ctls[0].r, 27);
    v.arrangeDrag(p, true);  // free: neither matched nor rounded
    EXPECT_NEAR(brick(0).ctls[0].r, 25.6, 1e-9);
    // 23.8 is 3.2 short of 27, too far to match it.
    v.arrangeDrag(a.c + (handle - a.c) * (23.8 / a.r), false);
    EXPECT_EQ(brick(0).ctls[0].r, 24);  // nothing within 2.5: a whole number
    // Ten times the radius would be 210; it stops at 90.
    v.arrangeDrag(a.c + (handle - a.c) * 10, false);
    EXPECT_EQ(brick(0).ctls[0].r, 90);
    // Each drag is measured from the press, so coming back from the limit gives 27 again.
    v.arrangeDrag(p, false);
    v.arrangeUp(p);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].key, "A");
    EXPECT_EQ(reports[0].value, (Json{{"x", 0}, {"y", 0}, {"s", 1.29}}));  // 27 / 21
}

TEST_F(Arrange, MeterWidthsInStepsOfFour) {
    // Scales the first module's meter of a fresh layout by dx; its rectangle before.
    const auto scaleMeter = [&](double dx, bool free) {
        // Starts from the design's own meter, so the calls do not build on each other.
        v.panel.show(design, table, host);
        const Rect m0 = brick(0).meterRect;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(v.arrangeDown(farCorner(grown(m0, 3))));
        EXPECT_EQ(v.arrKind(), DragKind::MeterScale);
        // The 7 downwards is there to show that the pointer's vertical travel does not change a
        // bar's height.
        v.arrangeDrag(farCorner(grown(m0, 3)) + Point{dx, 7}, free);
        return m0;
    };
    const Rect m0 = scaleMeter(13.3, false);
    const Rect m = brick(0).meterRect;
    // For a width of 100, say, 113.3 is asked for and 112 results.
    EXPECT_NEAR(m.w, 4 * std::round((m0.w + 13.3) / 4), 1e-9);
    EXPECT_EQ(m.h, m0.h);  // a horizontal bar keeps its height
    EXPECT_EQ(m.x, m0.x);
    // The empty release point does not matter: the report below carries the size from the last
    // drag.
    v.arrangeUp({});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].value["s"], round2(m.w / m0.w));

    scaleMeter(13.3, true);
    EXPECT_NEAR(brick(0).meterRect.w, m0.w + 13.3, 1e-9);

    // A needle meter's height follows; the factor stops at 4.
    design["slots"][0]["meter"] = "VU CLASSIC";
    const Rect n0 = scaleMeter(10, false);
    ASSERT_TRUE(brick(0).analog);
    const Rect n = brick(0).meterRect;
    // std::remainder measures from the nearest multiple, so a width a hair under one gives almost
    // 0, where fmod would give almost 4.
    EXPECT_NEAR(std::remainder(n.w, 4), 0, 1e-9);
    EXPECT_NEAR(n.h, n0.h * n.w / n0.w, 1e-9);
    // The limit is taken from n0, the width of this same design before either drag.
    scaleMeter(5000, false);
    EXPECT_NEAR(brick(0).meterRect.w, 4 * n0.w, 1e-9);
}

TEST_F(Arrange, LampAndTitleScales) {
    const Brick& b = brick(0);
    const Point lamp = farCorner(grown(hw::powerHit(b.powerStyle.c_str(), b.powerPt, b.powerScale), 2));
    const Point title = farCorner(v.panel.titleBox(b));
    // Titles scale half as fast as lamps; both stop at 0.4 and 4.
    const struct {
        double dx, dy;
        double lamp, title;
    } cases[] = {{10, 10, 1.5, 1.25}, {200, 0, 4, 3.5}, {-100, 0, 0.4, 0.4}};
    // The expected factors fit 1 + (dx + dy) / 40 for the lamp and / 80 for the title. So 10 and
    // 10 give 1.5 and 1.25, 200 gives 6, cut to 4, and 3.5, and -100 falls below 0.4 for both.
    for (const auto& c : cases) {
        v.panel.show(design, table, host);
        ASSERT_TRUE(v.arrangeDown(lamp));
        ASSERT_EQ(v.arrKind(), DragKind::LampScale);
        v.arrangeDrag(lamp + Point{c.dx, c.dy});
        EXPECT_DOUBLE_EQ(brick(0).powerScale, c.lamp) << c.dx;
        // Shown afresh so that the title's drag starts without the lamp's change.
        v.panel.show(design, table, host);
        ASSERT_TRUE(v.arrangeDown(title));
        ASSERT_EQ(v.arrKind(), DragKind::TitleScale);
        v.arrangeDrag(title + Point{c.dx, c.dy});
        EXPECT_DOUBLE_EQ(brick(0).titleScale, c.title) << c.dx;
    }
    // Ends the last case's title drag. The drags before it were dropped without a release, so this
    // is the only report.
    v.arrangeUp(title + Point{-100, 0});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].key, "title");
    EXPECT_EQ(reports[0].value, (Json{{"x", 0}, {"y", 0}, {"s", 0.4}}));
}

TEST_F(Arrange, HeaderScaleReportsTwoDecimals) {
    const Rect name = grown(v.panel.layout().nameRect, 2);
    ASSERT_TRUE(v.arrangeDown(farCorner(name)));
    ASSERT_EQ(v.arrKind(), DragKind::HeaderScale);
    v.arrangeDrag(farCorner(name) + Point{0.234 * name.w, 0});
    // While scaling, snapD's x holds the factor and not a distance.
    EXPECT_NEAR(v.snapD().x, 1.234, 1e-12);
    // The preview follows the exact factor; the two decimals apply to the report alone.
    EXPECT_NEAR(v.growPreview().w, name.w * 1.234, 1e-9);
    v.arrangeUp({});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].slot, kHeaderSlot);
    EXPECT_EQ(reports[0].key, "name");
    EXPECT_EQ(reports[0].value, (Json{{"x", 0}, {"y", 0}, {"s", 1.23}}));
}

// The FET device with a free text, its METER group moved over its VU group.
struct DeviceArrange : ::testing::Test {
    void SetUp() override {
        Table t;
        t.on(0);
        for (const char* name : {"INPUT", "OUTPUT", "ATTACK", "RELEASE"}) t.param(0, name);
        t.meter(0, "VU");
        v.panel.show({{"layout", "DEVICE"},
                {"slots", {slot("COMP_FET")}},
                {"deviceArrange", {{"METER", {{"x", -200}}}}},
                {"texts", {{{"text", "HELLO"}, {"x", 300}, {"y", 200}}}}},
               t, nullptr);
        // The tests below rely on a device panel without bricks. A fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_EQ(v.panel.layout().device, 1);
        ASSERT_TRUE(v.panel.layout().bricks.empty());
        v.onArrange = [this](int s, std::string k, Json value) {
            reports.push_back({s, std::move(k), std::move(value)});
        };
    }
    EditView v;
    std::vector<Report> reports;
};

TEST_F(DeviceArrange, TheSmallerGroupIsGrabbed) {
    const Rect vu = v.panel.devGroupRect(6), meter = v.panel.devGroupRect(7);
    const Rect both = vu.intersected(meter);
    // Without an overlap the press below would not have to choose between the groups.
    ASSERT_FALSE(both.empty());
    ASSERT_TRUE(v.arrangeDown(both.center()));
    EXPECT_EQ(v.arrKind(), DragKind::DeviceGroupMove);
    EXPECT_EQ(v.arrKey(), "METER");
    EXPECT_EQ(v.currentPick(), keyPick("devgroup", "METER"));
    // Dragged free, yet the group still moves by whole units: 10.4 becomes 10.
    v.arrangeDrag(both.center() + Point{10.4, 0}, true);
    EXPECT_EQ(v.snapD(), (Point{10, 0}));  // whole units
    EXPECT_EQ(v.panel.devGroupRect(7), meter.offset(10, 0));
    v.arrangeUp({});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].slot, kDeviceGroupSlot);
    EXPECT_EQ(reports[0].key, "METER");
    // The reported place includes the offset the design already had: -200 + 10 = -190.
    EXPECT_EQ(reports[0].value, (Json{{"x", -190}, {"y", 0}}));
    // The group is back where the design puts it, since the fixture records the report without
    // applying it.
    EXPECT_EQ(v.panel.devGroupRect(7), meter);
}

TEST_F(DeviceArrange, FreeTextsMoveOnDevicePanels) {
    std::vector<Point> moves;
    // Free texts report through a callback of their own, with a position and not an offset.
    v.onMoveText = [&](int i, double x, double y) {
        EXPECT_EQ(i, 0);
        moves.push_back({x, y});
    };
    v.panel.setEditMode(true);
    v.panel.setArrangeMode(true);
    const Rect text = v.panel.textRect(0);
    const Point at = roundPoint(text.center());
    v.panel.press(at);
    ASSERT_EQ(v.arrKind(), DragKind::TextMove);
    v.panel.move(at + Point{20, 0}, Qt::AltModifier);
    EXPECT_EQ(v.growPreview(), grown(text, 3).offset(20, 0));
    v.panel.release(at + Point{20, 0}, Qt::AltModifier);
    EXPECT_EQ(moves, (std::vector<Point>{{text.x + 20, text.y}}));
}

TEST_F(Arrange, ArrowKeysNudgeThePicked) {
    std::vector<Json> changes;
    // Nudges arrive here as a list with one entry for each moved element, and not through
    // onArrange.
    v.onGroupChange = [&](Json d) { changes.push_back(std::move(d)); };
    v.setPicked(controlPick(0, "A"));
    v.panel.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(changes.empty());  // outside arrange mode
    v.panel.setArrangeMode(true);
    // Shift moves by the grid size but by at least 10: a grid of 1 gives 10 and a grid of 16 gives
    // 16. Without Shift the step is 1.
    v.setGridSize(1);
    v.panel.key(Qt::Key_Right, Qt::ShiftModifier);
    v.setGridSize(16);
    v.panel.key(Qt::Key_Right, Qt::ShiftModifier);
    v.panel.key(Qt::Key_Up);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0], Json::array({{{"pick", controlPick(0, "A")}, {"x", 10}, {"y", 0}, {"f", 1}}}));
    // 16 and not 26: the first nudge was only recorded, so the second starts from the same design.
    EXPECT_EQ(changes[1][0]["x"], 16);
    EXPECT_EQ(changes[2][0]["y"], -1);

    // Whole bricks, the header bar, the panel and the master lamp are not nudged.
    v.setSelection(Json::array(
        {slotPick("module", 0), slotPick("io", zul::kInputSlot), pickOf("panel"), pickOf("headerbar"), pickOf("masterlamp")}));
    v.panel.key(Qt::Key_Left);
    // A selection with nothing to nudge makes no call at all, not one with an empty list.
    EXPECT_EQ(changes.size(), 3u);
    // In a mixed selection the module is left out and the text still moves.
    v.setSelection(Json::array({slotPick("module", 0), textPick(0)}));
    v.panel.key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(changes.size(), 4u);
    // A text gives its new position where a control gives an offset: 216 is 200 plus the grid's
    // 16.
    EXPECT_EQ(changes[3], Json::array({{{"pick", textPick(0)}, {"x", 300}, {"y", 216}, {"f", 1}}}));
}

}  // namespace
}  // namespace zul::test
