// The meter of a brick: which road a meter takes, the visualiser's input and
// state, the pairing of two gain-reduction sources, and glow, tint and glare.
#include "core/draw/meters/meter_dispatch.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/draw/meters/analog_meter.h"
#include "core/draw/meters/viz_state.h"
#include "tests/core/draw/meters/fake_panel.h"
#include "tests/core/draw/meters/meter_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::test::FakePanel;
using zul::test::kNaN;
using zul::ui::Brick;

constexpr int kSlot = 2;

class MeterDispatchTest : public zul::test::MeterTest {
protected:
    MeterDispatchTest() {
        panel.add(-1, "INPUT", 0, false);
        source = panel.add(kSlot, "GAIN REDUCTION", -3);
        brick.slot = kSlot;
        brick.meterPid = source;
        brick.meterRect = {20, 30, 160, 100};
    }
    void draw(const zul::ui::UptimeClock& clock = [] { return 0.0; }) { drawInto(ctx, clock); }
    void drawInto(
        zul::gfx::Context& c, const zul::ui::UptimeClock& clock = [] { return 0.0; }) {
        zul::ui::drawMeter(c, brick, panel.host, panel.table, viz, clock);
    }
    bool drewVisualiserFrame() const { return !opsWith("fill", "color", zul::test::color(0x08090B)).empty(); }
    bool drewLedWell() const { return !opsWith("fill", "color", zul::test::color(0x050505)).empty(); }
    // The lit segments of the vertical LED column (the lit green, yellow and red fills).
    int litColumnSegments() const {
        int n = 0;
        for (int c : {0x22C55E, 0xEAB308, 0xEF4444})
            n += static_cast<int>(opsWith("fill", "color", zul::test::color(c)).size());
        return n;
    }

    FakePanel panel;
    int source = -1;
    Brick brick;
    zul::ui::viz::VizStates viz;
};

TEST_F(MeterDispatchTest, NothingIsDrawnWithoutASourceOrAHost) {
    brick.meterStyle = "TUBE GLOW";
    brick.analog = true;
    brick.meterPid = -1;
    draw();
    EXPECT_TRUE(rec.ops().empty());
    EXPECT_TRUE(viz.empty());

    brick.meterPid = source;
    panel.host.reset();
    draw();
    EXPECT_TRUE(rec.ops().empty());
    EXPECT_TRUE(viz.empty());
}

TEST_F(MeterDispatchTest, RoadsAreTriedVisualiserThenAnalogFlagThenDigital) {
    // A visualiser name takes the visualiser road whatever the analog flag says.
    brick.meterStyle = "PUMP CURVE";
    brick.analog = false;
    draw();
    EXPECT_TRUE(drewVisualiserFrame());
    EXPECT_EQ(viz.size(), 1u);

    // The analog flag decides between the needle and the digital roads: the same
    // name draws the vector dial with it and the LED bar fallback without it.
    rec.clear();
    brick.meterStyle = "VU CLASSIC";
    brick.analog = true;
    draw();
    EXPECT_FALSE(drewVisualiserFrame());
    EXPECT_FALSE(drewLedWell());
    EXPECT_GE(rec.count("fillRadialGradient"), 1);

    rec.clear();
    brick.analog = false;
    draw();
    EXPECT_TRUE(drewLedWell());
    EXPECT_EQ(rec.count("fillRadialGradient"), 0);
    EXPECT_EQ(viz.size(), 1u);
}

