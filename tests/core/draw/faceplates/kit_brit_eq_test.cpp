// The BRIT PREAMP EQ kit's art: texts, section gaps, scales, knob colourings
// and sweeps, knurled rings, the lamp and the VOICE button.
#include "core/draw/faceplates/kit_brit_eq.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/gfx/text.h"
#include "tests/core/draw/faceplates/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Recorder;
using zul::gfx::Rect;
using zul::test::colour;
using zul::test::KitValues;
using zul::test::TextRow;

constexpr int kInk = 0xE8ECF0;
constexpr double kDeg = 0.017453292519943295;

// Static art and dynamic art are recorded per numbered group, and the tests look operations up
// within a group. That way equal colours or texts in another section cannot be mistaken for the
// ones under test.
class BritEqKit : public zul::test::KitTest {
protected:
    const zul::ui::device::Device& kit = zul::ui::device::breq::device();

    // The recorded section title `text` of group g and the x of both ends of the gap in its outline's top edge.
    struct Gap {
        const Op* title = nullptr;
        double left = 0, right = 0;
    };
    // Returns a null title and zero ends when nothing matches, so callers must check the title
    // before using it. If several operations match, the last one wins.
    Gap gapOf(int g, std::string_view text) const {
        Gap gap;
        for (const Op* op : inGroup(g, "drawText")) {
            // The size is part of the match because group 1 also holds an engraved HIGH, the
            // caption of its gain knob.
            if (op->arg("text") == text && op->arg("size") == "15") gap.title = op;
        }
        for (const Op* op : inGroup(g, "stroke")) {
            double x0, y0, x1, y1, x2, y2, x3, y3, x4, y4, x5, y5;
            // The outline is an open line of six points that starts at one end of the gap, runs
            // around the section and stops at the other. Requiring all 12 numbers skips shorter
            // paths such as ticks, which convert only 4.
            if (std::sscanf(op->arg("path").c_str(), "M %lf %lf L %lf %lf L %lf %lf L %lf %lf L %lf %lf L %lf %lf", &x0,
                            &y0, &x1, &y1, &x2, &y2, &x3, &y3, &x4, &y4, &x5, &y5) == 12) {
                gap.left = x0, gap.right = x5;
            }
        }
        return gap;
    }
};

TEST_F(BritEqKit, EngravedTexts) {
    // Section titles such as HIGH PASS are missing from this table because they are plain silk
    // lettering without a shadow; they are checked along with the gap they sit in.
    drawStatic(kit);
    const TextRow texts[] = {
        {0, "Hz", 141, 334, 14, 1.4},  {1, "dB", 321, 64, 10, 1},          {1, "HIGH", 321, 222, 14, 1.6},
        {1, "kHz", 321, 466, 14, 1.4}, {2, "dB", 503, 64, 10, 1},          {2, "MID", 503, 222, 14, 1.6},
        {2, "kHz", 503, 466, 14, 1.4}, {3, "dB", 686, 64, 10, 1},          {3, "LOW", 686, 222, 14, 1.6},
        {3, "Hz", 686, 466, 14, 1.4},  {4, "OUTPUT", 880, 228, 15, 1.8},   {6, "VOICE", 880, 342, 11, 1.4},
        {7, "EQ", 880, 424, 15, 1.6},  {7, "IN / OUT", 880, 518, 12, 1.4},
    };
    expectEngraved(texts, kInk, false);
}

