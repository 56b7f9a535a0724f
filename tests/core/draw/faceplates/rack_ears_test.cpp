// Rack ears and sides: style list, finishes, screw placement, hardware,
// photo-real ears, the brushed plate fill and the wood finish.
#include "core/draw/faceplates/rack_ears.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/draw/faceplates/photo_ears.h"
#include "core/draw/faceplates/plate_finishes.h"
#include "core/draw/faceplates/random.h"
#include "tests/core/draw/faceplates/faceplate_test.h"
#include "tests/core/draw/faceplates/screw_probe.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::test::colour;
using zul::test::near;
using zul::test::pathBounds;

// The drawing tests paint an ear through ctx and read the operations back from rec, matching
// colours, gradient stops and angles as text and geometry by path bounds. Two tests compare hashes
// of rendered pixels instead, to see whether side or seed changes the picture. Tests that draw
// several ears call rec.clear() in between, so counts and first-operation lookups belong to one
// ear.
class RackEars : public zul::test::FaceplateTest {
protected:
    // Fill operations of a colour (any path).
    std::vector<const Op*> fillsOf(int rgb, double alpha = 1) const {
        // The match is on the formatted colour text, alpha included, so a fill of the same rgb at
        // another alpha is not returned.
        return ops("fill", [&](const Op& op) { return op.arg("color") == colour(rgb, alpha); });
    }
};

TEST_F(RackEars, FifteenStylesInMenuOrder) {
    const auto styles = zul::ui::hw::rackEarStyles();
    const std::vector<std::string> want{
        "BRUSHED",         "BLACK ANODIZED",    "WOOD",      "CHROME",  "SILVER",        "GOLD",
        "CARBON",          "HAMMERTONE",        "ONE SCREW", "HANDLES", "HEAVY SLOTTED", "STUDIO RACK EAR",
        "ENAMEL RACK EAR", "GUNMETAL RACK EAR", "NONE"};
    // The assertion stops the test before the loop can index past the end of a shorter list.
    ASSERT_EQ(styles.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(styles[i], want[i]);
}

TEST_F(RackEars, DerivedTonesRoundEachChannel) {
    // light = 0.9·v + 25.5, base = 0.9·v, dark = 0.7·v; photo-real tones colour × f.
    EXPECT_EQ(zul::ui::hw::scaleChannels(0x3A3D42, 0.9, 25.5), 0x4E5055);
    // With no third argument the offset is zero. Channel by channel: 0x3A is 58 and 0.9 · 58 =
    // 52.2 gives 0x34, 61 gives 54.9 and rounds up to 0x37, 66 gives 59.4 and rounds down to 0x3B.
    EXPECT_EQ(zul::ui::hw::scaleChannels(0x3A3D42, 0.9), 0x34373B);
    EXPECT_EQ(zul::ui::hw::scaleChannels(0x3A3D42, 0.7), 0x292B2E);
    // 0.9 · 255 + 25.5 is exactly 255, so white stays white and no channel spills into its
    // neighbour.
    EXPECT_EQ(zul::ui::hw::scaleChannels(0xFFFFFF, 0.9, 25.5), 0xFFFFFF) << "255 exactly, not past it";
    EXPECT_EQ(zul::ui::hw::scaleChannels(0x242931, 0.835), 0x1E2229);
    EXPECT_EQ(zul::ui::hw::scaleChannels(0x374A5E, 0.84), 0x2E3E4F);
    EXPECT_EQ(zul::ui::hw::scaleChannels(0x5C6169, 0.72), 0x42464C);
}

// The body of each finish: shadow fill in the middle colour, then the finish inside the body's clip.
TEST_F(RackEars, FinishOfEachStyle) {
    struct Case {
        const char* style;
        const char* gradient;  // the first fillLinearGradient's stops
        const char* angle;
        // Colour of the shadowed body fill. WOOD and HAMMERTONE keep the brushed base tone here
        // although their own gradients use other colours.
        int middle;
    };
    // The three tones of 0x3A3D42, the colour handed to drawSideEar below, as worked out in the
    // previous test.
    const std::string light = colour(0x4E5055), base = colour(0x34373B), dark = colour(0x292B2E);
    const std::string brushed = "0:" + light + " 0.5:" + base + " 1:" + dark;
    // The brushed rows point into the string above, which must stay alive and unchanged while the
    // table is used. The last two rows show that names are matched by exact case and that an
    // unknown or empty style falls back to the brushed finish.
    const Case cases[] = {
        {"BRUSHED", brushed.c_str(), "-90", 0x34373B},
        {"BLACK ANODIZED", "0:#2A2B2E 0.5:#18191B 1:#0C0C0D", "-90", 0x18191B},
        {"SILVER", "0:#E2E3E5 0.5:#B8BABE 1:#8A8D92", "-90", 0xB8BABE},
        {"GOLD", "0:#F2D88A 0.5:#C9A44A 1:#7A5A1E", "-90", 0xC9A44A},
        {"CHROME", "0:#F4F5F6 0.45:#9A9DA2 0.55:#F4F5F6 1:#5A5D62", "0", 0x9A9DA2},
        {"WOOD", "0:#7A4A24 0.5:#4A2810 1:#6E4020", "0", 0x34373B},
        {"HAMMERTONE", "0:#5A6068 1:#3A3F46", "-90", 0x34373B},
        {"ONE SCREW", brushed.c_str(), "-90", 0x34373B},
        {"HANDLES", brushed.c_str(), "-90", 0x34373B},
        {"HEAVY SLOTTED", brushed.c_str(), "-90", 0x34373B},
        {"STUDIO RACK EAR", brushed.c_str(), "-90", 0x34373B},
        {"NONE", brushed.c_str(), "-90", 0x34373B},
        {"wood", brushed.c_str(), "-90", 0x34373B},
        {"", brushed.c_str(), "-90", 0x34373B},
    };
    const Rect r{10, 20, 30, 200};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        rec.clear();
        zul::ui::hw::drawSideEar(ctx, r, k.style, 0x3A3D42, 7, 0);
        // The body is painted before anything else, so it is the first fill of the recording.
        const auto body = rec.find("fill").front();
        EXPECT_EQ(body->arg("color"), colour(k.middle));
        ASSERT_TRUE(body->shadow.has_value());
        EXPECT_DOUBLE_EQ(body->shadow->dy, -2);
        EXPECT_DOUBLE_EQ(body->shadow->blur, 6);
        EXPECT_TRUE(near(pathBounds(body->arg("path")), r));
        const auto gradients = rec.find("fillLinearGradient");
        ASSERT_FALSE(gradients.empty());
        EXPECT_EQ(gradients[0]->arg("stops"), k.gradient);
        EXPECT_EQ(gradients[0]->arg("angle"), k.angle);
        // Every save must have its restore, or the clip set for the finish would also cut whatever
        // is drawn after the ear.
        EXPECT_EQ(rec.saveDepth(), 0);
    }
}

