// TRANSIENT SCOPE, TAPE REELS and GONIOMETER: envelope, history bars, reel
// speeds and time steps, the goniometer's width, cloud and correlation.
#include "core/draw/meters/viz_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/draw/meters/viz_views.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using namespace zul::ui::viz;
using zul::test::color;
using zul::test::vizInput;

class MotionTest : public zul::test::VizViewTest {};

// An empty vizInput makes every lookup return NaN, so the expected corners and points below also
// pin the view's own defaults.
TEST_F(MotionTest, TransientEnvelopeWithNoValues) {
    // Corners are in pixels across a width of 114. ln 20 / ln 400 is exactly 0.5, so x3 lands at
    // (0.12 + 0.1 + 0.08) · 114 = 34.2.
    const EnvelopeCorners x = transientCorners(10, 100, 114);
    EXPECT_DOUBLE_EQ(x.x1, 0.08 * 114);
    EXPECT_NEAR(x.x3, 0.12 * 114 + (0.1 + 0.16 * std::log(20.0) / std::log(400.0)) * 114, 1e-9);
    // Slow times stop at their limits.
    EXPECT_DOUBLE_EQ(transientCorners(1e9, 1e9, 114).x3, 0.55 * 114);
    // Both limits are fractions of the width, 62.7 and 109.44 pixels here, so even huge times keep
    // the corners in order and on the canvas.
    EXPECT_DOUBLE_EQ(transientCorners(1e9, 1e9, 114).x4, 0.96 * 114);

    transient(rec, 114, 74, vizInput({}), state);
    const auto live = strokes(0x7CC4FF, 1, 1.2333333);
    ASSERT_EQ(live.size(), 1u);
    const auto pts = zul::test::pathPoints(live[0]->arg("path"));
    ASSERT_EQ(pts.size(), 6u);
    // y grows downwards: 22.2 − 6.512 = 15.688, so a larger lift means a smaller y.
    EXPECT_NEAR(pts[2].y, 0.3 * 74 - 0.088 * 74, 0.006);  // peak 0.3h − 0.22·0.4·h
    EXPECT_NEAR(pts[4].y, 0.86 * 74, 0.006);              // no sustain lift
    EXPECT_EQ(strokes(0xFFFFFF, 0.22, 1.2333333).size(), 1u);
}

TEST_F(MotionTest, TransientBarsRiseAndFall) {
    // 57 entries over 114 pixels make each bar 2 pixels wide, and the index alone sets its x:
    // entry 10 starts at 20, entry 20 at 40.
    state.history.assign(57, 0);
    state.history[10] = 24;
    state.history[20] = -10;
    state.history[30] = 0.05f;  // too small to draw
    transient(rec, 114, 74, vizInput({}), state);
    const double b = 114.0 / 57;
    const auto up = rectFills(0x96F0AA, 0.75), down = rectFills(0xFF8282, 0.75);
    // Exactly one bar of each colour also proves that neither the zero entries nor the 0.05 one
    // left a rectangle.
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    // Bars grow from the centre line at y = 37. A value of 24 fills the whole 0.45 · 74 = 33.3
    // pixels upwards, and −10 takes 10/24 of that, 13.875 pixels, downwards.
    EXPECT_TRUE(zul::test::rectNear(up[0], {10 * b, 37 - 0.45 * 74, b, 0.45 * 74}, 0.006));
    EXPECT_TRUE(zul::test::rectNear(down[0], {20 * b, 37, b, 0.45 * 74 * 10 / 24}, 0.006));
}

TEST(TapeReels, SpeedsAndCaptions) {
    // SPEED is rounded to the nearest step: 0.4 goes to step 0 and 1.5 to step 2. A missing value
    // reads as the middle speed.
    EXPECT_STREQ(reelSpeed(vizInput({{"SPEED", 0.4f}})).caption, "7.5 IPS");
    EXPECT_STREQ(reelSpeed(vizInput({{"SPEED", 1.5f}})).caption, "30 IPS");
    EXPECT_STREQ(reelSpeed(vizInput({})).caption, "15 IPS");
    EXPECT_EQ(reelSpeed(vizInput({{"SPEED", 0}})).factor, 0.5);
    EXPECT_EQ(reelSpeed(vizInput({{"SPEED", 2}})).factor, 2);
}

