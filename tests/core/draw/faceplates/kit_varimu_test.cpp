// The VARI-MU LIMITER kit's art: texts and scales with their tick counts, ears,
// VU boxes and dials, lamp thresholds, the dimmed OUTPUT knob, knob and lever laws.
#include "core/draw/faceplates/kit_varimu.h"

#include <gtest/gtest.h>

#include "tests/core/draw/faceplates/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Recorder;
using zul::gfx::Rect;
using zul::test::colour;
using zul::test::KitValues;
using zul::test::TextRow;

// Records the drawing of one device kit and compares the recorded operations with fixed
// coordinates, colours and counts. Lettering, scales and housing parts are read after drawStatic;
// needles, lamps, levers and knobs after drawDynamic, which takes a KitValues filled in by the
// test. A group number selects the operations of one part of the panel, so the numbers in inGroup
// calls and table rows must match the kit's own grouping. Expected positions are panel
// coordinates, without the offset that the fixture gives to a group.
constexpr int kInk = 0xD9D2BE;

class VariMuKit : public zul::test::KitTest {
protected:
    const zul::ui::device::Device& kit = zul::ui::device::varimu::device();

    // Both helpers fix the group to 1, which holds the toggles and lamps checked below, and they
    // hide the base versions that take a group. The AGC lever is in group 8 and is checked by its
    // rotation instead.
    bool lampLit(Point c) const { return KitTest::lampLit(1, c, 11); }
    bool leverUp(Point c) const { return KitTest::leverUp(1, c); }
};

TEST_F(VariMuKit, EngravedTexts) {
    drawStatic(kit);
    // The meter captions are centred under their windows: 282 + 185 / 2 = 374.5 and 538 + 185 / 2
    // = 630.5. Moving a window means moving its caption row as well.
    const TextRow texts[] = {
        {0, "VARIABLE-MU TUBE LIMITER     MODEL VM-2", 512, 46, 21, 2.2},
        {1, "POWER", 150, 88, 11, 1.2},
        {1, "METER", 150, 208, 11, 1.2},
        {1, "OUT", 118, 232, 9, 1},
        {1, "GR", 118, 264, 9, 1},
        {1, "LIMIT", 183, 322, 11, 1.2},
        {1, "AUTO GAIN", 160, 406, 11, 1.2},
        {2, "LEFT / LAT", 374.5, 250, 11, 1.6},
        {3, "RIGHT / VERT", 630.5, 250, 11, 1.6},
        {4, "INPUT GAIN", 370, 300, 19, 1.8},
        {5, "THRESHOLD", 634, 300, 19, 1.8},
        {6, "OUTPUT", 502, 442, 10, 1.2},
        {7, "TIME CONSTANT", 850, 102, 15, 1.6},
        {8, "AGC", 849, 288, 15, 1.6},
        {8, "LEFT/", 787, 323, 10, 1},
        {8, "RIGHT", 787, 337, 10, 1},
        {8, "LAT/", 909, 323, 10, 1},
        {8, "VERT", 909, 337, 10, 1},
        {9, "SIDECHAIN", 850, 398, 14, 1.6},
    };
    expectEngraved(texts, kInk, false);
}

TEST_F(VariMuKit, ScalesAndTheirTickCounts) {
    drawStatic(kit);
    // 25 ticks leave 24 gaps for the 6 steps between 7 labels, so a label falls on every fourth
    // tick. The threshold scale below keeps the same ratio with 16 gaps for 4 steps.
    expectScale({4, {370, 421}, 84, 92, 104, 12, 25, false, 270, {"-10", "-5", "0", "+5", "+10", "+15", "+20"}}, kInk);
    expectScale({5, {634, 421}, 84, 92, 104, 12, 17, false, 270, {"-40", "-30", "-20", "-10", "0"}}, kInk);
    // Seven dots and three empty labels: nothing legible round the OUTPUT knob.
    expectScale({6, {502, 476}, 22, 25, 30, 9, 7, true, 240, {"", "", ""}}, kInk);
    for (const Op* op : inGroup(6, "drawText")) EXPECT_TRUE(op->arg("text") == "" || op->arg("text") == "OUTPUT");
    // The switch scales have one dot per position: 6 dots over 250 degrees stand 50 apart, and the
    // 4 dots below stand 70 apart over 210.
    expectScale({7, {850, 196}, 40, 46, 60, 15, 6, true, 250, {"1", "2", "3", "4", "5", "6"}}, kInk);
    expectScale({9, {850, 470}, 36, 41, 56, 10, 4, true, 210, {"OFF", "90", "180", "MID"}}, kInk);
}