TEST_F(MeterDispatchTest, VisualiserInputPicksTheFirstFiniteLevelSource) {
    EXPECT_EQ(zul::ui::meterVizInput(brick, panel.host, panel.table, 0).level, -60.0f);

    panel.add(kSlot, "TAIL", kNaN);
    panel.add(kSlot, "OUTPUT VU", -20);
    panel.add(kSlot, "VU", -12);
    panel.add(kSlot + 1, "LEVEL", -1);  // another slot's level is not this display's
    EXPECT_EQ(zul::ui::meterVizInput(brick, panel.host, panel.table, 0).level, -12.0f);

    const int level = panel.add(kSlot, "LEVEL", -30);
    EXPECT_EQ(zul::ui::meterVizInput(brick, panel.host, panel.table, 0).level, -30.0f);
    panel.setValue(level, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(zul::ui::meterVizInput(brick, panel.host, panel.table, 0).level, -12.0f);

    const zul::ui::viz::In in = zul::ui::meterVizInput(brick, panel.host, panel.table, 7.25);
    EXPECT_EQ(in.time, 7.25);
    EXPECT_EQ(in.value("VU"), -12.0f);
    EXPECT_TRUE(std::isnan(in.value("NO SUCH VALUE")));
}

TEST_F(MeterDispatchTest, VisualiserIsActiveWithoutAPowerSwitchOrWithItAtHalfOrMore) {
    EXPECT_TRUE(zul::ui::meterVizInput(brick, panel.host, panel.table, 0).active);
    brick.powerPid = panel.add(kSlot, "ON", 0.5f, false);
    EXPECT_TRUE(zul::ui::meterVizInput(brick, panel.host, panel.table, 0).active);
    panel.setValue(brick.powerPid, 0.49f);
    EXPECT_FALSE(zul::ui::meterVizInput(brick, panel.host, panel.table, 0).active);
}

TEST_F(MeterDispatchTest, TargetLabelsComeFromTheLastTargetWithValueNames) {
    EXPECT_TRUE(zul::ui::targetLabels(panel.table, kSlot).empty());
    panel.add(kSlot, "TARGET", 0, false);
    EXPECT_TRUE(zul::ui::targetLabels(panel.table, kSlot).empty());
    panel.add(kSlot, "TARGET", 0, false, {"A", "B"});
    panel.add(kSlot, "TARGET", 0, false, {"CLUB", "STREAMING", "EBU"});
    panel.add(kSlot + 1, "TARGET", 0, false, {"OTHER"});
    const auto labels = zul::ui::targetLabels(panel.table, kSlot);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], "CLUB");
    EXPECT_EQ(labels[2], "EBU");
}

TEST_F(MeterDispatchTest, SlotStateIsCreatedOnceWithItsSeedAndKeptAcrossStyles) {
    brick.meterStyle = "LIMITER VIEW";
    brick.analog = true;
    draw();
    ASSERT_EQ(viz.count(kSlot), 1u);
    EXPECT_EQ(viz[kSlot].seed, 12345);
    viz[kSlot].seed = 99;
    viz[kSlot].history.assign(3, 1.0f);

    brick.meterStyle = "ROOM VIEW";
    draw();
    ASSERT_EQ(viz.size(), 1u);
    EXPECT_EQ(viz[kSlot].seed, 99);
    EXPECT_EQ(viz[kSlot].history.size(), 3u);
}

TEST_F(MeterDispatchTest, UptimeIsReadOncePerVisualiserDrawOnly) {
    int calls = 0;
    const zul::ui::UptimeClock clock = [&] { return ++calls * 0.5; };
    brick.meterStyle = "TRANSIENT SCOPE";
    brick.analog = true;
    draw(clock);
    draw(clock);
    EXPECT_EQ(calls, 2);
    brick.meterStyle = "VU CLASSIC";
    draw(clock);
    EXPECT_EQ(calls, 2);
}

