// The library knob bodies PREMIUM, MACHINED, CONSOLE CAP, FLUTED, SPUN and
// RING: wedge and line counts, value arcs, pointers and outlines.
#include <gtest/gtest.h>

#include <cmath>

#include "core/draw/controls/knob.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/theme.h"
#include "platform/gfx/image.h"
#include "tests/core/draw/controls/kit_test.h"

namespace {

using zul::ui::kit::theme;
using zul::gfx::Point;
using zul::test::circle;
using zul::test::color;
using zul::test::pathPoints;

// Shared centre of the recorded knobs; wedges() recognises a wedge by its first point being
// exactly this one.
constexpr Point kC{200, 200};

// Draws one knob into the recorder and counts shapes in the log. Each knob() call clears the log,
// so queries see only the last knob, but theme changes stay in force until the test ends.
class KnobBodyTest : public zul::test::KitTest {
protected:
    // A colour of -1 means none given. The body is chosen through the theme's knobStyle, so it has
    // to be set before drawing.
    void knob(int style, double r, float v, int capColor = -1, int arcColor = -1, int arcEndColor = -1) {
        theme(ctx).knobStyle = style;
        rec.clear();
        zul::ui::kit::drawKnob(ctx, kC, r, v, nullptr, 135, capColor, 0, arcEndColor, arcColor, false);
    }
    // Fills of triangles from the centre: the sheen wedges.
    std::size_t wedges() const {
        std::size_t n = 0;
        for (const auto* op : ops("fill")) {
            const auto pts = pathPoints(op->arg("path"));
            n += pts.size() == 3 && pts[0] == kC;
        }
        return n;
    }
    // Straight two-point strokes of that width: knurl, groove, flute and grip lines, pointers.
    std::size_t linesOfWidth(double w) const {
        std::size_t n = 0;
        // Widths are matched as recorded text, so the expected number goes through the same
        // formatting. Arcs and circles of equal width drop out because they have more than two
        // points.
        for (const auto* op : opsWith("stroke", "width", zul::gfx::Recorder::num(w))) {
            n += pathPoints(op->arg("path")).size() == 2;
        }
        return n;
    }
};

TEST_F(KnobBodyTest, WedgeAndLineCounts) {
    knob(5, 40, 0.3f);
    EXPECT_EQ(wedges(), 144u) << "MACHINED sheen";
    // Detail depends on size: from r = 30 there are 110 grooves of width 0.016 * 40 = 0.64. At r =
    // 29 there are 60, and their width is 0.6 where the proportion would give 0.464.
    EXPECT_EQ(linesOfWidth(0.016 * 40), 110u) << "MACHINED grooves, r ≥ 30";
    knob(5, 29, 0.3f);
    EXPECT_EQ(linesOfWidth(0.6), 60u) << "below r = 30";

    knob(10, 40, 0.3f);
    EXPECT_EQ(wedges(), 360u) << "SPUN: 180 wedges, each lit and shaded";

    knob(4, 40, 0.3f);
    EXPECT_EQ(linesOfWidth(0.025 * 40), 72u) << "PREMIUM knurl";
    knob(4, 29.9, 0.3f);
    // 0.025 * 29.9 is about 0.75, so the minimum width of 0.8 applies.
    EXPECT_EQ(linesOfWidth(0.8), 40u) << "below r = 30, at the 0.8 floor";

    knob(11, 40, 0.3f);
    // The pointer's highlight happens to share the grip lines' width of 1.2, hence 72 + 1.
    EXPECT_EQ(linesOfWidth(0.03 * 40), 73u) << "RING: 72 grip lines and the pointer's highlight";
    EXPECT_EQ(opsWith("stroke", "color", color(0x000000, 0.22)).size(), 36u) << "odd lines dark";

    knob(7, 40, 0.3f);
    EXPECT_EQ(linesOfWidth(0.05 * 40), 8u) << "FLUTED flute lights";
}

TEST_F(KnobBodyTest, MachinedConcentricCirclesNeedACapAboveTwoPoints) {
    // The cap radius is 0.74 r. The first circle has radius 2 and is drawn only if it fits inside
    // the cap, so the two sizes here sit on either side of that limit.
    knob(5, 2.7, 0.3f);  // rc = 1.998
    EXPECT_EQ(opsWith("stroke", "width", "0.5").size(), 0u);
    knob(5, 2.75, 0.3f);  // rc = 2.035: one circle at 2
    EXPECT_EQ(opsWith("stroke", "width", "0.5").size(), 1u);
    knob(5, 30, 0.3f);  // 2, 3.6, ... below 22.2
    // Radii grow by 1.6: 2 + 12 * 1.6 = 21.2 is still below 22.2 and the next, 22.8, is not, which
    // makes 13 circles.
    EXPECT_EQ(opsWith("stroke", "width", "0.5").size(), 13u);
}

TEST_F(KnobBodyTest, MachinedValueArcFollowsTheTheme) {
    // No theme arc colour: no track and no arc, whatever the caller passes.
    knob(5, 30, 0.8f, -1, 0x00FF00);
    EXPECT_TRUE(opsWith("stroke", "color", color(0x000000, 0.45)).empty());
    // The caller's colour then paints the skirt again.
    EXPECT_EQ(ops("fillRadialGradient")[1]->arg("stops"),
              "0:" + zul::gfx::Recorder::color(zul::ui::kit::blend(zul::gfx::rgb(0x00FF00), zul::gfx::kWhite, 0.22)) +
                  " 0.45:#00FF00 1:" +
                  zul::gfx::Recorder::color(zul::ui::kit::blend(zul::gfx::rgb(0x00FF00), zul::gfx::kBlack, 0.55)));

    theme(ctx).arcColor = 0x16C7E8;
    knob(5, 30, 0.0f);  // at the start of travel: the track only
    EXPECT_EQ(opsWith("stroke", "color", color(0x000000, 0.45)).size(), 1u);
    EXPECT_TRUE(opsWith("stroke", "color", color(0x16C7E8)).empty());

    // The caller's green is passed again but the theme's arcColor wins, until arcFromCaller is set
    // below.
    knob(5, 30, 0.8f, -1, 0x00FF00);
    const auto arc = opsWith("stroke", "color", color(0x16C7E8));
    ASSERT_EQ(arc.size(), 1u);
    EXPECT_EQ(arc[0]->arg("width"), "3.3");
    EXPECT_EQ(arc[0]->arg("cap"), "round");
    EXPECT_EQ(arc[0]->arg("join"), "round");
    EXPECT_EQ(arc[0]->arg("shadow"), "0,0 blur 7.26 #16C7E8@0.85");
    // trunc(|Δ| / 0.05) segments from the start of travel to the pointer.
    const auto pts = pathPoints(arc[0]->arg("path"));
    // 0.8 * 270 = 216 degrees is about 3.77 radians; divided by 0.05 that is 75.4, so 75 segments
    // and 76 points.
    EXPECT_EQ(pts.size(), static_cast<std::size_t>(std::trunc(zul::ui::kit::radians(0.8 * 270) / 0.05)) + 1);
    // Angles count from the top, and travel starts 135 degrees to the left: x = 200 - 26.4 *
    // 0.707, about 181.3.
    EXPECT_NEAR(pts.front().x, kC.x - 0.88 * 30 * std::sin(zul::ui::kit::radians(135)), 0.01);

    // arcColor is still set, so the track and arc stay on; the flag only changes whose colour the
    // arc takes.
    theme(ctx).arcFromCaller = true;
    knob(5, 30, 0.8f, -1, 0x00FF00);
    EXPECT_EQ(opsWith("stroke", "color", color(0x00FF00)).size(), 1u) << "the caller's colour";
}

TEST_F(KnobBodyTest, MachinedPointerByCapColour) {
    // A cap colour without the theme's capColors: a line below r = 30, a jewel dot from it.
    knob(5, 29, 0.5f, 0xFF0000);
    EXPECT_EQ(opsWith("stroke", "color", color(theme(ctx).pointer)).size(), 1u);
    EXPECT_TRUE(opsWith("fillRadialGradient", "stops", "0:#FF0000@0.45 1:#FF0000@0").empty());
    knob(5, 30, 0.5f, 0xFF0000);
    EXPECT_TRUE(opsWith("stroke", "color", color(theme(ctx).pointer)).empty());
    const auto glow = opsWith("fillRadialGradient", "stops", "0:#FF0000@0.45 1:#FF0000@0");
    ASSERT_EQ(glow.size(), 1u);
    // 0.065 * 30 = 1.95 is below the minimum, so b is 2.5 and the glow's radius is 2.4 * 2.5 = 6.
    const double b = std::max(0.065 * 30, 2.5);
    // At v = 0.5 the pointer stands upright, so the dot lies straight above the centre, at 0.8 of
    // the cap radius 22.2.
    EXPECT_EQ(glow[0]->arg("path"), circle({kC.x, kC.y - 0.8 * 0.74 * 30}, 2.4 * b));

    // With capColors: a coloured ring and a coloured pointer line.
    theme(ctx).capColors = true;
    knob(5, 30, 0.5f, 0xFF0000);
    // The ring and the pointer share the colour and differ in opacity, which lets the two queries
    // tell them apart.
    EXPECT_EQ(opsWith("stroke", "color", color(0xFF0000, 0.9)).size(), 1u);
    EXPECT_EQ(opsWith("stroke", "color", color(0xFF0000)).size(), 1u);
}

TEST_F(KnobBodyTest, FlutedOutlineLobesTurnWithTheValue) {
    const auto outline = [&](float v) {
        knob(7, 40, v);
        return pathPoints(ops("fillRadialGradient")[0]->arg("path"));
    };
    const auto radius = [](Point p) { return std::hypot(p.x - kC.x, p.y - kC.y); };
    // v = 0.5: θv = 0; points every 1.5°, so r at indices 0, 30, 60, ... and 0.9r halfway.
    const auto up = outline(0.5f);
    // 360 / 1.5 = 240 steps, plus the point that closes the outline.
    ASSERT_EQ(up.size(), 241u);
    // Eight lobes lie 45 degrees apart, which is 30 points; 15 points on, the outline dips to 0.9
    // * 40 = 36.
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(radius(up[30 * k]), 40, 0.01) << k;
        EXPECT_NEAR(radius(up[30 * k + 15]), 36, 0.01) << k;
    }
    // v = 0: θv = −135° = 225°, index 150; the lobes have turned with it.
    const auto left = outline(0.0f);
    EXPECT_NEAR(radius(left[150]), 40, 0.01);
    EXPECT_NEAR(radius(left[165]), 36, 0.01);
}

