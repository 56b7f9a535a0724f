// The library knob: value clamping, scale, standard bodies, LIGHT ARC and the hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/draw/controls/knob.h"
#include "core/draw/controls/primitives.h"
#include "tests/core/draw/controls/kit_test.h"

namespace {

using zul::ui::kit::theme;
using zul::gfx::Point;
using zul::test::color;
using zul::test::pathPoints;

// Expected coordinates below are worked out from this centre. Screen y grows downwards, so a point
// straight above it has x 200 and a y smaller than 200.
constexpr Point kKnobC{200, 200};
constexpr int kTick = 0x123456;  // tickInk, so scale marks are told from everything else

// Fixture for the tests that draw one knob into the recorder and then query the recorded
// operations by colour, path or shadow. Marks are found by colour, so two parts sharing a colour
// would be counted together.
class KnobTest : public zul::test::KitTest {
protected:
    // The base set-up runs first so that the two colours land on the theme it leaves behind. The
    // accent matters to LIGHT ARC, which falls back to it when no arc colour is passed.
    void SetUp() override {
        KitTest::SetUp();
        theme(ctx).tickInk = kTick;
        theme(ctx).accent = 0xAA5500;
    }
    // Forwards to drawKnob with the arguments in a different order: cap is last here, but sits
    // between sweep and ticks in the real call. A colour of -1 means none was given, and the
    // labels are passed by pointer so that null can stand for no labels.
    void knob(double r, float v, int ticks = 11, const std::vector<std::string>* labels = nullptr,
              double sweep = 135, int arcEnd = -1, int arc = -1, bool bipolar = false, int cap = -1) {
        zul::ui::kit::drawKnob(ctx, kKnobC, r, v, labels, sweep, cap, ticks, arcEnd, arc, bipolar);
    }
    // Matches the opaque tick ink exactly. Minor ticks use the same ink at alpha 0.7 and are
    // queried separately, so they don't disturb the counts made here.
    std::vector<const zul::gfx::RecordedOp*> tickStrokes() const { return opsWith("stroke", "color", color(kTick)); }
    // Strokes drawn under a glow: the LIGHT ARC value segments.
    std::vector<const zul::gfx::RecordedOp*> glowStrokes() const {
        // The result points at recorded operations, so the tests read it before the next
        // rec.clear() and fetch a new list after drawing again.
        std::vector<const zul::gfx::RecordedOp*> out;
        for (const auto* op : ops("stroke")) {
            if (op->shadow) out.push_back(op);
        }
        return out;
    }
};

// Compares complete logs, so scale, body and pointer must all agree with those of the nearest end,
// for each listed style.
TEST_F(KnobTest, ValuesOutsideTheTravelDrawAsItsEnds) {
    for (int style : {0, 1, 2, 3, 8, 9}) {
        theme(ctx).knobStyle = style;
        EXPECT_EQ(logOf([&] { knob(24, -0.2f); }), logOf([&] { knob(24, 0.0f); })) << style;
        EXPECT_EQ(logOf([&] { knob(24, 1.7f); }), logOf([&] { knob(24, 1.0f); })) << style;
        // NaN compares false with everything, so a clamp built from plain less-than tests can let
        // it through into the angle. The rule checked here is that it draws as 0.
        EXPECT_EQ(logOf([&] { knob(24, std::numeric_limits<float>::quiet_NaN()); }), logOf([&] { knob(24, 0.0f); }))
            << style;
    }
}

TEST_F(KnobTest, ScaleCountComesFromLabelsElseTicks) {
    // Counts of 0 and 1 both give no scale, because a single mark has no second one to span the
    // sweep with.
    knob(24, 0.5f, 0);
    EXPECT_TRUE(tickStrokes().empty());
    rec.clear();
    knob(24, 0.5f, 1);
    EXPECT_TRUE(tickStrokes().empty());

    rec.clear();
    const std::vector<std::string> labels{"LO", "MID", "HI"};
    // Eleven ticks are asked for, but the three labels decide: three marks and three texts, with
    // "MID" at index 1 because both are drawn in label order.
    knob(24, 0.5f, 11, &labels);
    ASSERT_EQ(tickStrokes().size(), 3u);
    const auto texts = ops("drawText");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1]->arg("text"), "MID");
    EXPECT_EQ(texts[1]->arg("size"), "7.5");
    // The middle tick of three points straight up, from r + 3 to r + 3 + max(0.16r, 3).
    const auto mid = pathPoints(tickStrokes()[1]->arg("path"));
    ASSERT_EQ(mid.size(), 2u);
    // With r = 24 the tick starts 27 above the centre, and 0.16 * 24 = 3.84 beats the minimum of
    // 3, so it runs from y = 173 to y = 169.16.
    EXPECT_NEAR(mid[0].x, 200, 0.01);
    EXPECT_NEAR(mid[0].y, 200 - 27, 0.01);
    EXPECT_NEAR(mid[1].y, 200 - 27 - 3.84, 0.01);
}

