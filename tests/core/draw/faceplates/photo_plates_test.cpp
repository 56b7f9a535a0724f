// The photo-real faceplate families, their scratches and screws.
#include "core/draw/faceplates/photo_plates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/draw/faceplates/photo_screws.h"
#include "core/draw/faceplates/random.h"
#include "core/draw/faceplates/texture_generator.h"
#include "tests/core/draw/faceplates/faceplate_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::ui::hw::TextureFamily;
using zul::test::colour;
using zul::test::pathBounds;

using Faceplate = void (*)(zul::gfx::Context&, const Rect&, std::uint32_t, std::uint32_t);

// Checks plates made of one generated bitmap with scratches stroked over it, and the screws and
// finger patina that go with them. The caller's seed decides where the scratches lie, while family
// and plate size decide how many there are. Scratches are recognised by their stroke width of
// 0.75, so a change of that width in the drawing code must be made here too. The recorder is
// cleared between drawings within a test, because the queries look at everything recorded so far.
class PhotoPlates : public zul::test::FaceplateTest {
protected:
    std::vector<const Op*> scratches() const {
        return ops("stroke", [](const Op& op) { return op.arg("width") == "0.75"; });
    }
    // Reads the starting point alone. Recorded paths hold rounded coordinates, so comparisons with
    // computed positions need a small tolerance.
    static Point start(const Op& op) {
        Point p;
        std::sscanf(op.arg("path").c_str(), "M %lf %lf", &p.x, &p.y);
        return p;
    }
};

TEST(PhotoScratchCount, ByFamilyAndArea) {
    struct Case {
        TextureFamily family;
        double w, h;
        int want;
    };
    // The 10 x 10 plates show the minimum, 4 for M76B and 1 for Brit73. G4000 gets no scratches
    // when a side is below 24, whatever the area, at least 4 otherwise and at most 60: in
    // proportion to area, 3000 x 3000 would ask for about 900.
    const Case cases[] = {
        {TextureFamily::M76B, 288, 120, 4},    // round(4.08)
        {TextureFamily::Brit73, 288, 120, 3},  // round(3.4968)
        {TextureFamily::G4000, 288, 120, 4},   // max(4, round(3.46))
        {TextureFamily::M76B, 10, 10, 4},     {TextureFamily::Brit73, 10, 10, 1},
        {TextureFamily::M76B, 600, 480, 34},  {TextureFamily::G4000, 23, 400, 0},
        {TextureFamily::G4000, 24, 24, 4},    {TextureFamily::G4000, 3000, 3000, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zul::ui::hw::photoScratchCount(c.family, c.w, c.h), c.want) << c.w << "x" << c.h;
    }
}

TEST_F(PhotoPlates, TextureThenScratchesOverTheRect) {
    const Faceplate plates[] = {zul::ui::photo::m76b::faceplate, zul::ui::photo::brit73::faceplate, zul::ui::photo::g4000::faceplate};
    const int want[] = {4, 3, 4};
    const Rect r{12.5, 30, 288, 120};
    for (int i = 0; i < 3; ++i) {
        rec.clear();
        plates[i](rec, r, 0x3A3D42, 0x1234);
        const auto images = ops("drawImage");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0]->arg("rect"), "12.5,30,288,120");
        // The bitmap covers the whole plate, so scratches drawn before it would be hidden.
        EXPECT_EQ(rec.ops().front().name, "drawImage") << "the bitmap comes first";
        const auto lines = scratches();
        EXPECT_EQ(static_cast<int>(lines.size()), want[i]);
        for (const auto* op : lines) {
            EXPECT_EQ(op->arg("cap"), "butt");
            const Point p = start(*op);
            // The margin of 10 is a common bound for the three families rather than the exact
            // inset; M76B, for one, keeps its starting points 12 from the edge.
            EXPECT_GE(p.x, r.x + 10);
            EXPECT_LE(p.x, r.maxX() - 10);
            EXPECT_GE(p.y, r.y + 10);
            EXPECT_LE(p.y, r.maxY() - 10);
        }
        EXPECT_EQ(rec.saveDepth(), 0);
        EXPECT_EQ(rec.state().line.width, 1) << "the stroke style is restored";
    }
    // The recorder is cleared at the top of each pass, so what remains here belongs to the last
    // plate, G4000.
    EXPECT_EQ(ops("drawImage")[0]->arg("size"), "288x120") << "G4000 at the recorder's scale 1";
}

