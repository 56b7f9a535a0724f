// The arrange overlay on the recording backend: guides and the dragged
// guide, the grid, selection frames and group previews, the rubber band,
// snap lines, element frames with their handles, device groups and previews.
#include <gtest/gtest.h>

#include <functional>

#include "core/draw/controls/power.h"
#include "core/draw/controls/primitives.h"
#include "core/panel/arrange_rules.h"
#include "tests/designer/panel_editor/editor_fixture.h"

namespace zul::test {
namespace {

using gfx::Path;
using gfx::Point;
using gfx::RecordedOp;
using gfx::Rect;
using namespace zul::ui;

// Gives a colour in the recorder's own text form, because operations are compared by their
// recorded strings. The alpha is part of it: the same RGB at another alpha does not match.
std::string colour(int rgb, double alpha) {
    return gfx::Recorder::color(kit::rgb(rgb, alpha));
}
// Paths are compared by description too, so the order of the end points counts: guides are
// expected from the top down and from left to right.
std::string line(Point a, Point b) {
    return Path::line(a, b).describe();
}
// A handle is a 10 by 10 square with corner radius 2, centred on p.
std::string handleAt(Point p) {
    return Path::roundedRect(Rect::centeredOn(p, 10, 10), 2).describe();
}

// Operations named `name` in this colour (and width when given).
std::vector<const RecordedOp*> ops(const gfx::Recorder& rec, const char* name, const std::string& color,
                                   const char* width = nullptr) {
    // The pointers belong to the current recording. overlay() clears it, so they must be used
    // before the next call, or fetched again after it.
    std::vector<const RecordedOp*> out;
    for (const RecordedOp* op : rec.find(name))
        if (op->arg("color") == color && (!width || op->arg("width") == width)) out.push_back(op);
    return out;
}
// False for an empty list as well, so an expected absence says little unless the list is also
// known to have entries.
bool hasPath(const std::vector<const RecordedOp*>& list, const std::string& path) {
    return std::ranges::any_of(list, [&](const RecordedOp* op) { return op->arg("path") == path; });
}
const Brick& brick(const EditView& v, int slot) {
    return brickOf(v.panel.layout(), slot);
}

// Two modules (the second's lamp hidden) between the input and output
// bricks, a free text, two vertical guides and a horizontal one; arrange mode.
struct Overlay : ::testing::Test {
    void SetUp() override {
        const TwoModules two;
        Json design = two.design;
        // With the second module's lamp and title hidden, the lamp and title frames counted in the
        // tests show that hidden elements get none.
        design["slots"][1]["hideLamp"] = true;
        design["slots"][1]["hideTitle"] = true;
        design["guides"] = {{"v", {100, 300}}, {"h", {120}}};
        v.panel.show(design, two.table, nullptr);
        v.panel.setEditMode(true);
        v.panel.setArrangeMode(true);
        // The lower edge of strip and header, where the grid and the vertical snap lines begin.
        top = v.panel.layout().strip + v.panel.layout().headerH;
    }
    EditView v;
    double top = 0;
};

TEST_F(Overlay, GuidesAndTheDraggedGuide) {
    const double W = v.panel.layout().W, H = v.panel.layout().H;
    v.panel.setUiScale(0.5);  // one view point: 2 units
    // The stroke width is divided by the scale to stay one view point wide: 2 units at scale 0.5,
    // 1 unit at scale 1. overlay() returns v.rec, so later checks on v.rec read this same
    // recording.
    auto guides = ops(v.overlay(), "stroke", colour(0x2EE6FF, 0.85), "2");
    ASSERT_EQ(guides.size(), 3u);
    EXPECT_EQ(guides[0]->arg("path"), line({100, 0}, {100, H}));  // over the full height
    EXPECT_EQ(guides[1]->arg("path"), line({300, 0}, {300, H}));
    EXPECT_EQ(guides[2]->arg("path"), line({0, 120}, {W, 120}));
    EXPECT_TRUE(ops(v.rec, "stroke", colour(0xFF4FD8, 1)).empty());

    v.panel.setUiScale(1);
    // The pending state is set directly, without pointer events. Index 0 takes the guide at 100
    // out of the normal ones, which leaves 2, and it appears at 57 in the second colour and 1.5
    // wide.
    v.setPendingDrag(GuideKind::Vertical, 0, 57);  // the first vertical guide, dragged to 57
    guides = ops(v.overlay(), "stroke", colour(0x2EE6FF, 0.85), "1");
    EXPECT_EQ(guides.size(), 2u);
    EXPECT_FALSE(hasPath(guides, line({100, 0}, {100, H})));
    const auto dragged = ops(v.rec, "stroke", colour(0xFF4FD8, 1), "1.5");
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(dragged[0]->arg("path"), line({57, 0}, {57, H}));

    // Index -1 stands for no stored guide. One pulled out of a ruler is new, so the three stored
    // guides stay visible beside it, and its position 80.4 is drawn rounded at 80.
    v.setPendingDrag(GuideKind::None, -1, 0);
    v.setPendingGuide(GuideKind::Horizontal, 80.4);  // pulled out of a ruler
    EXPECT_EQ(ops(v.overlay(), "stroke", colour(0x2EE6FF, 0.85)).size(), 3u);
    EXPECT_TRUE(hasPath(ops(v.rec, "stroke", colour(0xFF4FD8, 1)), line({0, 80}, {W, 80})));
}

TEST_F(Overlay, Grid) {
    const double W = v.panel.layout().W, H = v.panel.layout().H;
    EXPECT_TRUE(ops(v.overlay(), "stroke", colour(0x9BE7FF, 0.22)).empty());  // hidden
    v.setGridShow(true);
    v.setGridSize(10);
    v.overlay();
    // Every fourth line is strong, counted from the first: with a step of 10 those at 0 and 40 are
    // strong and the one at 10 is weak.
    const auto strong = ops(v.rec, "stroke", colour(0x9BE7FF, 0.22), "0.5");
    const auto weak = ops(v.rec, "stroke", colour(0x9BE7FF, 0.09), "0.5");
    // The + 1 is for the line at the start itself. Columns count from x = 0, rows from the
    // header's lower edge, so the header's height is taken off first.
    const int columns = static_cast<int>(W / 10) + 1, rows = static_cast<int>((H - top) / 10) + 1;
    EXPECT_EQ(static_cast<int>(strong.size() + weak.size()), columns + rows);
    EXPECT_TRUE(hasPath(strong, line({0, top}, {0, H})));  // vertical lines start under the header
    EXPECT_TRUE(hasPath(weak, line({10, top}, {10, H})));
    EXPECT_TRUE(hasPath(strong, line({40, top}, {40, H})));
    EXPECT_TRUE(hasPath(strong, line({0, top}, {W, top})));  // horizontal lines count from the top
    EXPECT_TRUE(hasPath(weak, line({0, top + 10}, {W, top + 10})));
    EXPECT_TRUE(hasPath(strong, line({0, top + 40}, {W, top + 40})));
    // Centre lines of the panel and of every module.
    const auto centre = ops(v.rec, "stroke", colour(0xFF3DD8, 0.45), "1");
    ASSERT_EQ(centre.size(), 2u);
    EXPECT_EQ(centre[0]->arg("dash"), "6,4@0");
    EXPECT_EQ(centre[0]->arg("path"), line({W / 2, top}, {W / 2, H}));
    EXPECT_EQ(ops(v.rec, "stroke", colour(0xFFD24A, 0.3), "0.6").size(), 4u);

    // Sizes this small are raised to 8. The weak colour proves it: with a step of 8 the line at x
    // = 8 is the second one, while with a step of 1 it would be number 8, a multiple of four, and
    // strong.
    v.setGridSize(1);  // 8 points
    EXPECT_TRUE(hasPath(ops(v.overlay(), "stroke", colour(0x9BE7FF, 0.09)), line({8, top}, {8, H})));
}

TEST_F(Overlay, PickedElementsAndGroupPreviews) {
    EXPECT_TRUE(ops(v.overlay(), "stroke", colour(0x4FD1FF, 1), "2.5").empty());  // nothing picked
    // Taken before the drag further down, so that the preview can be compared with the starting
    // place plus the offset.
    const Rect a = v.rectForPick(controlPick(0, "A"));
    // An element that cannot be found is passed over without a frame and does not stop the others.
    v.setSelection(Json::array({controlPick(0, "A"), controlPick(0, "Z")}));  // the second has no rectangle
    auto frames = ops(v.overlay(), "stroke", colour(0x4FD1FF, 1), "2.5");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->arg("path"), Path::roundedRect(grown(a, 5), 4).describe());
    // With an empty selection the picked element gets the frame instead.
    v.setSelection(Json::array());
    v.setPicked(controlPick(0, "A"));
    EXPECT_EQ(ops(v.overlay(), "stroke", colour(0x4FD1FF, 1), "2.5").size(), 1u);

