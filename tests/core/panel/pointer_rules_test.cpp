// The pure rules behind pointer input and arranging: knob travel, scroll
// steps, preset wrap, size steps, EQ plot mapping, pick dictionaries,
// offset clamping and rounding, line snapping, the grid and nudge steps.
#include <gtest/gtest.h>

#include <cmath>

#include "core/panel/arrange_rules.h"
#include "core/panel/input_rules.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using namespace zul::ui;
using gfx::Point;
using gfx::Rect;

TEST(PointerRules, KnobTravel) {
    // A continuous knob: 180 units up for the whole range, 900 with shift, 720 sideways.
    EXPECT_FLOAT_EQ(knobDragPosition(0, {100, 300}, {100, 120}, false, 0), 1);
    EXPECT_FLOAT_EQ(knobDragPosition(0, {100, 300}, {100, 210}, false, 0), 0.5f);
    EXPECT_FLOAT_EQ(knobDragPosition(0, {100, 300}, {100, 120}, true, 0), 0.2f);
    EXPECT_FLOAT_EQ(knobDragPosition(0, {100, 300}, {820, 300}, false, 0), 1);
    EXPECT_FLOAT_EQ(knobDragPosition(0.5f, {100, 300}, {100, 480}, false, 0), 0);  // down lowers, clamped
    EXPECT_FLOAT_EQ(knobDragPosition(0.5f, {0, 0}, {0, -1000}, false, 0), 1);
    // Lists: 22 units an entry, at least 60; shift changes nothing.
    EXPECT_EQ(knobTravel(false, 12), 264);
    EXPECT_EQ(knobTravel(true, 12), 264);
    EXPECT_EQ(knobTravel(false, 2), 60);
    EXPECT_EQ(knobTravel(true, 0), 900);
}

TEST(PointerRules, ScrollSteps) {
    EXPECT_FLOAT_EQ(scrollStep(30, true, 0), 0.1f);
    EXPECT_FLOAT_EQ(scrollStep(3, false, 0), 0.1f);
    EXPECT_FLOAT_EQ(scrollStep(6, true, 5), 0);        // 0.02: too small for a list
    EXPECT_FLOAT_EQ(scrollStep(6.1, true, 5), 0.25f);  // one entry of five
    EXPECT_FLOAT_EQ(scrollStep(-1, false, 5), -0.25f);
    EXPECT_FLOAT_EQ(scrollStep(-1, false, 1), -1);
    EXPECT_DOUBLE_EQ(wheelZoomFactor(20, false), std::exp(1.0));
    EXPECT_DOUBLE_EQ(wheelZoomFactor(-200, true), std::exp(-1.0));
}

TEST(PointerRules, PresetWrapAndSizeSteps) {
    EXPECT_EQ(presetAfter(-1, 5, true), 0);
    EXPECT_EQ(presetAfter(-1, 5, false), 0);
    EXPECT_EQ(presetAfter(0, 5, false), 4);
    EXPECT_EQ(presetAfter(4, 5, true), 0);
    EXPECT_EQ(presetAfter(2, 5, true), 3);
    EXPECT_EQ(presetAfter(0, 1, false), 0);

    const struct {
        double from, to;
    } sizes[] = {{0.5, 0.75}, {0.75, 1.0}, {1.0, 1.25}, {1.25, 1.5}, {1.5, 0.5}, {1.2, 1.25}, {1.4, 1.5},
                 {3.0, 0.5},  {0.3, 0.5},  {0.49, 0.75}, {0.62, 0.75}, {1.49, 0.5}};
    for (const auto& s : sizes) EXPECT_EQ(nextSizeStep(s.from), s.to) << s.from;
}

TEST(PointerRules, EqPlot) {
    const Rect plot{10, 20, 300, 108};  // half height less 4: 50
    EXPECT_EQ(eqDotAt(20, 0, plot), (Point{10, 74}));
    EXPECT_NEAR(eqDotAt(20000, 18, plot).x, 310, 1e-9);
    EXPECT_NEAR(eqDotAt(20000, 18, plot).y, 24, 1e-9);
    EXPECT_NEAR(eqDotAt(632.455532, -9, plot).x, 160, 1e-6);  // the geometric middle
    EXPECT_EQ(eqFreqAt(9, plot), 20);
    EXPECT_EQ(eqFreqAt(500, plot), 20000);
    EXPECT_EQ(eqFreqAt(160, plot), 632);  // whole hertz
    EXPECT_EQ(eqGainAt(-500, plot), 18);
    EXPECT_EQ(eqGainAt(500, plot), -18);
    EXPECT_DOUBLE_EQ(eqGainAt(74 - 50.0 / 18 * 3.14, plot), 3.1);  // tenths of a dB
    EXPECT_FLOAT_EQ(eqQAfterScroll(1, 60, true, 0.1f, 10), std::exp(0.25f));
    EXPECT_FLOAT_EQ(eqQAfterScroll(1, 600, false, 0.1f, 10), 10);
}