TEST_F(RackEars, CarbonWeaveIsAnchoredToThePanel) {
    // Two left edges that are not a multiple of 4 apart tell panel coordinates from ear
    // coordinates. The first cell at x = 10 has 2 + 1 = 3, odd and light; at x = 13 it has 3 + 1 =
    // 4, even and dark. A weave counted from the ear's own corner would start with the same colour
    // both times.
    for (double x0 : {10.0, 13.0}) {
        rec.clear();
        zul::ui::hw::drawSideEar(ctx, {x0, 6, 30, 40}, "CARBON", 0x3A3D42, 7, 0);
        EXPECT_EQ(count("fill", "color", colour(0x141414)), 1);
        int cells = 0;
        for (const Op* op : ops("fill")) {
            const std::string c = op->arg("color");
            // Other fills, such as the body and the screw parts, are not weave cells and are
            // skipped.
            if (c != colour(0x2C2C2C, 0.8) && c != colour(0x060606, 0.8)) continue;
            const Rect b = pathBounds(op->arg("path"));
            // The bounds are those of the whole cell even in the last column, where a cell
            // starting at 38 runs to 42, past the ear's edge at 40.
            EXPECT_NEAR(b.w, 4, 1e-9);
            EXPECT_NEAR(b.h, 2, 1e-9);
            const bool odd = (static_cast<int>(b.x / 4) + static_cast<int>(b.y / 4)) % 2 != 0;
            EXPECT_EQ(c, odd ? colour(0x2C2C2C, 0.8) : colour(0x060606, 0.8)) << b.x << "," << b.y;
            ++cells;
        }
        // A width of 30 holds columns at 0, 4, ... 28, which is 8, and a height of 40 holds rows
        // at 0, 4, ... 36, which is 10.
        EXPECT_EQ(cells, 8 * 10) << "columns from the left edge, rows from the top, every 4 points";
    }
}