TEST_F(VariMuKit, EarsSlotsAndScrewsStayOutsideTheGroups) {
    drawStatic(kit);
    int strips = 0, slots = 0, screws = 0;
    for (const Op* op : ungrouped()) {
        if (op->name == "drawLinearGradient" && op->arg("stops") == "0:#18191A 0.5:#242525 1:#18191A") ++strips;
        if (op->name == "fill" && op->arg("color") == colour(0x070809)) {
            const Rect b = zul::test::pathBounds(op->arg("path"));
            // The two slot columns mirror each other about the panel's middle, (22.5 + 1001.5) / 2
            // = 512. The colour alone selects a slot, so an ungrouped fill in this colour anywhere
            // else fails here.
            EXPECT_TRUE(b.midX() == 22.5 || b.midX() == 1001.5);
            EXPECT_EQ(b.w, 18);
            ++slots;
        }
        if (op->name == "fill" && op->arg("color") == colour(0x16181C) && std::abs(radiusOf(*op) - 11) < 0.01) ++screws;
    }
    EXPECT_EQ(strips, 2);
    EXPECT_EQ(slots, 12);
    EXPECT_EQ(screws, 4);
}

TEST_F(VariMuKit, VuBoxesAndDials) {
    EXPECT_TRUE(zul::test::near(zul::ui::device::varimu::vuWindow(zul::ui::device::varimu::vuL), {282, 107, 185, 122}));
    EXPECT_TRUE(zul::test::near(zul::ui::device::varimu::vuWindow(zul::ui::device::varimu::vuR), {538, 107, 185, 122}));
    drawStatic(kit);
    // The well round the window: the window grown by 4.
    bool well = false;
    for (const Op* op : inGroup(3, "fill")) {
        if (op->arg("color") == colour(0x070708)) {
            EXPECT_TRUE(zul::test::near(zul::test::pathBounds(op->arg("path")), {534, 103, 193, 130}));
            well = true;
        }
    }
    EXPECT_TRUE(well);

    KitValues v;
    // Value 0 stands at 0.71 of the sweep, 0.71 * 68 - 34 = 14.28 degrees right of upright, and 3
    // at the right end, 34 degrees. Different values for the two needles show up a swap of left
    // and right.
    v.needle0 = 0;
    v.needle1 = 3;
    drawDynamic(kit, v);
    // Needles from the pivot 34 below each window, 112 + 14 long, over a 68-degree sweep.
    const struct {
        int group;
        Point pivot;
        double angle;
    } dials[] = {{2, {374.5, 263}, 0.71 * 68 - 34}, {3, {630.5, 263}, 34}};
    for (const auto& d : dials) {
        bool needle = false, dome = false;
        for (const Op* op : inGroup(d.group, "stroke")) {
            const auto [a, b] = segment(*op);
            // A stroke counts as the needle when it starts exactly at the pivot and is 126 long;
            // other strokes in the group are passed over. The flags checked after the loops keep
            // the test from passing when nothing matched.
            if (a == d.pivot && std::abs(std::hypot(b.x - a.x, b.y - a.y) - 126) < 0.02) {
                EXPECT_NEAR(dialAngle(a, b), d.angle, 0.05);
                needle = true;
            }
        }
        for (const Op* op : inGroup(d.group, "fill")) {
            if (centreOf(*op) == Point{d.pivot.x, 235} && std::abs(radiusOf(*op) - 26) < 0.01) dome = true;
        }
        EXPECT_TRUE(needle) << d.group;
        EXPECT_TRUE(dome) << d.group;
    }
}