TEST(TapeReels, TimeStepsAreLimited) {
    VizState st;
    EXPECT_TRUE(turnReels(vizInput({}, -12, 100), st, 1, 0));
    EXPECT_EQ(st.phase, 0);  // the first frame does not move
    EXPECT_EQ(st.lastTime, 100);
    turnReels(vizInput({}, -12, 100.05), st, 2, 0);
    // The phase advances by factor × elapsed seconds × 5, here 2 · 0.05 · 5 = 0.5.
    EXPECT_NEAR(st.phase, 2 * 0.05 * 5, 1e-9);
    turnReels(vizInput({}, -12, 160), st, 2, 0);  // a minute's gap counts 0.1 s
    // The capped step adds 2 · 0.1 · 5 = 1 to the 0.5 already there, so a view that was hidden for
    // long does not jump.
    EXPECT_NEAR(st.phase, 0.5 + 2 * 0.1 * 5, 1e-9);
    // Wobble swings the speed with sin(3.4 t).
    VizState w;
    // A preset lastTime makes the next call an ordinary 0.05 s step instead of a first frame,
    // which would not move.
    w.lastTime = 10;
    turnReels(vizInput({}, -12, 10.05), w, 1, 0.15);
    // The swing is taken at the new frame's time, not the previous one.
    EXPECT_NEAR(w.phase, 0.05 * 5 * (1 + 0.15 * std::sin(3.4 * 10.05)), 1e-9);
    // They stop for STOP, a switched-off module or a level at or below -55 dB, and still track the time.
    for (const auto& in :
         {vizInput({{"STOP", 0.5f}}, -12, 170), vizInput({}, -12, 170, false), vizInput({}, -55, 170)}) {
        // Each case has a single reason to stop, and a fresh state 0.05 s behind, so running reels
        // would show a phase of 0.25.
        VizState s;
        s.lastTime = 169.95;
        EXPECT_FALSE(turnReels(in, s, 1, 0));
        EXPECT_EQ(s.phase, 0);
        // Time must advance while stopped, otherwise the pause would count as elapsed time on the
        // first frame after a restart.
        EXPECT_EQ(s.lastTime, 170);
    }
}

TEST_F(MotionTest, ReelsLampAndPacks) {
    // 150 of 600 seconds gives 0.25, the share that has moved from the first pack to the second.
    reels(rec, 114, 76, vizInput({}, -12, 150), state);  // a quarter through the ten minutes
    EXPECT_EQ(opsWith("fill", "color", color(0xFF4A3A)).size(), 1u);
    EXPECT_TRUE(drew("15 IPS"));
    const auto packs = opsWith("fill", "color", color(0x3A2414));
    ASSERT_EQ(packs.size(), 2u);
    // A pack's radius is 12 plus up to 16 of tape: 16 · 0.75 + 12 = 24, a width of 48. The other
    // pack gets 16 · 0.25 + 12 = 16, a width of 32.
    EXPECT_NEAR(zul::test::pathBounds(packs[0]->arg("path")).w, 2 * (16 * 0.75 + 12), 0.01);
    EXPECT_NEAR(zul::test::pathBounds(packs[1]->arg("path")).w, 2 * (16 * 0.25 + 12), 0.01);
    rec.clear();
    reels(rec, 114, 76, vizInput({{"STOP", 1}}, -12, 150), state);
    // With STOP on, the lamp changes to its dark colour instead of disappearing.
    EXPECT_EQ(opsWith("fill", "color", color(0x4A1A14)).size(), 1u);
}

TEST(Goniometer, WidthFromItsValues) {
    EXPECT_DOUBLE_EQ(gonioWidth(vizInput({})), 1);
    EXPECT_DOUBLE_EQ(gonioWidth(vizInput({{"WIDTH", 150}})), 1.5);
    // Without WIDTH the result is the side to mid ratio in decibels: 10^((−12 + 6) / 20) ≈ 0.501.
    EXPECT_NEAR(gonioWidth(vizInput({{"MID", -6}, {"SIDE", -12}})), 0.501, 0.001);
    // A missing MID counts as 0 dB, which leaves 10^(−20 / 20) = 0.1.
    EXPECT_NEAR(gonioWidth(vizInput({{"SIDE", -20}})), 0.1, 1e-9);
    // MONO counts as on from 0.5 and overrides WIDTH.
    EXPECT_DOUBLE_EQ(gonioWidth(vizInput({{"WIDTH", 150}, {"MONO", 0.5f}})), 0);
}

