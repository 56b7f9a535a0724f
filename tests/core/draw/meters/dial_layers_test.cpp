// Vector dial pieces: the shield outline's corners, the housing fills and the vintage needle.
#include "core/draw/meters/dial_layers.h"

#include <cmath>
#include <numbers>

#include "platform/gfx/gfx.h"
#include "tests/core/draw/meters/meter_test.h"

namespace {

using zul::gfx::Path;
using zul::gfx::Point;
using zul::gfx::Rect;

// Checks the dial pieces in two ways. The outline tests read path elements directly or rasterise
// the shape into a Bitmap and probe its pixels, while the DialLayersTest fixture draws into a
// recording context and compares the logged gradient or stroke arguments as text. The strings
// below are expected gradient stops, written as position:colour, and must match the log exactly.
// Each looped case clears the recorder first, because it expects exactly one logged operation.
const char* kChrome = "0:#F4F4F6 0.45:#9A9BA0 0.7:#E1E2E5 1:#6E6F74";
const char* kGraphite = "0:#2A2B2E 1:#0B0B0D";
const char* kBlack = "0:#1C1D20 1:#0B0B0D";

class DialLayersTest : public zul::test::MeterTest {};

TEST(ShieldPath, StartsOnTheTopEdgeAndRoundsTheTopRightCornerByA) {
    // The right edge is at 10 + 100 = 110, so with a = 8 the top edge runs from x = 18 to x = 102.
    const Path p = zul::ui::kit::shieldPath({10, 20, 100, 60}, 8, 16, 20);
    const auto& e = p.elements();
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e.front().verb, Path::Verb::Move);
    EXPECT_EQ(e.front().p[0], (Point{18, 20}));
    EXPECT_EQ(e[1].verb, Path::Verb::Line);
    EXPECT_EQ(e[1].p[0], (Point{102, 20}));  // tangent point a before the corner
    EXPECT_EQ(e.back().verb, Path::Verb::Close);
    // After the first arc the outline stands on the right edge, a below the corner.
    std::size_t i = 2;
    while (i < e.size() && e[i].verb == Path::Verb::Cubic) ++i;
    // i now stands one past the run of curves, however many the corner uses, so e[i - 1] is the
    // last curve and p[2] its end point.
    const Point afterArc = e[i - 1].p[2];
    EXPECT_NEAR(afterArc.x, 110, 1e-9);
    EXPECT_NEAR(afterArc.y, 28, 1e-9);
    EXPECT_TRUE(zul::test::rectNear(p.bounds(), {10, 20, 100, 60}, 1e-9));
}

TEST(ShieldPath, CutsTheLowerCornersAndKeepsTheInside) {
    // Drawn white on black: sample just inside and outside every corner and chamfer.
    zul::gfx::Bitmap bmp(120, 100);
    ASSERT_TRUE(bmp.valid());
    auto& c = bmp.context();
    c.setFillColor(zul::gfx::kBlack);
    c.fillRect({0, 0, 120, 100});
    c.setFillColor(zul::gfx::kWhite);
    const Rect r{10, 10, 100, 80};
    const double a = 16, d = 16, g = 27;  // lower corners cut from (110, 63) to (94, 90) and (26, 90) to (10, 63)
    c.fill(zul::ui::kit::shieldPath(r, a, d, g));
    // Only black and white are drawn, so the red channel is enough; the halfway threshold settles
    // antialiased pixels on an edge.
    const auto lit = [&](double x, double y) { return bmp.pixel(static_cast<int>(x), static_cast<int>(y)).r > 128; };
    struct Probe {
        double x, y;
        bool inside;
    };
    // At y = 76 the right chamfer has moved in by 16 · 13/27 ≈ 7.7, to x ≈ 102.3, so 98 is inside
    // and 106 outside. The left one mirrors it at about 17.7.
    const Probe probes[] = {
        {11, 11, false},  {108, 11, false},                                    // top corners rounded by a
        {60, 11, true},   {11, 40, true},   {108, 40, true},                   // edges
        {108, 88, false}, {11, 88, false},                                     // lower corners cut
        {98, 76, true},   {106, 76, false}, {22, 76, true},  {14, 76, false},  // either side of each chamfer
        {60, 88, true},   {60, 50, true},
    };
    for (const Probe& p : probes) EXPECT_EQ(lit(p.x, p.y), p.inside) << p.x << "," << p.y;
    // Left-right symmetric.
    for (int y = 12; y < 90; y += 6) {
        // The shape is centred on x = 60, a boundary between pixels, so column x mirrors to 119 −
        // x and not to 120 − x.
        for (int x = 11; x < 60; x += 7) EXPECT_EQ(lit(x, y), lit(119 - x, y)) << x << "," << y;
    }
}

