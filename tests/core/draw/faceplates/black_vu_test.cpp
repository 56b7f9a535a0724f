// The PUNCH BUS COMP's black VU: needle angles and pins, marks, arcs, lit and unlit ink.
#include "core/draw/faceplates/black_vu.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/draw/faceplates/device_kits.h"
#include "core/draw/faceplates/device_parts.h"
#include "tests/core/draw/faceplates/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::test::colour;

// For the kit's box (892, 58, 188, 132): face (903, 68, 166, 97.68), pivot below it.
constexpr Point kPivot{986, 189.1232};
// Both are measured from the pivot and scale with the face height of 97.68: the arc at 0.86 of it,
// the needle at 1.04. The pivot itself lies 1.24 face heights below the top of the face, at 68 +
// 121.1232.
constexpr double kArcR = 84.0048, kNeedle = 101.5872;

// Draws one meter at a time at the kit's own position and finds its parts in the log by where they
// start or how wide they are.
class BlackVU : public zul::test::KitTest {
protected:
    void draw(double dB, bool lit, std::string_view legend = "GAIN REDUCTION") {
        // Clearing here means that the queries after a draw see one meter only.
        rec.clear();
        zul::ui::device::punch::blackVU(ctx, zul::ui::device::punch::vuR, dB, lit, legend);
    }
    // The needle: the stroke from the pivot.
    const Op* needle() const {
        // Neither width nor colour is used here, because the colour changes with the lamp.
        // Starting at the pivot is what marks the needle; without such a stroke the result is
        // null.
        for (const Op* op : ops("stroke")) {
            const auto [a, b] = segment(*op);
            if (std::abs(a.x - kPivot.x) < 0.01 && std::abs(a.y - kPivot.y) < 0.01) return op;
        }
        return nullptr;
    }
    // Needs a needle in the log. Since y grows downwards, angles above the pivot are negative.
    double needleAngle() const {
        const auto [a, b] = segment(*needle());
        return std::atan2(b.y - a.y, b.x - a.x);
    }
    // Maps the scale fraction to radians in a straight line: 0 gives -133.2 degrees, 1 gives -45
    // degrees, a sweep of 88.2 degrees.
    static double angleOfK(double K) { return K * 1.5393804002589988 - 2.324778563656447; }
};

TEST_F(BlackVU, NeedleAnglesAndPins) {
    // 0 dB has fraction 0.71, and 0.71 × 1.53938 - 2.32478 = -1.23182. The needle may overshoot
    // the scale by 0.02 at either end, and a value that is not a number goes to the low stop.
    const struct {
        double dB, angle;
    } cases[] = {
        {0, -1.231818479472558},    // on the amber / red boundary, K 0.71
        {-21, angleOfK(-0.01)},     // the rest value: one percent left of the -20 tick
        {6, angleOfK(1.02)},        // the scale law gives 1.04; the needle stops at 1.02
        {3, -0.7853981633974483},   // +3 dB: K 1, -45 degrees
        {-20, angleOfK(0)},         // -133.2 degrees
        {-30, -2.355566171661627},  // pinned at K -0.02
        {NAN, -2.355566171661627},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dB);
        draw(c.dB, true);
        ASSERT_NE(needle(), nullptr);
        // The drawn angle is recovered from logged coordinates and needs a wider margin than the
        // angle function, which is compared directly.
        EXPECT_NEAR(needleAngle(), c.angle, 1e-4);
        EXPECT_NEAR(zul::ui::device::punch::blackVUNeedleAngle(c.dB), c.angle, 1e-12);
        const auto [a, b] = segment(*needle());
        EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), kNeedle, 0.02);
    }
    EXPECT_NEAR(angleOfK(0) / 0.017453292519943295, -133.2, 1e-9);
}