// Radius 30 is where the large look begins, and it belongs to the large side: 29.9 and 30 are
// drawn with otherwise equal arguments to pin the boundary.
TEST_F(KnobTest, LargeKnobsHaveWiderTicksDenserKnurlAndMinorTicks) {
    theme(ctx).minorTicks = 2;
    const auto knurl = [&] { return opsWith("stroke", "color", color(0xFFFFFF, 0.07)).size(); };
    // Collects the distinct widths, so a set with one element shows that the major ticks all share
    // that width, whatever their number.
    const auto widths = [&] {
        std::set<std::string> w;
        for (const auto* op : tickStrokes()) w.insert(op->arg("width"));
        return w;
    };
    for (int style : {0, 3}) {
        theme(ctx).knobStyle = style;
        rec.clear();
        knob(29.9, 0.5f, 5);
        EXPECT_EQ(knurl(), 28u);
        EXPECT_EQ(widths(), std::set<std::string>{"1"});
        // The theme still asks for two minor ticks here, but below radius 30 they are left out.
        EXPECT_TRUE(opsWith("stroke", "color", color(kTick, 0.7)).empty());
        rec.clear();
        knob(30, 0.5f, 5);
        EXPECT_EQ(knurl(), 56u);
        EXPECT_EQ(widths(), std::set<std::string>{"1.4"});
        // Five major ticks leave four gaps, and each gap takes two minor ticks, which makes eight.
        EXPECT_EQ(opsWith("stroke", "color", color(kTick, 0.7)).size(), 4u * 2u);
    }
    for (int style : {1, 2, 8}) {  // no knurl on these bodies
        theme(ctx).knobStyle = style;
        rec.clear();
        // Drawn at the radius that gives the densest knurl on styles 0 and 3, so a zero count here
        // comes from the body style and not from the size.
        knob(30, 0.5f);
        EXPECT_EQ(knurl(), 0u) << style;
    }
}

// The dots are fills in the same tick ink, one for each of the seven scale positions, while
// strokes in that ink disappear altogether.
TEST_F(KnobTest, DotTicksReplaceTickLines) {
    theme(ctx).dotTicks = true;
    knob(30, 0.5f, 7);
    EXPECT_TRUE(tickStrokes().empty());
    EXPECT_EQ(opsWith("fill", "color", color(kTick)).size(), 7u);
}

