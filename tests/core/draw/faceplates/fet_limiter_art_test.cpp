// FET limiter art: geometry, knob scales, knob pointer, push buttons, the VU
// face's scale law and the group offsets of the static art.
#include "core/draw/faceplates/fet_limiter_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "tests/core/draw/faceplates/faceplate_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Recorder;
using zul::gfx::Rect;
using zul::test::colour;
using zul::test::pathBounds;

constexpr double kDeg = 0.017453292519943295;

// Knob scales, pointers and needle parts are recorded as straight segments, so the tests recover
// both ends and check lengths and angles from a centre, not whole path strings.
class FetArt : public zul::test::FaceplateTest {
protected:
    // Ends of a recorded segment "M x0 y0 L x1 y1".
    static std::pair<Point, Point> ends(const std::string& describe) {
        Point a, b;
        std::sscanf(describe.c_str(), "M %lf %lf L %lf %lf", &a.x, &a.y, &b.x, &b.y);
        // The order is kept: first is the M point and second the L point. The tests rely on it to
        // tell the inner end of a tick from the outer.
        return {a, b};
    }
    static double dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

TEST(FetGeo, GeometryAndDerivedRects) {
    const zul::ui::device::FetGeo g;
    EXPECT_EQ(g.inKnob, (Point{197, 110}));
    EXPECT_EQ(g.releaseKnob, (Point{567, 332}));
    EXPECT_EQ(g.bigKnobR, 43);
    EXPECT_EQ(g.smallKnobR, 32);
    EXPECT_EQ(g.vuWindow, (Rect{715, 111, 185, 186}));
    EXPECT_EQ(g.ratioBar, (Rect{410, 181, 191, 17}));
    // Buttons are 44 wide at a pitch of 48, leaving gaps of 4. The last one starts at 412 + 144 =
    // 556 and ends at 600, just inside the bar, which ends at 601.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.ratioButton(i), (Rect{412 + 48.0 * i, 127, 44, 40}));
    // Listed one by one because the spacing is uneven: 57, 57, then 43.
    const Rect meters[4] = {{933, 134, 42, 36}, {933, 191, 42, 36}, {933, 248, 42, 36}, {933, 291, 42, 36}};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g.meterButton(k), meters[k]);
    // The face window lies 5 inside the housing's well (710, 106, 195, 196).
    EXPECT_EQ(g.vuWindow, (Rect{710, 106, 195, 196}.inset(5, 5)));
}

// Three minor ticks stand between neighbouring labels, so n labels need 4(n − 1) + 1 ticks: six
// give 21, five give 17 and seven give 25.
TEST_F(FetArt, KnobScaleTickCounts) {
    const std::string_view six[] = {"-10", "0", "10", "20", "30", "40"};
    const std::string_view five[] = {"-20", "-10", "0", "+10", "+20"};
    const std::string_view seven[] = {"1", "2", "3", "4", "5", "6", "7"};
    struct Row {
        std::span<const std::string_view> labels;
        std::size_t ticks;
    } const rows[] = {{six, 21}, {five, 17}, {seven, 25}};
    const Point c{100, 100};
    for (const Row& row : rows) {
        rec.clear();
        zul::ui::device::knobScale(ctx, c, 47, 57, row.labels, 10.5, 66);
        const auto ticks = ops("stroke");
        ASSERT_EQ(ticks.size(), row.ticks);
        const auto [a0, b0] = ends(ticks.front()->arg("path"));
        EXPECT_NEAR(std::atan2(b0.x - c.x, -(b0.y - c.y)) / kDeg, -135, 0.05);
        EXPECT_NEAR(dist(a0, c), 47, 0.01);  // major: full length
        const auto [a1, b1] = ends(ticks[1]->arg("path"));
        // The span from 47 to 57 is 10, so a minor tick runs from 47 + 3.5 to 47 + 8.5 = 55.5.
        EXPECT_NEAR(dist(a1, c), 47 + 3.5, 0.01);  // minor: 0.35 .. 0.85 of the span
        EXPECT_NEAR(dist(b1, c), 57 - 1.5, 0.01);
        EXPECT_EQ(ops("drawText").size(), row.labels.size());
    }
    rec.clear();
    const std::string_view one[] = {"0"};
    // A single label is too few here, since there is no interval between labels to divide; an
    // empty list draws nothing either.
    zul::ui::device::knobScale(ctx, c, 47, 57, one, 10, 66);
    zul::ui::device::knobScale(ctx, c, 47, 57, {}, 10, 66);
    EXPECT_TRUE(rec.ops().empty());
}

