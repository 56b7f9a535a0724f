// PUMP CURVE, DEESS OLED, LIMITER VIEW and GATE VIEW: histories, the limiter's
// reduction floor, level colours, readouts and the gate's open limit.
#include "core/draw/meters/viz_dynamics.h"

#include <gtest/gtest.h>

#include "core/draw/meters/viz_dispatch.h"
#include "core/draw/meters/viz_views.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using namespace zul::ui::viz;
using zul::test::color;
using zul::test::vizInput;

constexpr zul::gfx::Rect kMeter{0, 0, 122, 70};  // screen 114 × 62: canvas drawn at scale 1

TEST(DynamicsHistory, RefillsAtItsOwnLengthAndScrolls) {
    VizState st;
    scrollHistory(st, 96, 0, -3);
    ASSERT_EQ(st.history.size(), 96u);
    EXPECT_EQ(st.history.back(), -3);
    EXPECT_EQ(st.history[94], 0);
    scrollHistory(st, 96, 0, -5);
    EXPECT_EQ(st.history[94], -3);
    // The limiter and gate lists: a history of another length resets both.
    st.rings.assign(90, {-2, 0});
    scrollHistories(st, 90, -60, -10, -4);
    EXPECT_EQ(st.history.size(), 90u);
    EXPECT_EQ(st.history[88], -60);
    EXPECT_EQ(st.rings[88].a, 0);
    EXPECT_EQ(st.rings.back().a, -4);
    // Both at 90 already (limiter → gate): kept, scrolled.
    scrollHistories(st, 90, -80, -20, -1);
    EXPECT_EQ(st.history[88], -10);
    EXPECT_EQ(st.rings[88].a, -4);
}

TEST(LimiterReading, ReductionFloorAndSources) {
    const LimiterReading floor = limiterReading(vizInput({{"GAIN REDUCTION", -30}}));
    EXPECT_EQ(floor.reduction, -24);
    EXPECT_EQ(limiterReading(vizInput({{"CLEAN GR", -3}, {"DENSITY GR", -2}, {"GAIN REDUCTION", -9}})).reduction, -5);
    EXPECT_EQ(limiterReading(vizInput({{"DENSITY GR", -2}, {"GAIN REDUCTION", -9}})).reduction, -11);
    const LimiterReading levels = limiterReading(vizInput({{"OUT R", -3}}, -8));
    EXPECT_EQ(levels.outL, -8);
    EXPECT_EQ(levels.peak, -3);
    EXPECT_EQ(limiterReading(vizInput({}, -8)).outR, -8);
}

TEST(LimiterReading, LevelRamp) {
    EXPECT_EQ(levelRamp(-40), 0x3CE07A);
    EXPECT_EQ(levelRamp(-18), 0x3CE07A);
    EXPECT_EQ(levelRamp(-9), 0xE8E04A);
    EXPECT_EQ(levelRamp(-3), 0xFF9A2E);
    EXPECT_EQ(levelRamp(0), 0xFF3A4A);
    EXPECT_EQ(levelRamp(6), 0xFF3A4A);
    EXPECT_EQ(levelRamp(std::nan("")), 0x3CE07A);
}

TEST(GateView, OpenLimit) {
    EXPECT_EQ(gateOpenLimit(8), -4);
    EXPECT_EQ(gateOpenLimit(12), -6);
    EXPECT_EQ(gateOpenLimit(60), -6);
}

class DynamicsViewTest : public zul::test::VizViewTest {};

TEST_F(DynamicsViewTest, PumpWithoutReductionIsFlatOnTheTopLine) {
    pump(ctx, kMeter, vizInput({}), state);
    ASSERT_EQ(state.history.size(), 96u);
    const auto curve = strokes(0xFF6A6A, 1, 1.4);
    ASSERT_EQ(curve.size(), 1u);
    for (const auto& p : zul::test::pathPoints(curve[0]->arg("path"))) EXPECT_EQ(p.y, 8);
    const auto dot = opsWith("fill", "color", color(0xFFFFFF));
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(dot[0]->arg("path")), {108 - 2.6, 8 - 2.6, 5.2, 5.2}));
    EXPECT_TRUE(drew("100% DEPTH"));
    // A reduction of a switched-off module scrolls in as 0 dB.
    pump(ctx, kMeter, vizInput({{"GAIN REDUCTION", -6}}, -12, 1, false), state);
    EXPECT_EQ(state.history.back(), 0);
    pump(ctx, kMeter, vizInput({{"GAIN REDUCTION", -6}}), state);
    EXPECT_EQ(state.history.back(), -6);
}

