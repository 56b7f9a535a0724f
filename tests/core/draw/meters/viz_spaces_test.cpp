// ROOM, PLATE and HALL VIEW: ring pacing and lifetimes, and their captions and colours.
#include "core/draw/meters/viz_spaces.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/draw/meters/viz_views.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using namespace zul::ui::viz;
using zul::test::color;
using zul::test::vizInput;

TEST(SpaceRings, ASteadyLoudSignalSpawnsOnEveryNthFrame) {
    // The first element names std::pair so that the list has a type the second, braced element can
    // convert to.
    for (auto [pace, every] : {std::pair{roomPace(0.35, 1), 6}, {hallPace(0.75, 2.6, 74), 5}}) {
        VizState st;
        std::vector<int> births;
        for (int frame = 1; frame <= 30; ++frame) {
            const std::size_t before = st.rings.size();
            stepRings(st, 1, pace);
            // A birth is seen as growth of the list, which works as long as no ring dies in the
            // same frame.
            if (st.rings.size() > before) births.push_back(frame);
        }
        // 30 frames give 5 births at every 6th frame and 6 at every 5th; the first comes on frame
        // 6 or 5, not on frame 1.
        ASSERT_EQ(births.size(), 30u / every) << every;
        for (std::size_t i = 0; i < births.size(); ++i) EXPECT_EQ(births[i], static_cast<int>(i + 1) * every);
        // Quiet frames (loudness at or below 0.04) do not count.
        const int ticks = st.ticks;
        // 0.04 is the limit itself and must still count as quiet.
        stepRings(st, 0.04, pace);
        EXPECT_EQ(st.ticks, ticks);
    }
}

// Frames a ring born at full strength stays drawn while nothing else is born.
int lifetime(const RingPace& pace) {
    VizState st;
    // The counter starts one short of a full interval, so the single loud step that follows gives
    // birth at once.
    st.ticks = pace.every - 1;
    stepRings(st, 1, pace);  // born, and aged once
    int frames = 0;
    while (!st.rings.empty()) {
        ++frames;
        // At zero loudness the counter stands still, so no new ring can keep the loop going.
        stepRings(st, 0, pace);
    }
    return frames;
}

TEST(SpaceRings, LifetimesAtTheSlowestFade) {
    EXPECT_EQ(lifetime(roomPace(0.35, 10)), 780);
    // The enormous height rules out leaving by radius, so this measures the fade alone.
    EXPECT_EQ(lifetime(hallPace(0.75, 10, 1e9)), 389);
    // A hall ring leaves once its radius passes twice the canvas height, however bright.
    const RingPace hall = hallPace(0.75, 10, 74);
    // The result is the last n for which n · grow is still below 2 · 74 = 148. A growth of 10, for
    // example, would give ceil(14.8) − 1 = 14 frames, as the 15th would reach 150.
    EXPECT_EQ(lifetime(hall), static_cast<int>(std::ceil(148 / hall.grow)) - 1);
    // A shorter decay fades faster.
    EXPECT_LT(lifetime(roomPace(0.35, 1)), 100);
}

TEST(SpaceRings, LeftoverEntriesAgeLikeReflections) {
    VizState st;
    // Only the third entry starts with a positive number. Zero, negative and NaN entries must all
    // go, or they would stay in the list for good.
    st.rings = {{-3, 0}, {0, 0}, {0.5f, 10}, {std::nanf(""), 1}};
    stepRings(st, 0, roomPace(0.35, 1));
    ASSERT_EQ(st.rings.size(), 1u);
    // One step adds 0.65 · 1.4 = 0.91 and 1.6, so 10 becomes 12.51.
    EXPECT_FLOAT_EQ(st.rings[0].b, 10 + 0.65f * 1.4f + 1.6f);
}

class SpaceViewTest : public zul::test::VizViewTest {};

TEST_F(SpaceViewTest, RoomWithDefaults) {
    // Level −60 and a switched-off module leave just the still picture with its default values,
    // and such a frame must not move the ring counter.
    room(rec, 114, 74, vizInput({}, -60, 1, false), state);
    EXPECT_TRUE(drew("ROOM 35%"));
    EXPECT_TRUE(drew("1.0 s"));
    const auto wall = rectFills(0xFFAA5A, 0.07);
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_NEAR(wall[0].w, 70.2, 1e-9);
    EXPECT_NEAR(wall[0].h, 37.8 * 57 / 66, 0.006);                    // pressed upright over the caption band
    EXPECT_EQ(opsWith("fill", "color", color(0x5A4630)).size(), 1u);  // silent source
    EXPECT_EQ(state.ticks, 0);
}

TEST_F(SpaceViewTest, InactiveRoomLetsItsRingsDieOut) {
    const auto loud = vizInput({{"DECAY", 1}}, 0);
    for (int i = 0; i < 12; ++i) room(rec, 114, 74, loud, state);
    // 12 loud frames at one birth every 6 give two rings.
    EXPECT_EQ(state.rings.size(), 2u);
    // The recorder is not cleared in between, so this counts one brightly lit source for each of
    // the 12 frames.
    EXPECT_EQ(opsWith("fill", "color", color(0xFFD59A)).size(), 12u);
    const auto off = vizInput({{"DECAY", 1}}, 0, 1, false);
    // The limit of 200 ends the loop even if rings never died; at this decay they last fewer than
    // 100 frames.
    for (int i = 0; i < 200 && !state.rings.empty(); ++i) room(rec, 114, 74, off, state);
    EXPECT_TRUE(state.rings.empty());
    // The switched-off frames age the rings without counting towards a new one.
    EXPECT_EQ(state.ticks, 12);
}