TEST_F(RackEars, HammertoneSpeckle) {
    zul::ui::hw::drawSideEar(ctx, {0, 0, 30, 120}, "HAMMERTONE", 0x3A3D42, 7, 0);
    const int dots = count("fill", "color", colour(0xFFFFFF, 0.1)) + count("fill", "color", colour(0x000000, 0.1));
    // One dot per 12 square points, so 3600 / 12 = 300. Light and dark dots are added up because
    // only their total is fixed here.
    EXPECT_EQ(dots, 30 * 120 / 12);
}

// n = max(1, round(h / 100)) rows; a pair 60 apart per row, one screw 30 above the middle under 120.
TEST_F(RackEars, SlotScrewPlacementByHeight) {
    struct Case {
        const char* style;
        double h;
        std::vector<double> ys;  // screw centres below the top
    };
    // At 250 the ratio 2.5 rounds up to 3 rows of 83.33, with middles at 41.67, 125 and 208.33. At
    // 449 the ratio 4.49 rounds down to 4 rows of 112.25, so the first pair is 56.125 ± 30. At 50
    // the single screw lands at 25 - 30 = -5, above the strip. ONE SCREW stays 50 below the top at
    // either height.
    const Case cases[] = {
        {"BRUSHED", 50, {-5}},
        {"BRUSHED", 119, {29.5}},
        {"BRUSHED", 120, {30, 90}},
        {"BRUSHED", 250, {41.67 - 30, 41.67 + 30, 125 - 30, 125 + 30, 208.33 - 30, 208.33 + 30}},
        {"SILVER", 449, {26.13, 86.13, 138.38, 198.38, 250.63, 310.63, 362.88, 422.88}},
        {"ONE SCREW", 400, {50}},
        {"ONE SCREW", 100, {50}},
        {"WOOD", 130, {35, 95}},
        {"wood", 130, {35, 95}},
    };
    // Only the position and width are shared; the zero height is replaced by each case's own.
    const Rect base{100, 40, 30, 0};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.style) + " " + std::to_string(k.h));
        rec.clear();
        const Rect r{base.x, base.y, base.w, k.h};
        zul::ui::hw::drawSideEar(ctx, r, k.style, 0x3A3D42, 7, 1);
        const auto heads = zul::test::phillipsHeads(rec);
        ASSERT_EQ(heads.size(), k.ys.size());
        // The row count follows the height alone, whatever the style: ONE SCREW at 400 still
        // reports 4 rows while drawing a single screw.
        EXPECT_EQ(zul::ui::hw::earScrewRows(k.h), std::max(1, static_cast<int>(std::round(k.h / 100))));
        const auto slots = fillsOf(0x050505, 0.9);
        ASSERT_EQ(slots.size(), k.ys.size());
        for (std::size_t i = 0; i < heads.size(); ++i) {
            // The head sits 1.5 to the right of the middle, while the 12 × 7 slot behind it is
            // centred on the strip, so the two are not concentric.
            EXPECT_NEAR(heads[i].centre.x, r.midX() + 1.5, 0.01);
            EXPECT_NEAR(heads[i].centre.y, r.y + k.ys[i], 0.01);
            EXPECT_NEAR(heads[i].radius, 3, 0.01);
            EXPECT_TRUE(near(pathBounds(slots[i]->arg("path")), {r.midX() - 6, r.y + k.ys[i] - 3.5, 12, 7}, 0.02));
        }
    }
}

