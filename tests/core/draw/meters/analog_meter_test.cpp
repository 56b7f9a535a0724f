// The analog dispatch: needle maps, the input each painter gets, the LED
// column, and which painter a style name reaches.
#include "core/draw/meters/analog_meter.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/draw/meters/needle_maps.h"
#include "core/draw/meters/photo_faces.h"
#include "core/draw/meters/round_dials.h"
#include "core/draw/meters/vu_dial.h"
#include "tests/core/draw/meters/meter_test.h"
#include "tests/core/draw/meters/fake_panel.h"

namespace {

using zul::gfx::Rect;
using zul::ui::analogInput;

using zul::test::kNaN;

// The position is linear in dB between neighbouring marks, not over the whole scale: −7.5 lies
// halfway between −10 at 0.25 and −5 at 0.5, so it gives 0.375. Values beyond the ends stay at 0
// and 1.
TEST(NeedleMaps, ScalePosOnTheBrassLevels) {
    const auto brass = zul::ui::photo::brassLevels();
    const std::pair<float, float> cases[] = {{-30, 0},   {-20, 0},   {-10, 0.25f}, {-7.5f, 0.375f},
                                             {-5, 0.5f}, {0, 0.75f}, {3, 1},       {9, 1}};
    for (const auto& [db, pos] : cases) EXPECT_FLOAT_EQ(zul::ui::photo::scalePos(db, brass), pos) << db;
    // A value that is not a number ends at the top of this scale, whereas americanPos sends it to
    // the bottom. Changing the order of comparisons inside either map can swap that.
    EXPECT_EQ(zul::ui::photo::scalePos(kNaN, brass), 1);
    // With a single level there is no span to interpolate over, so the result is a plain step: 1
    // above the level, 0 below it.
    const float one[] = {5};
    EXPECT_EQ(zul::ui::photo::scalePos(6, one), 1);
    EXPECT_EQ(zul::ui::photo::scalePos(4, one), 0);
}

TEST(NeedleMaps, ReductionMarksAndTheBusMap) {
    // The amounts are positive decibels of reduction, although a meter's value is negative. The
    // sign is turned before this map, and an amount below 0 rests on 0.
    const std::pair<float, float> cases[] = {{0, 0}, {-1, 0}, {6, 3.0f / 7}, {10, 4.5f / 7}, {20, 1}, {25, 1}};
    for (const auto& [amount, pos] : cases) EXPECT_FLOAT_EQ(zul::ui::photo::g4000::busGRPos(amount), pos) << amount;
    EXPECT_EQ(zul::ui::photo::g4000::busGRPos(kNaN), 1);
}

TEST(NeedleMaps, AmericanVuScale) {
    EXPECT_EQ(zul::ui::photo::americanPos(-20), 0);
    EXPECT_EQ(zul::ui::photo::americanPos(-40), 0);
    EXPECT_EQ(zul::ui::photo::americanPos(kNaN), 0);
    EXPECT_FLOAT_EQ(zul::ui::photo::americanPos(3), 1);
    EXPECT_FLOAT_EQ(zul::ui::photo::americanPos(8), 1);
    // The scale isn't linear in dB: 0 VU already sits at about three quarters of the sweep,
    // leaving the last quarter for the 3 dB above it.
    EXPECT_NEAR(zul::ui::photo::americanPos(0), 0.755, 0.001);
    // Each mark sits at its angle; between marks the angle is linear in dB.
    EXPECT_NEAR(zul::ui::photo::americanPos(-10), (0.74f - 0.63f) / 0.49f, 1e-6);
    // The sweep runs from angle 0.74 down to 0.25, a span of 0.49. For −6 the mark is at 0.53, so
    // the position is 0.21 / 0.49 = 0.43.
    EXPECT_NEAR(zul::ui::photo::americanPos(-6), (0.74f - 0.53f) / 0.49f, 1e-6);
    EXPECT_NEAR(zul::ui::photo::americanPos(2), (0.74f - 0.28f) / 0.49f, 1e-6);
}

// analogInput turns a raw reading into what the named face's painter expects. The table has
// ordinary values, both ends of the range and readings past them, with and without the reduction
// flag.
TEST(AnalogInput, WhatEachFaceIsGiven) {
    struct Case {
        const char* style;
        float value;
        // True when the value is a gain reduction, a negative number of dB with 0 for none.
        bool gr;
        // The unit depends on the face: a position from 0 to 1 for the photo faces, the Model 76
        // and the LED column, but decibels for the vintage, round and vector dials.
        float expected;
    };
    // Without the flag the bus meters are linear from −20 to 3: −8.5 gives 11.5 / 23 = 0.5. With
    // it they use the reduction marks, so −6 gives 3/7. MODEL 76 VU runs the other way and rests
    // at full scale: no reduction gives 1, −10 gives 0.5 and −20 gives 0.
    const Case cases[] = {
        {"BRASS ROUND TUBE METER", -7.5f, true, 0.375f},  // the flag changes nothing
        {"CONSOLE BUS GR METER", 0, true, 0},
        {"CONSOLE BUS GR METER", -6, true, 3.0f / 7},
        {"CONSOLE BUS GR METER", -10, true, 4.5f / 7},
        {"CONSOLE BUS GR METER", -25, true, 1},
        {"CONSOLE BUS GR METER", -20, false, 0},
        {"CONSOLE BUS GR METER", 3, false, 1},
        {"CONSOLE BUS GR METER", -8.5f, false, 0.5f},
        {"BUS GR METER", -6, true, 3.0f / 7},
        {"BUS GR METER", -8.5f, false, 0.5f},
        {"STUDIO AMBER VU", 2, true, zul::ui::photo::americanPos(0)},  // a reduction never reads above 0 VU
        {"STUDIO AMBER VU", 2, false, zul::ui::photo::americanPos(2)},
        {"WARM AMBER CONSOLE VU", -5, true, zul::ui::photo::americanPos(-5)},
        {"CAST IRON AMBER VU", 1, true, zul::ui::photo::americanPos(0)},
        {"TESSIVO OUTPUT VU", -3, false, zul::ui::photo::americanPos(-3)},
        {"AMERICAN BUS VU METER", 5, true, zul::ui::photo::americanPos(0)},
        {"TESSIVO GR METER", 0, false, 0},
        {"TESSIVO GR METER", -10, false, 0.5f},
        {"TESSIVO GR METER", -25, false, 1},
        {"TESSIVO GR METER", 1, false, 0},
        {"TESSIVO GR METER", -6, true, 3.0f / 7},
        {"MODEL 76 VU", 0, true, 1},
        {"MODEL 76 VU", -10, true, 0.5f},
        {"MODEL 76 VU", -20, true, 0},
        {"MODEL 76 VU", -30, true, 0},
        {"MODEL 76 VU", 1, true, 1},
        {"MODEL 76 VU", -8.5f, false, 0.5f},
        {"VERTICAL 12-SEGMENT LED METER", -10, true, 0.5f},
        {"VERTICAL 12-SEGMENT LED METER", -24, false, 0.5f},
        {"VERTICAL 12-SEGMENT LED METER", 5, false, 1},
        {"VERTICAL 12-SEGMENT LED METER", 2, true, 0},
        {"VINTAGE AGED", -40, true, -40},  // the vintage dial clamps for itself
        {"ROUND VU", 6, false, 6},
        {"ROUND VU", 6, true, 0},
        {"ROUND BLACK", -30, true, -20},
        {"VU CLASSIC", 6, false, 3},
        {"VU CLASSIC", -40, false, -20},
        {"VU NIGHT", 2, true, 0},
        {"NO SUCH METER", 2, true, 0},
    };
    for (const Case& c : cases) {
        // NaN is unequal even to itself, so those readings can't stand in the table and are
        // checked apart below.
        EXPECT_FLOAT_EQ(analogInput(c.style, c.value, c.gr), c.expected) << c.style << " " << c.value << " " << c.gr;
    }
    // On the linear rules a value that is not a number reaches the painter unchanged.
    EXPECT_TRUE(std::isnan(analogInput("CONSOLE BUS GR METER", kNaN, false)));
    EXPECT_TRUE(std::isnan(analogInput("MODEL 76 VU", kNaN, true)));
    // The LED column is the exception: it gets 0, so a missing reading leaves it dark.
    EXPECT_EQ(analogInput("VERTICAL 12-SEGMENT LED METER", kNaN, false), 0);
}

// The count is the position times 12, rounded to the nearest whole segment: 0.04 × 12 = 0.48 gives
// 0, while 1/24 × 12 = 0.5 gives 1. Negative and NaN positions light nothing.
TEST(LedColumn, LitSegmentsAndStrip) {
    EXPECT_EQ(zul::ui::photo::ledMeterLitCount(0.5f), 6);
    EXPECT_EQ(zul::ui::photo::ledMeterLitCount(1), 12);
    EXPECT_EQ(zul::ui::photo::ledMeterLitCount(1.0f / 24), 1);  // half a segment rounds up
    EXPECT_EQ(zul::ui::photo::ledMeterLitCount(0.04f), 0);
    EXPECT_EQ(zul::ui::photo::ledMeterLitCount(-0.2f), 0);
    EXPECT_EQ(zul::ui::photo::ledMeterLitCount(kNaN), 0);
    // The strip is centred in its cell: 18 wide in a cell of 40 leaves (40 − 18) / 2 = 11 on each
    // side. In a cell of 10 it takes the whole width and no more.
    EXPECT_TRUE(zul::test::rectNear(zul::ui::photo::ledMeterStrip({0, 0, 40, 100}), {11, 0, 18, 100}));
    EXPECT_TRUE(zul::test::rectNear(zul::ui::photo::ledMeterStrip({0, 0, 40, 50}), {13, 0, 14, 50}));
    EXPECT_TRUE(zul::test::rectNear(zul::ui::photo::ledMeterStrip({0, 0, 10, 100}), {0, 0, 10, 100}));
}

// GoogleTest doesn't allow TEST and TEST_F to share a suite name, so the drawing tests need a name
// other than LedColumn.
class LedColumnTest : public zul::test::MeterTest {};

TEST_F(LedColumnTest, ColoursAndGeometry) {
    zul::ui::photo::ledMeter(ctx, {100, 0, 20, 146}, 1);
    // The lambda reads the log at the moment it is called, so it can be used again after the clear
    // below.
    const auto count = [&](int c) { return static_cast<int>(opsWith("fill", "color", zul::test::color(c)).size()); };
    // At full scale all twelve segments are lit: 7 green at the bottom, then 3 yellow and 2 red.
    EXPECT_EQ(count(0x22C55E), 7);
    EXPECT_EQ(count(0xEAB308), 3);
    EXPECT_EQ(count(0xEF4444), 2);
    EXPECT_EQ(count(0x090A0D), 1);
    EXPECT_EQ(static_cast<int>(opsWith("fill", "color", zul::test::color(0xFFFFFF, 0.52)).size()), 12);
    // h = 146: G = 7.3, F = 2, H = (146 − 14.6 − 22)/12; segment 0 at the bottom.
    const double H = (146 - 14.6 - 22) / 12;
    const auto green = opsWith("fill", "color", zul::test::color(0x22C55E));
    // A path is logged in the coordinates it was drawn in, so it must go through the op's
    // transform before it is compared with a place on the page.
    EXPECT_TRUE(zul::test::rectNear(green[0]->ctm.mapRect(zul::test::pathBounds(green[0]->arg("path"))),
                                    {104, 146 - 7.3 - H, 12, H}, 0.01));
    EXPECT_EQ(rec.saveDepth(), 0);

    rec.clear();
    // Half scale lights 6 segments. The seventh green and all the yellow and red ones are still
    // drawn, in their dark colours, so the column keeps its twelve segments.
    zul::ui::photo::ledMeter(ctx, {0, 0, 20, 146}, 0.5f);
    EXPECT_EQ(count(0x22C55E), 6);
    EXPECT_EQ(count(0x0B2E16), 1);
    EXPECT_EQ(count(0x382C09), 3);
    EXPECT_EQ(count(0x3B0D0D), 2);
}

class AnalogDispatchTest : public zul::test::MeterTest {
protected:
    // Clearing first means the text holds just this one painting. It is returned as a string, so
    // two calls within one EXPECT_EQ don't disturb each other, whichever runs first.
    std::string logOf(const std::function<void()>& paint) {
        rec.clear();
        paint();
        return rec.log();
    }
    // Its centre is (110, 70) and half its height is 60, the centre and radius given to the round
    // dials below.
    const Rect r{10, 10, 200, 120};
};

// Each style is drawn through the dispatch and once more by calling the expected painter directly.
// Equal logs prove the painter, the converted value and the extra arguments all at once.
TEST_F(AnalogDispatchTest, StyleNamesReachTheirPainters) {
    using zul::ui::drawAnalogMeter;
    const auto meter = [&](const char* style, float v, bool gr) {
        return logOf([&] { drawAnalogMeter(ctx, r, style, v, gr); });
    };

    EXPECT_EQ(meter("BRASS ROUND TUBE METER", -7.5f, false), logOf([&] { zul::ui::photo::brassMeter(ctx, r, 0.375f); }));
    EXPECT_EQ(meter("BUS GR METER", -6, true), logOf([&] { zul::ui::photo::g4000::busGRMeter(ctx, r, 3.0f / 7, true); }));
    EXPECT_EQ(meter("STUDIO AMBER VU", 0, false),
              logOf([&] { zul::ui::photo::m76b::vuMeter(ctx, r, zul::ui::photo::americanPos(0), true, false); }));
    // After the value come the reduction flag, the round shape and the look, so VINTAGE ROUND
    // differs from VINTAGE in the shape and VINTAGE AGED in the look, 2.
    EXPECT_EQ(meter("VINTAGE", -3, false), logOf([&] { zul::ui::hw::drawVintageVU(ctx, r, -3, false, false, 0); }));
    EXPECT_EQ(meter("VINTAGE ROUND", -3, true), logOf([&] { zul::ui::hw::drawVintageVU(ctx, r, -3, true, true, 0); }));
    EXPECT_EQ(meter("VINTAGE AGED", -3, true), logOf([&] { zul::ui::hw::drawVintageVU(ctx, r, -3, true, false, 2); }));
    // The reading of 2 arrives as 0, because a reduction is held at 0 or below. The flag also
    // changes the caption from VU to GR.
    EXPECT_EQ(meter("ROUND BLUE", 2, true), logOf([&] { zul::ui::kit::drawRoundVU(ctx, {110, 70}, 60, 0, 4, "GR"); }));
    EXPECT_EQ(meter("ROUND VU", 2, false), logOf([&] { zul::ui::kit::drawRoundVU(ctx, {110, 70}, 60, 2, 0, "VU"); }));

    zul::ui::kit::VUStyle night;
    night.face = 7;
    night.frame = 1;
    night.fontSize = 13;
    EXPECT_EQ(meter("VU NIGHT", -3, false), logOf([&] { zul::ui::kit::drawVU(ctx, r, -3, night); }));
    const std::string classic = meter("VU CLASSIC", -3, true);
    // An unknown name falls back to the classic dial. The comparison with VU WHITE below guards
    // this one: if the dispatch ignored names altogether, the logs would be equal as well.
    EXPECT_EQ(meter("NO SUCH METER", -3, true), classic);
    EXPECT_NE(meter("VU WHITE", -3, true), classic);
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(AnalogDispatchTest, Model76RunsYUpInItsOwnRectangle) {
    zul::ui::drawAnalogMeter(ctx, r, "MODEL 76 VU", -10, true);
    ASSERT_FALSE(rec.ops().empty());
    // The dispatch has to turn the y axis for this dial alone among its neighbours here, so at
    // least one fill or stroke must be logged as not flipped.
    bool sawYUp = false;
    for (const auto& op : rec.ops()) {
        if (op.name == "fill" || op.name == "stroke") sawYUp = sawYUp || !op.flipped;
    }
    EXPECT_TRUE(sawYUp);
    // The turned axis must be undone on return, or everything drawn afterwards would stand upside
    // down.
    EXPECT_EQ(rec.saveDepth(), 0);
}

}  // namespace
