// Digital meters: scales, segment and dot counts, colours by position, the
// plasma column, the readouts' frames, bars and texts, and the fallbacks.
#include "core/draw/meters/digital_meter.h"

#include <limits>
#include <string>
#include <vector>

#include "core/draw/meters/led_ladder.h"
#include "tests/core/draw/meters/meter_test.h"
#include "tests/core/draw/meters/fake_panel.h"

namespace {

using zul::gfx::Rect;
using zul::test::color;

using zul::test::kNaN;

// Draws digital meters into a recording context and reads the result back from the log. The
// fixture's draw() clears the log and draws one meter; cells() then turns the fills after the
// first into boxes with a colour and a lit flag, which litCount() adds up. This relies on the well
// being the first fill and the cells following in order from the start of the scale. Readouts and
// the plasma column have other layers, so their tests index the raw fills instead. Plain TEST
// cases check the scale, count, colour and text functions without drawing.
class DigitalMeterTest : public zul::test::MeterTest {
protected:
    struct Cell {
        Rect box;
        std::string color;  // "#RRGGBB" without alpha
        bool lit;
    };
    // Every fill after the well: the segments, dots or cells, in order.
    std::vector<Cell> cells(double litAlpha = 1) const {
        std::vector<Cell> out;
        const auto fills = rec.find("fill");
        for (std::size_t i = 1; i < fills.size(); ++i) {
            const std::string c = fills[i]->arg("color");
            // The log leaves out the alpha suffix for an opaque colour. With litAlpha at 1 a cell
            // is therefore lit when it has no "@", and any suffix marks it as dim.
            const bool lit =
                c.find('@') == std::string::npos ? litAlpha == 1 : c.ends_with("@" + zul::gfx::Recorder::num(litAlpha));
            out.push_back({zul::test::pathBounds(fills[i]->arg("path")), c.substr(0, 7), lit});
        }
        return out;
    }
    int litCount(double litAlpha = 1) const {
        int n = 0;
        for (const Cell& c : cells(litAlpha)) n += c.lit ? 1 : 0;
        return n;
    }
    void draw(const Rect& r, const char* style, float v, bool gr, bool vertical, int colour = 0x36D399) {
        // Without this the previous meter's well would stay at index 0, and cells() would count
        // the new well as a segment.
        rec.clear();
        zul::ui::drawDigitalMeter(ctx, r, style, v, gr, vertical, colour);
    }
};

TEST(DigitalScale, FractionsOfLevelsAndReductions) {
    EXPECT_EQ(zul::ui::digitalFraction(6, false), 1);
    EXPECT_EQ(zul::ui::digitalFraction(20, false), 1);
    EXPECT_EQ(zul::ui::digitalFraction(-48, false), 0);
    EXPECT_EQ(zul::ui::digitalFraction(-70, false), 0);
    // Levels span 54 dB from −48 to 6, so −21 is 27/54 = 0.5. Reductions span 18 dB from 0 down to
    // −18, so −9 is also 0.5. Values beyond either end are clamped, but NaN passes through and the
    // drawing code has to cope with it.
    EXPECT_FLOAT_EQ(zul::ui::digitalFraction(-21, false), 0.5f);
    EXPECT_FLOAT_EQ(zul::ui::digitalFraction(-9, true), 0.5f);
    EXPECT_EQ(zul::ui::digitalFraction(2, true), 0);
    EXPECT_EQ(zul::ui::digitalFraction(-30, true), 1);
    EXPECT_TRUE(std::isnan(zul::ui::digitalFraction(kNaN, false)));
}

TEST(DigitalScale, CellCountsFollowTheLength) {
    // Counts are the length divided by a pitch and truncated, with a lower limit: segments 7 and
    // at least 8, dots 9 and at least 6, readout cells 5 and at least 6. So 69.9 gives 9 segments,
    // while 40 would give 5 and is raised to 8.
    EXPECT_EQ(zul::ui::ledSegmentCount(70), 10);
    EXPECT_EQ(zul::ui::ledSegmentCount(40), 8);
    EXPECT_EQ(zul::ui::ledSegmentCount(69.9), 9);
    EXPECT_EQ(zul::ui::ledDotCount(90), 10);
    EXPECT_EQ(zul::ui::ledDotCount(20), 6);
    EXPECT_EQ(zul::ui::readoutCellCount(100), 20);
    EXPECT_EQ(zul::ui::readoutCellCount(12), 6);
}

TEST(DigitalScale, SegmentColoursByStyleAndPosition) {
    using zul::ui::ledSegmentColor;
    EXPECT_EQ(ledSegmentColor("LED GREEN", 0.5, false), 0x52E07A);
    EXPECT_EQ(ledSegmentColor("LED GREEN", 0.85, false), 0xFFC23C);
    EXPECT_EQ(ledSegmentColor("LED GREEN", 0.95, false), 0xFF3B30);
    // For reductions the position counts from the end where lighting begins, so pale yellow means
    // a slight reduction and red a deep one.
    EXPECT_EQ(ledSegmentColor("LED GREEN", 0.2, true), 0xFFD866);
    EXPECT_EQ(ledSegmentColor("LED GREEN", 0.5, true), 0xFFB040);
    EXPECT_EQ(ledSegmentColor("LED GREEN", 0.7, true), 0xFF4A3A);
    EXPECT_EQ(ledSegmentColor("LED WHITE", 0.95, false), 0xFF3B30);
    EXPECT_EQ(ledSegmentColor("LED BLUE", 0.95, false), 0xFFFFFF);
    EXPECT_EQ(ledSegmentColor("LED BLUE", 0.5, true), 0x3DA8FF);
    EXPECT_EQ(ledSegmentColor("LED AMBER", 0.95, false), 0xFF4A2E);
    EXPECT_EQ(ledSegmentColor("LED AMBER", 0.5, false), 0xFFB030);
    EXPECT_EQ(ledSegmentColor("LED RED", 0.1, false), 0xFF2A22);
    // Hue 0.72 − 0.72·t at saturation 0.85, full brightness; t = 0.5 gives hue 0.36.
    EXPECT_EQ(ledSegmentColor("LED RAINBOW", 0.5, false), 0x26FF48);
    EXPECT_EQ(ledSegmentColor("LED RAINBOW", 0.0, false), ledSegmentColor("LED RAINBOW", 0.0, true));
}

TEST_F(DigitalMeterTest, LedBarSegmentsLightFromTheStart) {
    draw({10, 20, 70, 12}, "LED GREEN", -21, false, false);
    const auto c = cells();
    ASSERT_EQ(c.size(), 10u);
    // The pitch is 70/10 = 7 and each segment is inset by 0.75 at both ends, which leaves 5.5; the
    // tenth starts at 10 + 63 + 0.75.
    EXPECT_TRUE(zul::test::rectNear(c[0].box, {10.75, 20, 5.5, 12}));
    EXPECT_TRUE(zul::test::rectNear(c[9].box, {73.75, 20, 5.5, 12}));
    EXPECT_EQ(litCount(), 5);  // f = 0.5: positions 0.05 … 0.45
    EXPECT_TRUE(c[4].lit);
    EXPECT_FALSE(c[5].lit);
    EXPECT_EQ(c[9].color, color(0xFF3B30));
    // The well: the rect grown by 2.5, rounded 2, in 0x050505.
    const auto well = rec.find("fill")[0];
    EXPECT_EQ(well->arg("color"), color(0x050505));
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(well->arg("path")), {7.5, 17.5, 75, 17}));

    draw({10, 20, 70, 12}, "LED GREEN", 6, false, false);
    EXPECT_EQ(litCount(), 10);
    draw({10, 20, 70, 12}, "LED GREEN", -48, false, false);
    EXPECT_EQ(litCount(), 0);
    draw({10, 20, 70, 12}, "LED GREEN", kNaN, false, false);
    // NaN must light nothing and still draw the whole dark bar, since cells() keeps returning the
    // unlit segments.
    EXPECT_EQ(litCount(), 0);
}