TEST_F(PhotoPlates, GunmetalScratchesNeedRoom) {
    zul::ui::photo::g4000::faceplate(rec, {0, 0, 23, 400}, 0x475569, 9);
    EXPECT_EQ(rec.count("drawImage"), 1) << "the bitmap is still drawn";
    EXPECT_TRUE(scratches().empty());
    rec.clear();
    zul::ui::photo::g4000::faceplate(rec, {0, 0, 24, 24}, 0x475569, 9);
    EXPECT_EQ(scratches().size(), 4u);
    rec.clear();
    // In proportion to area this plate would get about 84 scratches, so 60 shows the cap.
    zul::ui::photo::g4000::faceplate(rec, {0, 0, 1200, 700}, 0x475569, 9);
    EXPECT_EQ(scratches().size(), 60u);
}

TEST_F(PhotoPlates, SeedEqualToTheMixConstantStartsAtTheGoldenState) {
    const Rect r{0, 0, 288, 120};
    zul::ui::photo::m76b::faceplate(rec, r, 0x202020, 0x5A17C3E1u);
    const auto lines = scratches();
    ASSERT_FALSE(lines.empty());
    // A xorshift generator in state 0 yields nothing but 0, so a seed that the mixing cancels must
    // start from this constant instead.
    std::uint32_t s = 0x9E3779B9u;
    const double u1 = zul::ui::hw::unitDouble(zul::ui::hw::xorshift32(s));
    const double u2 = zul::ui::hw::unitDouble(zul::ui::hw::xorshift32(s));
    // The first number drawn gives x and the second y, so the order of the two draws above
    // matters. With the inset of 12, x runs from 12 to 276 and y from 12 to 108. The tolerance
    // covers rounding to two decimals.
    EXPECT_NEAR(start(*lines[0]).x, 12 + u1 * (288 - 24), 0.006);
    EXPECT_NEAR(start(*lines[0]).y, 12 + u2 * (120 - 24), 0.006);
}