    // A group move's preview follows the offset; a group scale's grows about the centre.
    v.setSelection(Json::array({controlPick(0, "A"), controlPick(1, "C")}));
    const Point at = roundPoint(brick(v, 0).ctls[0].c);
    // Pressing A, a member of the selection, drags the whole group, hence two previews. The first
    // is A's rectangle moved by 12, then grown by 3.
    v.panel.press(at);
    v.panel.move(at + Point{12, 0}, Qt::AltModifier);
    auto previews = ops(v.overlay(), "stroke", colour(0xFF3DD8, 1), "2");
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[0]->arg("dash"), "4,3@0");
    EXPECT_EQ(previews[0]->arg("path"), Path::roundedRect(grown(a.offset(12, 0), 3), 3).describe());
    v.panel.release(at + Point{12, 0}, Qt::AltModifier);
    // The release ends the drag, and the previews go with it.
    EXPECT_TRUE(ops(v.overlay(), "stroke", colour(0xFF3DD8, 1), "2").empty());
}

TEST_F(Overlay, RubberBandAndSnapLines) {
    // The band starts at its lower right corner. It still has to be drawn as a proper rectangle: x
    // 20, y 250, width 50 - 20 = 30, height 300 - 250 = 50.
    v.setBand({50, 300}, {20, 250});
    // True marks a vertical line, false a horizontal one. The vertical line starts below the
    // header, unlike a guide, which covers the full height.
    v.setGuidesInUse({{true, 150}, {false, 90}});
    v.overlay();
    const auto fill = ops(v.rec, "fill", colour(0x4FD1FF, 0.1));
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0]->arg("path"), Path::rect({20, 250, 30, 50}).describe());
    EXPECT_TRUE(hasPath(ops(v.rec, "stroke", colour(0x4FD1FF, 1), "1"), Path::rect({20, 250, 30, 50}).describe()));
    const auto snaps = ops(v.rec, "stroke", colour(0xFF3DD8, 0.9), "1");
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_EQ(snaps[0]->arg("path"), line({150, top}, {150, v.panel.layout().H}));
    EXPECT_EQ(snaps[1]->arg("path"), line({0, 90}, {v.panel.layout().W, 90}));
    EXPECT_EQ(snaps[0]->arg("dash"), "none");
}

