// Device drawing vocabulary: panel grain, scales, gradients, centred text, and
// the kit hardware parts' laws.
#include "core/draw/faceplates/device_primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/random.h"
#include "platform/gfx/format.h"
#include "tests/core/draw/faceplates/faceplate_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Recorder;
using zul::gfx::Rect;
using zul::test::colour;
using zul::test::pathBounds;

// Drawing calls go into the fixture's recorder instead of a bitmap, so the tests read geometry,
// colours and order from the logged operations. rec.clear() separates the drawings made within one
// test.
class DevicePrimitives : public zul::test::FaceplateTest {
protected:
    // Angle in degrees from straight up (clockwise) of a recorded segment "M x0 y0 L x1 y1" seen from c.
    static double angleOf(const std::string& describe, Point c) {
        double x0, y0, x1, y1;
        // The path has to open with a single M and L pair, and its coordinates are absolute. The
        // start point is read merely to step past it; the angle depends on the end point alone.
        std::sscanf(describe.c_str(), "M %lf %lf L %lf %lf", &x0, &y0, &x1, &y1);
        // y grows downwards, so dy is negated to make "up" positive, and dx goes first so that
        // zero lies on the vertical. With c at (100, 100), an end at (130, 100) gives atan2(30,
        // 0), which is 90 degrees, a quarter turn clockwise.
        return std::atan2(x1 - c.x, -(y1 - c.y)) / 0.017453292519943295;
    }
};

// Replays the generator beside the drawing and checks that the first three hairlines take
// position, length and colour from the bit fields expected here. A change to the shifts, the
// moduli or the order of steps alters the texture and fails this test.
TEST_F(DevicePrimitives, PanelGrainFollowsTheMultiplyAddGenerator) {
    const Rect r{10, 20, 300, 100};
    zul::ui::device::panel(ctx, r, 0x404040, 0x202020, 0.5, 7);
    // 160 hairlines, one rect fill each (the gradient and edge lines are not fills).
    const auto fills = ops("fill");
    // An assertion rather than an expectation, because the loop below indexes fills.
    ASSERT_EQ(fills.size(), 160u);
    std::uint32_t s = 7;
    for (int i = 0; i < 3; ++i) {
        // One step yields two words: a supplies x, length and colour, b supplies y. Only a is
        // carried on as the next state, so the sequence must be stepped in drawing order from the
        // seed 7.
        const zul::ui::hw::GrainStep g = zul::ui::hw::grainStep(s);
        const Rect got = pathBounds(fills[i]->arg("path"));
        // The modulus keeps the start inside the panel, here 10 to 309. The length below runs from
        // 30 to 329, so a recorded hairline can reach past the right edge at 310.
        EXPECT_NEAR(got.x, 10 + (g.a >> 8) % 300, 0.01);
        EXPECT_NEAR(got.y, 20 + (g.b >> 8) % 100, 0.01);
        EXPECT_NEAR(got.w, (g.a >> 22) % 300 + 30, 0.01);
        // The lowest bit of a picks a light or a dark hairline.
        EXPECT_EQ(fills[i]->arg("color"), (g.a & 1) ? colour(0xFFFFFF, 0.3) : colour(0x000000, 0.5));
        s = g.a;
    }
    // The log is copied before clearing, then the same call is repeated. Equal logs show that the
    // grain depends on the arguments and keeps no state between calls, so a redraw does not
    // shimmer.
    const std::string first = rec.log();
    rec.clear();
    zul::ui::device::panel(ctx, r, 0x404040, 0x202020, 0.5, 7);
    EXPECT_EQ(rec.log(), first);
    EXPECT_EQ(rec.saveDepth(), 0);
}

// Each call has one side below a unit and the other at 100, so width and height are tested
// separately. Both share one recorder, and a single emptiness check covers the two.
TEST_F(DevicePrimitives, PanelUnderOneUnitDrawsNothing) {
    zul::ui::device::panel(ctx, {0, 0, 0.6, 100}, 0x404040, 0x202020, 1, 1);
    zul::ui::device::panel(ctx, {0, 0, 100, 0.9}, 0x404040, 0x202020, 1, 1);
    EXPECT_TRUE(rec.ops().empty());
}