TEST_F(DigitalMeterTest, UprightBarStacksFromTheBottom) {
    draw({0, 0, 10, 80}, "LED BLUE", 6, false, true);
    const auto c = cells();
    ASSERT_EQ(c.size(), 11u);  // trunc(80/7)
    const double p = 80.0 / 11;
    // Index 0 is the lowest segment although y grows downwards, so its box is measured up from the
    // bottom edge at 80.
    EXPECT_TRUE(zul::test::rectNear(c[0].box, {0, 80 - p + 0.75, 10, p - 1.5}));
    EXPECT_EQ(c[10].color, color(0xFFFFFF));
    EXPECT_EQ(c[0].color, color(0x3DA8FF));
}

TEST_F(DigitalMeterTest, ReductionLightsFromTheTopOrTheRightInPaleYellowFirst) {
    draw({0, 0, 10, 80}, "LED GREEN", -3, true, true);  // f = 1/6: the top two segments of 11
    auto c = cells();
    ASSERT_EQ(c.size(), 11u);
    // Indices still run from the bottom. Measured from the top, the segment centres are at 0.5/11
    // = 0.045, 1.5/11 = 0.136 and 2.5/11 = 0.227, and only the first two lie below f = 0.167.
    EXPECT_TRUE(c[10].lit);
    EXPECT_TRUE(c[9].lit);
    EXPECT_FALSE(c[8].lit);
    EXPECT_EQ(c[10].color, color(0xFFD866));
    EXPECT_EQ(c[0].color, color(0xFF4A3A));  // red only near the start, at deep reduction

    draw({0, 0, 70, 10}, "LED GREEN", -9, true, false);
    c = cells();
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(litCount(), 5);
    EXPECT_TRUE(c[9].lit);
    EXPECT_FALSE(c[4].lit);
}