TEST_F(Overlay, ElementFramesAndHandles) {
    // rec is v.rec itself, which the overlay() near the end of the test refills. Whatever is read
    // from the first recording has to be checked before that.
    const gfx::Recorder& rec = v.overlay();
    const Brick& b0 = brick(v, 0);
    // Controls: a dashed ring and a handle each.
    const auto rings = ops(rec, "stroke", colour(0x4FD1FF, 0.8), "1");
    // Counted over all bricks, so the controls of the input and output bricks are expected to have
    // rings too.
    int controls = 0;
    for (const Brick& b : v.panel.layout().bricks) controls += static_cast<int>(b.ctls.size());
    EXPECT_EQ(static_cast<int>(rings.size()), controls);
    EXPECT_EQ(rings[0]->arg("dash"), "3,3@0");
    const auto fills = ops(rec, "fill", colour(0x4FD1FF, 1));
    // The first control's radius is 21, which puts its handle 0.8 * 21 + 4 = 20.8 right of and
    // below the centre.
    EXPECT_TRUE(hasPath(fills, handleAt({b0.ctls[0].c.x + 0.8 * 21 + 4, b0.ctls[0].c.y + 0.8 * 21 + 4})));
    // Only the first module shows a lamp; only it a title; the input and output meters their frames.
    const auto lamps = ops(rec, "stroke", colour(0x7CFF9B, 0.9));
    ASSERT_EQ(lamps.size(), 1u);
    EXPECT_EQ(lamps[0]->arg("path"),
              Path::rect(grown(hw::powerHit(b0.powerStyle.c_str(), b0.powerPt, b0.powerScale), 2)).describe());
    EXPECT_EQ(ops(rec, "stroke", colour(0xFF8BD8, 0.9)).size(), 3u);  // module 0, input and output titles
    // The module's grow handle, 8 in from the lower right corner; the drag at the end of the test
    // starts at this point.
    EXPECT_TRUE(hasPath(fills, handleAt({b0.rect.maxX() - 8, b0.rect.maxY() - 8})));
    // The free text: a frame, no handle; header items: frames, handles except preset and size.
    const Rect text = grown(v.panel.textRect(0), 3);
    EXPECT_TRUE(hasPath(ops(rec, "stroke", colour(0xFFD24A, 0.9)), Path::rect(text).describe()));
    // fills does hold other handles, as the checks above show, so this absence is a real result.
    EXPECT_FALSE(hasPath(fills, handleAt(farCorner(text))));
    const auto header = ops(rec, "stroke", colour(0x9BE7FF, 0.9));
    EXPECT_EQ(header.size(), v.panel.headerItems().size());
    for (const auto& [key, r] : v.panel.headerItems())
        EXPECT_EQ(hasPath(fills, handleAt(farCorner(grown(r, 2)))), key != "preset" && key != "size") << key;
    // The grow preview while a module grows.
    EXPECT_TRUE(ops(rec, "stroke", colour(0x4FD1FF, 1), "2").empty());
    ASSERT_TRUE(v.arrangeDown({b0.rect.maxX() - 8, b0.rect.maxY() - 8}));
    // From 8 inside the corner to 12 beyond it is 20 to the right, and from 8 inside to 2 beyond
    // is 10 down: the preview grows by just these amounts, its upper left corner fixed.
    v.arrangeDrag({b0.rect.maxX() + 12, b0.rect.maxY() + 2});
    const auto grow = ops(v.overlay(), "stroke", colour(0x4FD1FF, 1), "2");
    ASSERT_EQ(grow.size(), 1u);
    EXPECT_EQ(grow[0]->arg("path"), Path::rect({b0.rect.x, b0.rect.y, b0.rect.w + 20, b0.rect.h + 10}).describe());
}