TEST_F(KnobTest, StandardBodiesDifferInSkirtCapAndMarks) {
    const double r = 40;
    theme(ctx).knobStyle = 1;
    knob(r, 0.5f);
    EXPECT_EQ(opsWith("stroke", "color", color(0x1A1A1A)).size(), 1u) << "the skirt notch of SILVER SKIRT";
    EXPECT_EQ(ops("fillLinearGradient")[0]->arg("angle"), "-60");

    rec.clear();
    theme(ctx).knobStyle = 3;
    knob(r, 0.5f);
    const auto chrome = opsWith("stroke", "color", color(0xD8DADD));
    ASSERT_EQ(chrome.size(), 1u);
    // The chrome ring lies at 0.8 * 40 = 32 from the centre, and its width of 2.8 belongs to this
    // radius of 40.
    EXPECT_EQ(chrome[0]->arg("path"), zul::test::circle(kKnobC, 0.8 * r));
    EXPECT_EQ(chrome[0]->arg("width"), "2.8");

    // A cap colour makes the cap run from 25 % towards white to 45 % towards black.
    rec.clear();
    theme(ctx).knobStyle = 0;
    knob(r, 0.5f, 11, nullptr, 135, -1, -1, false, 0x804020);
    // The cap is picked out by its path, a circle of radius 0.7 * 40 = 28, since the body has
    // other linear gradients too.
    const auto caps = opsWith("fillLinearGradient", "path", zul::test::circle(kKnobC, 0.7 * r));
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0]->arg("stops"), "0:" + zul::gfx::Recorder::color(zul::ui::kit::blend(
                                                 zul::gfx::rgb(0x804020), zul::gfx::kWhite, 0.25)) +
                                         " 1:" + zul::gfx::Recorder::color(zul::ui::kit::blend(
                                                     zul::gfx::rgb(0x804020), zul::gfx::kBlack, 0.45)));

    // The pointer runs from 0.2r to 0.95 of the cap radius along the value angle.
    const auto pointer = opsWith("stroke", "color", color(theme(ctx).pointer));
    ASSERT_EQ(pointer.size(), 1u);
    const auto pts = pathPoints(pointer[0]->arg("path"));
    // Value 0.5 points straight up, so y alone tells the length: from 200 - 8 = 192 to 200 - 26.6
    // = 173.4.
    EXPECT_NEAR(pts[0].y, 200 - 0.2 * r, 0.01);
    EXPECT_NEAR(pts[1].y, 200 - 0.95 * 0.7 * r, 0.01);
    EXPECT_EQ(pointer[0]->arg("width"), "3");
}

// The sweep is the angle from the top to either end of the travel, so at value 1 the pointer
// stands at the sweep angle itself.
TEST_F(KnobTest, WiderSweepMovesTheEndAndTheHookPosition) {
    theme(ctx).knobStyle = 0;
    knob(40, 1.0f, 0, nullptr, 150);
    const auto pointer = opsWith("stroke", "color", color(theme(ctx).pointer));
    ASSERT_EQ(pointer.size(), 1u);
    const auto pts = pathPoints(pointer[0]->arg("path"));
    const double a = zul::ui::kit::radians(150);
    // The angle is measured clockwise from the top, hence sine for x and minus cosine for y. At
    // 150 degrees the tip, 26.6 from the centre, lands near (213.3, 223.04).
    EXPECT_NEAR(pts[1].x, 200 + 0.95 * 28 * std::sin(a), 0.01);
    EXPECT_NEAR(pts[1].y, 200 - 0.95 * 28 * std::cos(a), 0.01);

    // Starts at a value the position can't take here, so the check below fails if the hook is not
    // called.
    float seen = -1;
    // The hook receives a position on the scale of the standard 135-degree sweep, not the raw
    // value. Value 1 on a 150-degree sweep arrives as 150 / 135 * 0.5 + 0.5, about 1.056, so a
    // hook must cope with positions beyond 0 to 1.
    zul::ui::kit::knobImageHook(ctx) = [&](Point, double, float p, int) {
        seen = p;
        return true;
    };
    rec.clear();
    knob(40, 1.0f, 0, nullptr, 150);
    // The hook holds a reference to the local variable seen, so it has to be removed before this
    // test returns.
    zul::ui::kit::knobImageHook(ctx) = nullptr;
    EXPECT_NEAR(seen, (150.0 / 135) * 0.5 + 0.5, 1e-6);
    EXPECT_EQ(ops("fillLinearGradient").size() + ops("fillRadialGradient").size(), 0u) << "the hook drew the knob";
}

// Runs the knob fixture with style 9, whose value shows as a row of short glowing strokes instead
// of a scale. The base set-up comes first so that its accent is in place for the arcs without
// colours.
class LightArcTest : public KnobTest {
protected:
    void SetUp() override {
        KnobTest::SetUp();
        theme(ctx).knobStyle = 9;
    }
};

