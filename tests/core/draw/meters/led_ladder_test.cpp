// LED ladder: lit counts for levels and gain reduction, geometry, labels; the
// digital backplate and segment pieces.
#include "core/draw/meters/led_ladder.h"

#include <limits>
#include <string>
#include <vector>

#include "tests/core/draw/meters/meter_test.h"
#include "tests/core/draw/meters/fake_panel.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::test::color;

using zul::test::kNaN;

// Tests the two-row LED ladder and the backplate and segment helpers of the digital meters. The
// pure functions for level, lit count and single LEDs are checked with plain values; the drawings
// go to a recording context, where leds() picks out the discs by colour. Discs come back in
// drawing order, indices 0 to 12 for the upper row and 13 to 25 for the lower, and the tests rely
// on that. An opaque disc counts as lit and one with an alpha suffix as dim.
class LedLadderTest : public zul::test::MeterTest {
protected:
    struct Led {
        Rect box;
        std::string color;
    };
    // The LED discs drawn (fills of the LED colours), in order.
    std::vector<Led> leds() const {
        std::vector<Led> out;
        for (const auto* op : rec.find("fill")) {
            const std::string c = op->arg("color");
            // Matching by prefix keeps both lit and dim discs, whose colours differ only in the
            // alpha suffix, and drops the plate and the white glints. A change to one of the three
            // LED colours must be repeated here, or its discs vanish from the list.
            if (c.starts_with("#52E07A") || c.starts_with("#FFD040") || c.starts_with("#FF3A2A")) {
                out.push_back({zul::test::pathBounds(op->arg("path")), c});
            }
        }
        return out;
    }
};

TEST(LedLadder, LitCountForLevelsAndGainReduction) {
    struct Case {
        float db;
        bool gr;
        int lit;
    };
    // A LED lights when the level is past its centre at (i + 0.5)/13. At 0 dB, L = 30/33 = 0.909
    // lies between 11.5/13 = 0.885 and 12.5/13 = 0.962, which gives 12. At L = 0.5 the seventh
    // centre is exactly 0.5 and stays dark, which gives 6.
    const Case cases[] = {
        {-30, false, 0},  {-45, false, 0},    {0, false, 12},  {3, false, 13},
        {12, false, 13},  {-13.5f, false, 6},  // L = 0.5: the first six of 13
        {kNaN, false, 0}, {0, true, 0},       {6, true, 0},    {-2, true, 1},
        {-12, true, 6},   {-24, true, 13},    {-40, true, 13}, {kNaN, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zul::ui::hw::ledLadderLitCount(c.db, c.gr), c.lit) << c.db << (c.gr ? " GR" : "");
    }
    // Levels run over 33 dB from −30 to 3 and reductions over 24 dB from 0 to −24.
    EXPECT_NEAR(zul::ui::hw::ledLadderLevel(0, false), 30.0 / 33.0, 1e-12);
    EXPECT_NEAR(zul::ui::hw::ledLadderLevel(-2, true), 2.0 / 24.0, 1e-12);
    // A level lights from the left; gain reduction from the red end on the right.
    EXPECT_TRUE(zul::ui::hw::ledLadderLit(0, -28, false));
    EXPECT_FALSE(zul::ui::hw::ledLadderLit(12, 0, false));
    EXPECT_TRUE(zul::ui::hw::ledLadderLit(12, -2, true));
    // A reduction of 2 dB gives 0.083, past the first centre from the right at 0.038 but short of
    // the second at 0.115, so LED 11 stays dark.
    EXPECT_FALSE(zul::ui::hw::ledLadderLit(11, -2, true));
}