// The title interrupts the section's outline, so the opening has to grow with the text or the line
// would run through the letters.
TEST_F(BritEqKit, SectionGapFollowsTheTitleWidth) {
    drawStatic(kit);
    const struct {
        int group;
        const char* title;
        Rect r;
    } sections[] = {{0, "HIGH PASS", zul::ui::device::breq::sHPF},
                    {1, "HIGH", zul::ui::device::breq::sHigh},
                    {2, "MID", zul::ui::device::breq::sMid},
                    {3, "LOW", zul::ui::device::breq::sLow}};
    std::map<std::string, double> gaps;
    for (const auto& s : sections) {
        SCOPED_TRACE(s.title);
        const Gap gap = gapOf(s.group, s.title);
        ASSERT_NE(gap.title, nullptr);
        // Silk lettering without a shadow, centred on the top edge's middle.
        EXPECT_EQ(gap.title->arg("kern"), "1.6");
        EXPECT_EQ(gap.title->arg("color"), colour(kInk));
        EXPECT_FALSE(gap.title->shadow.has_value());
        const Point c = textCentre(*gap.title);
        EXPECT_NEAR(c.x, s.r.midX(), 0.02);
        EXPECT_NEAR(c.y, s.r.y, 0.02);
        // The gap is the title's width (its trailing kern included) plus 14, centred on the section.
        const zul::gfx::TextStyle silk(zul::gfx::fontNamed("HelveticaNeue-Bold", 15, zul::gfx::systemFont(15)),
                                       zul::gfx::kBlack, 1.6);
        // The width is measured with the same font lookup and kern instead of being a fixed
        // number, so the expectation still holds where the named font is absent and the system
        // font stands in.
        const double t = zul::gfx::measureText(s.title, silk).width;
        // A title measuring 60 would leave an opening of 74, 7 on each side.
        EXPECT_NEAR(gap.right - gap.left, t + 14, 0.02);
        EXPECT_NEAR((gap.left + gap.right) / 2, s.r.midX(), 0.02);
        gaps[s.title] = gap.right - gap.left;
    }
    // Guards against a constant gap. Every title has been stored by now, since a missing one would
    // have ended the test above.
    EXPECT_GT(gaps["HIGH PASS"], gaps["MID"] + 20);
}

// Gain and OUTPUT scales have 17 marks for five labels, (5 − 1)(3 + 1) + 1, so three minor dots
// lie between labels. The frequency scales have one mark per label, as their knobs show named
// positions without steps between.
TEST_F(BritEqKit, ScalesAndTheirDots) {
    drawStatic(kit);
    expectScale({0, {141, 250}, 46, 50, 66, 11, 5, true, 270, {"OFF", "50", "80", "160", "300"}}, kInk);
    for (int g = 1; g <= 3; ++g) {
        // The empty first entry makes the index equal the group number, 1 to 3.
        const Point c[] = {{}, {321, 150}, {503, 150}, {686, 150}};
        expectScale({g, c[g], 48, 52, 68, 11, 17, true, 270, {"-16", "-8", "0", "+8", "+16"}}, kInk);
    }
    // The HIGH FREQ scale spans 240 degrees, the others 270.
    expectScale({1, {321, 370}, 58, 62, 78, 11, 4, true, 240, {"8", "10", "12", "16"}}, kInk);
    expectScale({2, {503, 370}, 58, 62, 78, 11, 5, true, 270, {"1.5", "3", "5", "7", "10"}}, kInk);
    expectScale({3, {686, 370}, 58, 62, 78, 11, 5, true, 270, {"15", "35", "60", "110", "220"}}, kInk);
    expectScale({4, {880, 132}, 50, 54, 70, 11, 17, true, 270, {"-12", "-6", "0", "+6", "+12"}}, kInk);
}

// All knobs are set to 1, where the turn is half the sweep: 135 degrees for 270, and 120 for the
// HIGH FREQ knob with its 240. A knob whose sweep disagreed with its printed scale would point
// past the last label.
TEST_F(BritEqKit, KnobColouringsAndTheHighFrequencySweep) {
    KitValues v;
    for (const char* p :
         {"HPF", "HIGH GAIN", "HIGH FREQ", "HIGH MID GAIN", "HIGH MID FREQ", "LOW GAIN", "LOW FREQ", "OUTPUT"})
        v.norm[p] = 1;
    drawDynamic(kit, v);
    constexpr int blue = 0x2F6FC4, red = 0xD8352E;
    // Per group, each bar pointer's colour and its turn at value 1.
    const struct {
        int group;
        std::vector<int> pointers;
        std::vector<double> degrees;
    } groups[] = {{0, {blue}, {135}},
                  {1, {red, blue}, {135, 120}},
                  {2, {blue, red}, {135, 135}},
                  {3, {blue, blue}, {135, 135}},
                  {4, {red}, {135}}};
    for (const auto& g : groups) {
        SCOPED_TRACE(g.group);
        const auto turns = inGroup(g.group, "rotate");
        // One rotation per knob is expected, and the gain knob comes before the frequency knob in
        // groups 1 to 3.
        ASSERT_EQ(turns.size(), g.degrees.size());
        std::vector<int> seen;
        for (const Op* op : inGroup(g.group, "fill")) {
            for (int c : {blue, red}) {
                // The shadow separates the raised pointer from other fills that might share its
                // colour. Matches are kept in drawing order, so the comparison below checks
                // sequence as well as count.
                if (op->arg("color") == colour(c) && op->shadow) seen.push_back(c);
            }
        }
        EXPECT_EQ(seen, g.pointers);
        for (std::size_t i = 0; i < turns.size(); ++i) {
            // Both sides are formatted text, so the expected radians pass through the recorder's
            // own number format.
            EXPECT_EQ(turns[i]->arg("radians"), Recorder::num(g.degrees[i] * kDeg));
        }
    }
}

