// Valve views: the glow's target and smoothing, the valve shapes and the trio.
#include "core/draw/meters/viz_tubes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/draw/meters/viz_dispatch.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using namespace zul::ui::viz;
using zul::test::color;
using zul::test::vizInput;

// time 0 keeps the common flicker at exactly 0.95.
constexpr double kFlicker = 0.95;

// Traces the expected sums: while on, the target is a level share of 0.5 * min(1, 5 * 10^(dB/20)),
// a fixed 0.35, and a drive share of up to 0.25. At -20 dB the level share is 0.5 * 5 * 0.1 =
// 0.25; DRIVE 15 gives 0.125, half the drive share. The off case has no level term.
TEST(TubeGlow, SettlesOnItsTarget) {
    struct Case {
        const char* what;
        zul::test::VizValues values;
        float level;
        bool active;
        double target;
    };
    const Case cases[] = {
        {"off, no drive: dim but visible", {}, -60, false, 0.05 + 0.25 * 0.4},
        {"on at 0 dB, GAIN 40", {{"GAIN", 40}}, 0, true, 0.5 + 0.35 + 0.25},
        {"-20 dB gives half the level glow", {{"DRIVE", 0}}, -20, true, 0.25 + 0.35},
        {"-14 dB is nearly full", {{"DRIVE", 0}}, -14, true, 0.5 * 5 * std::pow(10.0, -0.7) + 0.35},
        {"LEVEL IN over 24, clamped", {{"LEVEL IN", 48}}, -60, true, 0.5 * 5e-3 + 0.35 + 0.25},
        {"DRIVE wins over GAIN", {{"DRIVE", 15}, {"GAIN", 40}}, -60, true, 0.5 * 5e-3 + 0.35 + 0.125},
        {"PROCESS over 10", {{"PROCESS", 2}}, -60, true, 0.5 * 5e-3 + 0.35 + 0.05},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, since the smoothed glow carries over from draw to draw.
        VizState st;
        double g = 0;
        // Each draw leaves 0.85 of the remaining distance, so after 300 draws the glow is on its
        // target far within the tolerance.
        for (int i = 0; i < 300; ++i) g = updateGlow(vizInput(c.values, c.level, 0, c.active), st);
        EXPECT_NEAR(st.glow, c.target, 1e-4) << c.what;
        // The state holds the steady glow and the return value has the flicker on top, so flicker
        // never feeds back into the smoothing.
        EXPECT_NEAR(g, c.target * kFlicker, 1e-4) << c.what;
    }
}

TEST(TubeGlow, ReachesEightyPercentInTenDraws) {
    VizState st;
    const auto in = vizInput({{"GAIN", 40}}, 0, 0, true);
    for (int i = 0; i < 10; ++i) updateGlow(in, st);
    // The target here is 0.5 + 0.35 + 0.25 = 1.1. Dividing by it leaves the share of the way
    // covered from zero: 1 - 0.85^10 = 0.803.
    EXPECT_NEAR(st.glow / 1.1, 1 - std::pow(0.85, 10), 1e-5);
    EXPECT_NEAR(st.glow / 1.1, 0.80, 0.005);
}

TEST(TubeShapes, RowsAndHeaterColours) {
    EXPECT_STREQ(tubeShape(0).name, "12AX7");
    EXPECT_STREQ(tubeShape(4).name, "KT88");
    EXPECT_TRUE(tubeShape(4).bottle);
    EXPECT_TRUE(tubeShape(2).gold);
    // Model numbers outside 0 to 4 take the nearest end of the table.
    EXPECT_STREQ(tubeShape(-3).name, "12AX7");
    EXPECT_STREQ(tubeShape(9).name, "KT88");
    EXPECT_EQ(heaterColor(0), 0xFF7828);
    EXPECT_EQ(heaterColor(1), 0xFFC828);
    // Only the green byte moves with the glow: halfway between 0x78 (120) and 0xC8 (200) is 160,
    // 0xA0.
    EXPECT_EQ(heaterColor(0.5), 0xFFA028);
}

