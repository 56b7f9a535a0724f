/*
 * Checks the textual log that a Recorder keeps of the drawing calls made on it. Each test draws
 * through its own Recorder, then finds operations by name or position and compares their arguments
 * as strings. Colour, line width and shadow are set by earlier calls but expected on the drawing
 * operation itself, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "platform/gfx/gfx.h"

using namespace zul::gfx;

namespace {
// A routine in the style of the drawing kit: it draws into the context it is handed.
void drawLampHere(Context& c, Point at, double r) {
    SaveState s(c);
    c.setShadow(0, -2, 4, rgb(0x000000, 0.5));
    c.fillRadialGradient(Gradient(rgb(0xFFD080), rgb(0xA05000)), Path::circle(at, r), {0, -0.5});
    // Must come before the stroke, which the test expects to carry no shadow.
    c.clearShadow();
    c.setStrokeColor(rgb(0x202020));
    c.setLineWidth(1.5);
    c.stroke(Path::circle(at, r));
    // For the test's lamp at (50, 25) with radius 10, this gives 44,37; the unknown font name must
    // fall back to the bold system font.
    c.drawText("ON", {at.x - 6, at.y + r + 2}, {fontNamed("NoSuch", 9, systemFont(9, Weight::Bold)), rgb(0xE9DFC6)});
}
}  // namespace

TEST(Recorder, LogsOperationsWithRoundedArguments) {
    Recorder rec;
    rec.setFillColor(rgb(0xFF8800, 0.25));
    rec.fill(Path::rect({1.004, 2.5, 10, 3.333}), FillRule::EvenOdd);
    const auto fills = rec.find("fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->arg("color"), "#FF8800@0.25");
    EXPECT_EQ(fills[0]->arg("rule"), "evenodd");
    // The right edge, 1.004 + 10, rounds to 11 and the bottom, 2.5 + 3.333, to 5.83.
    EXPECT_EQ(fills[0]->arg("path"), "M 1 2.5 L 11 2.5 L 11 5.83 L 1 5.83 Z");
    EXPECT_EQ(fills[0]->arg("missing"), "");
    EXPECT_EQ(rec.ops().front().text(), "setFillColor value=#FF8800@0.25");
    EXPECT_EQ(Recorder::num(-0.001), "0");
    // The double nearest 2.675 lies just below it, so plain two-decimal formatting would give
    // 2.67.
    EXPECT_EQ(Recorder::num(2.675), "2.68");
    EXPECT_EQ(Recorder::point({1.5, -2}), "1.5,-2");
}

TEST(Recorder, DrawsAKitRoutineAndKeepsState) {
    Recorder rec;
    rec.translate(10, 20);
    drawLampHere(rec, {50, 25}, 10);
    EXPECT_EQ(rec.saveDepth(), 0);
    EXPECT_EQ(rec.count("save"), rec.count("restore"));
    const auto grad = rec.find("fillRadialGradient");
    ASSERT_EQ(grad.size(), 1u);
    EXPECT_EQ(grad[0]->arg("center"), "0,-0.5");
    EXPECT_EQ(grad[0]->arg("stops"), "0:#FFD080 1:#A05000");
    EXPECT_EQ(grad[0]->arg("shadow"), "0,-2 blur 4 #000000@0.5");
    // Arguments stay in user coordinates; the translation appears only in ctm.
    EXPECT_EQ(grad[0]->ctm, Transform::translation(10, 20));
    const auto stroke = rec.find("stroke");
    ASSERT_EQ(stroke.size(), 1u);
    EXPECT_EQ(stroke[0]->arg("color"), "#202020");
    EXPECT_EQ(stroke[0]->arg("width"), "1.5");
    EXPECT_FALSE(stroke[0]->shadow);
    const auto text = rec.find("drawText");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0]->arg("text"), "ON");
    EXPECT_EQ(text[0]->arg("font"), "system");
    EXPECT_EQ(text[0]->arg("weight"), "700");
    EXPECT_EQ(text[0]->arg("at"), "44,37");
}

TEST(Recorder, TracksClipsLayersAndUnbalancedCalls) {
    Recorder rec(2, {200, 100});
    EXPECT_EQ(rec.clipBounds(), (Rect{0, 0, 200, 100}));
    rec.save();
    rec.clipToRect({10, 10, 50, 50});
    EXPECT_EQ(rec.clipBounds(), (Rect{10, 10, 50, 50}));
    rec.setAlpha(0.5);
    rec.beginLayer();
    // The layer takes over the 0.5 as its own opacity, so drawing inside starts from 1 and the
    // alpha is not applied twice.
    EXPECT_DOUBLE_EQ(rec.state().alpha, 1);
    rec.fillRect({0, 0, 1, 1});
    rec.endLayer();
    EXPECT_DOUBLE_EQ(rec.state().alpha, 0.5);
    EXPECT_EQ(rec.find("beginLayer")[0]->arg("alpha"), "0.5");
    rec.restore();
    EXPECT_EQ(rec.clipBounds(), (Rect{0, 0, 200, 100}));
    // Neither this restore nor the endLayer after it has a partner; the log must flag the latter.
    rec.restore();
    rec.endLayer();
    EXPECT_EQ(rec.ops().back().arg("unbalanced"), "1");
    const double dash[] = {3, 1.5};
    rec.setLineDash(dash, 0.5);
    EXPECT_EQ(rec.ops().back().text(), "setLineDash value=3,1.5@0.5");
}