TEST_F(BritEqKit, FrequencyKnobsSitInKnurledRings) {
    drawDynamic(kit, KitValues{});
    for (int g = 1; g <= 3; ++g) {
        int knurls = 0;
        for (const Op* op : inGroup(g, "stroke")) {
            // Knurls are recognised by their stroke width; 72 of them around a full circle make
            // one per 5 degrees.
            if (op->arg("width") == "2.2") ++knurls;
        }
        EXPECT_EQ(knurls, 72);
        // Ring (46) first, then the knob (28) inside its dark centre (30).
        std::vector<double> radii;
        for (const Op* op : inGroup(g, "fill")) {
            // The height 370 selects the frequency knob and leaves out the gain knob at 150.
            // Requiring a shadow also skips the dark centre, which is why the knob's 28 directly
            // follows the ring's 46.
            if (centreOf(*op).y == 370 && op->shadow) radii.push_back(radiusOf(*op));
        }
        ASSERT_GE(radii.size(), 2u);
        EXPECT_NEAR(radii[0], 46, 0.01);
        EXPECT_NEAR(radii[1], 28, 0.01);
    }
}

// The switch counts as engaged from 0.5 upwards, and the cap's position, shadow, gradient and
// legend must change together or the button would look half pressed.
TEST_F(BritEqKit, VoiceButtonEngagesAtHalfAndTheLampFollowsThePower) {
    const struct {
        float voice;
        bool engaged;
    } cases[] = {{0.5f, true}, {0.49f, false}, {NAN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voice);
        KitValues v;
        // NaN marks the case where the parameter has no value: it is left out of the map instead
        // of being passed on, and the button must then appear released.
        if (!std::isnan(c.voice)) v.raw["VOICE"] = c.voice;
        drawDynamic(kit, v);
        const Op* cap = nullptr;
        for (const Op* op : inGroup(6, "fill")) {
            if (op->arg("color") == colour(0xE9ECEF)) cap = op;
        }
        ASSERT_NE(cap, nullptr);
        // Pressing lowers the cap by 1 while its size stays the same. The shadow shrinks from
        // offset 3 and blur 4 to 1 and 2, so the cap seems closer to the panel.
        const Rect want = c.engaged ? Rect{842, 359, 76, 38} : Rect{842, 358, 76, 38};
        EXPECT_TRUE(zul::test::near(zul::test::pathBounds(cap->arg("path")), want));
        ASSERT_TRUE(cap->shadow.has_value());
        EXPECT_EQ(cap->shadow->dy, c.engaged ? 1 : 3);
        EXPECT_EQ(cap->shadow->blur, c.engaged ? 2 : 4);
        const auto legend = inGroup(6, "drawText");
        ASSERT_EQ(legend.size(), 1u);
        EXPECT_EQ(legend[0]->arg("text"), "PUNCH");
        EXPECT_EQ(legend[0]->arg("color"), colour(c.engaged ? 0x5A2A00 : 0x22262B));
        const Point centre = textCentre(*legend[0]);
        EXPECT_NEAR(centre.x, want.midX(), 0.02);
        // The legend is centred on the moved cap, at height 378 when engaged and 377 when
        // released, so it travels with the button.
        EXPECT_NEAR(centre.y, want.midY(), 0.02);
        EXPECT_EQ(inGroup(6, "drawLinearGradient").back()->arg("stops"),
                  c.engaged ? "0:#FFE7C2 1:#F2B060" : "0:#F4F6F8 1:#C9CED4");
    }

    // The lamp and the EQ lever both read the device's power state, with no parameter of their own
    // set here, so they must agree in either position.
    for (bool on : {true, false}) {
        KitValues v;
        v.on = on;
        drawDynamic(kit, v);
        EXPECT_EQ(lampLit(5, {880, 284}, 14), on);
        EXPECT_EQ(leverUp(7, zul::ui::device::breq::eqIn), on);
    }
}

}  // namespace
