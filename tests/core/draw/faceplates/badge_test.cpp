// The logo badge and optically centred text.
#include "core/draw/faceplates/badge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/gfx/gfx.h"
#include "tests/core/draw/faceplates/faceplate_test.h"

namespace {

using zul::gfx::Rect;
using zul::test::colour;

// Bounds of the pixels darker than level (0..255 on the red channel) within area.
Rect darkInk(const zul::gfx::Image& image, const Rect& area, int level) {
    // The minima start above and the maxima below any pixel position, so the first dark pixel sets
    // all four. An x1 still at -1 means that nothing was found.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.maxY()); ++y) {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.maxX()); ++x) {
            const auto p = image.pixel(x, y);
            // Nearly transparent pixels are skipped, since an unpainted pixel can have a red value
            // of 0 and would pass for ink.
            if (p.a > 200 && p.r < level)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    // Both ends are inclusive, hence the +1: dark columns 3 to 5 are 3 wide.
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

class Badge : public zul::test::FaceplateTest {};

TEST_F(Badge, NameAloneIsLargerAndCentred) {
    // A height of 50 makes the name 0.48 × 50 = 24 points.
    const Rect r{20, 10, 160, 50};
    zul::ui::hw::drawBadge(ctx, r, "ZUL", "", "AvenirNextCondensed-DemiBold");
    const auto texts = ops("drawText");
    ASSERT_EQ(texts.size(), 2u) << "highlight, then name";
    EXPECT_EQ(texts[0]->arg("size"), "24") << "0.48·h";
    EXPECT_EQ(texts[0]->arg("color"), colour(0xFFFFFF, 0.5));
    EXPECT_EQ(texts[1]->arg("color"), colour(0x1A1A1C));
    EXPECT_EQ(texts[1]->arg("kern"), "1");
    // Both copies share one x, so the highlight shows only as an edge under the letters. It is
    // drawn first and the name covers the rest of it.
    const auto a = zul::test::pointArg(texts[0]->arg("at")), b = zul::test::pointArg(texts[1]->arg("at"));
    EXPECT_NEAR(a.y - b.y, 0.6, 0.011) << "the emboss line lies 0.6 below the letters";
    EXPECT_EQ(a.x, b.x);

    const auto plate = ops("fill");
    ASSERT_FALSE(plate.empty());
    // Asserted before the shadow is read, because reading an empty optional is undefined.
    ASSERT_TRUE(plate[0]->shadow.has_value());
    EXPECT_EQ(plate[0]->arg("color"), colour(0xB8BBBF));
    EXPECT_DOUBLE_EQ(plate[0]->shadow->dy, -1.5);
    EXPECT_EQ(count("stroke", "color", colour(0x2A2A2C, 0.8)), 1);
    EXPECT_EQ(count("stroke", "path", zul::gfx::Path::roundedRect(r.inset(3, 3), 1).describe()), 1);
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(Badge, SubtitleShrinksAndLiftsTheName) {
    // With a subtitle the name drops to 0.34 × 50 = 17 and the subtitle takes 0.18 × 50 = 9. The
    // texts come in the order highlight, name, subtitle.
    zul::ui::hw::drawBadge(ctx, {0, 0, 200, 50}, "ZUL", "FET LIMITER", "NoSuchFont-Bold");
    const auto texts = ops("drawText");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1]->arg("size"), "17") << "0.34·h";
    EXPECT_EQ(texts[2]->arg("size"), "9") << "0.18·h";
    EXPECT_EQ(texts[2]->arg("kern"), "1.2");
    EXPECT_EQ(texts[2]->arg("color"), colour(0x1A1A1C, 0.85));
    EXPECT_EQ(texts[1]->arg("family"), zul::gfx::systemFont(17).family) << "an unknown font falls back to the system's";
}

TEST_F(Badge, InkPlacement) {
    const Rect r{10, 10, 200, 60};
    // Renders the badge and measures the ink in two bands. For the 60-point height the name band
    // covers y 15 to 43 and the subtitle band about 47 to 65. The 5-point margin keeps the frame
    // line, 3 points in, out of the measurement. The subtitle is drawn at 0.85 opacity and comes
    // out lighter, so its threshold is 110 instead of 90.
    auto inkOf = [&](const char* subtitle) {
        const auto image = zul::test::rendered(
            220, 80, [&](zul::gfx::Context& ctx) { zul::ui::hw::drawBadge(ctx, r, "HOLD", subtitle, "Futura-Bold"); });
        return std::pair{darkInk(image, {r.x + 5, r.y + 5, r.w - 10, r.h * 0.55 - 5}, 90),
                         darkInk(image, {r.x + 5, r.y + r.h * 0.62, r.w - 10, r.h * 0.38 - 5}, 110)};
    };
    const auto [alone, none] = inkOf("");
    ASSERT_FALSE(alone.empty());
    // The name is 0.48 × 60 = 28.8 points, so capitals of about 20 are expected, give or take 7.
    EXPECT_NEAR(alone.midX(), r.midX(), 1.5);
    EXPECT_NEAR(alone.h, 0.48 * r.h * 0.7, 0.48 * r.h * 0.25) << "capitals about 0.7 of the size";
    EXPECT_TRUE(none.empty() || none.h < 3) << "nothing under a name alone";

    const auto [name, sub] = inkOf("DUAL");
    ASSERT_FALSE(sub.empty());
    // The lift must exceed 6 points, a tenth of the height.
    EXPECT_LT(name.midY(), alone.midY() - 0.1 * r.h) << "the name is lifted";
    EXPECT_NEAR(sub.midX(), r.midX(), 1.5);
    // 40 + 0.24 × 60 puts the middle of the subtitle near 54.4.
    EXPECT_NEAR(sub.midY(), r.midY() + 0.24 * r.h, 2.5);
    EXPECT_LT(name.maxY(), sub.y);
}

TEST_F(Badge, CentredTextSitsOnItsInkMiddleAndWholePoints) {
    const zul::gfx::TextStyle style{zul::gfx::fontNamed("HelveticaNeue-Bold", 20, zul::gfx::systemFont(20)),
                                    zul::gfx::kBlack, 1};
    // The fractional origin puts the middle at (70.3, 25.6), so a position that was not rounded
    // would show up below.
    const Rect box{10.3, 5.6, 120, 40};
    zul::ui::hw::drawCenteredText(ctx, "HOLD", style, box);
    const auto drawn = ops("drawTextAtBaseline");
    ASSERT_EQ(drawn.size(), 1u);
    const auto at = zul::test::pointArg(drawn[0]->arg("at"));
    EXPECT_EQ(at.x, std::round(at.x));
    EXPECT_EQ(at.y, std::round(at.y));

    // The recorded position only proves whole points; the rendered pixels prove that the ink is
    // centred. One point of margin covers the rounding and the pixel grid.
    const auto image = zul::test::rendered(
        140, 60, [&](zul::gfx::Context& ctx) { zul::ui::hw::drawCenteredText(ctx, "HOLD", style, box); });
    const Rect ink = darkInk(image, {0, 0, 140, 60}, 128);
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.midX(), box.midX(), 1.0);
    EXPECT_NEAR(ink.midY(), box.midY(), 1.0) << "no descenders: the geometric middle";

    rec.clear();
    // Null text must return before anything is recorded, state changes included.
    zul::ui::hw::drawCenteredText(ctx, static_cast<const char*>(nullptr), style, box);
    EXPECT_TRUE(rec.ops().empty());
}

}  // namespace
