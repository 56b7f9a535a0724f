// Picks: the list of pickable elements, pick equality, a pick's rectangle,
// container and spacing box, the offsets that put an element at a wanted
// rectangle, the control under a point and picking empty space.
#include <gtest/gtest.h>

#include "core/draw/controls/power.h"
#include "core/panel/arrange_rules.h"
#include "tests/designer/panel_editor/editor_fixture.h"

namespace zul::test {
namespace {

using gfx::Point;
using gfx::Rect;
using namespace zul::ui;

// Two modules (a meter on the first) between the input and output bricks,
// and two free texts, the second hidden.
struct Picks : ::testing::Test {
    void SetUp() override {
        const TwoModules two;
        table = two.table;
        host = std::make_shared<EditHost>(table.size());
        design = two.design;
        design["slots"][0]["meter"] = "LED GREEN";
        design["texts"].push_back({{"text", "GONE"}, {"hidden", true}});
        v.panel.show(design, table, host);
    }
    const Brick& brick(int slot) const { return brickOf(v.panel.layout(), slot); }

    std::vector<FlatParam> table;
    std::shared_ptr<EditHost> host;
    Json design;
    EditView v;
};

TEST_F(Picks, AllPicksInOrder) {
    const Json picks = v.allPicks();
    // The header items first, in their order, then the shown texts.
    const std::vector<std::string> header = {"brand", "name", "subtitle", "preset", "size"};
    for (std::size_t i = 0; i < header.size(); ++i) EXPECT_EQ(picks[i], keyPick("header", header[i])) << i;
    EXPECT_EQ(picks[5], textPick(0));
    EXPECT_EQ(std::count(picks.begin(), picks.end(), textPick(1)), 0);
    // A module brick: its controls, meter, lamp and title, in that order.
    const auto at = std::find(picks.begin(), picks.end(), controlPick(0, "A"));
    ASSERT_NE(at, picks.end());
    const Json expected = {controlPick(0, "A"), controlPick(0, "B"), slotPick("meter", 0), slotPick("lamp", 0),
                           slotPick("title", 0)};
    EXPECT_EQ(Json(std::vector<Json>(at, at + 5)), expected);
    // The input and output bricks never get a title pick.
    EXPECT_EQ(std::count(picks.begin(), picks.end(), slotPick("title", zul::kInputSlot)), 0);
    EXPECT_EQ(std::count(picks.begin(), picks.end(), slotPick("title", zul::kOutputSlot)), 0);

    // The name drawn on the first module's plate replaces its title; hidden lamps have no pick.
    design["nameOnPanel"] = true;
    design["slots"][1]["hideLamp"] = true;
    v.panel.show(design, table, host);
    const Json named = v.allPicks();
    EXPECT_EQ(std::count(named.begin(), named.end(), slotPick("logo", 0)), 1);
    EXPECT_EQ(std::count(named.begin(), named.end(), slotPick("title", 0)), 0);
    EXPECT_EQ(std::count(named.begin(), named.end(), slotPick("lamp", 1)), 0);
}

TEST_F(Picks, RectanglesOfPicks) {
    const Brick& b = brick(0);
    EXPECT_EQ(v.rectForPick(textPick(0)), v.panel.textRect(0));
    EXPECT_EQ(v.rectForPick(textPick(1)), (Rect{-9999, -9999, 0, 0}));  // hidden: far outside, empty
    EXPECT_EQ(v.rectForPick(keyPick("header", "size")), v.panel.layout().sizeBox);
    EXPECT_EQ(v.rectForPick(keyPick("header", "nothing")), Rect{});
    EXPECT_EQ(v.rectForPick(pickOf("headerbar")), (Rect{0, v.panel.layout().strip, v.panel.layout().W, v.panel.layout().headerH}));
    EXPECT_EQ(v.rectForPick(controlPick(0, "B")), Rect::around(b.ctls[1].c, b.ctls[1].r));
    EXPECT_EQ(v.rectForPick(controlPick(0, "Z")), Rect{});
    EXPECT_EQ(v.rectForPick(slotPick("meter", 0)), b.meterRect);
    EXPECT_EQ(v.rectForPick(slotPick("lamp", 0)), hw::powerHit(b.powerStyle.c_str(), b.powerPt, b.powerScale));
    EXPECT_EQ(v.rectForPick(slotPick("title", 0)), v.panel.titleBox(b));
    EXPECT_EQ(v.rectForPick(slotPick("module", 0)), b.rect);
    EXPECT_EQ(v.rectForPick(slotPick("io", zul::kOutputSlot)), brick(zul::kOutputSlot).rect);
    EXPECT_EQ(v.rectForPick(slotPick("module", 7)), Rect{});
    EXPECT_EQ(v.rectForPick(pickOf("panel")), Rect{});
    EXPECT_EQ(v.rectForPick(pickOf("masterlamp")), Rect{});  // no strip
    EXPECT_EQ(v.rectForPick(Json()), Rect{});
    EXPECT_EQ(v.rectForPick({{"type", "control"}, {"slot", 0.7}, {"key", "A"}}), Rect::around(b.ctls[0].c, 21));
}

TEST_F(Picks, TheDraggedElementsPickEqualsItsListedPick) {
    const Json picks = v.allPicks();
    const Point points[] = {brick(0).ctls[1].c, brick(0).meterRect.center(), brick(1).powerPt, v.panel.textRect(0).center()};
    for (const Point& p : points) {
        ASSERT_TRUE(v.arrangeDown(p));
        const Json pick = v.currentPick();
        EXPECT_EQ(std::count(picks.begin(), picks.end(), pick), 1) << pick.dump();
    }
    EXPECT_EQ(v.currentPick(), textPick(0));
    v.setPicked(slotPick("lamp", 1));
    EXPECT_EQ(v.pickedRect(), v.rectForPick(slotPick("lamp", 1)));
}

TEST_F(Picks, Containers) {
    const double top = v.panel.layout().strip + v.panel.layout().headerH;
    const Rect body{0, top, v.panel.layout().W, v.panel.layout().H - top};
    EXPECT_EQ(v.containerRectForPick(controlPick(0, "A")), brick(0).rect);
    EXPECT_EQ(v.containerRectForPick(slotPick("title", 1)), brick(1).rect);
    EXPECT_EQ(v.containerRectForPick(slotPick("meter", 9)), body);
    EXPECT_EQ(v.containerRectForPick(textPick(0)), body);
    EXPECT_EQ(v.containerRectForPick(keyPick("header", "name")), v.rectForPick(pickOf("headerbar")));

    // In the strip, brick elements live in the strip; titles in their own brick.
    EditView s;
    s.panel.show(stripDesign(), table, nullptr);
    const Layout& L = s.panel.layout();
    ASSERT_TRUE(L.stripOn);
    EXPECT_EQ(s.containerRectForPick(controlPick(0, "A")), L.stripR);
    EXPECT_EQ(s.containerRectForPick(slotPick("lamp", 0)), L.stripR);
    EXPECT_EQ(s.containerRectForPick(slotPick("title", 0)), brickOf(L, 0).rect);
    EXPECT_EQ(s.containerRectForPick(pickOf("panel")), L.stripR);
    // A module's element is clamped into its own module inset by 2, also on
    // the strip: a drag never puts it onto a neighbour.
    const Rect module1 = brickOf(L, 1).rect;
    ASSERT_GT(module1.x, L.stripR.x + 20);
    const Json t0 = s.targetFor(controlPick(1, "C"), {-500, -500, 20, 20});
    const Ctl& c = brickOf(L, 1).ctls[0];
    EXPECT_EQ(t0, (Json{{"x", std::round(module1.x + 2 + 10 - c.base.x)}, {"y", std::round(module1.y + 2 + 10 - c.base.y)}}));
    const Json t1 = s.targetFor(controlPick(0, "A"), {L.stripR.maxX() + 100, module1.y + 10, 20, 20});
    const Ctl& a = brickOf(L, 0).ctls[0];
    EXPECT_EQ(dnum(t1, "x", 0), std::round(brickOf(L, 0).rect.maxX() - 2 - 10 - a.base.x));
}

TEST_F(Picks, SpacingIncludesTheMeasuredLabel) {
    design["slots"][0]["controls"][0]["label"] = "X";
    design["slots"][0]["controls"][1]["label"] = "A VERY LONG LABEL FOR ITS BOX";
    v.panel.show(design, table, host);
    const Ctl& shortLabel = brick(0).ctls[0];
    const Ctl& longLabel = brick(0).ctls[1];
    const Rect l0 = shortLabel.labelRect, l1 = longLabel.labelRect;
    const Rect a = v.spacingRectForPick(controlPick(0, "A"));
    const Rect labelA{l0.x, l0.y, l0.w, l0.h + 13};  // fits: the label rectangle, 13 taller
    EXPECT_EQ(a, v.rectForPick(controlPick(0, "A")).united(labelA));
    const Rect b = v.spacingRectForPick(controlPick(0, "B"));
    EXPECT_GT(b.w, l1.w);  // wider than its box: centred on it
    EXPECT_NEAR(b.midX(), l1.midX(), 1e-9);
    EXPECT_EQ(b.maxY(), l1.maxY() + 13);
    EXPECT_EQ(v.spacingRectForPick(slotPick("lamp", 0)), v.rectForPick(slotPick("lamp", 0)));
}

TEST_F(Picks, TargetsClampAndRound) {
    const Brick& b = brick(0);
    const Ctl& a = b.ctls[0];
    // A control's box left of its brick lands on the brick's left edge + 2.
    EXPECT_EQ(v.targetFor(controlPick(0, "A"), {b.rect.x - 80, a.c.y - 21, 42, 42}),
              (Json{{"x", std::round(b.rect.x + 2 + 21 - a.base.x)}, {"y", 0}}));
    EXPECT_EQ(v.targetFor(controlPick(0, "A"), Rect::around(a.c + Point{5.4, -3.6}, 21)), (Json{{"x", 5}, {"y", -4}}));
    // A text wider than the panel goes to x 0; a rectangle without width is not clamped.
    EXPECT_EQ(v.targetFor(textPick(0), {300, 100, v.panel.layout().W + 10, 18}), (Json{{"x", 0}, {"y", 100}}));
    EXPECT_EQ(v.targetFor(textPick(0), {-40.5, -7.2, 0, 18}), (Json{{"x", -41}, {"y", -7}}));
    // Header items: offsets from their base rectangles.
    const Rect name = v.panel.layout().nameBase;
    EXPECT_EQ(v.targetFor(keyPick("header", "name"), name.offset(12, 3)), (Json{{"x", 12}, {"y", 3}}));
    // Meters move their centre in x and their top in y; lamps their centre.
    EXPECT_EQ(v.targetFor(slotPick("meter", 0), b.meterBase.offset(4, 6)), (Json{{"x", 4}, {"y", 6}}));
    const Rect lamp = v.rectForPick(slotPick("lamp", 0));
    EXPECT_EQ(
        v.targetFor(slotPick("lamp", 0), lamp.offset(3, 2)),
        (Json{{"x", std::round(lamp.midX() + 3 - b.powerBase.x)}, {"y", std::round(lamp.midY() + 2 - b.powerBase.y)}}));
    EXPECT_TRUE(v.targetFor(controlPick(0, "Z"), lamp).is_null());
    EXPECT_TRUE(v.targetFor(slotPick("lamp", 9), lamp).is_null());
    EXPECT_TRUE(v.targetFor(pickOf("masterlamp"), lamp).is_null());
    EXPECT_TRUE(v.targetFor(slotPick("module", 0), lamp).is_null());
}

TEST_F(Picks, ControlUnderAPoint) {
    const Brick* under = nullptr;
    const Ctl* k = v.panel.ctlAt(brick(1).ctls[0].c, &under);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->akey, "C");
    EXPECT_EQ(under->slot, 1);
    under = &brick(0);
    EXPECT_EQ(v.panel.ctlAt({1, 1}, &under), nullptr);
    EXPECT_EQ(under, &brick(0));  // untouched
    EXPECT_EQ(v.panel.ctlAt({1, 1}, nullptr), nullptr);