TEST(ArrangeRules, PicksCompareByDictionary) {
    EXPECT_EQ(controlPick(2, "GAIN"), (Json{{"type", "control"}, {"slot", 2}, {"key", "GAIN"}}));
    EXPECT_EQ(textPick(3), (Json{{"type", "text"}, {"index", 3u}}));
    EXPECT_EQ(slotPick("meter", zul::kInputSlot), (Json{{"type", "meter"}, {"slot", zul::kInputSlot}}));
    EXPECT_NE(slotPick("meter", 0), slotPick("lamp", 0));
    EXPECT_NE(controlPick(0, "A"), controlPick(0, "B"));
    // Lenient readers.
    EXPECT_EQ(pickSlot({{"slot", 2.9}}), 2);
    EXPECT_EQ(pickSlot({{"slot", "2"}}), kUnreadableSlot);
    EXPECT_EQ(pickSlot(Json()), kUnreadableSlot);
    EXPECT_EQ(pickIndex({{"index", "1"}}), 0u);
    EXPECT_EQ(pickIndex({{"index", -4}}), 0u);
    EXPECT_EQ(pickType(Json::array()), "");
    EXPECT_EQ(pickKey({{"key", 7}}), "");
}

TEST(ArrangeRules, ClampOriginIntoBox) {
    const Rect box{10, 20, 100, 50};
    EXPECT_EQ(clampOrigin({0, 0, 20, 10}, box), (Rect{10, 20, 20, 10}));      // before the box: its near edge
    EXPECT_EQ(clampOrigin({200, 200, 20, 10}, box), (Rect{90, 60, 20, 10}));  // past it: no further than the far edge
    EXPECT_EQ(clampOrigin({50, 30, 20, 10}, box), (Rect{50, 30, 20, 10}));
    EXPECT_EQ(clampOrigin({50, 30, 120, 60}, box), (Rect{10, 20, 120, 60}));  // larger than the box
    EXPECT_EQ(clampOrigin({-50, -5, 0, 10}, box), (Rect{-50, -5, 0, 10}));    // no width: unclamped
    EXPECT_EQ(clampOrigin({-50, -5, 5, 5}, Rect{}), (Rect{-50, -5, 5, 5}));
    EXPECT_DOUBLE_EQ(round2(1.234), 1.23);
    EXPECT_DOUBLE_EQ(round2(1.2351), 1.24);
    EXPECT_DOUBLE_EQ(round2(-1.005 - 1e-9), -1.01);
}

TEST(ArrangeRules, SnapAxis) {
    const std::vector<double> lines = {100, 200};
    // A span of half size 10 whose low edge lies 5.9 left of 100... lands on it.
    AxisSnap s = snapAxis(lines, 115.9, 10);
    ASSERT_TRUE(s.hit);
    EXPECT_EQ(s.line, 100);
    EXPECT_NEAR(s.d, -5.9, 1e-12);
    EXPECT_FALSE(snapAxis(lines, 116.01, 10).hit);
    EXPECT_FALSE(snapAxis(lines, 150, 10).hit);
    // Equal distances: the earlier test (the centre) and the earlier line win.
    s = snapAxis({103, 97}, 100, 0);
    EXPECT_EQ(s.line, 103);
    s = snapAxis({110}, 105, 5);  // centre 5 away, right edge exactly on it
    EXPECT_EQ(s.d, 0);
    s = snapAxis({95, 115}, 105, 10);  // low edge exactly on 95; the right edge's 0 does not beat it
    EXPECT_EQ(s.line, 95);

    SnapLines grid;
    grid.add({10, 20, 30, 40});
    grid.add({});
    EXPECT_EQ(grid.x, (std::vector<double>{10, 25, 40}));
    EXPECT_EQ(grid.y, (std::vector<double>{20, 40, 60}));
}

TEST(ArrangeRules, GridAndNudges) {
    EXPECT_EQ(gridStep(1), 8);
    EXPECT_EQ(gridStep(16), 16);
    EXPECT_EQ(gridValue(61, 40, 8, true), 64);  // 40 + 3 × 8
    EXPECT_EQ(gridValue(12, 0, 8, true), 16);   // halves away from zero
    EXPECT_EQ(gridValue(-12, 0, 8, true), -16);
    EXPECT_EQ(gridValue(61.5, 40, 8, false), 62);
    EXPECT_DOUBLE_EQ(guideTolerance(0.1), 20);
    EXPECT_DOUBLE_EQ(guideTolerance(2), 2);

    EXPECT_EQ(nudgeStep(Arrow::Right, true, 1), (Point{10, 0}));
    EXPECT_EQ(nudgeStep(Arrow::Right, true, 16), (Point{16, 0}));
    EXPECT_EQ(nudgeStep(Arrow::Left, false, 16), (Point{-1, 0}));
    EXPECT_EQ(nudgeStep(Arrow::Down, false, 0), (Point{0, 1}));
    EXPECT_EQ(nudgeStep(Arrow::Up, true, 0), (Point{0, -10}));
}

}  // namespace
}  // namespace zul::test