TEST_F(KnobBodyTest, SpunCapShrinksRelativelyFromRadius30) {
    const auto cap = [&](double r) {
        knob(10, r, 0.5f);
        return ops("fillLinearGradient")[1]->arg("path");  // the skirt, then the cap
    };
    // The cap gets smaller as the knob crosses the limit: about 24.5 at r = 29.9, but 23.4 at r =
    // 30.
    EXPECT_EQ(cap(29.9), circle(kC, 0.82 * 29.9));
    EXPECT_EQ(cap(30), circle(kC, 0.78 * 30));

    knob(10, 30, 0.0f, -1, 0x00FF00);
    EXPECT_TRUE(opsWith("stroke", "color", color(0x00FF00)).empty()) << "no value arc at the start";
    knob(10, 30, 0.5f, -1, 0x00FF00);
    const auto arc = opsWith("stroke", "color", color(0x00FF00));
    ASSERT_EQ(arc.size(), 1u);
    // The arc takes 0.8 of the gap between cap and rim, 0.8 * 6.6 = 5.28 here; the minimum of 2.4
    // matters for small knobs.
    EXPECT_EQ(arc[0]->arg("width"), zul::gfx::Recorder::num(std::max(0.8 * (30 - 0.78 * 30), 2.4)));
}

TEST_F(KnobBodyTest, RingLeavesItsCentreOpen) {
    constexpr int kPlate = 0x3A3D42;
    zul::gfx::Bitmap bmp(120, 120, 1);
    // Hides the fixture's recorder context. The theme belongs to a context, so the style below
    // must be set on this one to reach the bitmap.
    zul::gfx::Context& ctx = bmp.context();
    bmp.context().setFillColor(zul::gfx::rgb(kPlate));
    bmp.context().fillRect({0, 0, 120, 120});
    theme(ctx).knobStyle = 11;
    zul::ui::kit::drawKnob(ctx, {60, 60}, 40, 0.5f, nullptr, 135, -1, 0, -1, -1, false);
    EXPECT_EQ(bmp.pixel(60, 60), (zul::gfx::Rgba8{0x3A, 0x3D, 0x42, 0xFF}));
    // 35 of 40 points out lies on the ring itself, and below the centre it is clear of the
    // pointer, which points up at 0.5.
    EXPECT_NE(bmp.pixel(60, 60 + 35), (zul::gfx::Rgba8{0x3A, 0x3D, 0x42, 0xFF}));
}