TEST_F(DevicePrimitives, ScaleTicksAndLabels) {
    const Point c{100, 100};
    const std::string_view five[] = {"0", "1", "2", "3", "4"};
    zul::ui::device::scale(ctx, c, 30, 40, five, 50, 8, 0xFFFFFF, 3, false, 270, true);
    // (5 − 1)(3 + 1) + 1 ticks, majors at every fourth.
    const auto ticks = ops("stroke");
    ASSERT_EQ(ticks.size(), 17u);
    EXPECT_NEAR(angleOf(ticks.front()->arg("path"), c), -135, 0.05);
    EXPECT_NEAR(angleOf(ticks.back()->arg("path"), c), 135, 0.05);
    // Tick 0 is a major and tick 1 the first of three minors; the stroke width tells them apart.
    EXPECT_EQ(ticks[0]->arg("width"), "1.8");
    EXPECT_EQ(ticks[1]->arg("width"), "1");
    EXPECT_EQ(count("drawText", "kern", "0.2"), 5);

    rec.clear();
    const std::string_view one[] = {"X"};
    // One label gives (1 − 1)(3 + 1) + 1 = 1 mark, which sits at the start of the sweep. There is
    // no interval to divide here, so the step must not be computed by dividing by zero.
    zul::ui::device::scale(ctx, c, 30, 40, one, 50, 8, 0xFFFFFF, 3, true, 270, true);
    ASSERT_EQ(ops("fill").size(), 1u);  // one major dot
    const Rect dot = pathBounds(ops("fill")[0]->arg("path"));
    // Dots are closed shapes rather than segments, so the angle is taken from the centre of the
    // bounds instead of through angleOf.
    EXPECT_NEAR(std::atan2(dot.midX() - c.x, -(dot.midY() - c.y)) / 0.017453292519943295, -135, 0.05);
    EXPECT_EQ(ops("drawText").size(), 1u);

    rec.clear();
    zul::ui::device::scale(ctx, c, 30, 40, {}, 50, 8, 0xFFFFFF, 3, false, 270, true);
    // With -1 minors the factor (minor + 1) becomes 0 and the formula would still leave one tick;
    // the scale is expected to draw nothing at all, labels included.
    zul::ui::device::scale(ctx, c, 30, 40, five, 50, 8, 0xFFFFFF, -1, false, 270, true);
    EXPECT_TRUE(rec.ops().empty());
}

// Three clipping cases: linear without a path clips to the rectangle, linear with a path clips to
// that path instead, and radial without a path adds no clip, leaving the bounds to the caller.
TEST_F(DevicePrimitives, GradientsClipAsAsked) {
    const Rect r{0, 0, 50, 20};
    zul::ui::device::linear(ctx, r, nullptr, {{0, 0xFF0000, 1}, {1, 0x0000FF, 0.5}}, {0, 0}, {0, 20});
    ASSERT_EQ(ops("clip").size(), 1u);
    EXPECT_TRUE(zul::test::near(pathBounds(ops("clip")[0]->arg("path")), r));
    // Extending both ways paints the end colours beyond the two gradient points, so no part of the
    // clipped area stays bare.
    EXPECT_EQ(ops("drawLinearGradient")[0]->arg("extend"), "both");

    rec.clear();
    const zul::gfx::Path circle = zul::gfx::Path::circle({5, 5}, 3);
    zul::ui::device::linear(ctx, r, &circle, {{0, 0xFF0000, 1}, {1, 0x0000FF, 1}}, {0, 0}, {0, 20});
    EXPECT_EQ(ops("clip")[0]->arg("path"), circle.describe());

    rec.clear();
    zul::ui::device::radial(ctx, nullptr, {{0, 0xFFFFFF, 1}, {1, 0x000000, 1}}, {7, 9}, 12);
    ASSERT_EQ(ops("drawRadialGradient").size(), 1u);
    const auto* g = ops("drawRadialGradient")[0];
    // Equal centres and a zero inner radius make a plain circular gradient that grows from the
    // point (7, 9) out to 12.
    EXPECT_EQ(g->arg("c0"), "7,9");
    EXPECT_EQ(g->arg("c1"), "7,9");
    EXPECT_EQ(g->arg("r0"), "0");
    EXPECT_EQ(g->arg("r1"), "12");
    EXPECT_TRUE(ops("clip").empty());
    EXPECT_EQ(rec.saveDepth(), 0);
}

