// Photo-real buttons, switches and lamps, drawn into a rectangle the size of
// their canvas so recorded coordinates are canvas units.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/photo_buttons.h"
#include "core/draw/controls/photo_switches.h"
#include "tests/core/draw/controls/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::test::color;
using zul::test::pathPoints;

Rect canvas(double w, double h) {
    return {0, 0, w, h};
}

// The helpers read what the recorder holds since the last rec.clear(), so a test that draws twice
// must clear in between or it measures the earlier drawing too.
class PhotoControlTest : public zul::test::KitTest {
protected:
    // The bounds of the recorded clip paths, in order.
    std::vector<Rect> clipBounds() const {
        std::vector<Rect> out;
        for (const auto* op : ops("clip")) {
            const auto pts = pathPoints(op->arg("path"));
            // The box starts inside out, so the first point sets all four sides. It covers the
            // points listed in the path text, control points of curves included; a path without
            // points would come out with a width of -2e9.
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            for (const Point& p : pts) {
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            out.push_back({x0, y0, x1 - x0, y1 - y0});
        }
        return out;
    }
    // Collects the y of each horizontal two-point stroke in drawing order. Outlines with more
    // points and slanted lines are passed over.
    std::vector<double> ribs() const {
        std::vector<double> ys;
        for (const auto* op : ops("stroke")) {
            const auto pts = pathPoints(op->arg("path"));
            if (pts.size() == 2 && pts[0].y == pts[1].y) ys.push_back(pts[0].y);
        }
        return ys;
    }
};

// Draws each button off and on and compares the lens, read from the clip path, with its place when
// off. Only y may differ.
TEST_F(PhotoControlTest, LitButtonsPressTheirLensDownOneUnitWhenOn) {
    struct Case {
        const char* name;
        std::function<void(bool)> draw;
        Rect lensOff;
    };
    // Each lens is centred in its canvas when off, with the same margin on all four sides: the
    // plain button's 46 × 34 less 6 per side leaves 34 × 22, and the square one's 54 × 36 less 3.5
    // per side leaves 47 × 29.
    const Case cases[] = {
        {"plain",
         [this](bool on) { zul::ui::photo::illuminatedBtn(ctx, canvas(46, 34), on, 0x22C55E, false); },
         {6, 6, 34, 22}},
        {"ribbed",
         [this](bool on) { zul::ui::photo::illuminatedBtn(ctx, canvas(48, 30), on, 0x22C55E, true); },
         {6, 6, 36, 18}},
        {"square",
         [this](bool on) { zul::ui::photo::brit73::squareLitButton(ctx, canvas(54, 36), on, 0xF59E0B, "ON"); },
         {3.5, 3.5, 47, 29}},
        {"console",
         [this](bool on) { zul::ui::photo::g4000::consoleButton(ctx, canvas(62, 34), on, 0xEF4444, "ON", false); },
         {3, 3, 56, 28}},
        {"metal slit",
         [this](bool on) { zul::ui::photo::metalSlitButton(ctx, canvas(66, 30), on, 0xEF4444, "ON"); },
         {4, 4, 58, 22}},
    };
    for (const Case& c : cases) {
        for (bool on : {false, true}) {
            rec.clear();
            c.draw(on);
            // The first clip recorded must be the lens; later clips do not count here. A clip
            // added ahead of it in a drawing routine would be measured instead.
            const Rect lens = clipBounds().front();
            EXPECT_NEAR(lens.x, c.lensOff.x, 0.01) << c.name;
            EXPECT_NEAR(lens.y, c.lensOff.y + (on ? 1 : 0), 0.01) << c.name << " on " << on;
            EXPECT_NEAR(lens.w, c.lensOff.w, 0.01) << c.name;
            EXPECT_NEAR(lens.h, c.lensOff.h, 0.01) << c.name;
            EXPECT_EQ(rec.saveDepth(), 0);
        }
        // The bezel or housing stays where it is.
        rec.clear();
        c.draw(false);
        // The path is copied into a string because the recorder is cleared before the second
        // drawing.
        const std::string housing = ops("fill")[0]->arg("path");
        rec.clear();
        c.draw(true);
        EXPECT_EQ(ops("fill")[0]->arg("path"), housing) << c.name;
    }
}

TEST_F(PhotoControlTest, RibbedButtonHasSevenRibsThePlainNone) {
    zul::ui::photo::illuminatedBtn(ctx, canvas(48, 30), false, 0x22C55E, true);
    // Ribs lie 2.5 apart. The lens spans y 6 to 24, the first rib is 2.5 below its top and the
    // last at 8.5 + 6 × 2.5 = 23.5. The doubles are compared exactly, which works because halves
    // have an exact binary form.
    EXPECT_EQ(ribs(), (std::vector<double>{8.5, 11, 13.5, 16, 18.5, 21, 23.5}));
    // Index 1 fixes the drawing order as well as the colour: another stroke ahead of it would
    // shift the index.
    EXPECT_EQ(ops("stroke")[1]->arg("color"), color(0x000000, 0.26));
    rec.clear();
    zul::ui::photo::illuminatedBtn(ctx, canvas(48, 30), true, 0x22C55E, true);
    EXPECT_EQ(ribs(), (std::vector<double>{9.5, 12, 14.5, 17, 19.5, 22, 24.5}));
    rec.clear();
    zul::ui::photo::illuminatedBtn(ctx, canvas(46, 34), true, 0x22C55E, false);
    EXPECT_TRUE(ribs().empty());
}

TEST_F(PhotoControlTest, LitGlowStopsAndTheStockAmberRim) {
    struct Case {
        std::function<void()> draw;
        std::string stops;
        double r1;
    };
    // The middle stop is the lamp colour itself, the last a darkened rim. 0xF59E0B has a rim of
    // its own, #78350F; one step away, 0xF59E0C gets the computed one, 0.45 of each channel: 245,
    // 158 and 12 become 110, 71 and 5, or #6E4705. The radii match the lens widths of the test
    // above: 47 × 0.68 = 31.96, 34 × 0.65 = 22.1 and 56 × 0.65 = 36.4.
    const Case cases[] = {
        {[this] { zul::ui::photo::brit73::squareLitButton(ctx, canvas(54, 36), true, 0xF59E0B, "ON"); },
         "0:#FFFBEB 0.45:#F59E0B 1:#78350F", 31.96},
        {[this] { zul::ui::photo::brit73::squareLitButton(ctx, canvas(54, 36), true, 0xF59E0C, "ON"); },
         "0:#FFFBEB 0.45:#F59E0C 1:#6E4705", 31.96},
        {[this] { zul::ui::photo::illuminatedBtn(ctx, canvas(46, 34), true, 0x808080, false); },
         "0:#FFFBEB 0.35:#808080 1:#313131", 22.1},
        {[this] { zul::ui::photo::g4000::consoleButton(ctx, canvas(62, 34), true, 0x808080, "ON", false); },
         "0:#FFFBEB 0.45:#808080 1:#3A3A3A", 36.4},
    };
    for (const Case& c : cases) {
        rec.clear();
        c.draw();
        const auto glow = ops("drawRadialGradient");
        ASSERT_EQ(glow.size(), 1u);
        EXPECT_EQ(glow[0]->arg("stops"), c.stops);
        EXPECT_EQ(glow[0]->arg("r0"), "1");
        EXPECT_EQ(glow[0]->arg("r1"), zul::gfx::Recorder::num(c.r1));
        EXPECT_EQ(glow[0]->arg("extend"), "both");
    }
}

TEST_F(PhotoControlTest, LabelsSitInTheLensOrUnderTheSlit) {
    zul::ui::photo::brit73::squareLitButton(ctx, canvas(54, 36), true, 0xF59E0B, "ON");
    auto texts = ops("drawTextAtBaseline");
    ASSERT_EQ(texts.size(), 1u);
    // Baseline in the pressed lens: top 3.5, one unit down, half the height 14.5 and a drop of
    // 3.92 give 22.92. Text stands on its baseline, so that has to lie below the middle for the
    // letters to look centred.
    EXPECT_NEAR(zul::test::pointArg(texts[0]->arg("at")).y, 3.5 + 1 + 29.0 / 2 + 3.92, 0.01);
    EXPECT_EQ(texts[0]->arg("color"), color(0x0F172A));
    EXPECT_EQ(texts[0]->arg("size"), "9.5");
    EXPECT_EQ(texts[0]->arg("weight"), "800");

    for (bool on : {false, true}) {
        rec.clear();
        zul::ui::photo::metalSlitButton(ctx, canvas(66, 30), on, 0xEF4444, "ON");
        texts = ops("drawTextAtBaseline");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NEAR(zul::test::pointArg(texts[0]->arg("at")).y, on ? 21 : 20, 1e-9);
        EXPECT_EQ(texts[0]->arg("color"), color(on ? 0xF8FAFC : 0x94A3B8));
    }
    // An empty label draws no text.
    rec.clear();
    zul::ui::photo::g4000::consoleButton(ctx, canvas(62, 34), true, 0xEF4444, "", false);
    EXPECT_TRUE(ops("drawTextAtBaseline").empty());
}

TEST_F(PhotoControlTest, ValveWindowGlowsOrangeTwiceWhateverTheLamp) {
    zul::ui::photo::tubeWindow(ctx, canvas(54, 34), true);
    const auto glows = ops("drawRadialGradient");
    ASSERT_EQ(glows.size(), 2u);
    // The two glows mirror each other about the middle of the 54-unit canvas: 18.72 + 35.28 = 54.
    // tubeWindow takes no lamp colour, so the stops can be fixed text.
    EXPECT_EQ(glows[0]->arg("c0"), "18.72,17.52");
    EXPECT_EQ(glows[1]->arg("c0"), "35.28,17.52");
    EXPECT_EQ(glows[0]->arg("stops"), "0:#FFF7ED 0.32:#FB923C 0.7:#EA580C@0.35 1:#000000@0");
    rec.clear();
    zul::ui::photo::tubeWindow(ctx, canvas(54, 34), false);
    EXPECT_TRUE(ops("drawRadialGradient").empty());
    EXPECT_EQ(opsWith("stroke", "color", color(0x292524)).size(), 2u);

    // The tube lamp's glow fades to the lamp colour, transparent.
    rec.clear();
    zul::ui::photo::tubeLamp(ctx, canvas(38, 48), true, 0x3366FF);
    ASSERT_EQ(ops("drawRadialGradient").size(), 1u);
    EXPECT_EQ(ops("drawRadialGradient")[0]->arg("stops"), "0:#FFF7ED 0.35:#3366FF 1:#3366FF@0");
    EXPECT_EQ(ops("drawRadialGradient")[0]->arg("r1"), "17.6");
}

TEST_F(PhotoControlTest, RubyLampsStockRedAndDerivedStops) {
    struct Case {
        std::function<void()> draw;
        std::string stops;
    };
    // 0xEF4445 misses the stock red by one step, so its lit stops are computed: half of EF, 44 and
    // 45 rounds to 78, 22 and 23, and a fifth to 30, 0E and 0E. Unlit grey 0x808080 keeps 0.3 and
    // 0.1 of each channel: 128 becomes 38 (26) and 13 (0D).
    const Case cases[] = {
        {[this] { zul::ui::photo::m76b::rubyLamp(ctx, canvas(32, 32), true, 0xEF4444, false); },
         "0:#FFF1F2 0.35:#EF4444 0.75:#991B1B 1:#450A0A"},
        {[this] { zul::ui::photo::m76b::rubyLamp(ctx, canvas(32, 32), true, 0xEF4445, false); },
         "0:#FEF2F2 0.35:#EF4445 0.75:#782223 1:#300E0E"},
        {[this] { zul::ui::photo::m76b::rubyLamp(ctx, canvas(32, 32), false, 0xEF4444, false); }, "0:#4C0519 1:#180408"},
        {[this] { zul::ui::photo::m76b::rubyLamp(ctx, canvas(32, 32), false, 0x808080, false); }, "0:#262626 1:#0D0D0D"},
        // The jewel has no stock case.
        {[this] { zul::ui::photo::rubyJewel(ctx, canvas(32, 32), true, 0xEF4444); }, "0:#FDE3E3 0.42:#EF4444 1:#431313"},
        {[this] { zul::ui::photo::rubyJewel(ctx, canvas(32, 32), false, 0xEF4444); }, "0:#4C1616 1:#180707"},
    };
    for (const Case& c : cases) {
        rec.clear();
        c.draw();
        const auto glass = ops("drawRadialGradient");
        ASSERT_EQ(glass.size(), 1u);
        EXPECT_EQ(glass[0]->arg("stops"), c.stops);
        EXPECT_EQ(glass[0]->arg("r0"), "0.5");
    }
    // Six facets, each stroked on its own, inside the jewel.
    rec.clear();
    zul::ui::photo::rubyJewel(ctx, canvas(32, 32), true, 0xEF4444);
    EXPECT_EQ(opsWith("stroke", "color", color(0xFFE4E6, 0.32)).size(), 6u);
}

TEST_F(PhotoControlTest, LedsUnlitFlatOrDark) {
    zul::ui::photo::thrustLED(ctx, canvas(18, 18), false, 0x22C55E);
    // An unlit thrustLED is one flat fill, while statusLED below keeps a gradient in dark colours;
    // hence the opposite checks.
    EXPECT_TRUE(ops("drawRadialGradient").empty());
    EXPECT_EQ(opsWith("fill", "color", color(0x27272A)).size(), 1u);

    rec.clear();
    zul::ui::photo::g4000::statusLED(ctx, canvas(26, 26), false, 0x22C55E, false);
    ASSERT_EQ(ops("drawRadialGradient").size(), 1u);
    EXPECT_EQ(ops("drawRadialGradient")[0]->arg("stops"), "0:#1E293B 1:#090D16");

    rec.clear();
    zul::ui::photo::g4000::statusLED(ctx, canvas(26, 26), true, 0x22C55E, false);
    const auto lit = ops("drawRadialGradient")[0];
    EXPECT_EQ(lit->arg("stops"), "0:#FFFFFF 0.4:#22C55E 1:" + color(zul::ui::hw::mix(0x22C55E, 0, 0.55)));
    // The glow's centre is shifted up and left from the middle of the 26-unit canvas by a fifth of
    // its radius: 13 - 0.2 × 8.88 = 11.224 on both axes.
    EXPECT_EQ(lit->arg("c0"), zul::gfx::Recorder::point({13 - 0.2 * 8.88, 13 - 0.2 * 8.88}));
    EXPECT_EQ(lit->arg("r1"), "8.88");
    EXPECT_EQ(lit->arg("extend"), "after");
}

TEST_F(PhotoControlTest, TogglesPutTheLeverUpWhenOn) {
    struct Case {
        const char* name;
        std::function<void(bool)> draw;
        double w, h;
        double tip;  // lever length in canvas units
        std::string shadow;
        bool highlight;
    };
    const Case cases[] = {
        {"studio chrome", [this](bool on) { zul::ui::photo::m76b::chromeToggle(ctx, canvas(44, 60), on); }, 44, 60, 20.16,
         "2.5,-3.5 blur 5 #000000@0.85", false},
        {"aged bat", [this](bool on) { zul::ui::photo::agedBatSwitch(ctx, canvas(42, 60), on); }, 42, 60, 18.1104,
         "2.5,-3.5 blur 5 #000000@0.85", true},
        {"chrome bat", [this](bool on) { zul::ui::photo::batSwitch(ctx, canvas(46, 66), on); }, 46, 66, 18.9336,
         "2,-3 blur 5 #000000@0.8", true},
    };
    for (const Case& c : cases) {
        for (bool on : {true, false}) {
            rec.clear();
            c.draw(on);
            const Point centre{c.w / 2, c.h / 2};
            // y grows downwards, so on subtracts the lever length. For the studio chrome toggle,
            // centre 30 gives a tip at 9.84 when on and 50.16 when off.
            const double t = centre.y + (on ? -c.tip : c.tip);
            // The ball sits on the lever's tip line.
            const auto fills = ops("fill");
            // The ball is the last fill, or the last but one where a highlight is painted on top
            // of it. Another fill after the ball would need this offset changed.
            const auto ball = pathPoints(fills[fills.size() - (c.highlight ? 2 : 1)]->arg("path"));
            double y0 = 1e9, y1 = -1e9;
            for (const Point& p : ball) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            EXPECT_NEAR((y0 + y1) / 2, t, 0.01) << c.name << " on " << on;
            // The lever's layer casts its shadow right and down.
            const auto layer = ops("beginLayer");
            ASSERT_EQ(layer.size(), 1u);
            EXPECT_EQ(layer[0]->arg("shadow"), c.shadow) << c.name;
            EXPECT_EQ(rec.saveDepth(), 0);
        }
    }
}

}  // namespace