class TubeViewTest : public zul::test::VizViewTest {};

TEST_F(TubeViewTest, PlatesOfEachModel) {
    // 12AX7: two grey plates 5 wide, 2 apart, centred on the valve.
    drawOneTube(rec, 50, 80, 96, tubeShape(0), 0.5);
    auto plates = rectFills(0x3C3F44, 1);
    ASSERT_EQ(plates.size(), 2u);
    EXPECT_TRUE(zul::test::rectNear(plates[0], {50 - 3.5 - 2.5, 80 - 6 - 16, 5, 16}));
    EXPECT_TRUE(zul::test::rectNear(plates[1], {50 + 3.5 - 2.5, 58, 5, 16}));
    // E88CC: one gold plate.
    rec.clear();
    // The recorder was cleared first, so the counts below belong to this valve alone.
    drawOneTube(rec, 50, 80, 96, tubeShape(2), 0.5);
    EXPECT_EQ(rectFills(0x8A7440, 1).size(), 1u);
    EXPECT_TRUE(rectFills(0x3C3F44, 1).empty());
    // Straight glass is drawn with quadratic domes, the KT88 bottle with cubic curves.
    const auto glass = [&] { return opsWith("fill", "color", color(0x1E1610, 0.55)).at(0)->arg("path"); };
    EXPECT_NE(glass().find('Q'), std::string::npos);
    rec.clear();
    drawOneTube(rec, 50, 80, 96, tubeShape(4), 1);
    EXPECT_EQ(glass().find('Q'), std::string::npos);
    EXPECT_NE(glass().find('C'), std::string::npos);
    // Fully lit heaters, five pins down to the canvas height.
    EXPECT_EQ(rectFills(0xFFC828, 1).size(), 1u);
    // One stroke for each pin.
    EXPECT_EQ(strokes(0xC8C8CD, 0.5, 0.8).size(), 5u);
    // Each save must be matched by a restore, or the valve's canvas state would leak into whatever
    // is drawn next.
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(TubeViewTest, TrioDrawsThreeValvesOfModelZero) {
    draw(ctx, "TUBE TRIO", {10, 5, 120, 60}, vizInput({}), state);
    EXPECT_EQ(opsWith("fill", "color", color(0x1E1610, 0.55)).size(), 3u);
    // Two plates for each of the three valves; the model's name is written just once, for the
    // whole trio.
    EXPECT_EQ(rectFills(0x3C3F44, 1).size(), 6u);
    EXPECT_EQ(texts(), std::vector<std::string>{"12AX7"});
    rec.clear();
    draw(ctx, "TUBE EL34", {0, 0, 60, 90}, vizInput({}), state);
    EXPECT_EQ(opsWith("fill", "color", color(0x1E1610, 0.55)).size(), 1u);
    EXPECT_EQ(texts(), std::vector<std::string>{"EL34"});
    EXPECT_GT(state.glow, 0);
}

TEST_F(TubeViewTest, GlowValveHeatersAndGrid) {
    draw(ctx, "TUBE GLOW", {0, 0, 62, 100}, vizInput({{"GAIN", 40}}, 0, 0), state);
    EXPECT_EQ(strokes(0x96969B, 0.6, 0.6).size(), 14u);
    EXPECT_EQ(strokes(0xAAAAAF, 0.65, 0.8).size(), 6u);
    // Two heater cores (not extended) and their filaments.
    int cores = 0;
    // Arguments are recorded as text, so the outer radius is compared with "13" as a string.
    // Gradients of other radii are not counted.
    for (const auto* op : rec.find("drawRadialGradient")) cores += op->arg("r1") == "13" ? 1 : 0;
    EXPECT_EQ(cores, 2);
    EXPECT_EQ(rec.saveDepth(), 0);
}

}  // namespace
