// The vector, round and vintage dials: needle laws and angles at their marks,
// where the needle is drawn, and the looks that set the dials apart.
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/draw/meters/round_dials.h"
#include "core/draw/meters/vu_dial.h"
#include "tests/core/draw/meters/meter_test.h"
#include "tests/core/draw/meters/fake_panel.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::test::color;

using zul::test::kNaN;

// The helpers work on the recorded log instead of pixels. The needle is read back from its own
// stroke, so the tests can compare the angle that was drawn with the law that should have produced
// it.
class DialTest : public zul::test::MeterTest {
protected:
    // The needle: the one stroke of that colour and width. Its angle from straight up, clockwise, and its ends.
    struct Needle {
        Point from, to;
        double degrees;
    };
    Needle needle(int rgb, double width) const {
        const auto found = strokes(rgb, 1, width);
        // A second stroke of the same colour and width would make the answer ambiguous, so it
        // counts as a failure. Clear the log before drawing a dial again.
        EXPECT_EQ(found.size(), 1u);
        // EXPECT doesn't stop the helper, so an empty result has to leave here, before the first
        // element is read.
        if (found.empty()) return {};
        const auto pts = zul::test::pathPoints(found[0]->arg("path"));
        const Point a = pts.front(), b = pts.back();
        // Page y grows downwards, so a.y − b.y is the height gained. With the sideways part as
        // first argument, atan2 measures from the vertical: a needle straight up gives 0, one
        // leaning right a positive angle.
        return {a, b, std::atan2(b.x - a.x, a.y - b.y) * 180 / std::numbers::pi};
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto* op : rec.find("drawText")) out.push_back(op->arg("text"));
        return out;
    }
    // The whole text has to match, so looking for "3" doesn't find "+3".
    bool hasText(const std::string& s) const {
        const auto t = texts();
        return std::find(t.begin(), t.end(), s) != t.end();
    }
};

// The angle is −39 + 78 × position. The position may overshoot the scale a little, from −0.03 to
// 1.04, which gives the stops −41.34 and 42.12. On the reduction scale the position is linear: −10
// gives 0.5 and so 0 degrees, while no reduction stands at the right end.
TEST(VuDial, NeedleLawAtTheMarks) {
    struct Case {
        float db;
        bool gr;
        double degrees;
    };
    const Case cases[] = {
        {-20, false, -39}, {0, false, 14.5}, {3, false, 39},   {6, false, 42.12},   {-40, false, -41.34},
        {0, true, 39},     {-10, true, 0},   {-20, true, -39}, {-30, true, -41.34}, {0.5f, true, 40.95},
    };
    for (const Case& c : cases) EXPECT_NEAR(zul::ui::kit::vuAngle(c.db, c.gr), c.degrees, 0.02) << c.db << " " << c.gr;
    EXPECT_NEAR(zul::ui::kit::vuPosition(0, false), 0.6857, 1e-4);
    EXPECT_FLOAT_EQ(zul::ui::kit::vuPosition(6, false), 1.04f);
    // A value that is not a number rests at the lower stop on both scales, instead of carrying NaN
    // into the needle's path.
    EXPECT_FLOAT_EQ(zul::ui::kit::vuPosition(kNaN, false), -0.03f);  // silence
    EXPECT_FLOAT_EQ(zul::ui::kit::vuPosition(kNaN, true), -0.03f);
}

// Each name maps to a face and a frame. Names outside the table, the empty one included, get the
// classic pair 0, 0.
TEST(VuDial, FaceTable) {
    const std::pair<const char*, zul::ui::kit::VUFace> cases[] = {
        {"VU CLASSIC", {0, 0}},   {"VU WHITE", {1, 1}}, {"VU MINT", {2, 0}}, {"VU AMBER GLOW", {3, 3}},
        {"VU BLUE GLOW", {4, 3}}, {"VU BLACK", {5, 2}}, {"VU RED", {6, 2}},  {"VU NIGHT", {7, 1}},
        {"VU", {0, 0}},           {"", {0, 0}},
    };
    for (const auto& [name, look] : cases) {
        EXPECT_EQ(zul::ui::kit::vuFaceFor(name).face, look.face) << name;
        EXPECT_EQ(zul::ui::kit::vuFaceFor(name).frame, look.frame) << name;
    }
}