    // A device layout's knobs come first, with no brick.
    Table t;
    t.on(0);
    for (const char* name : {"INPUT", "OUTPUT", "ATTACK", "RELEASE"}) t.param(0, name);
    EditView d;
    d.panel.show({{"layout", "DEVICE"}, {"slots", {slot("COMP_FET")}}}, t, nullptr);
    ASSERT_EQ(d.panel.layout().device, 1);
    const Ctl& input = d.panel.layout().devKnobs.front();
    k = d.panel.ctlAt(input.c + Point{input.r + 8, 0}, &under);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->akey, "INPUT");
    EXPECT_EQ(under, nullptr);
    EXPECT_EQ(d.panel.ctlAt(input.c + Point{input.r + 8.5, 0}, nullptr), nullptr);
}

TEST_F(Picks, PickingEmptySpace) {
    std::vector<Json> picked;
    std::vector<int> slots;
    v.onPickElement = [&](Json p) { picked.push_back(p); };
    v.onSelectSlot = [&](int s) { slots.push_back(s); };
    v.setSelection(Json::array({controlPick(0, "A")}));
    const Rect in = brick(-1).rect;
    v.pickEmptyAt({in.x + 2, in.maxY() - 2});
    EXPECT_EQ(picked.back(), slotPick("io", zul::kInputSlot));
    EXPECT_EQ(v.picked(), slotPick("io", zul::kInputSlot));
    EXPECT_TRUE(v.selection().empty());
    EXPECT_EQ(slots, std::vector<int>{-1});
    EXPECT_EQ(v.panel.selectedSlot(), -1);
    v.pickEmptyAt(brick(1).rect.center());
    EXPECT_EQ(picked.back(), slotPick("module", 1));
    v.pickEmptyAt({v.panel.layout().W / 2, 5});
    EXPECT_EQ(picked.back(), pickOf("headerbar"));
    v.pickEmptyAt({v.panel.layout().W / 2, v.panel.layout().H + 5});
    EXPECT_EQ(picked.back(), pickOf("panel"));
    EXPECT_EQ(slots, (std::vector<int>{-1, 1}));  // outside every brick no slot is selected
}

}  // namespace
}  // namespace zul::test