TEST_F(RackEars, HandlesHaveABarBetweenTwoScrewsAndNoSlots) {
    const Rect r{0, 10, 30, 400};
    zul::ui::hw::drawSideEar(ctx, r, "HANDLES", 0x3A3D42, 7, 0);
    const auto heads = zul::test::phillipsHeads(rec);
    ASSERT_EQ(heads.size(), 2u);
    // The strip runs from 10 to 410 and each screw sits 8 in from its end: 10 + 8 = 18 and 410 - 8
    // = 402.
    EXPECT_NEAR(heads[0].centre.y, 18, 0.01);
    EXPECT_NEAR(heads[1].centre.y, 402, 0.01);
    EXPECT_NEAR(heads[0].centre.x, 15, 0.01);
    EXPECT_TRUE(fillsOf(0x050505, 0.9).empty());
    const auto bars =
        ops("fillLinearGradient", [](const Op& op) { return op.arg("stops") == "0:#F2F3F4 0.5:#9A9DA2 1:#D8DADD"; });
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->arg("angle"), "0");
    ASSERT_TRUE(bars[0]->shadow.has_value());
    EXPECT_DOUBLE_EQ(bars[0]->shadow->dy, -3);
    EXPECT_DOUBLE_EQ(bars[0]->shadow->blur, 5);
    // The bar keeps 14 clear at both ends, from 10 + 14 = 24 to 410 - 14 = 396, and its width of
    // 14 is centred on x = 15.
    EXPECT_TRUE(near(pathBounds(bars[0]->arg("path")), {8, 24, 14, 372}));

    rec.clear();
    // At a height of 20 the two margins of 14 would leave the bar 20 - 28 = -8 tall. The screws
    // must still come out and the save stack must still balance.
    zul::ui::hw::drawSideEar(ctx, {0, 0, 30, 20}, "HANDLES", 0x3A3D42, 7, 0);
    EXPECT_EQ(zul::test::phillipsHeads(rec).size(), 2u) << "a strip too short for the bar keeps its screws";
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(RackEars, HeavySlottedSlotsAndGlowOnTheSideFacingThePanel) {
    const Rect r{50, 0, 30, 400};
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        rec.clear();
        zul::ui::hw::drawSideEar(ctx, r, "HEAVY SLOTTED", 0x3A3D42, 7, side);
        EXPECT_TRUE(zul::test::phillipsHeads(rec).empty());
        const auto slots = fillsOf(0x050608);
        ASSERT_EQ(slots.size(), 2u);
        // Each 17 × 10 slot is centred on x = 65 and lies 17 from its end of the strip: the lower
        // one stops at 383, and 400 - 17 = 383.
        EXPECT_TRUE(near(pathBounds(slots[0]->arg("path")), {56.5, 17, 17, 10}));
        EXPECT_TRUE(near(pathBounds(slots[1]->arg("path")), {56.5, 373, 17, 10}));
        const auto glows = rec.find("drawRadialGradient");
        ASSERT_EQ(glows.size(), 2u);
        // Side 0 is the left ear, whose panel lies beyond its right edge at 50 + 30 = 80. Side 1
        // is the right ear, which meets the panel at its left edge, 50.
        const double x = side == 0 ? 80 : 50;
        EXPECT_EQ(glows[0]->arg("c1"), zul::gfx::Recorder::point({x, 88}));
        EXPECT_EQ(glows[1]->arg("c1"), zul::gfx::Recorder::point({x, 320}));
        EXPECT_EQ(glows[0]->arg("r1"), "12");
        EXPECT_EQ(glows[0]->arg("extend"), "none");
        const auto plates = ops("fillLinearGradient",
                                [](const Op& op) { return op.arg("stops") == "0:#272B33 0.52:#181B20 1:#101216"; });
        EXPECT_EQ(plates.size(), 1u);
        // 200 faint fills over a height of 400 come to one for every 2 points.
        EXPECT_EQ(count("fill", "color", colour(0xFFFFFF, 0.015)), 200);
    }
}

