// The OPTO LEVELER kit's art: texts and scales, the VU group, knob and lever laws, power off.
#include "core/draw/faceplates/kit_opto.h"

#include <gtest/gtest.h>

#include "tests/core/draw/faceplates/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::test::colour;
using zul::test::KitValues;
using zul::test::ScaleRow;
using zul::test::TextRow;

class OptoKit : public zul::test::KitTest {
protected:
    const zul::ui::device::Device& kit = zul::ui::device::opto::device();

    // Angle of the pointer of the ribbed knob in group g (its line pointer, the last stroke of the group).
    double knobAngle(int g, Point c) const { return dialAngle(c, segment(*inGroup(g, "stroke").back()).first); }
};

TEST_F(OptoKit, EngravedTextsAndScales) {
    drawStatic(kit);
    const TextRow texts[] = {
        {1, "GAIN", 292, 206, 24, 2.4},
        {2, "PEAK REDUCTION", 738, 206, 19, 1.8},
        {5, "OPTICAL TUBE", 512, 498, 26, 3},
        {5, "COMPRESSOR", 512, 530, 26, 3},
        // The name plates' texts.
        {3, "LIMIT", 118, 402, 14, 1.4},
        {3, "COMPRESS", 118, 530, 14, 1.4},
        {4, "POWER", 906, 402, 14, 1.4},
    };
    expectEngraved(std::span(texts, 4), 0x2A2C30, true);
    expectEngraved(std::span(texts + 4, 3), 0x222428, true);
    // One minor tick between labelled ones: 11 ticks for 6 labels, 21 for 11.
    expectScale({1, {292, 340}, 84, 94, 108, 12, 11, false, 270, {"-20", "-10", "0", "+10", "+20", "+30"}}, 0x2A2C30);
    expectScale({2,
                 {732, 340},
                 84,
                 94,
                 108,
                 12,
                 21,
                 false,
                 270,
                 {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
                0x2A2C30);
    // Labels carry the light engraving too.
    for (const Op* op : inGroup(2, "drawText")) EXPECT_EQ(op->arg("color"), colour(0x2A2C30));
}

TEST_F(OptoKit, VuGroupHoldsBezelDialCoverAndScrew) {
    drawStatic(kit);
    // Bezel: shadowed outer circle, gradient, rim, dial well with its inner shadow.
    const auto bezel = inGroup(0, "fill");
    ASSERT_GE(bezel.size(), 2u);
    EXPECT_EQ(centreOf(*bezel[0]), (Point{512, 150}));
    EXPECT_NEAR(radiusOf(*bezel[0]), 118, 0.01);
    EXPECT_EQ(bezel[0]->arg("color"), colour(0x151618));
    EXPECT_NEAR(radiusOf(*bezel[1]), 100, 0.01);
    EXPECT_EQ(bezel[1]->arg("color"), colour(0x060607));

    KitValues v;
    v.needle0 = -5;
    drawDynamic(kit, v);
    const auto g0 = inGroup(0);
    // The dial's legend and the needle about the pivot (512, 208): 96 + 14 long at the scale law's -5 dB.
    bool legend = false;
    for (const Op* op : inGroup(0, "drawText")) legend |= op->arg("text") == "GAIN REDUCTION";
    EXPECT_TRUE(legend);
    bool needle = false;
    for (const Op* op : inGroup(0, "stroke")) {
        const auto [a, b] = segment(*op);
        if (a == Point{512, 208} && std::abs(std::hypot(b.x - 512, b.y - 208) - 110) < 0.02) {
            EXPECT_NEAR(dialAngle(a, b), 0.38 * 84 - 42, 0.05);
            needle = true;
        }
    }
    EXPECT_TRUE(needle);
    // The pivot cover is clipped to the dial and the screw sits on it, all in group 0.
    bool cover = false;
    for (const Op* op : inGroup(0, "fill")) {
        if (centreOf(*op) == Point{512, 242} && std::abs(radiusOf(*op) - 46) < 0.01) cover = true;
    }
    EXPECT_TRUE(cover);
    bool screw = false;
    for (const Op* op : inGroup(0, "fill")) {
        if (centreOf(*op) == Point{512, 222} && std::abs(radiusOf(*op) - 6) < 0.01) screw = true;
    }
    EXPECT_TRUE(screw);
    EXPECT_EQ(inGroup(1, "drawText").size(), 0u);  // nothing of the dial strays into another group
}

TEST_F(OptoKit, KnobsPinAtTheirEndStopsAndFollowTheirParameters) {
    const struct {
        float gain, peak;
        double gainAngle, peakAngle;
    } cases[] = {{0, 1, -135, 135}, {-0.4f, 1.6f, -135, 135}, {0.5f, 0.25f, 0, -67.5}};
    for (const auto& c : cases) {
        KitValues v;
        v.norm["GAIN"] = c.gain;
        v.norm["PEAK REDUCTION"] = c.peak;
        drawDynamic(kit, v);
        EXPECT_NEAR(knobAngle(1, {292, 340}), c.gainAngle, 0.05);
        EXPECT_NEAR(knobAngle(2, {732, 340}), c.peakAngle, 0.05);
    }
}

TEST_F(OptoKit, LeversFollowModeAtHalfAndPower) {
    const struct {
        float mode;
        bool on;
        bool modeUp;
    } cases[] = {{0.5f, true, true}, {0.49f, true, false}, {1, false, true}, {NAN, false, false}};
    for (const auto& c : cases) {
        KitValues v;
        if (!std::isnan(c.mode)) v.raw["COMPRESS / LIMIT"] = c.mode;
        v.on = c.on;
        drawDynamic(kit, v);
        EXPECT_EQ(leverUp(3, {118, 466}), c.modeUp) << c.mode;
        EXPECT_EQ(leverUp(4, {906, 466}), c.on);
    }
}

TEST_F(OptoKit, PowerOffChangesOnlyTheLeverAndTheDial) {
    KitValues v;
    v.norm["GAIN"] = 0.3f;
    v.raw["COMPRESS / LIMIT"] = 1;
    drawDynamic(kit, v);
    const std::string onKnobs = rec.log();
    v.on = false;
    drawDynamic(kit, v);
    // The knobs and the mode toggle draw alike; the dial face turns dark.
    for (int g : {1, 2, 3}) {
        const auto a = inGroup(g);
        std::string now;
        for (const Op* op : a) now += op->text() + "\n";
        EXPECT_NE(onKnobs.find(now), std::string::npos) << "group " << g;
    }
    const auto face = inGroup(0, "drawRadialGradient");
    ASSERT_FALSE(face.empty());
    EXPECT_EQ(face[0]->arg("stops"), "0:#8A8473 1:#4A463C");
    EXPECT_FALSE(leverUp(4, {906, 466}));
}

}  // namespace