TEST_F(MeterDispatchTest, TwoGainReductionSourcesShowTheDeeperReduction) {
    // The LED column lights round(−value/20 · 12) segments of a reduction.
    brick.meterStyle = "VERTICAL 12-SEGMENT LED METER";
    brick.analog = true;
    brick.gr = true;
    const int second = panel.add(kSlot, "LIMIT GR", -7);
    brick.meterPid2 = second;
    draw();
    EXPECT_EQ(litColumnSegments(), 4);  // −7 dB

    rec.clear();
    panel.setValue(second, kNaN);
    draw();
    EXPECT_EQ(litColumnSegments(), 2);  // −3 dB stays

    rec.clear();
    panel.setValue(second, -7);
    brick.gr = false;  // only a gain-reduction meter pairs its sources
    draw();
    EXPECT_EQ(litColumnSegments(), 11);  // −3 dB as a level: round((−3 + 48)/48 · 12)
}

// An upright bar of a gain-reduction source (the strip layouts) reads as a
// reduction like a lying one: dark at rest, lit from the top, the deeper of two sources.
TEST_F(MeterDispatchTest, UprightReductionBarFillsFromTheTop) {
    brick.meterStyle = "LED RED";
    brick.vertical = true;
    brick.gr = true;
    brick.meterRect = {20, 30, 12, 140};  // 20 segments
    const auto litTops = [&] {
        std::vector<double> tops;
        for (const auto* op : opsWith("fill", "color", zul::test::color(0xFF2A22)))
            if (op->alpha == 1) tops.push_back(zul::test::pathBounds(op->arg("path")).y);
        return tops;
    };
    panel.setValue(source, 0);
    draw();
    EXPECT_TRUE(litTops().empty());  // no reduction lights nothing

    rec.clear();
    panel.setValue(source, -4.5f);
    brick.meterPid2 = panel.add(kSlot, "CLIP", -9);
    draw();
    // −9 dB of the 18 dB scale: the upper half, 10 segments of 7 points from the top.
    const std::vector<double> tops = litTops();
    ASSERT_EQ(tops.size(), 10u);
    for (double y : tops) EXPECT_LT(y, 30 + 70) << y;
}

TEST_F(MeterDispatchTest, GlowAndGlareFollowTheStyle) {
    struct Case {
        const char* style;
        bool glow;
        bool glare;
    };
    const Case cases[] = {
        {"VINTAGE VU", true, false},
        {"VINTAGE ROUND", true, false},
        {"VINTAGE WHITE", false, false},
        {"AMERICAN BUS VU METER", true, false},
        {"VU CLASSIC", false, true},
        {"ROUND VU", false, false},
        {"BRASS ROUND TUBE METER", true, false},
        {"MODEL 76 VU", true, false},
        {"CONSOLE BUS GR METER", false, false},
        {"VU NIGHT", false, true},
    };
    brick.analog = true;
    brick.lampGlow = true;
    for (const Case& c : cases) {
        rec.clear();
        brick.meterStyle = c.style;
        draw();
        const auto glows = opsWith("drawRadialGradient", "stops", "0:#FBBF24@0.22 0.55:#F59E0B@0.07 1:#F59E0B@0");
        const auto glares = opsWith("fillLinearGradient", "stops", "0:#FFFFFF@0.16 1:#FFFFFF@0.02");
        EXPECT_EQ(glows.size(), c.glow ? 1u : 0u) << c.style;
        EXPECT_EQ(glares.size(), c.glare ? 1u : 0u) << c.style;
        EXPECT_EQ(rec.saveDepth(), 0) << c.style;
    }

    // Without lampGlow no style glows.
    rec.clear();
    brick.lampGlow = false;
    brick.meterStyle = "VINTAGE VU";
    draw();
    EXPECT_EQ(rec.count("drawRadialGradient"), 0);
}