TEST_F(DialTest, VectorNeedleStandsAtItsAngleFromThePivotBelowTheWindow) {
    // 156 high: u = 1, frame 0 leaves an 8-point margin, window 140 high, R = 142.8, pivot 184.8 below its top.
    zul::ui::kit::VUStyle st;
    st.gr = true;
    // A reduction of 10 is the middle of the scale, so the needle stands upright and its ends can
    // be checked without any trigonometry.
    zul::ui::kit::drawVU(ctx, {0, 0, 300, 156}, -10, st);
    Needle n = needle(0x111111, 1.5);
    EXPECT_NEAR(n.degrees, 0, 1e-6);
    EXPECT_NEAR(n.from.x, 150, 0.01);
    // The stroke doesn't start at the pivot but 0.35 of the radius above it: 192.8 − 49.98 =
    // 142.82. The tip reaches 14 beyond the radius, to 192.8 − 156.8 = 36.
    EXPECT_NEAR(n.from.y, 8 + 184.8 - 0.35 * 142.8, 0.01);
    EXPECT_NEAR(n.to.y, 8 + 184.8 - 142.8 - 14, 0.01);
    EXPECT_EQ(rec.saveDepth(), 0);

    for (const auto& [db, gr] :
         {std::pair{-20.0f, false}, {0.0f, false}, {3.0f, false}, {-20.0f, true}, {0.0f, true}}) {
        // The needle helper insists on a single matching stroke, so the one from the previous
        // round has to go first.
        rec.clear();
        st.gr = gr;
        zul::ui::kit::drawVU(ctx, {0, 0, 300, 156}, db, st);
        n = needle(0x111111, 1.5);
        // This ties the drawing to the law: a needle drawn with the wrong sign or scale would fail
        // here even if vuAngle itself were right.
        EXPECT_NEAR(n.degrees, zul::ui::kit::vuAngle(db, gr), 0.01) << db << " " << gr;
    }
}

TEST_F(DialTest, VectorLooks) {
    const Rect r{0, 0, 240, 156};
    zul::ui::kit::VUStyle black;
    black.face = 5;
    black.frame = 2;
    zul::ui::kit::drawVU(ctx, r, -3, black);
    // The result is dropped, but the call still checks that there is just one needle in this
    // colour.
    needle(0xF4EEE2, 1.5);  // cream needle
    EXPECT_FALSE(opsWith("drawText", "color", color(0xF2EBDC)).empty());
    EXPECT_EQ(strokes(0xFF5A48, 1, 5).size(), 1u);  // the red zone
    EXPECT_TRUE(hasText("+3"));
    // The sign drawn is the Unicode minus U+2212. A search for a plain hyphen would find nothing.
    EXPECT_TRUE(hasText("\u2212"));

    // On the gr scale: no red zone and no corner signs.
    rec.clear();
    black.gr = true;
    zul::ui::kit::drawVU(ctx, r, -3, black);
    EXPECT_TRUE(strokes(0xFF5A48, 1, 5).empty());
    EXPECT_FALSE(hasText("\u2212"));
    EXPECT_FALSE(hasText("+3"));
    EXPECT_TRUE(hasText("14"));

    // Amber glow: no gradient bezel, the glowing body is the window, six shading rings and a brown outline.
    rec.clear();
    zul::ui::kit::VUStyle amber;
    amber.face = 3;
    amber.frame = 3;
    zul::ui::kit::drawVU(ctx, r, -3, amber);
    EXPECT_EQ(rec.count("fillLinearGradient"), 1);  // the glass only
    EXPECT_EQ(opsWith("fill", "color", color(0xE9B866)).size(), 1u);
    int rings = 0;
    // The rings share a colour but may differ in opacity, so just the part up to the @ is
    // compared. An opaque stroke is logged without the @ and isn't counted.
    for (const auto* op : rec.find("stroke")) rings += op->arg("color").starts_with("#2A1A06@") ? 1 : 0;
    EXPECT_EQ(rings, 6);
    EXPECT_EQ(strokes(0x6B4F22, 1, 1.4).size(), 1u);

    // Shield frame: the red tail and seven outlines.
    rec.clear();
    zul::ui::kit::VUStyle shield;
    shield.frame = 4;
    zul::ui::kit::drawVU(ctx, r, -3, shield);
    EXPECT_EQ(strokes(0xB8261C, 1, 2.2).size(), 1u);
    EXPECT_EQ(rec.saveDepth(), 0);
}