TEST_F(LedLadderTest, LitLedsAreOpaqueWithAGlintAndUnlitOnesDim) {
    zul::ui::hw::drawLedLadder(ctx, {20, 50, 130, 12}, 0, false);
    const auto discs = leds();
    // The assertion stops the test here if discs are missing, before the fixed indices below could
    // run past the end.
    ASSERT_EQ(discs.size(), 26u);  // two rows of 13
    int lit = 0, dim = 0;
    for (const auto& d : discs) (d.color.find('@') == std::string::npos ? lit : dim) += 1;
    EXPECT_EQ(lit, 24);
    EXPECT_EQ(dim, 2);
    EXPECT_EQ(discs[12].color, color(0xFF3A2A, 0.16));  // the last red LED of row 1 stays dark
    EXPECT_EQ(discs[11].color, color(0xFF3A2A));
    EXPECT_EQ(discs[10].color, color(0xFFD040));
    EXPECT_EQ(discs[7].color, color(0x52E07A));
    EXPECT_EQ(opsWith("fill", "color", color(0xFFFFFF, 0.5)).size(), 24u);  // one glint per lit LED

    rec.clear();
    zul::ui::hw::drawLedLadder(ctx, {20, 50, 130, 12}, -2, true);
    std::vector<int> litIndices;
    const auto gr = leds();
    // Only the upper row is scanned; the list holds the lower row from index 13 on.
    for (int i = 0; i < 13; ++i) {
        if (gr[i].color.find('@') == std::string::npos) litIndices.push_back(i);
    }
    EXPECT_EQ(litIndices, std::vector<int>{12});
}

TEST_F(LedLadderTest, GeometryIgnoresTheRectangleHeight) {
    for (double h : {12.0, 200.0}) {
        rec.clear();
        zul::ui::hw::drawLedLadder(ctx, {20, 50, 130, h}, -10, false);
        const auto plate = opsWith("fill", "color", color(0x050505));
        ASSERT_EQ(plate.size(), 1u);
        // The plate reaches 4 past the rect on both sides and runs from y − 9 to y + 21, so its
        // height is always 30. The height of 200 would show any dependence on the rect.
        EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(plate[0]->arg("path")), {16, 41, 138, 30}));
        const auto discs = leds();
        ASSERT_EQ(discs.size(), 26u);
        // Cell 10 wide: LEDs 5.5 across (0.62·10 = 6.2 capped), centred at x + 5, 15, ... on y − 3 and y + 5.
        for (int i = 0; i < 13; ++i) {
            EXPECT_TRUE(zul::test::rectNear(discs[i].box, Rect::around({25.0 + 10 * i, 47}, 2.75)));
            EXPECT_TRUE(zul::test::rectNear(discs[13 + i].box, Rect::around({25.0 + 10 * i, 55}, 2.75)));
        }
    }
}

TEST_F(LedLadderTest, NarrowLaddersShrinkTheLeds) {
    zul::ui::hw::drawLedLadder(ctx, {0, 20, 65, 10}, -10, false);  // cell 5: LEDs 3.1 across
    const auto discs = leds();
    ASSERT_EQ(discs.size(), 26u);
    // The cell is 65/13 = 5 wide and 0.62 · 5 = 3.1, below the cap of 5.5, so here the cell sets
    // the size.
    EXPECT_NEAR(discs[0].box.w, 3.1, 0.01);
    EXPECT_NEAR(discs[0].box.center().x, 2.5, 0.01);
}

