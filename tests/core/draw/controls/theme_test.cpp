// The theme loaded per brick, and the primitives' colour and text placement.
#include <gtest/gtest.h>

#include "core/document/skins.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/theme.h"
#include "core/face/brick.h"
#include "tests/core/draw/controls/kit_test.h"

namespace {

using zul::ui::kit::theme;
using zul::test::KitTest;

// Checks how setTheme turns a skin, a brick and a button-style argument into the theme stored for
// a drawing context, and how the text, line and shadow primitives record what they draw. The theme
// tests call setTheme first and then read theme(ctx), so an expectation describes the latest call.
// This helper gives its bricks the same ink and accent, two values easy to recognise when they
// turn up in the theme. The primitives tests draw into the recorder and compare the logged
// operations.
zul::ui::Brick brickOf(int color, int material = 0, int knobStyle = 5) {
    zul::ui::Brick b;
    b.color = color;
    b.material = material;
    b.knobStyle = knobStyle;
    b.ink = 0x112233;
    b.accent = 0x445566;
    return b;
}

// A colour whose Rec.709 luma is exactly 0.55: 2126 R + 7152 G + 722 B = 1402500.
int lumaExactly055() {
    // Works in integers so that no rounding blurs the boundary: 0.55 × 255 × 10000 = 1402500. The
    // first hit is R 247, G 104, B 185, because 525122 + 743808 + 133570 = 1402500. Blue is below
    // 255 there, so adding 1 to the packed colour does not carry into green.
    for (int g = 0; g < 256; ++g) {
        for (int r = 0; r < 256; ++r) {
            // What blue has to supply; it fits only as a whole multiple of 722 with a quotient
            // from 0 to 255.
            const int rest = 1402500 - 2126 * r - 7152 * g;
            if (rest >= 0 && rest % 722 == 0 && rest / 722 < 256) return (r << 16) | (g << 8) | (rest / 722);
        }
    }
    // Signals that no colour fits; the caller asserts on it before using the result as a colour.
    return -1;
}

using ThemeTest = KitTest;

TEST_F(ThemeTest, LightPlateNeedsLumaAboveExactly055) {
    const int exact = lumaExactly055();
    ASSERT_GE(exact, 0);
    // The comparison is strict: a luma of exactly 0.55 still counts as a dark plate.
    EXPECT_FALSE(zul::ui::kit::isLightPlate(exact));
    EXPECT_TRUE(zul::ui::kit::isLightPlate(exact + 1));  // one step of blue more
    EXPECT_TRUE(zul::ui::kit::isLightPlate(0xFFFFFF));
    EXPECT_FALSE(zul::ui::kit::isLightPlate(0x000000));

    // The theme must switch at the same boundary as isLightPlate, so the two neighbouring colours
    // are sent through setTheme as well. The darker one keeps the dark button pair and a lightText
    // of -1.
    const auto& skin = zul::ui::skinNamed("BRUSHED METAL");
    zul::ui::kit::setTheme(ctx, skin, brickOf(exact), -1);
    EXPECT_EQ(theme(ctx).buttonLight, 0x4A4B50);
    EXPECT_EQ(theme(ctx).lightText, -1);
    zul::ui::kit::setTheme(ctx, skin, brickOf(exact + 1), -1);
    EXPECT_EQ(theme(ctx).buttonLight, 0xE2E2E2);
    EXPECT_EQ(theme(ctx).buttonDark, 0xB8B8B8);
    EXPECT_EQ(theme(ctx).lightText, 0x1E1E1E);
    EXPECT_EQ(theme(ctx).ink, 0x112233) << "the brick's ink is kept on a light plate";
}

TEST_F(ThemeTest, ButtonStyleFromArgumentSkinOrMaterial) {
    // An argument of -1 leaves the choice to the skin or the material; 0 and above is a style in
    // its own right.
    struct Case {
        const char* skin;
        int material;
        int argument;
        int expected;
    };
    // The rows fix the precedence: argument first, then the skin's style, then the material. Under
    // ORIGINAL LOOK, material 2 gives style 3, material 1 gives style 2, and materials 0 and 4
    // give style 1.
    const Case cases[] = {
        {"SILVER", 0, 0, 0},         // 0 "SQUARE LED" is a choice, not the default
        {"SILVER", 0, -1, 6},        // the skin's own style
        {"SILVER", 2, -1, 6},        // material decides only under the per-module skin
        {"ORIGINAL LOOK", 2, -1, 3}, {"ORIGINAL LOOK", 1, -1, 2}, {"ORIGINAL LOOK", 0, -1, 1},
        {"ORIGINAL LOOK", 4, -1, 1}, {"ORIGINAL LOOK", 2, 0, 0},  {"ORIGINAL LOOK", 2, 6, 6},
    };
    for (const Case& c : cases) {
        zul::ui::kit::setTheme(ctx, zul::ui::skinNamed(c.skin), brickOf(0x202020, c.material), c.argument);
        EXPECT_EQ(theme(ctx).buttonStyle, c.expected) << c.skin << " material " << c.material << " arg " << c.argument;
    }
}

TEST_F(ThemeTest, ArcColourCapColoursAndFontsComeFromTheSkin) {
    zul::ui::kit::setTheme(ctx, zul::ui::skinNamed("WHITE LIGHT"), brickOf(0x202020), -1);
    EXPECT_EQ(theme(ctx).arcColor, 0x16C7E8);
    EXPECT_FALSE(theme(ctx).capColors);
    EXPECT_EQ(theme(ctx).fontName, "AvenirNext-Medium");
    EXPECT_EQ(theme(ctx).boldFontName, "AvenirNext-DemiBold");

    for (const char* name : {"BRUSHED METAL", "SILVER"}) {
        zul::ui::kit::setTheme(ctx, zul::ui::skinNamed(name), brickOf(0x202020), -1);
        EXPECT_TRUE(theme(ctx).capColors) << name;
        EXPECT_EQ(theme(ctx).arcColor, -1) << name;
    }

    // The per-module skin never draws a skin arc, whatever its row holds.
    zul::ui::Skin own = zul::ui::skinNamed("ORIGINAL LOOK");
    // Changes a copy, so the named skin row stays as it was for other tests.
    own.arcColor = 0x123456;
    zul::ui::kit::setTheme(ctx, own, brickOf(0x202020), -1);
    EXPECT_EQ(theme(ctx).arcColor, -1);
}

TEST_F(ThemeTest, EveryCallStartsFromTheInitialTheme) {
    // theme(ctx) hands back the stored theme itself, so these writes leave it dirty. The next
    // setTheme calls have to clear them, as the later expectations show.
    theme(ctx).tickInk = 0x010203;
    theme(ctx).dotTicks = true;
    theme(ctx).minorTicks = 4;
    theme(ctx).arcFromCaller = true;
    const auto& skin = zul::ui::skinNamed("BRUSHED METAL");
    // A light plate with button style 2 sets values that the dark plate below must not inherit.
    zul::ui::kit::setTheme(ctx, skin, brickOf(0xF0F0F0, 0, 9), 2);
    EXPECT_EQ(theme(ctx).pointer, 0xF4F4F4);
    EXPECT_EQ(theme(ctx).ink, 0x112233);
    EXPECT_EQ(theme(ctx).accent, 0x445566);
    EXPECT_EQ(theme(ctx).lamp, 0x445566);
    EXPECT_EQ(theme(ctx).knobStyle, 9);
    EXPECT_FALSE(theme(ctx).buttonGlow);

    zul::ui::kit::setTheme(ctx, skin, brickOf(0x202020, 0, 5), -1);
    // A default-built theme supplies the expected pointer colour, so the test follows a changed
    // default.
    const zul::ui::kit::Theme initial;
    EXPECT_EQ(theme(ctx).buttonLight, 0x4A4B50);
    EXPECT_EQ(theme(ctx).buttonDark, 0x1A1B1E);
    EXPECT_EQ(theme(ctx).lightText, -1);
    EXPECT_EQ(theme(ctx).pointer, initial.pointer);
    EXPECT_EQ(theme(ctx).tickInk, -1);
    EXPECT_FALSE(theme(ctx).dotTicks);
    EXPECT_EQ(theme(ctx).minorTicks, 0);
    EXPECT_FALSE(theme(ctx).arcFromCaller);
    EXPECT_EQ(theme(ctx).buttonStyle, 1);  // the skin's own
}

using PrimitivesTest = KitTest;

TEST_F(PrimitivesTest, ColourIntegersKeepOnlyTheirLow24Bits) {
    // -1 has all its bits set, so its low 24 bits are 0xFFFFFF, which is white. In the next line
    // the top byte 0x7F must drop out in the same way.
    EXPECT_EQ(zul::ui::kit::rgb(-1, 1), zul::gfx::kWhite);
    EXPECT_EQ(zul::ui::kit::rgb(0x7F123456, 0.5), zul::gfx::rgb(0x123456, 0.5));
}

// Kern is space after a letter, and a single letter has no neighbour. If it counted towards the
// width, a kern of 6 would move the centred letter by 3.
TEST_F(PrimitivesTest, OneLetterIsCentredWhateverTheKern) {
    const zul::gfx::Point p{100, 50};
    for (const bool bold : {false, true}) {
        // Cleared on each pass so that the four texts counted below belong to one weight.
        rec.clear();
        zul::ui::kit::text(ctx, "M", p, 12, zul::ui::kit::rgb(0xFFFFFF, 1), bold, 0);
        zul::ui::kit::text(ctx, "M", p, 12, zul::ui::kit::rgb(0xFFFFFF, 1), bold, 6);
        zul::ui::kit::textFont(ctx, "M", "Futura-Bold", p, 12, zul::ui::kit::rgb(0xFFFFFF, 1), 0);
        zul::ui::kit::textFont(ctx, "M", "Futura-Bold", p, 12, zul::ui::kit::rgb(0xFFFFFF, 1), 6);
        const auto texts = ops("drawText");
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0]->arg("at"), texts[1]->arg("at"));
        EXPECT_EQ(texts[2]->arg("at"), texts[3]->arg("at"));
        EXPECT_EQ(texts[1]->arg("kern"), "6");
    }
}