// The measured width counts kern after the last glyph too, which would push the visible letters
// left of centre. If the plain width were 20, w2 would be 24 and the text would start at 100 − 12
// + 1 = 89, so its visible 22 units run from 89 to 111 around 100.
TEST_F(DevicePrimitives, TextCLeavesTheTrailingKernOutOfTheCentring) {
    zul::gfx::TextStyle plain = zul::ui::device::silkAttrs(12, 0xFFFFFF, 1, 0, false);
    zul::gfx::TextStyle kerned = zul::ui::device::silkAttrs(12, 0xFFFFFF, 1, 2, false);
    const double w0 = zul::gfx::measureText("AB", plain).width;
    const double w2 = zul::gfx::measureText("AB", kerned).width;
    zul::ui::device::textC(ctx, "AB", kerned, 100, 50);
    const Point at = zul::test::pointArg(ops("drawText")[0]->arg("at"));
    // Two glyphs each add 2 of kern; the centring ignores the last one: one unit right of plain centring of w2.
    EXPECT_NEAR(at.x, 100 - w2 / 2 + 1, 0.011);
    EXPECT_NEAR(w2 - w0, 4, 0.011);
}

// The rows pin a piecewise linear law: 0.019 per dB from -20 to -10, 0.01 per dB just below -20
// and 0.02 per dB just above 3. Values rest at -0.04 and 1.04, slightly outside the 0 to 1 scale,
// so an overdriven needle can pass the printed ends.
TEST(DeviceVuLaw, FractionAtTheScaleEdges) {
    struct Row {
        double db, frac;
    } const rows[] = {{0, 0.71}, {-2.857142857, 0.5}, {-20, 0},  {-24, -0.04}, {-60, -0.04}, {3, 1.0},   {5, 1.04},
                      {9, 1.04}, {-22, -0.02},        {4, 1.02}, {-10, 0.19},  {-15, 0.095}, {2.5, 0.94}};
    for (const Row& r : rows) EXPECT_NEAR(zul::ui::device::vuFrac(r.db), r.frac, 1e-9) << r.db;
    // NaN fails every ordered comparison, so a plain clamp may let it through. It must land on the
    // low stop, as an exact value.
    EXPECT_EQ(zul::ui::device::vuFrac(NAN), -0.04);
}

TEST_F(DevicePrimitives, VuDialUnlitInkIsFaded) {
    const Rect w{0, 0, 200, 120};
    const zul::gfx::Path win = zul::gfx::Path::rect(w);
    zul::ui::device::vuDial(ctx, w, win, 0, true, "VU", {100, 150}, 100, 90);
    std::vector<std::string> litTicks;
    // Colours are copied out as strings because ops() hands back pointers to recorded operations,
    // and the recorder is cleared before the second drawing.
    for (const auto* op : ops("stroke")) litTicks.push_back(op->arg("color"));
    const int litTexts = int(ops("drawText").size());
    EXPECT_EQ(litTexts, 9 + 2 + 1);  // numerals, signs, legend
    rec.clear();
    zul::ui::device::vuDial(ctx, w, win, 0, false, "", {100, 150}, 100, 90);
    EXPECT_EQ(int(ops("drawText").size()), 11);  // no legend
    // 2 arcs + 11 marks + 10 minor ticks + needle, in the same order.
    const auto unlitTicks = ops("stroke");
    // The sum is 2 + 11 + 10 + 1 = 24. In that order indices 13 to 22 are the minor ticks, which
    // is why index 14 is compared below; inserting a stroke earlier would shift it.
    ASSERT_EQ(unlitTicks.size(), 24u);
    ASSERT_EQ(litTicks.size(), unlitTicks.size());
    EXPECT_EQ(unlitTicks[0]->arg("color"), colour(0x241C14, 0.55));
    EXPECT_EQ(unlitTicks[14]->arg("color"), colour(0x241C14, 0.44));  // a minor tick: 0.8 × 0.55
    EXPECT_EQ(litTicks[14], colour(0x241C14, 0.8));
}