TEST_F(KnobBodyTest, ConsoleCapPointerCrossesOntoTheSkirt) {
    knob(6, 30, 0.5f);
    const auto pointer = opsWith("stroke", "color", color(0xFFFFFF));
    ASSERT_EQ(pointer.size(), 1u);
    const auto pts = pathPoints(pointer[0]->arg("path"));
    // The line starts 3.06 above the centre and ends at 28.2, well past the cap's edge at 0.68 *
    // 30 = 20.4.
    EXPECT_NEAR(kC.y - pts[0].y, 0.15 * 0.68 * 30, 0.01);
    EXPECT_NEAR(kC.y - pts[1].y, 0.94 * 30, 0.01);
    // Without a cap colour the cap takes the theme's capLight.
    const auto K = zul::gfx::rgb(theme(ctx).capLight);
    EXPECT_EQ(opsWith("fillRadialGradient", "stops",
                      "0:" + zul::gfx::Recorder::color(zul::ui::kit::blend(K, zul::gfx::kWhite, 0.3)) +
                          " 1:" + zul::gfx::Recorder::color(zul::ui::kit::blend(K, zul::gfx::kBlack, 0.35)))
                  .size(),
              1u);
}

TEST_F(KnobBodyTest, PremiumPointerAndSkirtMark) {
    knob(4, 40, 0.5f);
    const auto lines = opsWith("stroke", "color", color(theme(ctx).pointer));
    // Both strokes use the theme's pointer colour, so order tells them apart: first the pointer,
    // then the skirt mark, which is thinner and ends at 0.99 * 40 = 39.6, just inside the rim.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->arg("width"), "2.8");
    EXPECT_EQ(lines[1]->arg("width"), zul::gfx::Recorder::num(0.9 * 2.8));
    EXPECT_NEAR(kC.y - pathPoints(lines[1]->arg("path"))[1].y, 0.99 * 40, 0.01);
}

}  // namespace