TEST_F(DynamicsViewTest, DeessReadouts) {
    struct Case {
        float gr;
        const char* text;
        int ink;
    };
    const Case cases[] = {{0, "0.0 dB", 0xDFF4FF},
                          {-0.04f, "0.0 dB", 0xDFF4FF},
                          {-0.1f, "-0.1 dB", 0xDFF4FF},
                          {-0.3f, "-0.3 dB", 0x5FD8FF}};
    for (const Case& c : cases) {
        rec.clear();
        VizState st;
        deessOled(ctx, kMeter, vizInput({{"GAIN REDUCTION", c.gr}}), st);
        EXPECT_EQ(textColor(c.text), color(c.ink)) << c.gr;
    }
    // A reduction of exactly 0: no history bar, the band at its base alpha.
    rec.clear();
    deessOled(ctx, kMeter, vizInput({{"GAIN REDUCTION", 0}, {"LISTEN", 1}}), state);
    EXPECT_TRUE(rectFills(0xDFF4FF, 0.85).empty());
    EXPECT_EQ(rectFills(0x5FD8FF, 0.14).size(), 1u);
    EXPECT_TRUE(drew("6.5k"));
    EXPECT_EQ(textColor("LISTEN"), color(0x000000));
    // Half the range: the band brightens and the bar fills half way down.
    rec.clear();
    deessOled(ctx, kMeter, vizInput({{"GAIN REDUCTION", -5}}), state);
    EXPECT_EQ(rectFills(0x5FD8FF, 0.14 + 0.25 * 0.5).size(), 1u);
    EXPECT_EQ(rectFills(0x5FD8FF, 1).size(), 13u);  // y = 6, 8, … below 6 + 50·0.5
    EXPECT_EQ(rectFills(0xDFF4FF, 0.85).size(), 1u);
}

TEST_F(DynamicsViewTest, LimiterReductionMeterIsFullAtTheFloor) {
    limiterView(ctx, kMeter, vizInput({{"GAIN REDUCTION", -30}}), state);
    EXPECT_EQ(state.rings.back().a, -24);
    EXPECT_TRUE(drew("GR -24.0"));
    // The meter's clip is the full well: d = B − 11 = 47.
    bool full = false;
    for (const auto* op : rec.find("clip")) {
        full |= zul::test::rectNear(zul::test::pathBounds(op->arg("path")), {105, 11, 5, 47});
    }
    EXPECT_TRUE(full);
    // Off: new bars stop at -60, the reduction curve returns to the top line.
    limiterView(ctx, kMeter, vizInput({{"GAIN REDUCTION", -30}}, -12, 1, false), state);
    EXPECT_EQ(state.history.back(), -60);
    EXPECT_EQ(state.rings.back().a, 0);
    EXPECT_TRUE(drew("OUT -12.0"));
}

TEST_F(DynamicsViewTest, GateStatusAndCaptions) {
    gateView(ctx, kMeter, vizInput({{"INPUT LEVEL", -20}, {"GAIN REDUCTION", -3}, {"RANGE", 8}}), state);
    EXPECT_TRUE(drew("OPEN"));
    EXPECT_TRUE(drew("RANGE 8 dB"));
    EXPECT_TRUE(drew("THR -45 dB"));
    rec.clear();
    gateView(ctx, kMeter, vizInput({{"GAIN REDUCTION", -5}, {"RANGE", 8}}), state);
    EXPECT_EQ(textColor("CLOSED"), color(0xFF7A86, 0.95));
    EXPECT_EQ(state.history.back(), -80);
    rec.clear();
    gateView(ctx, kMeter, vizInput({{"GAIN REDUCTION", -5}}), state);
    EXPECT_TRUE(drew("OPEN"));
    EXPECT_TRUE(drew("RANGE 60 dB"));
}

}  // namespace