TEST(OverlayDevice, GroupsAndTheDraggedOne) {
    Table t;
    t.on(0);
    t.meter(0, "VU");
    EditView v;
    v.panel.show({{"layout", "DEVICE"}, {"slots", {slot("COMP_FET")}}}, t, nullptr);
    v.panel.setArrangeMode(true);
    // The device layout frames its groups, eight for this module, where the other layouts frame
    // single elements.
    EXPECT_EQ(ops(v.overlay(), "stroke", colour(0x9BE7FF, 0.75), "1.2").size(), 8u);
    ASSERT_TRUE(v.arrangeDown(v.panel.devGroupRect(6).center()));
    v.arrangeDrag(v.panel.devGroupRect(6).center() + Point{5, 0}, true);
    v.overlay();
    // The dragged group changes colour rather than getting a second frame, so the counts split
    // into 1 and 7. Its rectangle is read after the drag and thus already includes the offset.
    const auto dragged = ops(v.rec, "stroke", colour(0xFF3DD8, 0.75), "1.2");
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(dragged[0]->arg("path"), Path::roundedRect(grown(v.panel.devGroupRect(6), 2), 4).describe());
    EXPECT_EQ(ops(v.rec, "stroke", colour(0x9BE7FF, 0.75), "1.2").size(), 7u);
}

TEST(OverlayStrip, MasterLampFrameFollowsItsDrag) {
    EditView v;
    v.panel.show(stripDesign(), TwoModules().table, nullptr);
    v.panel.setEditMode(true);
    v.panel.setArrangeMode(true);
    const Layout& L = v.panel.layout();
    // Computed before the press, so the frame expected during the drag is the starting frame moved
    // by 7, 3.
    const Rect lamp = hw::powerHit(L.stripPower.c_str(), L.stripLamp, L.stripLampScale);
    EXPECT_TRUE(hasPath(ops(v.overlay(), "stroke", colour(0x7CFF9B, 0.9)), Path::rect(grown(lamp, 2)).describe()));
    const Point at = roundPoint(L.stripLamp);
    v.panel.press(at);
    v.panel.move(at + Point{7, 3}, Qt::AltModifier);
    EXPECT_TRUE(
        hasPath(ops(v.overlay(), "stroke", colour(0x7CFF9B, 0.9)), Path::rect(grown(lamp, 2).offset(7, 3)).describe()));
    v.panel.release(at + Point{7, 3}, Qt::AltModifier);
}

}  // namespace
}  // namespace zul::test