TEST_F(SpaceViewTest, PlateEnvelopeColoursAndCaptions) {
    struct Case {
        zul::test::VizValues values;
        int top;
    };
    // DAMP changes only the red part: 255 at 0 and 150 at 100. The default 213 lies 40 % of the
    // way between them.
    const Case cases[] = {{{}, 0xD5DCFF}, {{{"DAMP", 0}}, 0xFFDCFF}, {{{"DAMP", 100}}, 0x96DCFF}};
    for (const Case& c : cases) {
        rec.clear();
        VizState st;
        plate(rec, 114, 74, vizInput(c.values, -60, 1, false), st);
        const auto grads = rec.find("drawLinearGradient");
        ASSERT_EQ(grads.size(), 2u);
        // The envelope's fill is the second gradient, and rfind at position 0 tests for a prefix,
        // so only its first stop is compared.
        EXPECT_EQ(grads[1]->arg("stops").rfind("0:" + color(c.top, 0.6), 0), 0u) << grads[1]->arg("stops");
    }
    rec.clear();
    plate(rec, 114, 74, vizInput({{"PRE-DELAY", 19.9f}, {"DECAY", 0}}), state);
    // The plate cuts 19.9 down to 19, whereas the hall view rounds the same value to 20.
    EXPECT_TRUE(drew("PRE 19 ms"));
    EXPECT_TRUE(drew("DECAY 0.2 s"));
    rec.clear();
    // Without pre-delay the curve starts right at the left margin of 6 and ends 6 before the right
    // edge.
    plate(rec, 114, 74, vizInput({{"PRE-DELAY", 0}}), state);
    const auto curve = strokes(0xBFE6FF, 1, 1.2);
    ASSERT_EQ(curve.size(), 1u);
    const auto pts = zul::test::pathPoints(curve[0]->arg("path"));
    ASSERT_EQ(pts.size(), 41u);
    EXPECT_EQ(pts.front().x, 6);
    EXPECT_EQ(pts.back().x, 108);
    // 60 dB down after the decay: the last point lies near the floor of the envelope box.
    EXPECT_NEAR(pts.back().y, 74 * 0.42 + 12 + 2 + (74 * 0.58 - 26) * (1 - std::exp(-6.9 * 1.15)), 0.01);
}

TEST_F(SpaceViewTest, PlateShimmersOnlyWithEnergy) {
    plate(rec, 114, 74, vizInput({}, -60, 1, false), state);
    EXPECT_EQ(rec.count("fill"), 0);
    rec.clear();
    plate(rec, 114, 74, vizInput({}, 0), state);
    // One frame at full level moves the energy a quarter of the way from 0 to 1, already enough
    // for the shimmer to be drawn.
    EXPECT_FLOAT_EQ(state.energy, 0.25f);
    EXPECT_EQ(rec.count("fill"), 24);
}

TEST_F(SpaceViewTest, HallCaptionsAndClippedRings) {
    hallView(rec, 114, 74, vizInput({{"PRE-DELAY", 19.9f}, {"DECAY", 0.1f}}), state);
    EXPECT_TRUE(drew("PRE 20 ms"));
    EXPECT_TRUE(drew("0.2 s"));
    EXPECT_TRUE(drew("HALL 75%"));
    EXPECT_EQ(strokes(0xB0A0FF, 0.16, 1.6).size(), 7u);
    for (int i = 0; i < 9; ++i) hallView(rec, 114, 74, vizInput({}, 0), state);
    // The first call above counts too: 1 + 9 = 10 loud frames at one birth every 5 make two rings.
    ASSERT_EQ(state.rings.size(), 2u);
    // Rings are drawn inside the hall's clip: after it, and before the outline that follows its end.
    rec.clear();
    hallView(rec, 114, 74, vizInput({}, 0), state);
    // The loop keeps the first clip but the last ring and the last outline, so even the final ring
    // must come before the outline.
    int clip = -1, ring = -1, outline = -1;
    for (int i = 0; i < static_cast<int>(rec.ops().size()); ++i) {
        const auto& op = rec.ops()[static_cast<std::size_t>(i)];
        if (op.name == "clip" && clip < 0) clip = i;
        // Only the start of the colour is compared, because the opacity behind it changes as a
        // ring fades.
        if (op.name == "stroke" && op.arg("color").rfind("#D8CCFF", 0) == 0) ring = i;
        if (op.name == "stroke" && op.arg("color") == color(0xB0A0FF, 0.7)) outline = i;
    }
    EXPECT_LT(clip, ring);
    EXPECT_LT(ring, outline);
    // Each save has its restore, so the clip cannot leak into whatever is drawn next.
    EXPECT_EQ(rec.saveDepth(), 0);
}

}  // namespace