TEST_F(LedLadderTest, ScaleLabelsSitOnTheLevelScaleUnderTheLeds) {
    zul::ui::hw::drawLedLadder(ctx, {20, 50, 132, 12}, 0, false);
    const char* labels[] = {"-24", "-18", "-12", "-9", "-6", "-3", "-1", "0"};
    const int db[] = {-24, -18, -12, -9, -6, -3, -1, 0};
    const auto texts = rec.find("drawText");
    ASSERT_EQ(texts.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(texts[i]->arg("text"), labels[i]);
        EXPECT_EQ(texts[i]->arg("size"), "6.5");
        EXPECT_EQ(texts[i]->arg("color"), color(0xD8D8D4, 0.8));
        // The text must be measured with the font and size used for drawing, otherwise the half
        // width added below would miss the label's centre.
        const auto m = zul::gfx::measureText(
            labels[i],
            {zul::gfx::fontNamed("AvenirNextCondensed-Medium", 6.5, zul::gfx::systemFont(6.5)), zul::gfx::kBlack});
        const Point at = zul::test::pointArg(texts[i]->arg("at"));
        // The logged point is the text's top left corner, so half the size leads to its centre. At
        // 132 wide one dB takes 4 units: −24 is centred at 20 + 24 = 44 and 0 at 20 + 120 = 140,
        // short of the right end, which stands for 3 dB.
        EXPECT_NEAR(at.x + m.width / 2, 20 + 132 * (db[i] + 30) / 33.0, 0.01) << labels[i];
        EXPECT_NEAR(at.y + m.height / 2, 64, 0.01) << labels[i];
    }
}

TEST_F(LedLadderTest, BackplateAndSegmentPieces) {
    zul::ui::drawBackplate(ctx, {10, 10, 40, 100}, 0x0A0A0A, 6);
    zul::ui::fillSegment(ctx, {12, 20, 30, 4}, 0xFF8A2A, 0.15);
    const auto fills = rec.find("fill");
    ASSERT_EQ(fills.size(), 2u);
    // The plate grows the rect by 2.5 on every side, while the segment below keeps its rect
    // unchanged and has square corners.
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(fills[0]->arg("path")), {7.5, 7.5, 45, 105}));
    EXPECT_EQ(fills[0]->arg("color"), color(0x0A0A0A));
    EXPECT_EQ(fills[1]->arg("path"), "M 12 20 L 42 20 L 42 24 L 12 24 Z");
    EXPECT_EQ(fills[1]->arg("color"), color(0xFF8A2A, 0.15));
    EXPECT_EQ(fills[1]->blend, zul::gfx::Blend::Normal);
}

TEST(DigitalPieces, BackplateAndSegmentTables) {
    struct Plate {
        const char* style;
        bool has;
        int color;
        double radius;
    };
    // PLASMA's radius of 9 is half of the 18 passed in; the other radii do not match that ratio.
    // Style names are case sensitive, so "led dots" finds no plate, and neither does LCD, which
    // draws its own frame.
    const Plate plates[] = {
        {"LED DOTS", true, 0x0A0A0A, 6},  {"PLASMA", true, 0x05060A, 9}, {"LED BAR GREEN", true, 0x050505, 2},
        {"LED GREEN", true, 0x050505, 2}, {"LCD", false, 0, 0},          {"led dots", false, 0, 0}};
    for (const Plate& p : plates) {
        const auto b = zul::ui::backplateFor(p.style, 18);
        ASSERT_EQ(b.has_value(), p.has) << p.style;
        // Styles without a plate end here, because reading colour or radius from an empty optional
        // is undefined.
        if (!b) continue;
        EXPECT_EQ(b->color, p.color) << p.style;
        EXPECT_DOUBLE_EQ(b->radius, p.radius) << p.style;
    }
    struct Ink {
        const char* style;
        int color;
        double track;
    };
    // The three readout styles differ in colour and track alpha but share one lit alpha of 0.95.
    for (const Ink& i : {Ink{"LCD", 0x1C2416, 0.12}, Ink{"OLED", 0xF4F6F8, 0.15}, Ink{"NIXIE", 0xFF8A2A, 0.15}}) {
        const auto s = zul::ui::segmentInkFor(i.style);
        ASSERT_TRUE(s.has_value()) << i.style;
        EXPECT_EQ(s->color, i.color);
        EXPECT_DOUBLE_EQ(s->trackAlpha, i.track);
        EXPECT_DOUBLE_EQ(s->litAlpha, 0.95);
    }
    EXPECT_FALSE(zul::ui::segmentInkFor("PLASMA").has_value());
}

}  // namespace