TEST_F(MeterDispatchTest, GlowIsAnEllipseAsWideAsTheMeterAndGlareSitsInsideIt) {
    brick.analog = true;
    brick.lampGlow = true;
    brick.meterStyle = "CAST IRON AMBER VU";
    draw();
    const auto glow = opsWith("drawRadialGradient", "stops", "0:#FBBF24@0.22 0.55:#F59E0B@0.07 1:#F59E0B@0");
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_EQ(glow[0]->arg("r1"), "160");
    EXPECT_EQ(glow[0]->arg("extend"), "none");
    EXPECT_EQ(glow[0]->ctm, zul::gfx::Transform({1, 0, 0, 0.75, 100, 80}));

    rec.clear();
    brick.meterStyle = "VU WHITE";
    draw();
    const auto glare = opsWith("fillLinearGradient", "stops", "0:#FFFFFF@0.16 1:#FFFFFF@0.02");
    ASSERT_EQ(glare.size(), 1u);
    EXPECT_EQ(glare[0]->arg("angle"), "-90");
    // g = meter inset 6 % of its width left and right, 8 % of its height top and bottom: (29.6, 38, 140.8, 84).
    const auto pts = zul::test::pathPoints(glare[0]->arg("path"));
    ASSERT_GE(pts.size(), 4u);
    EXPECT_NEAR(pts[0].x, 29.6, 0.01);
    EXPECT_NEAR(pts[0].y, 38, 0.01);
    EXPECT_NEAR(pts[2].y, 38 + 0.18 * 84, 0.01);
    EXPECT_NEAR(pts[3].y, 38 + 0.52 * 84, 0.01);
}

// The meter light of a round dial stays on the dial: the corners of its
// rectangle keep the plate under them; a rectangular meter is tinted whole.
TEST_F(MeterDispatchTest, TintOfARoundDialLiesInsideTheDial) {
    brick.analog = true;
    brick.meterTint = 0x000000;
    brick.meterRect = {20, 30, 160, 100};
    for (const char* style : {"ROUND BLUE", "ROUND VU", "VINTAGE ROUND", "BRASS ROUND TUBE METER", "VU CLASSIC"}) {
        brick.meterStyle = style;
        zul::gfx::Bitmap bmp(200, 160, 1);
        bmp.clear(zul::gfx::kWhite);
        drawInto(bmp.context());
        const bool round = std::string_view(style) != "VU CLASSIC";
        // Corners of the meter rectangle, well outside a dial of radius 50 round (100, 80).
        for (const Point p : {Point{24, 34}, Point{176, 34}, Point{24, 126}, Point{176, 126}}) {
            const zul::gfx::Rgba8 px = bmp.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
            if (round) {
                EXPECT_GT(px.r, 0xF0) << style << " " << p.x << "," << p.y;
            } else {
                EXPECT_LT(px.r, 0x50) << style << " " << p.x << "," << p.y;
            }
        }
    }
}

TEST_F(MeterDispatchTest, TintMultipliesTheWholeMeter) {
    EXPECT_EQ(zul::ui::meterTintColor(0x000000), 0x404040);
    EXPECT_EQ(zul::ui::meterTintColor(0xFFFFFF), 0xFFFFFF);
    EXPECT_EQ(zul::ui::meterTintColor(0x804020), 0xA07058);  // 96, 48 and 24, each + 63.75, rounded

    brick.analog = true;
    brick.meterStyle = "ROUND BLUE";  // every analog style is tinted, glare or not
    brick.meterTint = 0x000000;
    draw();
    const auto tints = opsWith("fill", "color", zul::test::color(0x404040));
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_EQ(tints[0]->blend, zul::gfx::Blend::Multiply);
    EXPECT_TRUE(zul::test::rectNear(zul::test::pathBounds(tints[0]->arg("path")), brick.meterRect));
    EXPECT_EQ(rec.find("clip").back()->arg("path"), zul::gfx::Path::circle(brick.meterRect.center(), 50).describe());

    // No tint on the digital road, nor without a tint colour.
    for (bool analog : {false, true}) {
        rec.clear();
        brick.analog = analog;
        brick.meterStyle = analog ? "VU RED" : "LED RED";
        brick.meterTint = analog ? -1 : 0x102030;
        draw();
        for (const auto& op : rec.ops()) EXPECT_NE(op.blend, zul::gfx::Blend::Multiply) << op.text();
    }
}

}  // namespace