// Numbers outside the known faces and frames must not run past the tables. The whole log has to
// equal that of a default style.
TEST_F(DialTest, UnknownFaceAndFrameDrawAsClassic) {
    zul::ui::kit::VUStyle odd;
    odd.face = 11;
    odd.frame = 9;
    zul::ui::kit::drawVU(ctx, {0, 0, 240, 156}, -3, odd);
    // Copied before the clear, because the second drawing goes into the same log.
    const std::string oddLog = rec.log();
    rec.clear();
    zul::ui::kit::drawVU(ctx, {0, 0, 240, 156}, -3, zul::ui::kit::VUStyle{});
    EXPECT_EQ(rec.log(), oddLog);
}

// The same kind of law with a smaller sweep: −40 + 80 × position. At 0 dB that is −40 + 54.86 =
// 14.86, and the lower stop of −0.03 gives −42.4, where NaN rests too.
TEST(RoundDial, NeedleLaw) {
    EXPECT_NEAR(zul::ui::kit::roundVuAngle(-20), -40, 1e-4);
    EXPECT_NEAR(zul::ui::kit::roundVuAngle(0), 14.86, 0.01);
    EXPECT_NEAR(zul::ui::kit::roundVuAngle(3), 40, 1e-4);
    EXPECT_NEAR(zul::ui::kit::roundVuAngle(-30), -42.4, 1e-4);
    EXPECT_NEAR(zul::ui::kit::roundVuAngle(kNaN), -42.4, 1e-4);
}

TEST_F(DialTest, RoundDialNeedleNumbersAndFaces) {
    // radius 60: u = 1, rf = 51.6, pivot 34.06 below the centre, R = 53.66.
    zul::ui::kit::drawRoundVU(ctx, {100, 100}, 60, 0, 0, "VU");
    const Needle n = needle(0x111111, 1.4);
    EXPECT_NEAR(n.degrees, zul::ui::kit::roundVuAngle(0), 0.01);
    // The same proportions the dial uses: R = 1.04 × 51.6 = 53.66, and the pivot lies 0.66 × 51.6
    // = 34.06 below the centre.
    const double R = 1.04 * 51.6, py = 100 + 0.66 * 51.6;
    const double th = zul::ui::kit::roundVuAngle(0) * std::numbers::pi / 180;
    // The stroke begins 0.12 R out from the pivot along the needle: the sine moves it sideways and
    // the cosine upwards, which is why it is subtracted from y.
    EXPECT_NEAR(n.from.x, 100 + 0.12 * R * std::sin(th), 0.01);
    EXPECT_NEAR(n.from.y, py - 0.12 * R * std::cos(th), 0.01);
    for (const char* s : {"20", "10", "5", "3", "0", "+3", "VU"}) EXPECT_TRUE(hasText(s)) << s;
    // The small dial leaves these marks unnumbered, although the ones around them carry a number.
    for (const char* s : {"7", "1", "+1"}) EXPECT_FALSE(hasText(s)) << s;
    EXPECT_EQ(rec.saveDepth(), 0);

    rec.clear();
    // Face 5 changes more than the face: needle, lettering and the shine on the glass have their
    // own colours, so each is looked up separately.
    zul::ui::kit::drawRoundVU(ctx, {100, 100}, 60, -3, 5, "GR");
    needle(0xFFE2B0, 1.4);
    EXPECT_FALSE(opsWith("drawText", "color", color(0xFFC46A)).empty());
    EXPECT_EQ(opsWith("fillLinearGradient", "stops", "0:#FFFFFF@0.12 1:#FFFFFF@0").size(), 1u);
}