TEST_F(PrimitivesTest, NullTextDrawsNothingAndUnknownFontsFallBack) {
    // The cast gives the null a character pointer type. This check runs before the fallback draw
    // because it needs a log that is still empty.
    zul::ui::kit::text(ctx, static_cast<const char*>(nullptr), {10, 10}, 9, zul::gfx::kWhite, true, 0);
    EXPECT_TRUE(rec.ops().empty());
    zul::ui::kit::textFont(ctx, "X", "No-Such-Font", {10, 10}, 9, zul::gfx::kWhite, 0);
    ASSERT_EQ(ops("drawText").size(), 1u);
    EXPECT_EQ(ops("drawText")[0]->arg("font"), "system");
}

TEST_F(PrimitivesTest, LineIsRoundCappedAndShadowFallsBelow) {
    // The drop is passed as a positive 3 and recorded as a dy of -3.
    zul::ui::kit::shadowed(ctx, 3, 5, 0.5, [this] { zul::ui::kit::line(ctx, {0, 0}, {10, 0}, 2, zul::ui::kit::rgb(0xFF0000, 1)); });
    const auto strokes = ops("stroke");
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0]->arg("cap"), "round");
    EXPECT_EQ(strokes[0]->arg("width"), "2");
    EXPECT_EQ(strokes[0]->arg("color"), "#FF0000");
    ASSERT_TRUE(strokes[0]->shadow.has_value());
    EXPECT_EQ(strokes[0]->shadow->dy, -3);
    EXPECT_EQ(strokes[0]->shadow->blur, 5);
    // The shadow must end with the callback: the saved state is popped and later drawing has no
    // shadow.
    EXPECT_EQ(rec.saveDepth(), 0);
    EXPECT_FALSE(rec.state().shadow.has_value());
}

}  // namespace