TEST_F(LightArcTest, ValueArcStartsAtTheTravelsStartOrTheTop) {
    knob(24, 0.0f);
    EXPECT_TRUE(glowStrokes().empty());
    EXPECT_TRUE(tickStrokes().empty()) << "LIGHT ARC draws no scale";

    rec.clear();
    // In bipolar mode the arc grows from the top, so the middle value has zero length, just as
    // value 0 has in the normal mode above.
    knob(24, 0.5f, 11, nullptr, 135, -1, -1, true);
    EXPECT_TRUE(glowStrokes().empty());

    rec.clear();
    knob(24, 0.0f, 11, nullptr, 135, -1, -1, true);
    const auto segments = glowStrokes();
    ASSERT_GE(segments.size(), 3u);
    // The arc radius is 24 + max(7.2, 6) = 31.2, so the first segment starts at y = 168.8, and the
    // left end at 135 degrees lies near x = 177.9.
    const double R = 24 + std::max(0.3 * 24, 6.0);
    const auto first = pathPoints(segments.front()->arg("path"));
    EXPECT_NEAR(first.front().x, 200, 0.01);
    EXPECT_NEAR(first.front().y, 200 - R, 0.01);
    const auto last = pathPoints(segments.back()->arg("path"));
    EXPECT_LT(last.back().x, 200 - R * std::sin(zul::ui::kit::radians(135)) + 0.5) << "reaches the left end";
}

TEST_F(LightArcTest, SegmentsBlendFromArcColourAndCapOnlyAtTheEnds) {
    knob(24, 1.0f, 11, nullptr, 135, 0x0000FF, 0xFF0000);
    const auto segments = glowStrokes();
    // The 270-degree travel is about 4.712 rad. Divided by 0.06 that is 78.5, which truncates to
    // 78 segments.
    const int n = static_cast<int>(std::trunc(zul::ui::kit::radians(270) / 0.06));
    ASSERT_EQ(static_cast<int>(segments.size()), n);
    // The colours were passed as arcEnd blue and arc red, so the first segment has the pure arc
    // colour and later ones move away from it.
    EXPECT_EQ(segments.front()->arg("color"), "#FF0000");
    EXPECT_EQ(segments.front()->arg("cap"), "round");
    EXPECT_EQ(segments.back()->arg("cap"), "round");
    // Inner joints are butt, which keeps rounded ends to the first and last segment of the arc.
    EXPECT_EQ(segments[1]->arg("cap"), "butt");
    EXPECT_NE(segments.back()->arg("color"), "#FF0000");
    // The blur is 1.6 * max(4.08, 3) = 6.528. The zero offsets below make the shadow a glow around
    // the stroke and not a cast shadow.
    EXPECT_EQ(segments[3]->shadow->blur, 1.6 * std::max(0.17 * 24, 3.0));
    EXPECT_EQ(segments[3]->shadow->dx, 0);
    EXPECT_EQ(segments[3]->shadow->dy, 0);

    // Without colours the arc is all the theme's accent.
    rec.clear();
    knob(24, 1.0f);
    for (const auto* s : glowStrokes()) EXPECT_EQ(s->arg("color"), "#AA5500");
}

TEST_F(LightArcTest, ShortArcIsTwoRoundSegments) {
    // 0.1 / 0.06 truncates to a single segment, so this value shows the minimum of two. Each is
    // then an end of the arc, and both get round caps.
    const float v = static_cast<float>(0.1 / zul::ui::kit::radians(270));  // 0.1 rad of travel
    knob(24, v);
    const auto segments = glowStrokes();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0]->arg("cap"), "round");
    EXPECT_EQ(segments[1]->arg("cap"), "round");
}

TEST_F(LightArcTest, PointerIsALineBelowRadius40AndAGlowingDotFromIt) {
    knob(39.9, 0.5f);
    const auto line = opsWith("stroke", "color", color(theme(ctx).pointer));
    ASSERT_EQ(line.size(), 1u);
    // The line's width is a tenth of the radius, 3.99 at 39.9, so it grows with the knob up to the
    // switch at 40.
    EXPECT_EQ(line[0]->arg("width"), "3.99");
    EXPECT_EQ(line[0]->arg("cap"), "round");

    rec.clear();
    knob(40, 0.5f);
    EXPECT_TRUE(opsWith("stroke", "color", color(theme(ctx).pointer)).empty());
    // At radius 40 the pointer becomes a dot of radius 3.5, whose centre sits 32 above the knob's,
    // and strokes in the pointer colour are gone.
    const auto dot = opsWith("fillLinearGradient", "path", zul::test::circle({200, 200 - 32}, 3.5));
    ASSERT_EQ(dot.size(), 1u);
    ASSERT_TRUE(dot[0]->shadow.has_value());
    EXPECT_EQ(dot[0]->shadow->blur, 8);
}

}  // namespace
