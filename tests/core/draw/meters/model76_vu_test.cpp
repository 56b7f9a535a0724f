// The Model 76 VU dial: geometry, needle angles and clamping in its y-up frame,
// labels, text sizes and the body's shadow.
#include "core/draw/meters/model76_vu.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/draw/controls/model76.h"
#include "tests/core/draw/meters/meter_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::test::pathPoints;

// Draws one dial through a recording context and compares the recorded strokes, fills and texts
// with numbers worked out from its rectangle. The fixture's draw() empties the recorder, then
// paints the static dial and the needle in a y-up frame, so angles above the pivot are positive
// until a test maps points through an operation's ctm to the screen. Several checks take their
// reference from vuMeterGeometry, whose own values the first test pins for the shared rectangle.
const Rect kRect{10, 20, 200, 100};

class Model76VuTest : public zul::test::MeterTest {
protected:
    void draw(const Rect& r, float v) {
        rec.clear();
        // Both calls run inside the y-up frame: paths are recorded with y growing upward, and the
        // ctm stored with each operation turns them over for the screen.
        zul::ui::hw::withYUp(ctx, r, [&](zul::gfx::Context& c) {
            zul::ui::model76::DrawVUMeterStatic(c, r);
            zul::ui::model76::DrawVUMeterNeedle(c, r, v);
        });
    }
    const zul::gfx::RecordedOp* needleOp() const {
        // Found by colour alone, and null unless exactly one stroke has it, so a second stroke in
        // this colour fails just as a missing needle does.
        const auto ops = opsWith("stroke", "color", zul::gfx::Recorder::color(zul::gfx::rgbf(0.12, 0.10, 0.08, 0.95)));
        return ops.size() == 1 ? ops.front() : nullptr;
    }
};

TEST_F(Model76VuTest, GeometryFollowsTheRectangle) {
    const auto g = zul::ui::model76::vuMeterGeometry(kRect);
    // The window is inset 17 at each side and takes 0.68 of the height, so fh = 68. From it come
    // the pivot at 43.5 − 0.24·68 = 27.18, the radius 0.86·68 = 58.48 and the needle 1.03·68 =
    // 70.04.
    EXPECT_TRUE(zul::test::rectNear(g.window, {27, 43.5, 166, 68}, 1e-9));
    EXPECT_DOUBLE_EQ(g.pivot.x, 110);
    EXPECT_NEAR(g.pivot.y, 27.18, 1e-9);  // 0.24·fh below the window
    EXPECT_NEAR(g.scaleRadius, 58.48, 1e-9);
    EXPECT_NEAR(g.needleLength, 70.04, 1e-9);
    EXPECT_NEAR(g.screw.x, 110, 1e-9);
    EXPECT_NEAR(g.screw.y, 32, 1e-9);
    EXPECT_NEAR(g.screwRadius, 9, 1e-9);
}

TEST_F(Model76VuTest, NeedleAnglesClampAndPointUpOnScreen) {
    struct Case {
        float v;
        double degrees;
    };
    // The angle is 133.2 − 86.4·v with v held to 0..1. NaN has to land on the rest position; it
    // fails every ordered comparison, so a plain clamp can let it through into the path.
    const Case cases[] = {{0, 133.2},  {0.5f, 90}, {1, 46.8},
                          {-1, 133.2}, {2, 46.8},  {std::numeric_limits<float>::quiet_NaN(), 133.2}};
    const auto g = zul::ui::model76::vuMeterGeometry(kRect);
    for (const Case& c : cases) {
        EXPECT_NEAR(zul::ui::model76::vuNeedleAngle(c.v) * 180 / 3.14159265358979323846, c.degrees, 1e-9) << c.v;
        draw(kRect, c.v);
        const auto* op = needleOp();
        ASSERT_NE(op, nullptr);
        const auto pts = pathPoints(op->arg("path"));
        ASSERT_EQ(pts.size(), 2u);
        EXPECT_NEAR(pts[0].x, g.pivot.x, 0.01);
        EXPECT_NEAR(pts[0].y, g.pivot.y, 0.01);
        EXPECT_NEAR(zul::test::degrees(pts[0], pts[1]), c.degrees, 0.05) << c.v;
        EXPECT_NEAR(std::hypot(pts[1].x - pts[0].x, pts[1].y - pts[0].y), g.needleLength, 0.02);
        // On screen the tip lies above the pivot.
        EXPECT_LT(op->ctm.map(pts[1]).y, op->ctm.map(pts[0]).y);
    }
    // At the middle the needle stands straight up on screen.
    draw(kRect, 0.5f);
    const auto pts = pathPoints(needleOp()->arg("path"));
    // Past the ctm y grows downward, so the 90° of the y-up frame reads as −90° here.
    const Point a = needleOp()->ctm.map(pts[0]), b = needleOp()->ctm.map(pts[1]);
    EXPECT_NEAR(zul::test::degrees(a, b), -90, 0.05);
}

TEST_F(Model76VuTest, NeedleShadowFallsRightAndDownOnScreen) {
    draw(kRect, 0.3f);
    const auto shadow = strokes(0x000000, 0.22, 2);
    ASSERT_EQ(shadow.size(), 1u);
    const auto* op = needleOp();
    // Both start points go to the screen first; an offset read in the y-up frame would have the
    // opposite sign in y.
    const Point s = shadow[0]->ctm.map(pathPoints(shadow[0]->arg("path"))[0]);
    const Point n = op->ctm.map(pathPoints(op->arg("path"))[0]);
    EXPECT_NEAR(s.x - n.x, 3, 0.01);
    EXPECT_NEAR(s.y - n.y, 2, 0.01);
}

