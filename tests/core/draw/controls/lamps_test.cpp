// LED and jewel lamps: level clamping, extents, colour mixes and labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/draw/controls/lamps.h"
#include "core/draw/controls/primitives.h"
#include "tests/core/draw/controls/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::test::circle;

// The x and y differ, so a lamp that mixed them up would not match the expected paths.
constexpr Point kLampC{50, 60};

using LampTest = zul::test::KitTest;

TEST_F(LampTest, LevelIsClampedAndMixesLinearly) {
    // Both lamps are called through one function pointer type, so their signatures must stay the
    // same for this loop to compile. Default arguments don't carry over to such a pointer, so each
    // one is written out.
    for (auto draw : {zul::ui::kit::drawLed, zul::ui::kit::drawJewel}) {
        EXPECT_EQ(logOf([&] { draw(ctx, kLampC, -1, 0x52E07A, nullptr, 8); }),
                  logOf([&] { draw(ctx, kLampC, 0, 0x52E07A, nullptr, 8); }));
        EXPECT_EQ(logOf([&] { draw(ctx, kLampC, 2, 0x52E07A, nullptr, 8); }),
                  logOf([&] { draw(ctx, kLampC, 1, 0x52E07A, nullptr, 8); }));
        // Half level must differ from full, which rules out a lamp that merely switches at some
        // threshold.
        EXPECT_NE(logOf([&] { draw(ctx, kLampC, 0.5, 0x52E07A, nullptr, 8); }),
                  logOf([&] { draw(ctx, kLampC, 1, 0x52E07A, nullptr, 8); }));
    }
    // Half lit: the LED lens centre is halfway between 22 % of the colour and the colour 60 % towards white.
    rec.clear();
    zul::ui::kit::drawLed(ctx, kLampC, 0.5, 0xFF0000, nullptr, 8);
    const auto lens = ops("fillRadialGradient");
    ASSERT_EQ(lens.size(), 1u);
    const zul::gfx::Color red = zul::gfx::rgb(0xFF0000);
    const zul::gfx::Color D = zul::ui::kit::blend(red, zul::gfx::kBlack, 0.78);
    // For red, D is (0.22, 0, 0) and the fully lit centre is (1, 0.6, 0.6), so halfway between
    // them is (0.61, 0.3, 0.3).
    const zul::gfx::Color centre = zul::ui::kit::blend(D, zul::ui::kit::blend(red, zul::gfx::kWhite, 0.6), 0.5);
    // Nine characters cover "0:" and an opaque "#RRGGBB", so the comparison takes in the centre
    // stop and ignores the outer one.
    EXPECT_EQ(lens[0]->arg("stops").substr(0, 9), "0:" + zul::gfx::Recorder::color(centre));
}

// The two lamps read r differently. For the LED it is the lens, with bezel circles outside it at
// 7.2 and 5.6 for r = 4; for the jewel it bounds the entire lamp. A layout that swaps one for the
// other must allow for this.
TEST_F(LampTest, LedBezelIsTheOutermostAndTheJewelStaysWithinR) {
    zul::ui::kit::drawLed(ctx, kLampC, 1, 0x52E07A, nullptr, 4);
    const auto fills = ops("fillLinearGradient");
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(fills[0]->arg("path"), circle(kLampC, 4 + 3.2));
    EXPECT_EQ(fills[1]->arg("path"), circle(kLampC, 4 + 1.6));

    rec.clear();
    const double r = 10;
    // Drawn at full level, so whatever a lit jewel adds is measured as well.
    zul::ui::kit::drawJewel(ctx, kLampC, 1, 0x52E07A, nullptr, r);
    for (const auto& op : rec.ops()) {
        for (const auto& p : zul::test::pathPoints(op.arg("path"))) {
            // Within the bezel's bounding square (Bézier control points included).
            EXPECT_LE(std::max(std::abs(p.x - kLampC.x), std::abs(p.y - kLampC.y)), r + 1e-9) << op.text();
        }
    }
}

// Black has no hue to brighten, so the centre shows the share of white directly: 0x99 is 153 of
// 255, or 60 %, for the LED, and 0x59 is 89 of 255, about 35 %, for the jewel.
TEST_F(LampTest, BlackLampsFollowTheMixRule) {
    // A lit black LED runs from grey 0.6 (black 60 % towards white) to black; dark, it is black throughout.
    zul::ui::kit::drawLed(ctx, kLampC, 1, 0x000000, nullptr, 8);
    EXPECT_EQ(ops("fillRadialGradient")[0]->arg("stops"), "0:#999999 1:#000000");
    rec.clear();
    zul::ui::kit::drawLed(ctx, kLampC, 0, 0x000000, nullptr, 8);
    EXPECT_EQ(ops("fillRadialGradient")[0]->arg("stops"), "0:#000000 1:#000000");
    rec.clear();
    zul::ui::kit::drawJewel(ctx, kLampC, 1, 0x000000, nullptr, 8);
    EXPECT_EQ(ops("fillRadialGradient")[0]->arg("stops"), "0:#595959 1:#000000");
}

TEST_F(LampTest, LabelsAreOptionalAndSitUnderTheLamp) {
    zul::ui::kit::drawLed(ctx, kLampC, 1, 0x52E07A, nullptr, 6);
    zul::ui::kit::drawJewel(ctx, kLampC, 1, 0x52E07A, nullptr, 6);
    EXPECT_EQ(ops("drawText").size(), 0u);

    zul::ui::kit::theme(ctx).ink = 0x102030;
    // Both lamps go into one recording from here, so texts[0] belongs to the LED and texts[1] to
    // the jewel. The jewel's label uses the same ink at half alpha.
    rec.clear();
    zul::ui::kit::drawLed(ctx, kLampC, 1, 0x52E07A, "ON", 6);
    zul::ui::kit::drawJewel(ctx, kLampC, 1, 0x52E07A, "ON", 6);
    const auto texts = ops("drawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->arg("size"), "8");
    EXPECT_EQ(texts[0]->arg("kern"), "1.6");
    EXPECT_EQ(texts[0]->arg("color"), "#102030");
    EXPECT_EQ(texts[1]->arg("size"), "7");
    EXPECT_EQ(texts[1]->arg("color"), "#102030@0.5");
    // Centred under the lamp: the LED's label box straddles c.y + r + 13.
    const Point at = zul::test::pointArg(texts[0]->arg("at"));
    // The recorded position is the text box's upper left corner. It lies between the lamp's lower
    // edge at y = 66 and the label's centre line at y = 79, and left of the lamp's centre.
    EXPECT_LT(at.y, kLampC.y + 6 + 13);
    EXPECT_GT(at.y, kLampC.y + 6);
    EXPECT_LT(at.x, kLampC.x);
}

}  // namespace