TEST(Goniometer, CorrelationSettlesAFifthPerFrame) {
    VizState st;
    // The goal for width w is (1 − w²) / (1 + w²), so 1 for w = 0. Each call covers a fifth of
    // what remains: 0 to 0.2, then 0.2 + 0.2 · 0.8 = 0.36.
    EXPECT_NEAR(followCorrelation(st, 0), 0.2, 1e-6);
    EXPECT_NEAR(followCorrelation(st, 0), 0.36, 1e-6);
    // After 100 more calls the remaining gap is about 0.8^102, far below the tolerance.
    for (int i = 0; i < 100; ++i) followCorrelation(st, 0);
    EXPECT_NEAR(st.corr, 1, 1e-5);  // mono
    for (int i = 0; i < 100; ++i) followCorrelation(st, 1);
    EXPECT_NEAR(st.corr, 0, 1e-5);  // uncorrelated
    for (int i = 0; i < 100; ++i) followCorrelation(st, 3);
    EXPECT_NEAR(st.corr, -0.8, 1e-5);  // (1 − 9)/(1 + 9)
}

TEST(Goniometer, TheCloudChangesOnlyEveryThirtiethOfASecond) {
    // The start is the seed plus the whole number of thirtieths elapsed. 10 s gives 300, and a
    // sixtieth later 300.5 still counts as 300.
    EXPECT_EQ(gonioStart(12345, 10.0), 12345u + 300u);
    EXPECT_EQ(gonioStart(12345, 10.0 + 1 / 60.0), 12345u + 300u);
    // The extra 1e-9 keeps floating-point rounding from leaving the product just below 301.
    EXPECT_EQ(gonioStart(12345, 10.0 + 1 / 30.0 + 1e-9), 12345u + 301u);
    EXPECT_EQ(gonioStart(-1, 1 / 30.0 + 1e-9), 0u);  // the sum wraps in 32 bits
    // A time that is not a number adds nothing, so the seed is used as it is.
    EXPECT_EQ(gonioStart(5, std::nan("")), 5u);
}

TEST_F(MotionTest, GoniometerDotsAndMonitors) {
    // The lambda reads the recorder afresh on each call and returns a copy, so the stereo dots
    // kept below survive rec.clear().
    const auto dots = [&] { return rectFills(0x8CFFB4, 0.75); };
    const auto spread = [](const std::vector<zul::gfx::Rect>& r, bool across) {
        double lo = 1e9, hi = -1e9;
        for (const auto& d : r) lo = std::min(lo, across ? d.x : d.y), hi = std::max(hi, across ? d.x : d.y);
        return hi - lo;
    };
    gonio(rec, 114, 100, vizInput({}, 0, 5), state);
    const auto stereo = dots();
    ASSERT_EQ(stereo.size(), 420u);
    EXPECT_TRUE(drew("WIDTH 100%"));
    // Same frame time, same cloud.
    rec.clear();
    gonio(rec, 114, 100, vizInput({}, 0, 5), state);
    EXPECT_EQ(dots(), stereo);
    rec.clear();
    gonio(rec, 114, 100, vizInput({{"MONITOR", 1}}, 0, 5), state);
    // MONITOR 1 squeezes the cloud to a twentieth of its width and leaves its height alone;
    // MONITOR 2 does the reverse. The comparison works because time 5 gives the same cloud in each
    // frame.
    EXPECT_NEAR(spread(dots(), true), 0.05 * spread(stereo, true), 0.02);
    EXPECT_NEAR(spread(dots(), false), spread(stereo, false), 1e-9);
    rec.clear();
    gonio(rec, 114, 100, vizInput({{"MONITOR", 2}}, 0, 5), state);
    EXPECT_NEAR(spread(dots(), false), 0.05 * spread(stereo, false), 0.02);
    // Mono: one vertical line of dots; the caption reads 0 %.
    rec.clear();
    gonio(rec, 114, 100, vizInput({{"MONO", 1}}, 0, 5), state);
    std::set<double> xs;
    for (const auto& d : dots()) xs.insert(d.x);
    EXPECT_EQ(xs.size(), 1u);
    EXPECT_TRUE(drew("WIDTH 0%"));
    // Switched off: no dots, but the correlation keeps moving.
    rec.clear();
    // MONO makes the goal 1, so one more frame has to raise the correlation even though nothing is
    // plotted.
    const float before = state.corr;
    gonio(rec, 114, 100, vizInput({{"MONO", 1}}, 0, 5, false), state);
    EXPECT_TRUE(dots().empty());
    EXPECT_GT(state.corr, before);
    EXPECT_EQ(state.seed, 12345);
}

}  // namespace