TEST_F(PhotoPlates, AnotherSeedMovesEveryScratch) {
    const Rect r{0, 0, 600, 480};
    zul::ui::photo::m76b::faceplate(rec, r, 0x202020, 1);
    std::vector<Point> first;
    // The points are copied out because the recorded operations are gone after clear().
    for (const auto* op : scratches()) first.push_back(start(*op));
    rec.clear();
    zul::ui::photo::m76b::faceplate(rec, r, 0x202020, 2);
    const auto moved = scratches();
    ASSERT_EQ(moved.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NE(start(*moved[i]), first[i]) << i;
}

TEST_F(PhotoPlates, WideEnamelIsMadeAt4096AndStretched) {
    zul::ui::photo::brit73::faceplate(rec, {0, 0, 5000.4, 30}, 0x5D7082, 3);
    const auto images = ops("drawImage");
    ASSERT_EQ(images.size(), 1u);
    // The bitmap's width stops at 4096 pixels, while the target rectangle keeps the full 5000.4
    // points, so the image is stretched sideways.
    EXPECT_EQ(images[0]->arg("size"), "4096x30");
    EXPECT_EQ(images[0]->arg("rect"), "0,0,5000.4,30");
}

TEST_F(PhotoPlates, FingerPatinaDarkensADisc) {
    zul::ui::photo::m76b::fingerPatina(rec, {50, 60}, 44);
    ASSERT_EQ(rec.count("clip"), 1);
    EXPECT_TRUE(zul::test::near(pathBounds(rec.find("clip")[0]->arg("path")), Rect::around({50, 60}, 44)));
    const auto g = rec.find("drawRadialGradient");
    ASSERT_EQ(g.size(), 1u);
    // The darkening fades from 0.24 at the centre to nothing at radius 44, the same circle as the
    // clip, so it leaves no visible edge.
    EXPECT_EQ(g[0]->arg("stops"), "0:" + colour(0, 0.24) + " 1:" + colour(0, 0));
    EXPECT_EQ(g[0]->arg("r0"), "0");
    EXPECT_EQ(g[0]->arg("r1"), "44");
    EXPECT_EQ(g[0]->arg("extend"), "none");
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(PhotoPlates, ScrewRecessesFollowTheAngle) {
    const double a = 42 * std::numbers::pi / 180;
    const Point c{100, 100};
    const Point dir{std::cos(a), std::sin(a)};
    auto slotDirection = [](const Op& op) {
        double x0, y0, x1, y1;
        std::sscanf(op.arg("path").c_str(), "M %lf %lf L %lf %lf", &x0, &y0, &x1, &y1);
        // Mapping both ends through the operation's transform gives the direction on the plate,
        // whether the screw rotates the context or computes turned end points itself.
        const Point p = op.ctm.map({x0, y0}), q = op.ctm.map({x1, y1});
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        return std::pair<Point, double>{{(q.x - p.x) / len, (q.y - p.y) / len}, len};
    };

    zul::ui::photo::brit73::screw(rec, c, 12, a);
    auto slot = ops("stroke");
    ASSERT_EQ(slot.size(), 1u);
    auto [d, len] = slotDirection(*slot[0]);
    EXPECT_NEAR(d.x, dir.x, 0.01);
    EXPECT_NEAR(d.y, dir.y, 0.01);
    // Size 12 means r = 6, so the slot is 2 * 0.65 * 6 = 7.8 long.
    EXPECT_NEAR(len, 2 * 0.65 * 6, 0.02);
    EXPECT_EQ(slot[0]->arg("width"), "1.5") << "1.5 k with k = r / 6";
    EXPECT_EQ(slot[0]->arg("color"), colour(0x0F172A));

    rec.clear();
    zul::ui::photo::slottedScrew(rec, c, 14, a);
    slot = ops("stroke", [](const Op& op) { return op.arg("color") == colour(0x0B0D10); });
    ASSERT_EQ(slot.size(), 1u);
    std::tie(d, len) = slotDirection(*slot[0]);
    EXPECT_NEAR(d.x, dir.x, 0.01) << "the same direction as the Brit73 slot";
    EXPECT_NEAR(d.y, dir.y, 0.01);
    EXPECT_EQ(slot[0]->arg("width"), "2.1");
    ASSERT_EQ(rec.count("fill"), 1);
    ASSERT_TRUE(rec.find("fill")[0]->shadow.has_value());
    EXPECT_DOUBLE_EQ(rec.find("fill")[0]->shadow->dy, -2) << "the shadow falls size / 7 below";

    rec.clear();
    zul::ui::photo::m76b::screw(rec, c, 15, a);
    const auto cross = ops("stroke");
    ASSERT_EQ(cross.size(), 1u);
    // mapVector leaves the translation out, so the unit x vector shows the rotation alone. The
    // path itself is recorded unturned about the origin, which is why its numbers below don't
    // depend on the angle.
    const Point turned = cross[0]->ctm.mapVector({1, 0});
    EXPECT_NEAR(turned.x, dir.x, 1e-9) << "the cross is turned by the angle";
    EXPECT_NEAR(turned.y, dir.y, 1e-9);
    EXPECT_EQ(cross[0]->arg("path"), "M -4.35 0 L 4.35 0 M 0 -4.35 L 0 4.35");
    EXPECT_EQ(cross[0]->arg("width"), "1.6");
    const auto shadow = rec.find("fill")[0];
    EXPECT_EQ(shadow->arg("color"), colour(0, 0.85));
    // The shadow's centre lies 1.2 below the screw's, and its radius of 8.1 exceeds half the size,
    // 7.5, by 0.6.
    EXPECT_TRUE(zul::test::near(pathBounds(shadow->arg("path")), Rect::around({100, 101.2}, 8.1)));

    rec.clear();
    zul::ui::photo::g4000::screw(rec, c, 11.6, 0);
    const auto hex = ops("fill", [](const Op& op) { return op.arg("color") == colour(0x07090D); });
    ASSERT_EQ(hex.size(), 1u);
    // rfind with position 0 tests for a prefix, so the first two corners are checked: 2.78 to the
    // right, then 60 degrees on, at 2.78 * cos 60 = 1.39 and 2.78 * sin 60 = 2.41.
    EXPECT_EQ(hex[0]->arg("path").rfind("M 102.78 100 L 101.39 102.41", 0), 0u) << hex[0]->arg("path");
    EXPECT_EQ(rec.saveDepth(), 0);
}

}  // namespace