// Photo-real ears: the family texture over the rect and two slotted holes in units of width / design width.
TEST_F(RackEars, PhotoRealEarsTextureAndHoles) {
    // Lengths are in design units, scaled by u = width / designW. slotX counts from the left edge
    // or from the middle, as fromLeft says; both ways centre the 20 unit slot, since 13 + 20 + 13
    // = 46. upper and lower both lead to a slot's top edge, so lower includes the slot height: 54
    // = 38 + 16 leaves the same margin at the bottom.
    struct Case {
        const char* style;
        double designW;
        bool fromLeft;
        double slotX, upper, lower;
        int halo;
        const char* haloAlpha;
        int slot;
        int rim;
        const char* textureSize;
    };
    const Case cases[] = {
        {"STUDIO RACK EAR", 46, true, 13, 38, 54, 0xCDD4DE, "0.22", 0x050608, 0xDCE2EB, "30x300"},
        {"ENAMEL RACK EAR", 44, false, -10, 38, 54, 0xD7E0EB, "0.24", 0x05070A, 0xDCE6F0, "29x299"},
        {"GUNMETAL RACK EAR", 44, false, -10, 34, 50, 0xE1E8F0, "0.25", 0x050608, 0xEBF0F8, ""},
    };
    // The fractional size tells the rounding rules apart: 29.3 × 299.4 becomes 30x300 where the
    // texture size is rounded up and 29x299 for the enamel ear.
    const Rect r{10.2, 5, 29.3, 299.4};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        rec.clear();
        zul::ui::hw::drawSideEar(ctx, r, k.style, 0x112233, 9, 0);
        EXPECT_TRUE(zul::test::phillipsHeads(rec).empty());
        const auto images = rec.find("drawImage");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0]->arg("rect"), "10.2,5,29.3,299.4");
        if (*k.textureSize) {
            EXPECT_EQ(images[0]->arg("size"), k.textureSize);
        }
        const double u = r.w / k.designW;
        const double x = (k.fromLeft ? r.x : r.midX()) + k.slotX * u;
        // The halo's alpha is compared as the text after the @, so the table holds it as a string.
        const auto halos =
            ops("fill", [&](const Op& op) { return op.arg("color") == colour(k.halo) + "@" + k.haloAlpha; });
        ASSERT_EQ(halos.size(), 2u);
        const auto slots = fillsOf(k.slot);
        ASSERT_EQ(slots.size(), 2u);
        const double tops[] = {r.y + k.upper * u, r.maxY() - k.lower * u};
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(near(pathBounds(slots[i]->arg("path")), {x, tops[i], 20 * u, 16 * u}, 0.02));
            // The halo reaches 3 units past the slot on every side: 20 + 6 = 26 wide and 16 + 6 =
            // 22 tall.
            EXPECT_TRUE(near(pathBounds(halos[i]->arg("path")), {x - 3 * u, tops[i] - 3 * u, 26 * u, 22 * u}, 0.02));
        }
        const auto rims = ops("stroke", [&](const Op& op) { return op.arg("color") == colour(k.rim, 0.35); });
        ASSERT_EQ(rims.size(), 2u);
        // The rim is one design unit wide, so its recorded width is u itself, formatted the way
        // the recorder formats numbers.
        EXPECT_EQ(rims[0]->arg("width"), zul::gfx::Recorder::num(u));
        EXPECT_EQ(rec.saveDepth(), 0);
    }
}

// Side enters only the wood grain, the heavy slotted glow and the photo-real textures.
TEST_F(RackEars, LeftAndRightDifferOnlyWhereSideEnters) {
    const Rect r{0, 0, 30, 260};
    for (const char* style : zul::ui::hw::rackEarStyles()) {
        SCOPED_TRACE(style);
        const std::string s = style;
        // The canvas is larger than the 30 × 260 strip, so what spills over its right and bottom
        // edges counts too. Hashing pixels also covers the contents of the textures.
        const auto pixels = [&](int side) {
            return zul::test::imageHash(zul::test::rendered(
                40, 270, [&](zul::gfx::Context& ctx) { zul::ui::hw::drawSideEar(ctx, r, style, 0x3A3D42, 0x5151, side); }));
        };
        const bool sided = s == "WOOD" || s == "HEAVY SLOTTED" || s == "STUDIO RACK EAR" || s == "ENAMEL RACK EAR" ||
                           s == "GUNMETAL RACK EAR";
        EXPECT_EQ(pixels(0) != pixels(1), sided);
        EXPECT_EQ(pixels(1), pixels(1)) << "the same ear twice gives the same pixels";
        EXPECT_EQ(pixels(0), pixels(0));
    }
}

// The comparison works in both directions: seeded styles must change between seeds 1 and 2, and
// the others must not change at all. NONE counts as seeded because it still gets the brushed body.
TEST_F(RackEars, SeedChangesTheProceduralStylesOnly) {
    const Rect r{0, 0, 30, 130};
    for (const char* style : zul::ui::hw::rackEarStyles()) {
        const std::string s = style;
        const auto pixels = [&](std::uint32_t seed) {
            return zul::test::imageHash(zul::test::rendered(
                40, 140, [&](zul::gfx::Context& ctx) { zul::ui::hw::drawSideEar(ctx, r, style, 0x3A3D42, seed, 0); }));
        };
        // The brushed body under "HEAVY SLOTTED" still shows in its anti-aliased edge; the
        // photo-real textures cover the whole strip.
        const bool seeded = s != "CHROME" && s != "CARBON" && s.find("RACK EAR") == s.npos;
        EXPECT_EQ(pixels(1) != pixels(2), seeded) << s;
    }
}

