// The Phillips screw head and the four corner screws.
#include "core/draw/faceplates/phillips.h"

#include <gtest/gtest.h>

#include "tests/core/draw/faceplates/faceplate_test.h"

namespace {

using zul::test::colour;
using zul::test::pathBounds;

// Draws cross-slot screw heads into a recorder and checks the order, geometry and colours of their
// layers. One test renders to pixels instead, to show that equal arguments give equal images. The
// four-screw helper is checked through the shine of its screws, taken in drawing order.
class Phillips : public zul::test::FaceplateTest {};

TEST_F(Phillips, LayersInOrderWithAnUprightCrossSlot) {
    zul::ui::hw::drawPhillips(ctx, {50, 40}, 10);
    const auto rims = ops("fillLinearGradient");
    ASSERT_EQ(rims.size(), 2u);
    EXPECT_EQ(rims[0]->arg("angle"), "-90") << "rim lighter at the top";
    ASSERT_TRUE(rims[0]->shadow.has_value());
    // Shadow offsets count upward while path coordinates run downward, so the negative value puts
    // the shadow below the screw.
    EXPECT_DOUBLE_EQ(rims[0]->shadow->dy, -0.8) << "the shadow falls 0.8 below";
    EXPECT_DOUBLE_EQ(rims[0]->shadow->blur, 1.6);
    EXPECT_TRUE(zul::test::near(pathBounds(rims[0]->arg("path")), {40, 30, 20, 20}));
    EXPECT_EQ(rims[1]->arg("angle"), "90") << "dished head shaded the other way";
    EXPECT_FALSE(rims[1]->shadow.has_value());
    // The rim fills the full radius of 10; the dished head inside it has radius 8.2, hence 50 -
    // 8.2 = 41.8 and a width of 16.4.
    EXPECT_TRUE(zul::test::near(pathBounds(rims[1]->arg("path")), {41.8, 31.8, 16.4, 16.4}));

    const auto slots = ops("stroke");
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0]->arg("path"), "M 44.5 40 L 55.5 40");
    EXPECT_EQ(slots[1]->arg("path"), "M 50 34.5 L 50 45.5");
    for (const auto* op : slots) {
        EXPECT_EQ(op->arg("color"), colour(0x2A2A2C, 0.85));
        EXPECT_EQ(op->arg("cap"), "round");
        EXPECT_EQ(op->arg("width"), "2.4");
    }
    ASSERT_EQ(rec.count("fillRadialGradient"), 1) << "the shine comes last";
    EXPECT_EQ(rec.ops().back().name, "fillRadialGradient");
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(Phillips, SlotWidthHasAFloorOf0_8) {
    zul::ui::hw::drawPhillips(ctx, {10, 10}, 3);
    // In proportion to the 2.4 at radius 10, radius 3 would give 0.72, so 0.8 shows that the floor
    // applies.
    for (const auto* op : ops("stroke")) EXPECT_EQ(op->arg("width"), "0.8");
}

TEST_F(Phillips, SameCentreAndRadiusGiveIdenticalPixels) {
    const auto draw = [](zul::gfx::Context& ctx) { zul::ui::hw::drawPhillips(ctx, {16.3, 15.7}, 7); };
    const auto a = zul::test::rendered(32, 32, draw), b = zul::test::rendered(32, 32, draw);
    // The comparison with an empty image comes first, since two failed renderings would also have
    // equal hashes.
    EXPECT_NE(zul::test::imageHash(a), zul::test::imageHash(zul::gfx::Image{}));
    EXPECT_EQ(zul::test::imageHash(a), zul::test::imageHash(b));
}

TEST_F(Phillips, FourScrewsNineInFromTheCornersInReadingOrder) {
    zul::ui::hw::screws4(ctx, {100, 50, 200, 80}, 3.4);
    const auto shines = ops("fillRadialGradient");
    ASSERT_EQ(shines.size(), 4u);
    // The right column is at 100 + 200 - 9 = 291 and the lower row at 50 + 80 - 9 = 121.
    const zul::gfx::Point want[] = {{109, 59}, {291, 59}, {109, 121}, {291, 121}};
    for (int i = 0; i < 4; ++i) {
        const zul::gfx::Rect b = pathBounds(shines[i]->arg("path"));
        EXPECT_NEAR(b.midX(), want[i].x, 1e-9);
        EXPECT_NEAR(b.midY(), want[i].y, 1e-9);
    }
    rec.clear();
    zul::ui::hw::screws4(ctx, {0, 0, 12, 40}, 3.4);  // narrower than 18: right screws left of the left ones
    const auto narrow = ops("fillRadialGradient");
    // With a width of 12 the left screws are at x = 9 and the right ones at 12 - 9 = 3; the order
    // of drawing stays the same.
    EXPECT_GT(pathBounds(narrow[0]->arg("path")).midX(), pathBounds(narrow[1]->arg("path")).midX());
}

}  // namespace