TEST_F(DevicePrimitives, KnobsClampTheirValue) {
    // The chicken head's pointer line: from T(0, -0.15 r) to T(0, -0.98 r).
    zul::ui::device::chickenHead(ctx, {100, 100}, 20, 1.3, 300);
    const auto pointer = ops("stroke").back();
    // The value 1.3 is held at 1, and half of the 300 degree sweep lies on either side of up,
    // hence 150. The -0.5 given to the rib knob is held at 0 and yields -150.
    EXPECT_NEAR(angleOf(pointer->arg("path"), {100, 100}), 150, 0.1);
    rec.clear();
    zul::ui::device::ribKnob(ctx, {100, 100}, 20, -0.5, 0x333333, 0x111111, false, 0xFFFFFF, false, 300);
    EXPECT_NEAR(angleOf(ops("stroke").back()->arg("path"), {100, 100}), -150, 0.1);
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST(DeviceParts, TogglesAreMirrorImages) {
    // Renders on a transparent ground, so alpha alone describes the outline and shading does not
    // disturb the comparison.
    const auto image = [](auto draw) { return zul::test::rendered(80, 80, draw); };
    const zul::gfx::Image off = image([](zul::gfx::Context& ctx) { zul::ui::device::toggle(ctx, {40, 40}, false); });
    const zul::gfx::Image on = image([](zul::gfx::Context& ctx) { zul::ui::device::toggle(ctx, {40, 40}, true); });
    const zul::gfx::Image up = image([](zul::gfx::Context& ctx) { zul::ui::device::batToggle(ctx, {40, 40}, true, false); });
    const zul::gfx::Image down = image([](zul::gfx::Context& ctx) { zul::ui::device::batToggle(ctx, {40, 40}, false, false); });
    // The toggle's outline (alpha) is mirrored about the vertical through its centre.
    int mismatched = 0;
    for (int y = 0; y < 80; ++y) {
        // Column x pairs with 79 − x, for example 50 with 29. Differences up to 24 are put down to
        // edge smoothing, and under 20 of the 6400 pixels may exceed that.
        for (int x = 0; x < 80; ++x) mismatched += std::abs(on.pixel(x, y).a - off.pixel(79 - x, y).a) > 24;
    }
    EXPECT_LT(mismatched, 20);
    // The mirror check would also pass for two swapped or two symmetric pictures; this pixel fixes
    // the on lever to the right.
    EXPECT_GT(on.pixel(50, 20).a, 200);
    EXPECT_LT(off.pixel(50, 20).a, 100);
    // The bat lever's ball sits 26 above or below the centre.
    EXPECT_GT(up.pixel(40, 14).a, 200);
    EXPECT_LT(down.pixel(40, 12).a, up.pixel(40, 12).a);
    EXPECT_GT(down.pixel(40, 66).a, 200);
}

TEST(DeviceParts, LightenedAndScaledChannels) {
    // Lightening moves a channel towards 255 by the given share: 0x20 is 32, and 32 + 223 × 0.75 =
    // 199.25, stored as 199 or 0xC7.
    EXPECT_EQ(zul::ui::device::lightened(0x204080, 0.75), 0xC7CFDFu);
    // Scaling multiplies each channel and rounds to nearest: 64 × 0.4 = 25.6 becomes 26 or 0x1A,
    // where truncation would give 0x19.
    EXPECT_EQ(zul::ui::device::scaled(0xFF8040, 0.4), 0x66331Au);
    EXPECT_EQ(zul::ui::device::scaled(0xFF8040, 0.08), 0x140A05u);
}

}  // namespace