// With no height the row count is held at 1, so the lone screw goes 30 above a middle of 100, to
// 70, outside the strip itself.
TEST_F(RackEars, EmptyStripDrawsBodyAndOutlinesAndStillPlacesItsScrew) {
    zul::ui::hw::drawSideEar(ctx, {5, 100, 30, 0}, "WOOD", 0x3A3D42, 7, 0);
    EXPECT_EQ(count("fill", "color", colour(0x2A1406, 0.12)), 0);
    EXPECT_EQ(count("stroke", "color", colour(0x000000, 0.5)), 1);
    EXPECT_EQ(count("stroke", "color", colour(0xFFFFFF, 0.12)), 1);
    ASSERT_EQ(zul::test::phillipsHeads(rec).size(), 1u);
    EXPECT_NEAR(zul::test::phillipsHeads(rec)[0].centre.y, 70, 0.01);
}

// brushedPlate: three-stop base at −90 (first colour on the bottom edge), one
// hairline per 0.75 points from the seed, sheen scaled by strength.
TEST_F(RackEars, BrushedPlateHairlinesFollowTheSeed) {
    const Rect r{0, 10, 50, 30};
    const zul::gfx::Path path = zul::gfx::Path::rect(r);
    zul::ui::kit::rack::brushedPlate(ctx, path, r, 0x102030, 0x405060, 0x708090, 12345, 0.5);
    EXPECT_EQ(rec.find("clip").size(), 1u);
    const auto fills = rec.find("fillLinearGradient");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0]->arg("stops"), "0:#102030 0.5:#405060 1:#708090");
    EXPECT_EQ(fills[0]->arg("angle"), "-90");
    EXPECT_EQ(fills[1]->arg("stops"), "0:#FFFFFF@0 0.3:#FFFFFF@0.03 0.5:#FFFFFF@0 0.78:#FFFFFF@0.02 1:#FFFFFF@0");
    EXPECT_EQ(fills[1]->arg("angle"), "0");

    const auto lines = rec.find("stroke");
    ASSERT_EQ(lines.size(), 40u) << "y = 10.5, 11.25, ... 39.75";
    // The loop replays the generator beside the drawing. The state is advanced before each line,
    // so the seed itself colours nothing. The first step turns 12345 into 3336926330: the low bit
    // is 0, so the line is black, and 330 / 1000 gives an alpha of (0.03 + 0.06 · 0.33) · 0.5 =
    // 0.0249.
    std::uint32_t s = 12345;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        zul::ui::hw::xorshift32(s);
        const double u = (s % 1000) / 1000.0;
        // The low bit picks white or black and the remainder sets the alpha, so one draw per line
        // serves both. A second draw would shift every later line.
        const std::string want =
            s & 1u ? colour(0xFFFFFF, (0.03 + 0.07 * u) * 0.5) : colour(0x000000, (0.03 + 0.06 * u) * 0.5);
        EXPECT_EQ(lines[i]->arg("color"), want) << i;
        const double y = 10.5 + 0.75 * i;
        EXPECT_EQ(lines[i]->arg("path"), zul::gfx::Path::line({0, y}, {50, y}).describe());
        EXPECT_EQ(lines[i]->arg("width"), "0.5");
        EXPECT_EQ(lines[i]->arg("cap"), "round");
    }
    EXPECT_EQ(rec.saveDepth(), 0);
}

TEST_F(RackEars, WoodGrainAlphaFromItsState) {
    // Zero is the generator's fixed point, so the remainder is 0 at each step and all five strokes
    // share the lowest alpha, 0.12.
    zul::ui::hw::woodFinish(ctx, {0, 0, 14, 11}, 0);
    EXPECT_EQ(count("fill", "color", colour(0x2A1406, 0.12)), 5) << "a zero state stays zero: 0, 2.2, ... 8.8";
    rec.clear();
    zul::ui::hw::woodFinish(ctx, {0, 0, 14, 4.4}, 7);
    std::uint32_t s = 7;
    // Grain strokes are recorded as fills. A height of 4.4 takes rows at 0 and 2.2 only, because a
    // row starting on the bottom edge is not drawn.
    const auto strokes = rec.find("fill");
    ASSERT_EQ(strokes.size(), 2u);
    for (const Op* op : strokes) {
        zul::ui::hw::xorshift32(s);
        // Alpha runs from 0.12 to 0.23, as 99 / 900 = 0.11. Seed 7 first steps to 1892583, whose
        // remainder 83 gives 0.0922 + 0.12 = 0.2122.
        EXPECT_EQ(op->arg("color"), colour(0x2A1406, (s % 100) / 900.0 + 0.12));
    }
}

}  // namespace
