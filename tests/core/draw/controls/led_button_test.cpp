// LED push buttons: body by the theme's button style, glow, labels, sheens,
// the border override and the image hook.
#include "core/draw/controls/led_button.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/document/skins.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/theme.h"
#include "core/face/brick.h"
#include "tests/core/draw/controls/kit_test.h"

namespace {

using zul::ui::kit::theme;
using zul::gfx::Point;
using zul::test::color;
using zul::test::pathPoints;

constexpr Point kButtonC{100, 100};

// Fixture for buttons at one fixed centre. A test chooses style, lit state, label, scale and lamp
// colour through button() and can compare the returned logs or query the recording.
class LedButtonTest : public zul::test::KitTest {
protected:
    // Clears the two overrides a test may have set; -1 means no border colour. GoogleTest also
    // runs this after a failed ASSERT, so a hook that captured a test's locals doesn't stay
    // installed.
    void TearDown() override {
        zul::ui::kit::buttonImageHook(ctx) = nullptr;
        zul::ui::kit::ledBorderColor(ctx) = -1;
    }
    // Sets style and lamp on each call, so no call inherits them from the one before. The
    // recording stays available afterwards, which is why tests call this and then use ops() or
    // opsWith().
    std::string button(int style, bool lit, const char* label = nullptr, double s = 1, int lamp = 0xF0B04A) {
        theme(ctx).buttonStyle = style;
        theme(ctx).lamp = lamp;
        return logOf([&] { zul::ui::kit::drawLedButton(ctx, kButtonC, lit, label, s); });
    }
    // A wedge is recognised as a fill whose path has exactly three points. The comparison yields 0
    // or 1, which is added to the count.
    std::size_t wedges() const {
        std::size_t n = 0;
        for (const auto* op : ops("fill")) n += pathPoints(op->arg("path")).size() == 3;
        return n;
    }
};

TEST_F(LedButtonTest, StylesDrawTheirOwnBodiesAndUnknownCodesTheSquareLed) {
    const std::string squareLed = button(0, true);
    // These codes have no body of their own and must give the same log as style 0, down to the
    // last operation.
    for (int code : {4, 5, -1, 99}) EXPECT_EQ(button(code, true), squareLed) << code;
    for (int code : {1, 2, 3, 6}) EXPECT_NE(button(code, true), squareLed) << code;
    for (int code : {0, 1, 2, 3, 6}) {
        button(code, true, "LABEL", 1.5);
        // Drawn lit, labelled and scaled to reach as much code as possible: each style must pair
        // its saves with restores and leave no shadow behind, or whatever is drawn next would
        // inherit it.
        EXPECT_EQ(rec.saveDepth(), 0) << code;
        EXPECT_FALSE(rec.state().shadow.has_value()) << code;
    }
}

TEST_F(LedButtonTest, SpunCapSheensHaveTheirWedgeCounts) {
    button(1, false);
    EXPECT_EQ(wedges(), 72u);
    button(6, false);
    EXPECT_EQ(wedges(), 90u);
    // Wedges reach one point past the cap: 0.74R + 1 and 0.66R + 1 at s = 2.
    button(1, false, nullptr, 2);
    const auto first = pathPoints(ops("fill")[0]->arg("path"));
    // The second point of the first wedge is straight above the centre. At scale 2 the cap radius
    // is 0.74 * 34 = 25.16 and the wedge reaches 26.16, because the extra point is not scaled.
    EXPECT_NEAR(kButtonC.y - first[1].y, 0.74 * 17 * 2 + 1, 0.01);
}

TEST_F(LedButtonTest, SquareKeysShareAnOutlineAndOnlyTheDotKeyCastsAShadow) {
    button(0, false);
    const auto plain = ops("fillLinearGradient")[0];
    // Copied as a string because the next button() call records anew, and the operation behind the
    // pointer doesn't outlast that.
    const std::string key = plain->arg("path");
    EXPECT_FALSE(plain->shadow.has_value());
    button(3, false);
    const auto dot = ops("fillLinearGradient")[0];
    EXPECT_EQ(dot->arg("path"), key);
    EXPECT_EQ(dot->arg("shadow"), "0,-1 blur 2.5 #000000@0.35");
    EXPECT_EQ(opsWith("stroke", "color", color(0x000000, 0.55)).size(), 1u);

    // The override replaces the usual black edge at alpha 0.55 and does not draw over it: one
    // green stroke is expected, 3.2 wide at scale 2, and no black one.
    zul::ui::kit::ledBorderColor(ctx) = 0x00FF00;
    button(3, false, nullptr, 2);
    const auto border = opsWith("stroke", "color", color(0x00FF00));
    ASSERT_EQ(border.size(), 1u);
    EXPECT_EQ(border[0]->arg("width"), "3.2");
    EXPECT_TRUE(opsWith("stroke", "color", color(0x000000, 0.55)).empty());
}

TEST_F(LedButtonTest, LitFromInsideIsGreyUnlitWhateverTheLamp) {
    // Two lamp colours as far apart as red and blue must give identical logs, so no part of the
    // unlit key may take its tint from the lamp.
    EXPECT_EQ(button(2, false, nullptr, 1, 0xFF0000), button(2, false, nullptr, 1, 0x0000FF));
    EXPECT_EQ(opsWith("fillLinearGradient", "stops", "0:#BFC0BE 1:#8E908E").size(), 1u);
    button(2, true, nullptr, 1, 0xFF0000);
    const auto L = zul::gfx::rgb(0xFF0000);
    EXPECT_EQ(opsWith("fillLinearGradient", "stops",
                      "0:" + zul::gfx::Recorder::color(zul::ui::kit::blend(L, zul::gfx::kWhite, 0.75)) +
                          " 1:" + zul::gfx::Recorder::color(zul::ui::kit::blend(L, zul::gfx::kWhite, 0.25)))
                  .size(),
              1u);
}

TEST_F(LedButtonTest, GlowOnlyUnderTheInitialThemeNeverAfterSetTheme) {
    // The initial theme has buttonGlow: halos and glows on lit buttons.
    button(0, true);
    // The halo fades from the lamp colour at alpha 0.55 to the same colour at alpha 0, so it thins
    // out without changing hue.
    EXPECT_EQ(opsWith("fillRadialGradient", "stops", "0:" + color(0xF0B04A, 0.55) + " 1:" + color(0xF0B04A, 0)).size(),
              1u);
    button(2, true);
    EXPECT_EQ(ops("fillLinearGradient")[1]->arg("shadow"), "0,0 blur 16 #F0B04A@0.95");
    button(1, true);
    EXPECT_EQ(opsWith("stroke", "shadow", "0,0 blur 12 #F0B04A@0.95").size(), 1u);

    zul::ui::Brick brick;
    zul::ui::kit::setTheme(ctx, zul::ui::skinNamed("ORIGINAL LOOK"), brick, 0);
    for (int style : {0, 1, 2}) {
        // The style is set after setTheme so that the theme change can't undo it. The button is
        // drawn directly because button() would also overwrite the lamp colour.
        theme(ctx).buttonStyle = style;
        rec.clear();
        zul::ui::kit::drawLedButton(ctx, kButtonC, true, nullptr, 1);
        for (const auto& op : rec.ops()) {
            // A glow is told from a cast shadow by its zero offset, so shadows that fall to one
            // side remain allowed.
            EXPECT_FALSE(op.shadow && op.shadow->dx == 0 && op.shadow->dy == 0) << style << ": " << op.text();
        }
        EXPECT_TRUE(opsWith("fillRadialGradient", "path", zul::test::circle(kButtonC, 12)).empty()) << style;
    }
}

TEST_F(LedButtonTest, LabelsSitBelowAndShrinkOnlyToScale09) {
    // The sizes are those of scale 0.5, where the text stops shrinking at 0.9: 8 becomes 7.2, 8.5
    // becomes 7.65 and 9 becomes 8.1. Only the text has this floor; the distance below the button
    // keeps following the scale.
    struct Case {
        int style;
        double below;  // in s
        double size;   // at s = 0.5, points
        double litAlpha, unlitAlpha;
    };
    const Case cases[] = {
        {0, 20, 7.2, 1, 0.5}, {3, 20, 7.2, 1, 0.5}, {2, 28, 7.65, 1, 1}, {1, 31, 8.1, 1, 0.5}, {6, 31, 8.1, 1, 0.5},
    };
    for (const Case& c : cases) {
        for (bool lit : {true, false}) {
            button(c.style, lit, "GATE", 0.5);
            const auto texts = ops("drawText");
            ASSERT_EQ(texts.size(), 1u) << c.style;
            EXPECT_EQ(texts[0]->arg("size"), zul::gfx::Recorder::num(c.size)) << c.style;
            EXPECT_EQ(texts[0]->arg("color"), color(theme(ctx).ink, lit ? c.litAlpha : c.unlitAlpha)) << c.style;
            const double size = c.size;
            const zul::gfx::TextStyle style(zul::ui::kit::font(ctx, size, true), zul::gfx::kWhite);
            const double h = zul::gfx::measureText("GATE", style).height;
            // The text is positioned by its top, so half the measured height is added to get its
            // middle. For style 0 that is 20 * 0.5 = 10 below the centre, at y = 110.
            EXPECT_NEAR(zul::test::pointArg(texts[0]->arg("at")).y + h / 2, kButtonC.y + c.below * 0.5, 0.01) << c.style;
        }
        button(c.style, true, nullptr, 0.5);
        EXPECT_TRUE(ops("drawText").empty()) << c.style;
    }
}

TEST_F(LedButtonTest, ImageHookReplacesTheBodyWhenItSaysSo) {
    zul::gfx::Rect seen;
    // Starts as a non-null string, so finding null later proves that the hook ran and was given no
    // label.
    const char* seenLabel = "unset";
    zul::ui::kit::buttonImageHook(ctx) = [&](const zul::gfx::Rect& r, bool, const char* label, double) {
        seen = r;
        seenLabel = label;
        return true;
    };
    button(1, true, "MUTE", 2);
    // The hook's rectangle is centred on the button and measures 64 by 40 at scale 2.
    EXPECT_EQ(seen, (zul::gfx::Rect{kButtonC.x - 32, kButtonC.y - 20, 64, 40}));
    EXPECT_EQ(seenLabel, nullptr);
    // The hook gets a null label because the button still writes the text itself; an image that
    // also drew it would show it twice.
    ASSERT_EQ(rec.ops().size(), 1u) << "only the label";
    EXPECT_EQ(rec.ops()[0].arg("text"), "MUTE");
    EXPECT_EQ(rec.ops()[0].arg("size"), "16");

    // A hook that declines leaves the body as without one.
    zul::ui::kit::buttonImageHook(ctx) = [](const zul::gfx::Rect&, bool, const char*, double) { return false; };
    // A false result must have no side effect on the drawing, so this log is kept and compared
    // with one made after the hook is removed.
    const std::string declined = button(1, true, "MUTE", 2);
    zul::ui::kit::buttonImageHook(ctx) = nullptr;
    EXPECT_EQ(declined, button(1, true, "MUTE", 2));
}

}  // namespace