TEST_F(DigitalMeterTest, DotsAreRoundAndTakeTheAccentColourLow) {
    draw({0, 0, 90, 14}, "LED DOTS", 6, false, false, 0x123456);
    const auto c = cells();
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(rec.find("fill")[0]->arg("color"), color(0x0A0A0A));
    // The smaller side of the cell sets the diameter, and the dot is centred across the bar: (14 −
    // 7.5)/2 = 3.25.
    EXPECT_TRUE(zul::test::rectNear(c[0].box, {0.75, 3.25, 7.5, 7.5}));  // cell 9 × 14: diameter 9 − 1.5
    EXPECT_EQ(c[0].color, color(0x123456));
    EXPECT_EQ(c[7].color, color(0x123456));  // t = 0.75 is not above 0.75
    EXPECT_EQ(c[8].color, color(0xFFC23C));
    EXPECT_EQ(c[9].color, color(0xFF3B30));
    draw({0, 0, 90, 14}, "LED DOTS", -21, false, false);
    EXPECT_EQ(litCount(), 5);
}

TEST_F(DigitalMeterTest, PlasmaColumnFillsFromTheStart) {
    draw({0, 0, 12, 100}, "PLASMA", -21, false, true, 0x33CCFF);
    auto grads = rec.find("fillLinearGradient");
    ASSERT_EQ(grads.size(), 1u);
    // f = 0.5 fills the lower half of the 100 high rect. At angle 90 the faint first stop lies at
    // the bottom and the white last stop at the column's tip.
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(grads[0]->arg("path")), {0, 50, 12, 50}));
    EXPECT_EQ(grads[0]->arg("angle"), "90");
    EXPECT_EQ(grads[0]->arg("stops"), "0:#33CCFF@0.35 0.5:#33CCFF 1:#FFFFFF@0.9");
    const auto core = rec.find("fill").back();
    EXPECT_EQ(core->arg("color"), color(0xFFFFFF, 0.25));
    // The bright core is the last fill, so it lies over the column. It takes 0.3 of the width, 3.6
    // of 12, centred with 4.2 on either side.
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(core->arg("path")), {4.2, 50, 3.6, 50}));

    draw({0, 0, 100, 12}, "PLASMA", -9, true, false);  // reduction hangs from the right
    // draw() has cleared the log, so the list is fetched again to see the new meter's gradient.
    grads = rec.find("fillLinearGradient");
    ASSERT_EQ(grads.size(), 1u);
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(grads[0]->arg("path")), {50, 0, 50, 12}));
    EXPECT_EQ(grads[0]->arg("angle"), "0");

    draw({0, 0, 100, 12}, "PLASMA", kNaN, false, false);
    EXPECT_EQ(rec.count("fillLinearGradient"), 0);
    EXPECT_EQ(rec.count("fill"), 1);  // the well only
}

TEST(DigitalReadout, TextFormats) {
    EXPECT_EQ(zul::ui::readoutText(-60, false), "-\u221E");
    // A level at or below −59.5 reads as minus infinity; one tenth above that it is a number
    // again.
    EXPECT_EQ(zul::ui::readoutText(-59.5f, false), "-\u221E");
    EXPECT_EQ(zul::ui::readoutText(-59.4f, false), "-59.4");
    EXPECT_EQ(zul::ui::readoutText(2, false), "+2.0");
    EXPECT_EQ(zul::ui::readoutText(0, false), "+0.0");
    EXPECT_EQ(zul::ui::readoutText(-6.25f, true), "-6.2");  // %.1f rounds the binary value half to even here
    EXPECT_EQ(zul::ui::readoutText(-6.26f, true), "-6.3");
    // A reduction cannot be positive, so 1.5 is held at zero and printed without the plus sign
    // that a level of 0 gets. NaN also reads as zero.
    EXPECT_EQ(zul::ui::readoutText(1.5f, true), "0.0");
    EXPECT_EQ(zul::ui::readoutText(kNaN, true), "0.0");
}