TEST_F(DialLayersTest, HousingFillsUseTheirStopsAtMinusNinety) {
    const Path outline = Path::roundedRect({0, 0, 80, 40}, 6);
    struct Case {
        int kind;
        const char* stops;
    };
    // Only kinds 1 and 2 have fills of their own. Any other value tried here, negative or far out
    // of range, must fall back to black and still paint the housing.
    const Case cases[] = {{1, kChrome}, {2, kGraphite}, {0, kBlack}, {3, kBlack},
                          {4, kBlack},  {-1, kBlack},   {99, kBlack}};
    for (const Case& c : cases) {
        rec.clear();
        zul::ui::kit::fillRoundedHousing(ctx, outline, c.kind);
        ASSERT_EQ(rec.count("fillLinearGradient"), 1) << c.kind;
        const auto* op = rec.find("fillLinearGradient")[0];
        EXPECT_EQ(op->arg("stops"), c.stops) << c.kind;
        EXPECT_EQ(op->arg("angle"), "-90");
        EXPECT_EQ(op->arg("path"), outline.describe());
    }
    struct Piece {
        void (*fill)(zul::gfx::Context&, const Path&);
        const char* stops;
    };
    // These fills take no kind, so one function pointer type covers them all and a new piece needs
    // only a row here.
    const Piece pieces[] = {
        {zul::ui::kit::fillRoundBezel, kChrome},
        {zul::ui::kit::fillShieldHousing, "0:#5C5F65 0.35:#2A2C30 0.8:#141518 1:#2E3034"},
        {zul::ui::hw::fillRoundVintageHousing, "0:#2C2C2E 1:#050505"},
        {zul::ui::hw::fillRectVintageHousing, "0:#2E2E30 1:#0A0A0B"},
    };
    for (const Piece& p : pieces) {
        rec.clear();
        p.fill(ctx, outline);
        ASSERT_EQ(rec.count("fillLinearGradient"), 1);
        EXPECT_EQ(rec.find("fillLinearGradient")[0]->arg("stops"), p.stops);
        EXPECT_EQ(rec.find("fillLinearGradient")[0]->arg("angle"), "-90");
    }
}

TEST(DialLayers, HousingFillPutsItsFirstStopAtTheBottomOnScreen) {
    zul::gfx::Bitmap bmp(40, 100);
    zul::gfx::Context& ctx = bmp.context();
    zul::ui::hw::fillRoundVintageHousing(ctx, Path::rect({0, 0, 40, 100}));  // 0x2C2C2E at the bottom, 0x050505 at the top
    // The limits leave room for the gradient's slope: two rows in from an end, the value has moved
    // by less than 1 from 0x2C or 0x05.
    EXPECT_GT(bmp.pixel(20, 98).r, 0x28);
    EXPECT_LT(bmp.pixel(20, 1).r, 0x09);
    EXPECT_EQ(bmp.pixel(20, 50).a, 255);
}

TEST_F(DialLayersTest, VintageNeedleRunsFromAQuarterOfLToBeyondTheScale) {
    struct Case {
        double theta, o;
        const char* path;
        const char* width;
    };
    const double half = std::numbers::pi / 2;
    // The stroke starts at L/4 = 10 from the pivot and ends at L + 0.07·o, so o = 100 gives 47 and
    // o = 50 gives 43.5. Its width is 0.014·o, held to at least 0.9: o = 50 would give 0.7 and is
    // raised.
    const Case cases[] = {
        {0, 100, "M 50 50 L 50 13", "1.4"},     // straight up, 10 to 47 from the pivot
        {half, 100, "M 60 60 L 97 60", "1.4"},  // clockwise to the right
        {-half, 100, "M 40 60 L 3 60", "1.4"},  // to the left
        {0, 50, "M 50 50 L 50 16.5", "0.9"},    // narrow face: minimum width
        {0, 64, "M 50 50 L 50 15.52", "0.9"},   // 0.896 → 0.9
        {0, 200, "M 50 50 L 50 6", "2.8"},
    };
    for (const Case& c : cases) {
        rec.clear();
        zul::ui::hw::drawVintageNeedle(ctx, {50, 60}, 40, c.theta, c.o);
        ASSERT_EQ(rec.count("stroke"), 1);
        const auto* op = rec.find("stroke")[0];
        EXPECT_EQ(op->arg("path"), c.path) << c.theta << " " << c.o;
        EXPECT_EQ(op->arg("width"), c.width) << c.o;
        EXPECT_EQ(op->arg("cap"), "round");
        EXPECT_EQ(op->arg("color"), "#111111");
    }
}

}  // namespace
