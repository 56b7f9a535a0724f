// ECHO VIEW and PINGPONG VIEW: timing, taps and repeats, onsets.
#include "core/draw/meters/viz_delays.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/draw/meters/viz_views.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using namespace zul::ui::viz;
using zul::test::color;
using zul::test::vizInput;

TEST(DelayTiming, DefaultsAndSync) {
    const DelayTiming echo = echoTiming(vizInput({}));
    EXPECT_FALSE(echo.sync);
    EXPECT_EQ(echo.delayMs, 350);
    EXPECT_EQ(echo.spanMs, 1925);
    const DelayTiming pp = pingPongTiming(vizInput({}));
    EXPECT_TRUE(pp.sync);
    EXPECT_EQ(pp.note, 8);
    EXPECT_STREQ(noteLabel(pp.note), "1/8 D");
    EXPECT_EQ(pp.delayMs, 375);
    EXPECT_EQ(pp.spanMs, 2812.5);
    const DelayTiming fast = echoTiming(vizInput({{"SYNC", 1}, {"NOTE", 20}}));
    EXPECT_EQ(fast.note, 14);
    EXPECT_EQ(fast.delayMs, 31.25);
    EXPECT_EQ(fast.spanMs, 500);
    EXPECT_EQ(echoTiming(vizInput({{"SYNC", 0.49f}, {"TIME", 2000}})).spanMs, 6000);
    EXPECT_EQ(pingPongTiming(vizInput({{"SYNC", 1}, {"NOTE", 3.5f}})).note, 4);  // half away from zero
    EXPECT_NEAR(pingPongTiming(vizInput({{"NOTE", 3}})).delayMs, 4.0 / 3 * 500, 1e-9);
}

TEST(EchoTaps, GainsFallByFeedbackTimesTone) {
    const double fbDamp = 0.45 * (0.86 + 0.14 * 0.45);
    EXPECT_NEAR(fbDamp, 0.41535, 1e-12);
    const auto taps = echoTaps(350, 1925, fbDamp);
    ASSERT_EQ(taps.size(), 5u);
    const double gains[] = {1, 0.415, 0.173, 0.072, 0.030};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(taps[i].timeMs, 350.0 * i);
        EXPECT_NEAR(taps[i].amplitude, gains[i], 0.0005);
    }
    // Feedback past unity is shown up to 1, and the train runs to the span.
    const auto loud = echoTaps(350, 1925, 1.1 * (0.86 + 0.14 * 0.45));
    ASSERT_EQ(loud.size(), 6u);
    for (const Tap& t : loud) EXPECT_EQ(t.amplitude, 1);
    EXPECT_EQ(echoTaps(0, 500, 1).size(), 40u);
}

TEST(PingPongRepeats, TimingsLanesAndDucking) {
    const double q = (0.9 + 0.1 * 0.7) * 0.4;
    const auto hits = pingPongHits(375, 2812.5, q, 0, 114, 62);
    ASSERT_EQ(hits.size(), 4u);  // 1, q, q², q³, and q⁴ < 0.03 ends it
    const double ym = (17 + 47) / 2.0;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].timeMs, 375.0 * (i + 1));
        EXPECT_EQ(hits[i].left, i % 2 == 0);
        EXPECT_NEAR(hits[i].amplitude, std::pow(q, static_cast<double>(i)), 1e-12);
        EXPECT_NEAR(hits[i].x, 12 + 97 * hits[i].timeMs / 2812.5, 1e-9);
    }
    EXPECT_EQ(hits[0].y, 17);
    EXPECT_NEAR(hits[1].y, ym + (47 - ym) * q, 1e-12);
    // Ducking lowers only the first repeat; past 194 % there is none.
    const auto ducked = pingPongHits(375, 2812.5, q, 100, 114, 62);
    EXPECT_EQ(ducked[0].amplitude, 0.5);
    EXPECT_NEAR(ducked[1].amplitude, q, 1e-12);
    EXPECT_TRUE(pingPongHits(375, 2812.5, q, 195, 114, 62).empty());
    EXPECT_TRUE(pingPongHits(3000, 2812.5, q, 0, 114, 62).empty());
}

TEST(DelayOnsets, ASustainedSignalGivesOneOnset) {
    VizState st;
    EXPECT_EQ(detectOnset(vizInput({}, -60, 1), st), 1000);  // quiet: no onset yet
    EXPECT_EQ(st.lastTime, 0);
    detectOnset(vizInput({}, -6, 2), st);
    EXPECT_EQ(st.lastTime, 2);
    for (double t = 2.1; t < 3; t += 0.1) detectOnset(vizInput({}, -6, t), st);
    EXPECT_EQ(st.lastTime, 2);
    EXPECT_NEAR(detectOnset(vizInput({}, -6, 3.5), st), 1500, 1e-9);
    // A gap lets the energy fall below 0.05; the next note is a new onset.
    for (double t = 4; t < 6; t += 0.1) detectOnset(vizInput({}, -80, t), st);
    detectOnset(vizInput({}, -6, 6.5), st);
    EXPECT_EQ(st.lastTime, 6.5);
    // A switched-off module takes none and its energy decays by 30 % per draw.
    const float e = st.energy;
    detectOnset(vizInput({}, 0, 7, false), st);
    EXPECT_EQ(st.lastTime, 6.5);
    EXPECT_FLOAT_EQ(st.energy, 0.7f * e);
}

class DelayViewTest : public zul::test::VizViewTest {};

TEST_F(DelayViewTest, EchoCaptionsAndTaps) {
    echoView(rec, 114, 62, vizInput({}, -60), state);
    EXPECT_EQ(texts(), (std::vector<std::string>{"350 ms", "FB 45%", "TIME →", "WOW 35%"}));
    EXPECT_EQ(opsWith("fill", "color", color(0xFFFFFF, 0.8)).size(), 1u);  // the dry tap's head, unflashed
    EXPECT_EQ(rec.count("fill"), 10);                                      // five bars and five heads
    rec.clear();
    echoView(rec, 114, 62, vizInput({{"SYNC", 1}, {"NOTE", 20}, {"WOW", 2}}, -60), state);
    EXPECT_TRUE(drew("1/64 SYNC"));
    EXPECT_FALSE(drew("WOW 2%"));
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(DelayViewTest, PingPongBallAndCaptions) {
    const auto at = [](double t) { return vizInput({{"DUCK", 50}}, -6, t); };
    pingPongView(rec, 114, 62, at(10), state);  // onset at 10 s
    EXPECT_TRUE(drew("1/8 D SYNC"));
    EXPECT_TRUE(drew("DUCK 50%"));
    EXPECT_TRUE(drew("PING"));
    rec.clear();
    // 1.5 delay times later the ball is halfway between the first and second repeat.
    pingPongView(rec, 114, 62, at(10 + 1.5 * 0.375), state);
    const auto balls = opsWith("fill", "color", color(0xFFFFFF, 0.9));
    ASSERT_EQ(balls.size(), 2u);  // the dry dot and the ball
    const auto hits = pingPongHits(375, 2812.5, (0.9 + 0.07) * 0.4, 50, 114, 62);
    const auto c = zul::test::pathBounds(balls[1]->arg("path")).center();
    EXPECT_NEAR(c.x, (hits[0].x + hits[1].x) / 2, 0.01);
    EXPECT_NEAR(c.y, (hits[0].y + hits[1].y) / 2, 0.01);
}

}  // namespace