TEST_F(DigitalMeterTest, HorizontalLcdHasAFrameABarAndItsReading) {
    draw({10, 10, 120, 8}, "LCD", -21, false, false);
    const auto fills = rec.find("fill");
    ASSERT_GE(fills.size(), 3u);
    // A rect 8 high gets a frame 15 high about its centre.
    EXPECT_EQ(fills[0]->arg("color"), color(0x8E9C7A));
    // The frame is 2.5 wider than the rect at each end and keeps its centre line at y = 14, so 15
    // high starts at 6.5.
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(fills[0]->arg("path")), {7.5, 6.5, 125, 15}));
    ASSERT_EQ(rec.count("stroke"), 1);
    EXPECT_EQ(rec.find("stroke")[0]->arg("color"), color(0x000000, 0.25));
    // Track over B = 125 − 34 − 8 = 83 from x0 = 10.5, 5 high; the lit half.
    EXPECT_EQ(fills[1]->arg("color"), color(0x1C2416, 0.12));
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(fills[1]->arg("path")), {10.5, 11.5, 83, 5}));
    EXPECT_EQ(fills[2]->arg("color"), color(0x1C2416, 0.95));
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(fills[2]->arg("path")), {10.5, 11.5, 41.5, 5}));
    const auto text = rec.find("drawText");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0]->arg("text"), "-21.0");
    EXPECT_EQ(text[0]->arg("color"), color(0x1C2416));

    draw({10, 10, 120, 8}, "OLED", -60, false, false);
    EXPECT_EQ(rec.find("drawText")[0]->arg("text"), "-\u221E");
    EXPECT_EQ(rec.count("stroke"), 0);
    EXPECT_EQ(rec.find("fill")[1]->arg("color"), color(0xF4F6F8, 0.15));

    // A reduction bar fills from the right end of the track.
    draw({10, 10, 120, 8}, "OLED", -9, true, false);
    // The track ends at 10.5 + 83 = 93.5 and half of it is 41.5, so the fill starts at 52. The
    // OLED bar is 3 high, against 5 for the LCD, about the same centre line.
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(rec.find("fill")[2]->arg("path")), {52, 12.5, 41.5, 3}));
    EXPECT_EQ(rec.find("drawText")[0]->arg("text"), "-9.0");
}

TEST_F(DigitalMeterTest, NixieHasTenCellsAndNoDigitsUpright) {
    draw({0, 0, 140, 20}, "NIXIE", -21, false, false);
    auto fills = rec.find("fill");
    ASSERT_EQ(fills.size(), 11u);
    int lit = 0;
    // Lit cells are told apart by their exact alpha, which is 0.9 here but 0.95 in the upright
    // meter below.
    for (std::size_t i = 1; i < fills.size(); ++i) lit += fills[i]->arg("color") == color(0xFF8A2A, 0.9) ? 1 : 0;
    EXPECT_EQ(lit, 5);
    EXPECT_EQ(rec.find("drawText")[0]->arg("text"), "-21.0");

    draw({0, 0, 14, 100}, "NIXIE", -21, false, true);
    fills = rec.find("fill");
    // 20 is readoutCellCount(100), so upright the number of cells follows the length.
    EXPECT_EQ(fills.size(), 21u);  // the frame and 20 cells
    EXPECT_EQ(rec.count("drawText"), 0);
    EXPECT_EQ(fills[1]->arg("color"), color(0xFF8A2A, 0.95));
    EXPECT_EQ(fills[20]->arg("color"), color(0xFF8A2A, 0.08));
}

TEST_F(DigitalMeterTest, FallbacksDrawTheStylesTheyStandFor) {
    const auto logOf = [&](const char* style, bool vertical) {
        draw({5, 5, 60, 12}, style, -12, false, vertical);
        return rec.log();
    };
    // Copied into a string because the next logOf() call clears the recorder. Comparing whole logs
    // catches any difference in order, geometry or colour, not just in the cell count.
    const std::string green = logOf("LED GREEN", false);
    EXPECT_EQ(logOf("VU CLASSIC", false), green);
    EXPECT_EQ(logOf("NONE", false), green);
    EXPECT_EQ(logOf("LED WHITE", false), green);
    EXPECT_EQ(logOf("LED", false), green);
    // The ladder exists only as a horizontal drawing, so an upright one has to match the dots
    // exactly.
    EXPECT_EQ(logOf("LED LADDER", true), logOf("LED DOTS", true));

    draw({5, 5, 130, 12}, "LED LADDER", -12, false, false);
    const std::string ladder = rec.log();
    rec.clear();
    // The log must be cleared by hand here, since this call goes past the fixture's draw().
    zul::ui::hw::drawLedLadder(ctx, {5, 5, 130, 12}, -12, false);
    EXPECT_EQ(rec.log(), ladder);
}

}  // namespace