TEST_F(Model76VuTest, TenLabelsOnTheLongTicksUprightInTheListedOrder) {
    draw(kRect, 0);
    // "0" occurs twice, so texts are matched by position and the drawing order counts.
    const char* labels[] = {"-20", "-11", "10", "8", "7", "4", "0", "-2", "-1", "0"};
    std::vector<const zul::gfx::RecordedOp*> texts;
    for (const auto* op : rec.find("drawText")) {
        if (op->arg("weight") == "600") texts.push_back(op);
    }
    ASSERT_EQ(texts.size(), 10u);
    const auto g = zul::ui::model76::vuMeterGeometry(kRect);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(texts[i]->arg("text"), labels[i]);
        EXPECT_FALSE(texts[i]->flipped);  // drawn upright in the mirrored space
        // Centred on radius R + 13 along tick 2i (size max(0.085·68, 8) = 8).
        const auto m =
            zul::gfx::measureText(labels[i], {zul::gfx::systemFont(8, zul::gfx::Weight::Semibold), zul::gfx::kBlack});
        const Point at = zul::test::pointArg(texts[i]->arg("at"));
        const Point centre{at.x + m.width / 2, at.y + m.height / 2};
        // 19 ticks make 18 gaps of 4.8° and labels take every second tick: i = 0 gives 133.2, i =
        // 5 gives 85.2, i = 9 gives 46.8.
        const double angle = 133.2 - 86.4 * (2 * i) / 18;
        EXPECT_NEAR(zul::test::degrees(g.pivot, centre), angle, 0.1) << labels[i];
        EXPECT_NEAR(std::hypot(centre.x - g.pivot.x, centre.y - g.pivot.y), g.scaleRadius + 13, 0.05);
    }
    // 19 ticks, long on even i (R − 4 .. R + 7.5), short on odd (R − 2 .. R + 4).
    std::vector<double> lengths;
    for (const auto* op : opsWith("stroke", "width", "1.4")) {
        const auto pts = pathPoints(op->arg("path"));
        if (pts.size() == 2) lengths.push_back(std::hypot(pts[1].x - pts[0].x, pts[1].y - pts[0].y));
    }
    ASSERT_EQ(lengths.size(), 19u);
    for (int i = 0; i < 19; ++i) EXPECT_NEAR(lengths[i], i % 2 == 0 ? 11.5 : 6, 0.02) << i;
}

TEST_F(Model76VuTest, SmallDialsKeepReadableTextSizes) {
    struct Sizes {
        Rect rect;
        std::string label, gainReduction, db;
    };
    // Sizes are fractions of the window height with a floor. At height 300 the window is 204 high:
    // 0.085·204 = 17.34, 0.075·204 = 15.3 and 0.13·204 = 26.52. At height 30 it is 20.4 and the
    // floors 8, 8 and 11 apply.
    const Sizes cases[] = {{{0, 0, 60, 30}, "8", "8", "11"}, {{0, 0, 400, 300}, "17.34", "15.3", "26.52"}};
    for (const Sizes& c : cases) {
        draw(c.rect, 0);
        EXPECT_EQ(opsWith("drawText", "text", "-20").at(0)->arg("size"), c.label);
        EXPECT_EQ(opsWith("drawText", "text", "GAIN REDUCTION").at(0)->arg("size"), c.gainReduction);
        EXPECT_EQ(opsWith("drawText", "text", "DB").at(0)->arg("size"), c.db);
    }
}

TEST_F(Model76VuTest, GlowFillsTheWholeWindowWithoutAHoleAtItsStartCircle) {
    draw(kRect, 0);
    const auto g = zul::ui::model76::vuMeterGeometry(kRect);
    const auto glows = rec.find("drawRadialGradient");
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(zul::test::pointArg(glows[0]->arg("c0")).y, 58.46);  // 0.22·fh above the window bottom
    EXPECT_EQ(glows[0]->arg("r0"), "4");
    EXPECT_EQ(zul::test::pointArg(glows[0]->arg("c1")).y, g.window.midY());
    EXPECT_EQ(glows[0]->arg("r1"), "124.5");
    // Extended inside the start circle as well, so the dark recess never shows through.
    EXPECT_EQ(glows[0]->arg("extend"), "both");
}

TEST_F(Model76VuTest, BodyShadowFallsThreePointsBelowAndStateIsRestored) {
    draw(kRect, 0.5f);
    int shadowed = 0;
    for (const auto& op : rec.ops()) {
        if (!op.shadow) continue;
        ++shadowed;
        EXPECT_EQ(op.name, "fill");
        EXPECT_DOUBLE_EQ(op.shadow->dy, -3);
        EXPECT_DOUBLE_EQ(op.shadow->blur, 6);
    }
    EXPECT_EQ(shadowed, 1);
    // An unmatched save would leave the y-up frame in force for whatever is drawn next.
    EXPECT_EQ(rec.saveDepth(), 0);
    EXPECT_EQ(rec.ctm(), zul::gfx::Transform{});
    EXPECT_TRUE(rec.flipped());
}

}  // namespace
