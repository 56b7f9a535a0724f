// The DISTRESSED and STUDIO AGED plate bodies.
#include "core/draw/faceplates/aged_plates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/document/skins.h"
#include "core/draw/faceplates/random.h"
#include "core/face/brick.h"
#include "platform/gfx/path.h"
#include "tests/core/draw/faceplates/faceplate_test.h"

namespace {

using zul::gfx::Rect;
using zul::test::colour;
using zul::test::pathBounds;

// Draws the two worn plate bodies into a recorder and recognises their details by the colours,
// gradient stops, stroke widths and sizes in the log. Counts are checked against the plate's area
// or edge lengths. Positions are checked by running the same random generator beside the drawing,
// so the number and order of random draws in a body are part of what is tested. The fixture
// supplies the brick and the skin that decide finger wear and screws.
constexpr Rect kPlate{10, 20, 400, 200};
// Both bodies multiply this seed by the same constant but add their own offset, so the tests must
// repeat the offset of the body they check.
constexpr std::uint32_t kSeed = 0xF1F84DC7u;

class AgedPlates : public zul::test::FaceplateTest {
protected:
    // The power switch position matters: STUDIO AGED puts a wear spot there even on a brick
    // without controls.
    AgedPlates() {
        brick.color = 0x5A5E66;
        brick.powerPt = {40, 40};
    }
    // The skin's screws flag and plate style decide the screws.
    zul::ui::Skin skinWith(bool screws, int plateStyle) const {
        // A copy of the row, so the flag and style set here do not reach the skin table.
        zul::ui::Skin s = zul::ui::skinNamed("STUDIO GLASS");
        s.screws = screws;
        s.plateStyle = plateStyle;
        return s;
    }
    // Slotted heads are told apart by their fill colour, one fill per screw.
    int slottedScrews() const { return count("fill", "color", colour(0x232730)); }
    // Finds fills by the width and height of their path bounds, wherever they lie; the 0.01 margin
    // absorbs rounding in the logged path.
    int fillsOfSize(double w, double h) const {
        return static_cast<int>(ops("fill", [&](const Op& op) {
                                    const Rect b = pathBounds(op.arg("path"));
                                    return std::abs(b.w - w) < 0.01 && std::abs(b.h - h) < 0.01;
                                }).size());
    }
    // With a start position of 0, rfind can match only at the beginning, so this tests a prefix.
    static bool fingerWear(const Op& op) { return op.arg("stops").rfind("0:#0C0A08", 0) == 0; }
    // The line a recorded stroke runs along: its first and last points.
    static std::pair<zul::gfx::Point, zul::gfx::Point> ends(const Op& op) {
        // Expects a path logged as one move and one line, which is how the scratches are recorded.
        double x0, y0, x1, y1;
        std::sscanf(op.arg("path").c_str(), "M %lf %lf L %lf %lf", &x0, &y0, &x1, &y1);
        return {{x0, y0}, {x1, y1}};
    }