TEST_F(VariMuKit, LimitLampThresholds) {
    // Amber is dark at -1 and lit from -1.5 down; red is still dark at -6 and lit at -6.5. With
    // the power off even -20 lights neither lamp.
    const struct {
        float gr;
        bool on;
        bool amber, red;
    } cases[] = {
        {-1, true, false, false},  {-1.5f, true, true, false}, {-6, true, true, false},
        {-6.5f, true, true, true}, {-20, false, false, false}, {NAN, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gr " << c.gr << " on " << c.on);
        KitValues v;
        // NaN in the table stands for a missing value: the name is left out, the state then reads
        // NaN, and both limit lamps must stay dark.
        if (!std::isnan(c.gr)) v.raw["GAIN REDUCTION"] = c.gr;
        v.on = c.on;
        drawDynamic(kit, v);
        EXPECT_EQ(lampLit({150, 352}), c.amber);
        EXPECT_EQ(lampLit({216, 352}), c.red);
        EXPECT_EQ(lampLit({216, 128}), c.on);  // power lamp
    }
}

TEST_F(VariMuKit, MeterSwitchAndLampIgnoreThePower) {
    KitValues v;
    v.on = false;
    v.raw["METER"] = 0.5f;
    drawDynamic(kit, v);
    EXPECT_TRUE(leverUp({150, 248}));
    EXPECT_TRUE(lampLit({216, 248}));
    EXPECT_FALSE(leverUp({150, 128}));
    EXPECT_FALSE(lampLit({216, 128}));

    // The power stays off from the first half, so these levers and the meter lamp must follow
    // their own values alone. 0.5 counted as on above, and 0.4 must count as off.
    v.raw["METER"] = 0.4f;
    v.raw["AUTO GAIN"] = 1;
    drawDynamic(kit, v);
    EXPECT_FALSE(leverUp({150, 248}));
    EXPECT_FALSE(lampLit({216, 248}));
    EXPECT_TRUE(leverUp({150, 446}));
}

TEST_F(VariMuKit, LockedOutputDimsOnlyItsKnob) {
    KitValues v;
    v.locked.insert("OUTPUT");
    drawDynamic(kit, v);
    int dimmed = 0;
    for (const auto& op : rec.ops()) {
        // Operations that paint nothing are skipped, so the total counts painted shapes and texts
        // over the whole recording.
        if (op.name != "fill" && op.name != "stroke" && op.name != "drawRadialGradient" &&
            op.name != "drawLinearGradient" && op.name != "drawText")
            continue;
        if (op.alpha != 1) {
            EXPECT_NEAR(op.alpha, 0.38, 1e-9);
            ++dimmed;
        }
    }
    // Every drawing of the OUTPUT group, and nothing else.
    int group6 = 0;
    for (const Op* op : inGroup(6)) {
        if (op->name == "fill" || op->name == "stroke" || op->name == "drawRadialGradient" ||
            op->name == "drawLinearGradient") {
            EXPECT_NEAR(op->alpha, 0.38, 1e-9) << op->text();
            ++group6;
        }
    }
    EXPECT_GT(group6, 60);  // body, 60 rib wedges, gloss, cap, pointer
    // Equal totals prove that nothing outside group 6 is dimmed. Texts enter the first count but
    // not the second, so a dimmed text would break the equality too.
    EXPECT_EQ(dimmed, group6);

    v.locked.clear();
    drawDynamic(kit, v);
    for (const auto& op : rec.ops()) EXPECT_EQ(op.alpha, 1) << op.text();
}

TEST_F(VariMuKit, KnobsChickenHeadsAndTheAgcLever) {
    KitValues v;
    v.norm["INPUT GAIN"] = 1;
    v.norm["OUTPUT"] = 1;
    v.norm["TIME CONSTANT"] = 0.5f;
    v.norm["AGC FILTER"] = -1;
    v.raw["AGC"] = 0.5f;
    drawDynamic(kit, v);
    // The pointer is the last stroke of its group, so a stroke added after it would be measured
    // instead. INPUT GAIN at 1 ends at 270 / 2 = 135 degrees; THRESHOLD has no value, reads 0 and
    // points to -135.
    EXPECT_NEAR(dialAngle({370, 421}, segment(*inGroup(4, "stroke").back()).first), 135, 0.05);
    EXPECT_NEAR(dialAngle({634, 421}, segment(*inGroup(5, "stroke").back()).first), -135, 0.05);
    // The small OUTPUT knob sweeps 240 degrees.
    EXPECT_NEAR(dialAngle({502, 476}, segment(*inGroup(6, "stroke").back()).first), 120, 0.05);
    // Chicken-head pointers turn about the control: straight up at 0.5, the start of a 210-degree sweep below 0.
    const auto [t0, t1] = segment(*inGroup(7, "stroke").back());
    EXPECT_NEAR(t0.x, 850, 0.01);
    EXPECT_NEAR(t1.x, 850, 0.01);
    EXPECT_LT(t1.y, t0.y);
    // AGC FILTER was set to -1, below the range, and must be held at the start of the sweep, -210
    // / 2 = -105 degrees, rather than turn further back.
    const auto [f0, f1] = segment(*inGroup(9, "stroke").back());
    EXPECT_NEAR(dialAngle({850, 470}, f1), -105, 0.05);
    EXPECT_NEAR(dialAngle({850, 470}, f0), -105, 0.05);
    // The AGC lever leans 28 degrees right when on, left when off.
    ASSERT_EQ(inGroup(8, "rotate").size(), 1u);
    // 28 degrees are 28 * pi / 180 = 0.48869 radians. The check after the second draw reads index
    // 0 again, so it relies on drawDynamic starting a new recording.
    EXPECT_EQ(inGroup(8, "rotate")[0]->arg("radians"), Recorder::num(0.4886921905584123));
    v.raw["AGC"] = 0.4f;
    drawDynamic(kit, v);
    EXPECT_EQ(inGroup(8, "rotate")[0]->arg("radians"), Recorder::num(-0.4886921905584123));
}

}  // namespace