TEST(VintageDial, NeedleLaw) {
    // The scale follows amplitude, not decibels: at 0 dB the position is (1 − 0.1) / (10^0.15 −
    // 0.1) = 0.9 / 1.3125 = 0.6857.
    EXPECT_NEAR(zul::ui::hw::vintagePosition(0, false), 0.6856946711255223, 1e-12);
    EXPECT_NEAR(-48 + 96 * zul::ui::hw::vintagePosition(0, false), 17.83, 0.01);
    EXPECT_NEAR(-40 + 80 * zul::ui::hw::vintagePosition(0, false), 14.86, 0.01);
    EXPECT_NEAR(zul::ui::hw::vintagePosition(-30, false), -0.0157, 1e-4);
    EXPECT_NEAR(zul::ui::hw::vintagePosition(-20, false), 0, 1e-12);
    // This dial has its own stops: 1.02 at the top, and on the reduction scale exactly 0 at the
    // bottom, where the level scale lets the needle sink slightly below 0.
    EXPECT_EQ(zul::ui::hw::vintagePosition(6, false), 1.02);
    EXPECT_NEAR(zul::ui::hw::vintagePosition(0, true), 0.6856946711255223, 1e-12);  // no reduction on the 0 VU mark
    EXPECT_NEAR(zul::ui::hw::vintagePosition(-20, true), 0, 1e-12);
    EXPECT_EQ(zul::ui::hw::vintagePosition(-30, true), 0);
    EXPECT_EQ(zul::ui::hw::vintagePosition(kNaN, true), 0);
    // The half sweep is 40 degrees for the round dial and 48 for the rectangular one. The same
    // position therefore gives different angles: 14.86 and 17.83 at 0 dB.
    EXPECT_EQ(zul::ui::hw::vintageHalfSweep(true), 40);
    EXPECT_EQ(zul::ui::hw::vintageHalfSweep(false), 48);
}

TEST_F(DialTest, VintageNeedleAndCaptions) {
    // Rectangular: face (x + 0.07w, y + 0.08h, 0.86w, 0.66h), D = 0.66h, pivot 1.32 D below the face top.
    const Rect r{0, 0, 200, 100};
    zul::ui::hw::drawVintageVU(ctx, r, 0, false, false, 0);
    const double D = 66;
    // The needle is 0.014 D wide but not thinner than 0.9. Here 0.014 × 66 = 0.924 applies, and
    // the lookup must use the same rule to find the stroke.
    const Needle n = needle(0x111111, std::max(0.014 * D, 0.9));
    EXPECT_NEAR(n.degrees, -48 + 96 * 0.6856946711255223, 0.01);
    const double R = 0.98 * D, th = n.degrees * std::numbers::pi / 180;
    EXPECT_NEAR(n.from.x, 100 + 0.25 * R * std::sin(th), 0.01);
    // The pivot lies at 8 + 1.32 × 66 = 95.12, and the stroke starts a quarter of R = 64.68 away
    // from it, along the needle.
    EXPECT_NEAR(n.from.y, 8 + 1.32 * D - 0.25 * R * std::cos(th), 0.01);
    EXPECT_TRUE(hasText("VU"));
    EXPECT_TRUE(hasText("+0"));  // inner scale
    EXPECT_FALSE(hasText("GAIN REDUCTION"));
    EXPECT_EQ(rec.saveDepth(), 0);

    rec.clear();
    zul::ui::hw::drawVintageVU(ctx, r, 0, true, false, 2);  // aged with gr: GAIN REDUCTION on top, a large dB
    const auto gr = opsWith("drawText", "text", "GAIN REDUCTION");
    ASSERT_EQ(gr.size(), 1u);
    EXPECT_TRUE(hasText("dB"));
    EXPECT_EQ(opsWith("fill", "color", color(0x6A5430, 0.05)).size(), 40u);  // the specks
    const std::string aged = rec.log();
    rec.clear();
    zul::ui::hw::drawVintageVU(ctx, r, 0, true, false, 2);
    // The specks have to come from a fixed sequence. With fresh random numbers on each painting,
    // the aged dial would flicker whenever the needle moved.
    EXPECT_EQ(rec.log(), aged);  // the specks never move

    rec.clear();
    zul::ui::hw::drawVintageVU(ctx, {0, 0, 300, 120}, -30, true, true, 0);  // round: no inner scale, no corner VU
    EXPECT_FALSE(hasText("+0"));
    EXPECT_FALSE(hasText("VU"));
    const Needle rn = needle(0x111111, std::max(0.014 * 96, 0.9));  // r0 = 60 by the height, D = 96
    // A reduction of 30 is held at position 0, so the needle rests at the end of the round dial's
    // sweep, −40 + 80 × 0 = −40.
    EXPECT_NEAR(rn.degrees, -40, 0.01);
}

}  // namespace