    zul::ui::Brick brick;
};

TEST_F(AgedPlates, DistressedCountsAndFirstScratch) {
    // 400 × 200 = 80000, and 80000 / 5200 = 15.4, which is cut to 15 scratches.
    zul::ui::hw::drawDistressed(ctx, kPlate, 5, brick, skinWith(true, 0), kSeed);
    const auto scratches =
        ops("stroke", [](const Op& op) { return op.arg("width") == "0.6" && op.arg("cap") == "round"; });
    ASSERT_EQ(scratches.size(), 15u) << "w·h / 5200";
    EXPECT_EQ(count("drawRadialGradient", "stops", "0:" + colour(0xD7DCE6, 0.3) + " 1:" + colour(0xD7DCE6, 0)), 6)
        << "six worn corners";
    EXPECT_EQ(count("drawRadialGradient", "stops", "0:" + colour(0, 0.32) + " 1:" + colour(0, 0)), 2) << "grime";
    EXPECT_EQ(slottedScrews(), 4);

    // The draws in order: six corner radii, then per scratch u1, u2, kind, angle, length (and tone).
    zul::ui::hw::XorShift32 rng(kSeed * 0x9E3779B1u + 0x51EDu);
    // One call takes one number. The step count of 10000 has to match the one used by the body, or
    // the replay gives other values.
    auto u = [&] { return rng.uniform(10000); };
    for (int i = 0; i < 6; ++i) u();
    // Separate initialisers in one declaration run from left to right, so the five numbers are
    // taken in the order of their names.
    const double u1 = u(), u2 = u(), kind = u(), u4 = u(), u5 = u();
    // Three groups of slants, in degrees: -12 to -4, 14 to 22, and 70 to 80. Lengths run from 40
    // to 260.
    const double degrees = kind < 0.4 ? 8 * u4 - 12 : kind < 0.75 ? 8 * u4 + 14 : 10 * u4 + 70;
    const double a = degrees * std::numbers::pi / 180, length = 40 + 220 * u5;
    const auto [p, q] = ends(*scratches[0]);
    // The margins suit coordinates logged to two decimals: about 0.005 for one value and 0.01 for
    // the difference of two.
    EXPECT_NEAR(p.x, kPlate.x + u1 * kPlate.w, 0.006);
    EXPECT_NEAR(p.y, kPlate.y + u2 * kPlate.h, 0.006);
    EXPECT_NEAR(q.x, p.x + length * std::cos(a), 0.011);
    EXPECT_NEAR(q.y, p.y - length * std::sin(a), 0.011) << "positive angles run towards smaller y";
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(AgedPlates, StudioAgedCountsAndFirstScratch) {
    brick.ctls.resize(3);
    // With radius 18 the wear radius is 2.4 × 18 = 43.2; the power switch has a fixed 40 and comes
    // after the controls.
    for (int i = 0; i < 3; ++i) brick.ctls[i].c = {100.0 + 80 * i, 120}, brick.ctls[i].r = 18;
    zul::ui::hw::drawStudioAged(ctx, kPlate, 5, brick, skinWith(false, 9), kSeed);
    // 80000 / 300 = 266.7 gives 266 grains, (400 + 200) / 30 gives 20 chips and 80000 / 9000 = 8.9
    // gives 8 scratches.
    EXPECT_EQ(fillsOfSize(1.5, 1), 266) << "grain: w·h / 300";
    EXPECT_EQ(
        static_cast<int>(ops("fill", [](const Op& op) { return op.arg("color").rfind("#D7DEE8", 0) == 0; }).size()), 20)
        << "chips: (w + h) / 30";
    const auto scratches = ops("stroke", [](const Op& op) { return op.arg("width") == "0.75"; });
    ASSERT_EQ(scratches.size(), 8u) << "w·h / 9000";
    const auto wearSpots = ops("drawRadialGradient", fingerWear);
    ASSERT_EQ(wearSpots.size(), 4u) << "one per control and one at the power switch";
    EXPECT_EQ(wearSpots[0]->arg("r1"), "43.2");
    EXPECT_EQ(wearSpots[3]->arg("c0"), "40,40");
    EXPECT_EQ(wearSpots[3]->arg("r1"), "40");
    EXPECT_EQ(slottedScrews(), 4) << "plate style 9 shows screws without the skin's flag";

    zul::ui::hw::XorShift32 rng(kSeed * 0x9E3779B1u + 0xA19CEu);
    auto u = [&] { return rng.uniform(100000); };
    // Skips the draws made before the scratches: three per grain and seven per chip, 798 + 140 =
    // 938 in all. A change to either count moves the scratches below.
    for (int i = 0; i < 266 * 3 + 20 * 7; ++i) u();
    const double u1 = u(), u2 = u(), u3 = u(), u4 = u();
    const auto [p, q] = ends(*scratches[0]);
    // Slants stay within 0.4 radians of level and lengths run from 12 to 60.
    const double a = 0.8 * (u4 - 0.5), length = 12 + 48 * u3;
    EXPECT_NEAR(p.x, kPlate.x + u1 * kPlate.w, 0.006);
    EXPECT_NEAR(p.y, kPlate.y + u2 * kPlate.h, 0.006);
    EXPECT_NEAR(q.y, p.y + length * std::sin(a), 0.011) << "positive angles run towards larger y";
}

TEST_F(AgedPlates, SmallPlatesKeepTheirCornersAndFingerWear) {
    // 70 × 70 = 4900 is under the 5200 needed for one scratch, while the corner wear does not
    // depend on the area.
    zul::ui::hw::drawDistressed(ctx, {0, 0, 70, 70}, 5, brick, skinWith(false, 0), kSeed);
    EXPECT_EQ(count("stroke", "cap", "round"), 1) << "below 5200 square points: no scratches";
    EXPECT_EQ(count("drawRadialGradient", "stops", "0:" + colour(0xD7DCE6, 0.3) + " 1:" + colour(0xD7DCE6, 0)), 6);
    EXPECT_EQ(slottedScrews(), 0) << "no screws on this skin";
    rec.clear();

    // 20 × 14 = 280 stays under one grain's 300. The power switch at (40, 40) lies outside this
    // plate, and its wear is still recorded.
    zul::ui::hw::drawStudioAged(ctx, {0, 0, 20, 14}, 5, brick, skinWith(false, 0), kSeed);
    EXPECT_EQ(fillsOfSize(1.5, 1), 0) << "below 300 square points: no grain";
    const auto spots = ops("drawRadialGradient", fingerWear);
    ASSERT_EQ(spots.size(), 1u) << "no controls: only the power switch's wear";
    EXPECT_EQ(spots[0]->arg("c0"), "40,40");
    EXPECT_EQ(slottedScrews(), 0);
}

TEST_F(AgedPlates, TheSeedDecidesEveryDetail) {
    for (auto body : {&zul::ui::hw::drawDistressed, &zul::ui::hw::drawStudioAged}) {
        rec.clear();
        body(ctx, kPlate, 5, brick, skinWith(true, 0), kSeed);
        // Keeps its own copy of the log, because the recorder is cleared before the second
        // drawing.
        const std::string first = rec.log();
        rec.clear();
        body(ctx, kPlate, 5, brick, skinWith(true, 0), kSeed);
        EXPECT_EQ(rec.log(), first);
        rec.clear();
        body(ctx, kPlate, 5, brick, skinWith(true, 0), kSeed + 1);
        EXPECT_NE(rec.log(), first);
    }
}

TEST_F(AgedPlates, OutlineAndScrewPlaces) {
    zul::ui::hw::drawDistressed(ctx, kPlate, 5, brick, skinWith(true, 0), kSeed);
    EXPECT_EQ(count("stroke", "path", zul::gfx::Path::roundedRect(kPlate, 5).describe()), 1);
    // The inner line is one point in, so its radius drops from 5 to 4 and the corners stay
    // concentric.
    EXPECT_EQ(count("stroke", "path", zul::gfx::Path::roundedRect(kPlate.inset(1, 1), 4).describe()), 1);
    const auto heads = ops("fill", [](const Op& op) { return op.arg("color") == colour(0x232730); });
    ASSERT_EQ(heads.size(), 4u);
    // Screws sit 17 points in from both edges: 10 + 17 = 27 and 410 - 17 = 393 across, 20 + 17 =
    // 37 and 220 - 17 = 203 down. The list also fixes the drawing order.
    const zul::gfx::Point want[] = {{27, 37}, {393, 37}, {27, 203}, {393, 203}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(zul::test::near(pathBounds(heads[i]->arg("path")), Rect::around(want[i], 7))) << i;
    }
}

}  // namespace