// The angle is -135 + 270v with v held to 0 to 1, so 0.5 points straight up. NaN counts as 0,
// which keeps the pointer at its start instead of passing a NaN angle into the drawing.
TEST_F(FetArt, KnobPointerLawAndActiveRing) {
    const Point c{200, 200};
    struct Row {
        double v, angle;
    } const rows[] = {{-0.1, -135}, {0, -135}, {0.5, 0}, {1, 135}, {1.7, 135}, {NAN, -135}};
    for (const Row& row : rows) {
        rec.clear();
        zul::ui::device::knob(ctx, c, 43, row.v, false);
        const auto [from, to] = ends(ops("stroke").back()->arg("path"));
        EXPECT_NEAR(dist(from, c), 23.5028, 0.01);
        EXPECT_NEAR(dist(to, c), 3.7008, 0.01);
        // Measured at the outer end, which the segment starts from. Recorded coordinates carry two
        // decimals, and an error of 0.005 is about 0.01 degrees at radius 23.5 but about 0.08 at
        // 3.7, beyond the tolerance.
        EXPECT_NEAR(std::atan2(from.x - c.x, -(from.y - c.y)) / kDeg, row.angle, 0.05) << row.v;
        // The amber stroke is the sign of the active ring, absent at every angle tried here and
        // present once when the flag is set.
        EXPECT_EQ(count("stroke", "color", colour(0xFFAE34, 0.35)), 0);
    }
    rec.clear();
    zul::ui::device::knob(ctx, c, 43, 0.5, true);
    EXPECT_EQ(count("stroke", "color", colour(0xFFAE34, 0.35)), 1);
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(FetArt, PushButtonLitSitsLowerAndSmaller) {
    const Rect r{100, 100, 44, 40};
    zul::ui::device::pushButton(ctx, r, false);
    // The first fill is the button's own face, so an unlit button covers the rectangle it was
    // given without any inset.
    EXPECT_TRUE(zul::test::near(pathBounds(ops("fill")[0]->arg("path")), r));
    EXPECT_EQ(count("stroke", "color", colour(0xFF3B2E, 0.4)), 0);
    rec.clear();
    zul::ui::device::pushButton(ctx, r, true);
    const auto rim = ops("stroke", [](const auto& op) { return op.arg("color") == colour(0xFF3B2E, 0.4); });
    ASSERT_EQ(rim.size(), 1u);
    // The face shrinks to 0.96 about its centre, which moves the left edge by 44 × 0.02 = 0.88 and
    // the top by 40 × 0.02 = 0.8. It also sinks by 2, giving a top of 102.8. The rim is traced
    // half a unit inside that face.
    const Rect face{100 + 0.88, 102 + 0.8, 44 * 0.96, 40 * 0.96};
    EXPECT_TRUE(zul::test::near(pathBounds(rim[0]->arg("path")), face.inset(0.5, 0.5)));
    EXPECT_EQ(ops("drawRadialGradient").size(), 3u);  // lamp, highlight, glow
}

// Scale positions are printed at uneven steps, so the law goes from dB to a height y first and
// from y to a needle angle second. The angles here fit asin((y − 93) / 118): 0 dB has y = 121, and
// asin(28 / 118) is 13.73 degrees.
TEST(FetVu, ScaleLawPositions) {
    struct Row {
        double db, y;
    } const rows[] = {{0, 121}, {-2, 100}, {-20, 22}, {3, 164}, {-30, 14}, {-10, 41}, {5, 176}};
    for (const Row& row : rows) EXPECT_NEAR(zul::ui::device::fetVuY(row.db), row.y, 1e-9) << row.db;
    // About 13.7 degrees below the horizontal at 0 dB, about 37 either side at the scale's ends.
    EXPECT_NEAR(zul::ui::device::fetVuAngle(0) / kDeg, 13.73, 0.01);
    EXPECT_NEAR(zul::ui::device::fetVuAngle(-20) / kDeg, -36.99, 0.01);
    EXPECT_NEAR(zul::ui::device::fetVuAngle(3) / kDeg, 36.99, 0.01);
    // The stops limit the sine to 0.72. At 5 dB it is 83 / 118 = 0.703, still inside; another 6
    // units of y for 6 dB would give 0.754, past the limit. NaN goes to the low stop.
    const double stop = std::asin(0.72);
    for (double db : {-40.0, -100.0, double(NAN)}) EXPECT_DOUBLE_EQ(zul::ui::device::fetVuAngle(db), -stop) << db;
    for (double db : {6.0, 20.0}) EXPECT_DOUBLE_EQ(zul::ui::device::fetVuAngle(db), stop) << db;
}

TEST_F(FetArt, VuFaceNeedleAndUnlitInk) {
    const zul::ui::device::FetGeo g;
    zul::ui::device::vuFace(ctx, g.vuWindow, true, -2);
    ASSERT_EQ(ops("rotate").size(), 1u);
    // The recorder stores text, so the expected angle goes through the same number formatting
    // before comparison. At -2 dB y is 100, 7 from the pivot's height of 93.
    EXPECT_EQ(ops("rotate")[0]->arg("radians"), Recorder::num(std::asin(7.0 / 118)));
    // The red tip is the last stroke under the rotation, from 128 to 142 along it.
    const auto tip = ops("stroke", [](const auto& op) { return op.arg("color") == colour(0xB8291E, 1); });
    ASSERT_FALSE(tip.empty());
    // Path coordinates are recorded before the rotation is applied, so the tip lies along the x
    // axis whatever the level.
    EXPECT_EQ(tip.back()->arg("path"), "M 128 0 L 142 0");
    const int litRadials = int(ops("drawRadialGradient").size());

    rec.clear();
    zul::ui::device::vuFace(ctx, g.vuWindow, false, -2);
    // With the lamp off one gradient disappears and the ink drops to 0.55 of its strength. Minor
    // ticks, already at 0.8, become 0.8 × 0.55 = 0.44.
    EXPECT_EQ(int(ops("drawRadialGradient").size()), litRadials - 1);    // no lamp glow
    EXPECT_EQ(count("stroke", "color", colour(0x241C14, 0.55)), 1 + 6);  // arc and the black major ticks
    EXPECT_EQ(count("stroke", "color", colour(0x241C14, 0.44)), 6);      // black minor ticks
    EXPECT_EQ(count("drawText", "color", colour(0x221911, 0.55)), 6);
    EXPECT_EQ(count("drawText", "color", colour(0xB8291E, 0.55)), 4);
    EXPECT_EQ(rec.saveDepth(), 0);
}

// Draws the static art twice, with and without one offset, and compares operation by operation. An
// offset may change the transform but not the number or order of operations.
TEST_F(FetArt, GroupOffsetsMoveOnlyTheirGroup) {
    const zul::ui::device::FetGeo g;
    zul::ui::device::fetStatic(ctx, g, {});
    // A copy, since the recorder is cleared and reused; moved below can be a reference because
    // nothing is drawn after it.
    const std::vector<zul::gfx::RecordedOp> still = rec.ops();
    rec.clear();
    zul::ui::device::FetOffsets offsets{};
    offsets[6] = {10, 5};
    zul::ui::device::fetStatic(ctx, g, offsets);
    const auto& moved = rec.ops();
    ASSERT_EQ(moved.size(), still.size());
    int shifted = 0;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        ASSERT_EQ(moved[i].name, still[i].name);
        // An unchanged transform marks an operation outside the shifted group. Any other must have
        // moved by the full (10, 5), so the offset is applied unscaled.
        if (moved[i].ctm == still[i].ctm) continue;
        EXPECT_NEAR(moved[i].ctm.tx - still[i].ctm.tx, 10, 1e-9);
        EXPECT_NEAR(moved[i].ctm.ty - still[i].ctm.ty, 5, 1e-9);
        ++shifted;
    }
    // The VU housing's own operations, and nothing of the faceplate or other groups.
    EXPECT_GT(shifted, 10);
    // The lower bound keeps the test from passing when nothing moves. The upper one catches an
    // offset that leaks out of its group, for example into the faceplate with its hundreds of
    // fills.
    EXPECT_LT(shifted, 100);
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(FetArt, FaceplateGrainIsFixed) {
    // A 1060 × 428 plate needs 428 + 354 + 260 + 16 = 1058 fills. The row pairs match one per 2
    // units of height, the columns one per 3 units of width, rounded up.
    zul::ui::device::faceplate(ctx, 1060, 428);
    // 214 row pairs, 354 columns, 260 hairlines, and per rack ear three slots and two screws.
    EXPECT_EQ(ops("fill").size(), 214u * 2 + 354 + 260 + 2 * (3 * 2 + 2));
    const std::string first = rec.log();
    rec.clear();
    zul::ui::device::faceplate(ctx, 1060, 428);
    // No seed is passed in, so identical logs show that the grain starts from the same state on
    // every call.
    EXPECT_EQ(rec.log(), first);
}

}  // namespace