TEST_F(BlackVU, MarksLabelsAndArcs) {
    draw(-5, true);
    const struct {
        double dB;
        const char* label;  // null: ticked, not labelled
        bool red;
    } marks[] = {{-20, "-20", false},  {-10, "-10", false}, {-7, "-7", false}, {-5, "-5", false}, {-3, "-3", false},
                 {-1, nullptr, false}, {0, "0", true},      {1, "+1", true},   {3, "+3", true}};
    // A width of 1.2 picks out the ticks among the strokes; they must come in the order of the
    // marks table.
    std::vector<const Op*> ticks;
    for (const Op* op : ops("stroke")) {
        if (op->arg("width") == "1.2") ticks.push_back(op);
    }
    ASSERT_EQ(ticks.size(), 9u);
    const auto texts = ops("drawText");
    ASSERT_EQ(texts.size(), 9u);  // eight labels and the legend
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(marks[i].dB);
        const auto [a, b] = segment(*ticks[i]);
        const double t = angleOfK(zul::ui::device::vuFrac(marks[i].dB));
        EXPECT_NEAR(std::atan2(a.y - kPivot.y, a.x - kPivot.x), t, 1e-3);
        // Ticks cross the arc, from 2.5 points inside it to 5.5 outside.
        EXPECT_NEAR(std::hypot(a.x - kPivot.x, a.y - kPivot.y), kArcR - 2.5, 0.02);
        EXPECT_NEAR(std::hypot(b.x - kPivot.x, b.y - kPivot.y), kArcR + 5.5, 0.02);
        EXPECT_EQ(ticks[i]->arg("color"), colour(marks[i].red ? 0xEF4444 : 0xFBBF24));
    }
    // Counts labels separately from marks, because -1 dB has a tick but no text.
    std::size_t j = 0;
    for (const auto& m : marks) {
        if (!m.label) continue;
        SCOPED_TRACE(m.label);
        EXPECT_EQ(texts[j]->arg("text"), m.label);
        EXPECT_EQ(texts[j]->arg("size"), "7.5");
        EXPECT_EQ(texts[j]->arg("color"), colour(m.red ? 0xFCA5A5 : 0xFDE68A));
        // Labels are centred 12 points outside the arc, on the same ray as their tick.
        const Point c = textCentre(*texts[j]);
        const double t = angleOfK(zul::ui::device::vuFrac(m.dB));
        EXPECT_NEAR(c.x, kPivot.x + (kArcR + 12) * std::cos(t), 0.02);
        EXPECT_NEAR(c.y, kPivot.y + (kArcR + 12) * std::sin(t), 0.02);
        ++j;
    }
    // The legend is drawn after the eight labels. Its middle is at 68 + 0.85 × 97.68 = 151.03, on
    // the vertical line through the pivot.
    const Point legend = textCentre(*texts[8]);
    EXPECT_EQ(texts[8]->arg("text"), "GAIN REDUCTION");
    EXPECT_EQ(texts[8]->arg("color"), colour(0x38BDF8));
    EXPECT_EQ(texts[8]->arg("kern"), "0.8");
    EXPECT_NEAR(legend.x, 986, 0.02);
    EXPECT_NEAR(legend.y, 68 + 0.85 * 97.68, 0.02);

    // The amber arc up to 0 dB, the heavier red one from there to +3 dB.
    const auto arcs = ops("stroke", [](const Op& op) { return op.arg("width") == "1.5" || op.arg("width") == "2.6"; });
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0]->arg("color"), colour(0xFBBF24));
    EXPECT_EQ(arcs[1]->arg("color"), colour(0xEF4444));
    // Over this sweep x grows steadily with the angle, so the right edge of one arc and the left
    // edge of the other are the two ends at 0 dB.
    const zul::gfx::Rect amber = zul::test::pathBounds(arcs[0]->arg("path"));
    const zul::gfx::Rect red = zul::test::pathBounds(arcs[1]->arg("path"));
    EXPECT_NEAR(amber.maxX(), red.minX(), 0.02);  // they meet at 0 dB
    EXPECT_NEAR(red.maxX(), kPivot.x + kArcR * std::cos(-0.7853981633974483), 0.02);
}

TEST_F(BlackVU, UnlitInkIsHalfStrengthAndTheNeedleGreyWithoutGlow) {
    draw(0, true);
    // Checked first, because the next lines read the shadow's colour and blur.
    ASSERT_TRUE(needle()->shadow.has_value());
    EXPECT_EQ(zul::gfx::Recorder::color(needle()->shadow->color), colour(0xFB923C, 0.85));
    EXPECT_EQ(needle()->shadow->blur, 5);
    EXPECT_EQ(needle()->arg("color"), colour(0xFFEDD5));

    draw(0, false);
    EXPECT_FALSE(needle()->shadow.has_value());
    EXPECT_EQ(needle()->arg("color"), colour(0x94A3B8));
    for (const Op* op : ops("stroke", [](const Op& op) { return op.arg("width") == "1.2"; })) {
        EXPECT_TRUE(op->arg("color") == colour(0xFBBF24, 0.5) || op->arg("color") == colour(0xEF4444, 0.5));
    }
    // Skips the seven characters of #RRGGBB and leaves the opacity suffix.
    for (const Op* op : ops("drawText")) EXPECT_EQ(op->arg("color").substr(7), "@0.5") << op->arg("text");
    const auto arcs = ops("stroke", [](const Op& op) { return op.arg("width") == "1.5" || op.arg("width") == "2.6"; });
    ASSERT_EQ(arcs.size(), 2u);
    // Unlit arcs change to darker solid colours, whereas ticks and labels keep their hue at half
    // opacity.
    EXPECT_EQ(arcs[0]->arg("color"), colour(0x78350F));
    EXPECT_EQ(arcs[1]->arg("color"), colour(0x7F1D1D));
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(BlackVU, FaceClipAndPivotBoss) {
    draw(0, true);
    const auto clips = ops("clip");
    ASSERT_FALSE(clips.empty());
    // The first clip must be the face, which keeps the lower part of the needle off the bezel.
    EXPECT_TRUE(zul::test::near(zul::test::pathBounds(clips[0]->arg("path")), {903, 68, 166, 97.68}));
    // The boss sits on the bezel below the face.
    const Op* boss = ops("fill").back();
    EXPECT_EQ(boss->arg("color"), colour(0x232832));
    // The centre is at 58 + 116.16 = 174.16 and the face ends at 165.68, so the boss has to be
    // drawn outside the face clip. Being the last fill, it also lies over the fills before it.
    EXPECT_EQ(centreOf(*boss), (Point{986, 58 + 0.88 * 132}));
    EXPECT_NEAR(radiusOf(*boss), 4.6, 0.01);
}

}  // namespace
