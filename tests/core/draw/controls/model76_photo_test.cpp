// The y-up controls inside withYUp, and the photo-real helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "core/draw/controls/model76.h"
#include "core/draw/controls/photo.h"
#include "tests/core/draw/controls/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::test::pathPoints;

// Lies away from the origin, so a mirror about the origin instead of the rectangle's own centre
// would give different points.
const Rect kRect{100, 200, 40, 40};  // centre (120, 220), R = 20

using YUpTest = zul::test::KitTest;

TEST_F(YUpTest, MirrorsAboutTheRectsCentreAndRestores) {
    zul::gfx::Transform inside;
    // Starts as true so that the check below fails unless the callback runs and sees an unflipped
    // context.
    bool flipped = true;
    zul::ui::hw::withYUp(ctx, kRect, [&](zul::gfx::Context& ctx) {
        inside = ctx.ctm();
        flipped = ctx.flipped();
        ctx.fillRect(kRect);
    });
    EXPECT_FALSE(flipped);
    // The mirror takes y to 440 - y, so 230 inside the callback is 210 on screen.
    const Point up = inside.map({120, 220 + 10});
    EXPECT_NEAR(up.x, 120, 1e-9);
    EXPECT_NEAR(up.y, 210, 1e-9) << "10 above the centre on screen";
    // Mirroring about its own centre maps the rectangle onto itself, so a control can lay itself
    // out in the same rectangle it was given.
    EXPECT_EQ(inside.mapRect(kRect), kRect);
    EXPECT_EQ(rec.saveDepth(), 0);
    EXPECT_TRUE(rec.state().flipped);
    EXPECT_EQ(rec.state().ctm, zul::gfx::Transform{});
}

// Clears the recorder, draws inside withYUp for kRect and returns the log. The operations stay in
// rec, so a test can ignore the result and query them instead.
std::string draw(zul::gfx::Recorder& rec, const std::function<void(zul::gfx::Context&)>& f) {
    rec.clear();
    zul::ui::hw::withYUp(rec, kRect, f);
    return rec.log();
}

TEST_F(YUpTest, ToggleLeverPointsUpWhenOn) {
    const auto lever = [&](bool on) {
        draw(rec, [&](zul::gfx::Context& c) { zul::ui::model76::DrawToggleSwitch(c, kRect, on); });
        const auto clips = ops("clip");
        // The lever is the last part to set a clip, so its outline is that clip's path. Paths are
        // recorded in the callback's y-up coordinates, which is why up means y of at least 220.
        return pathPoints(clips.back()->arg("path"));
    };
    for (const Point& p : lever(true)) EXPECT_GE(p.y, 220) << "y-up: above the centre";
    for (const Point& p : lever(false)) EXPECT_LE(p.y, 220);

    // Plate, nut and hole are the same either way.
    const auto head = [&](bool on) {
        draw(rec, [&](zul::gfx::Context& c) { zul::ui::model76::DrawToggleSwitch(c, kRect, on); });
        std::string s;
        for (const auto& op : rec.ops()) {
            // The first clip marks where the lever begins, so the text gathered before it covers
            // the fixed parts and must not depend on the switch state. Clipping earlier in the
            // control would shorten this comparison.
            if (op.name == "clip") break;
            s += op.text() + "\n";
        }
        return s;
    };
    EXPECT_EQ(head(true), head(false));
}

TEST_F(YUpTest, TogglePlateShadowIsFixedAndTheLeverShadowScales) {
    // Half the side is the control's radius: 10 gives a lever shadow of 1.5, -2.5 with blur 1.8,
    // and 40 gives 6, -10 with blur 7.2. The plate's shadow is the same text for both sizes.
    for (double side : {20.0, 80.0}) {
        const Rect r{0, 0, side, side};
        rec.clear();
        // Mirror and control get the same rectangle, since mirroring about another centre would
        // move the drawing. The draw() helper is tied to kRect, so it can't serve here.
        zul::ui::hw::withYUp(ctx, r, [&](zul::gfx::Context& c) { zul::ui::model76::DrawToggleSwitch(c, r, true); });
        const auto shadows = ops("setShadow");
        ASSERT_EQ(shadows.size(), 2u);
        EXPECT_EQ(shadows[0]->arg("value"), "0,-2 blur 4 #000000@0.75");
        EXPECT_EQ(shadows[1]->arg("value"), zul::gfx::Recorder::num(0.15 * side / 2) + "," +
                                                zul::gfx::Recorder::num(-0.25 * side / 2) + " blur " +
                                                zul::gfx::Recorder::num(0.18 * side / 2) + " #000000@0.85");
    }
}

TEST_F(YUpTest, BakeliteKnobPointsUpAtHalfAndClamps) {
    const auto knob = [&](float v) {
        return draw(rec, [&](zul::gfx::Context& c) { zul::ui::model76::DrawBakeliteKnob(c, kRect, v, false); });
    };
    EXPECT_EQ(knob(-1), knob(0));
    EXPECT_EQ(knob(2), knob(1));
    knob(0.5f);
    // The pointer is the last stroke, drawn over the rest of the knob.
    const auto strokes = ops("stroke");
    const auto pointer = pathPoints(strokes.back()->arg("path"));
    ASSERT_EQ(pointer.size(), 2u);
    // K is 0.9 of the radius 20 and C is 12.96, so the pointer runs from y = 223.24 to y = 236.92.
    // The offsets are added because up is positive here.
    const double K = 18, C = 0.72 * K;
    EXPECT_NEAR(pointer[0].x, 120, 1e-9);
    EXPECT_NEAR(pointer[0].y, 220 + 0.25 * C, 0.01);
    EXPECT_NEAR(pointer[1].y, 220 + 0.94 * K, 0.01);
    EXPECT_EQ(strokes.back()->arg("cap"), "round");
    // One of the 24 knurl dots sits under the pointer.
    EXPECT_EQ(opsWith("fill", "path", zul::test::circle({120, 220 + 0.92 * K}, 0.9)).size(), 1u);
}

TEST_F(YUpTest, SmallLedGlowsInItsColourAndIsGreyWhenOff) {
    const zul::gfx::Color green = zul::gfx::rgb(0x00FF00);
    const auto led = [&](bool on, zul::gfx::Color c) {
        return draw(rec, [&](zul::gfx::Context& ctx) { zul::ui::model76::DrawSmallLED(ctx, kRect, on, c); });
    };
    // An unlit LED ignores its colour argument, so green and red must give the same log.
    EXPECT_EQ(led(false, green), led(false, zul::gfx::rgb(0xFF0000)));
    led(true, green);
    const auto glow = ops("drawRadialGradient");
    ASSERT_EQ(glow.size(), 1u);
    // The outer stop keeps the LED's own colour at alpha 0, so the glow fades out without shifting
    // towards another hue.
    EXPECT_EQ(glow[0]->arg("stops"), "0:#FFFFFF@0.75 0.45:#00FF00@0.9 1:#00FF00@0");
    EXPECT_EQ(glow[0]->arg("extend"), "none");
    // The inset is 0.22 * 20 = 4.4 on each side, which leaves a width of 31.2 and a glow radius of
    // 15.6.
    EXPECT_EQ(glow[0]->arg("r1"), zul::gfx::Recorder::num((40 - 2 * 0.22 * 20) / 2));
}

using PhotoTest = zul::test::KitTest;

TEST_F(PhotoTest, InBoxCentresTheCanvasAtTheTighterScale) {
    zul::gfx::Transform t;
    // The box would allow a scale of 4 across but 1 down, and the smaller one wins. The canvas
    // keeps its size of 54 by 36, with (216 - 54) / 2 = 81 free on either side.
    zul::ui::photo::inBox(ctx, {10, 20, 216, 36}, 54, 36, [&](zul::gfx::Context& c, double w, double h) {
        EXPECT_EQ(w, 54);
        EXPECT_EQ(h, 36);
        t = c.ctm();
    });
    const Point tl = t.map({0, 0}), br = t.map({54, 36});
    EXPECT_NEAR(tl.y, 20, 1e-9);
    EXPECT_NEAR(br.y, 56, 1e-9);
    EXPECT_NEAR(tl.x - 10, 226 - br.x, 1e-9) << "equal margins left and right";
    EXPECT_NEAR(br.x - tl.x, 54, 1e-9);
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(PhotoTest, TextCentresOnXWithItsBaselineOnY) {
    zul::ui::photo::text(ctx, "ON", 27, 22, 9, zul::gfx::Weight::Bold, 0xFFFFFF);
    // A null string draws nothing, so the two calls leave one recorded text.
    zul::ui::photo::text(ctx, static_cast<const char*>(nullptr), 27, 22, 9, zul::gfx::Weight::Bold, 0xFFFFFF);
    const auto texts = ops("drawTextAtBaseline");
    ASSERT_EQ(texts.size(), 1u);
    const zul::gfx::TextStyle style(zul::gfx::systemFont(9, zul::gfx::Weight::Bold), zul::gfx::kWhite);
    const double w = zul::gfx::measureText("ON", style).width;
    const Point at = zul::test::pointArg(texts[0]->arg("at"));
    // The recorded point is the left end of the baseline, so half the measured width is taken off
    // to centre the text on x = 27.
    EXPECT_NEAR(at.x, 27 - w / 2, 0.01);
    EXPECT_NEAR(at.y, 22, 1e-9);
}

TEST_F(PhotoTest, SheenRingsStepByAtLeastOneUnit) {
    const auto rings = [&](double u) {
        rec.clear();
        zul::ui::photo::sheen(rec, 0, 0, 10, 0.3, u);
        return ops("stroke").size();
    };
    // From 2.2 while below 10: steps of 1 give 8 rings, steps of 1.8 give 5.
    EXPECT_EQ(rings(0.4), 8u);
    EXPECT_EQ(rings(1.0), 5u);
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(PhotoTest, ShadowCircleLeavesNoShadowAndGradientsKeepTheirStops) {
    zul::ui::photo::shadowCircle(rec, 10, 10, 5, zul::gfx::kWhite, 2, 3, 0.5);
    // This plain rectangle is a probe: it would pick up any shadow that shadowCircle left set.
    rec.fillRect({0, 0, 1, 1});
    const auto fills = ops("fill");
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_TRUE(fills[0]->shadow.has_value());
    // The offset was passed as 2 and is recorded as -2, so the helper turns its sign round.
    EXPECT_EQ(fills[0]->shadow->dy, -2);
    EXPECT_FALSE(fills[1]->shadow.has_value());

    const zul::gfx::Color c = zul::gfx::rgb(0x336699);
    const auto g = zul::ui::photo::makeGrad({{0, zul::gfx::kWhite}, {0.35, c}, {1, c.withAlpha(0)}});
    ASSERT_EQ(g.stops.size(), 3u);
    // Compared exactly because stop locations must pass through unchanged and in the order given.
    EXPECT_EQ(g.stops[1].location, 0.35);
    EXPECT_EQ(g.stops[2].color.a, 0);
}

}  // namespace
