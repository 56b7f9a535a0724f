// Renders every meter face at three needle positions (with back-light and glow
// on and off where a face has them), the Model 76 dial, the LED ladder and the
// vector dial pieces into one PNG for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/draw/controls/model76.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/meters/dial_layers.h"
#include "core/draw/meters/led_ladder.h"
#include "core/draw/meters/model76_vu.h"
#include "core/draw/meters/photo_faces.h"
#include "platform/gfx/gfx.h"
#include "tests/support/test_support.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;

// The test at the end compares pixels with this colour, written out there as separate bytes.
// Change both together, or a blank cell would pass as painted.
constexpr int kPlate = 0x3A3D42;
// A meter leaves 15 points free on each side of its cell. The title takes the 30 above it, and 30
// + 150 = 180 leaves 10 below.
constexpr double kCellW = 250, kCellH = 190, kMeterW = 220, kMeterH = 150;
constexpr float kPositions[] = {0.0f, 0.5f, 1.0f};

// One title and the painter for its row of three cells. The painter gets the needle position from
// 0 to 1, so faces with more parameters are wrapped to this signature.
struct Strip {
    std::string title;
    std::function<void(zul::gfx::Context&, const Rect&, float)> draw;
};

void caption(zul::gfx::Context& ctx, const std::string& s, Point at) {
    zul::ui::kit::textFont(ctx, s, "Futura-Medium", at, 11, zul::ui::kit::rgb(0xEDE3CF, 1), 0.5);
}

std::vector<Strip> strips() {
    using namespace zul::ui::photo;
    // Fixes the two switches of an amber face and leaves the common signature. The inner lambda
    // must capture by value, because it is stored in the strip and called long after this one has
    // returned.
    const auto amber = [](auto face, bool backLight, bool glow) {
        return [=](zul::gfx::Context& ctx, const Rect& r, float p) { face(ctx, r, p, backLight, glow); };
    };
    return {
        {"BRASS ROUND TUBE METER", brassMeter},
        {"CONSOLE BUS GR METER", studioMeter},
        {"BUS GR METER (white dial)",
         [](zul::gfx::Context& ctx, const Rect& r, float p) { g4000::busGRMeter(ctx, r, p, true); }},
        {"BUS GR METER (dark dial)",
         [](zul::gfx::Context& ctx, const Rect& r, float p) { g4000::busGRMeter(ctx, r, p, false); }},
        {"STUDIO AMBER VU (back-light)", amber(m76b::vuMeter, true, false)},
        {"STUDIO AMBER VU (back-light + glow)", amber(m76b::vuMeter, true, true)},
        {"STUDIO AMBER VU (unlit)", amber(m76b::vuMeter, false, false)},
        {"WARM AMBER CONSOLE VU (back-light)", amber(brit73::consoleVU, true, false)},
        {"WARM AMBER CONSOLE VU (back-light + glow)", amber(brit73::consoleVU, true, true)},
        {"WARM AMBER CONSOLE VU (unlit)", amber(brit73::consoleVU, false, false)},
        {"CAST IRON AMBER VU", castIronVU},
        {"AMERICAN BUS VU METER", americanMeter},
        {"TESSIVO OUTPUT VU", tessivoVU},
        {"TESSIVO GR METER", tessivoGR},
        {"MODEL 76 VU",
         [](zul::gfx::Context& ctx, const Rect& r, float p) {
             // Both calls must be inside, since this dial is drawn with y pointing up. The needle
             // comes second so that it lies on top of the dial.
             zul::ui::hw::withYUp(ctx, r, [&](zul::gfx::Context& c) {
                 zul::ui::model76::DrawVUMeterStatic(c, r);
                 zul::ui::model76::DrawVUMeterNeedle(c, r, p);
             });
         }},
        {"VECTOR PIECES: shield, rounded 0/1/2, vintage + needle",
         [](zul::gfx::Context& ctx, const Rect& r, float p) {
             // The pieces are sized for a height of 156, so shadows and radii are scaled to the
             // cell: 150 / 156 = 0.96.
             const double k = r.h / 156;
             const Rect shield{r.x, r.y, 0.45 * r.w, r.h};
             zul::ui::kit::shadowed(ctx, 5 * k, 12 * k, 0.75, [&] {
                 zul::ui::kit::fillShieldHousing(ctx, zul::ui::kit::shieldPath(shield, 16 * k, 0.16 * shield.w, 0.34 * shield.h));
             });
             for (int kind = 0; kind < 3; ++kind) {
                 // Each box is 0.15 of the width and the next starts 0.17 further on, which leaves
                 // a gap of 0.02. The last one ends at 0.5 + 0.34 + 0.15 = 0.99, still inside the
                 // cell.
                 const Rect box{r.x + 0.5 * r.w + kind * 0.17 * r.w, r.y, 0.15 * r.w, 0.4 * r.h};
                 zul::ui::kit::shadowed(ctx, 3 * k, 7 * k, 0.6, [&] {
                     zul::ui::kit::fillRoundedHousing(ctx, zul::gfx::Path::roundedRect(box, (kind == 2 ? 3 : 8) * k), kind);
                 });
             }
             const Rect vintage{r.x + 0.5 * r.w, r.y + 0.5 * r.h, 0.5 * r.w, 0.5 * r.h};
             zul::ui::kit::shadowed(ctx, 0.04 * vintage.h, 0.12 * vintage.h, 0.8, [&] {
                 zul::ui::hw::fillRectVintageHousing(ctx, zul::gfx::Path::roundedRect(vintage, 0.05 * vintage.w));
             });
             // The needle swings from −48 to 48 degrees, turned into radians: position 0.5 gives
             // −48 + 48 = 0, straight up.
             const double o = 0.66 * vintage.h, theta = (-48 + 96 * p) * 3.14159265358979323846 / 180;
             zul::ui::kit::shadowed(ctx, 0.02 * o, 0.03 * o, 0.35, [&] {
                 zul::ui::hw::drawVintageNeedle(ctx, {vintage.midX(), vintage.maxY() - 4}, 0.8 * o, theta, o);
             });
         }},
    };
}

}  // namespace

TEST(ContactSheet, EveryMeterFaceAtThreeNeedlePositions) {
    const auto all = strips();
    const int perRow = 2;
    // Rounds up, so an odd number of strips still gets a row for the last one. The 16 strips here
    // give 8 rows, and the ladders start at 8 × 190 + 10 = 1530.
    const int rows = static_cast<int>((all.size() + perRow - 1) / perRow);
    const double ladderY = rows * kCellH + 10;
    const double width = perRow * 3 * kCellW, height = ladderY + 170;

    // The check at the end reads pixels at drawing coordinates without scaling them, so one point
    // must remain one pixel.
    zul::gfx::Bitmap bitmap(static_cast<int>(width), static_cast<int>(height), 1);
    ASSERT_TRUE(bitmap.valid());
    zul::gfx::Context& ctx = bitmap.context();
    // The plate colour goes down before anything else. It is what a cell still shows if its face
    // painted nothing.
    ctx.setFillColor(zul::gfx::rgb(kPlate));
    ctx.fillRect({0, 0, width, height});

    std::vector<Rect> meters;
    for (std::size_t s = 0; s < all.size(); ++s) {
        // The remainder picks the left or right half of the sheet and the quotient the row. Each
        // half is three cells wide, one for each position.
        const double x0 = (s % perRow) * 3 * kCellW, y0 = (s / perRow) * kCellH;
        caption(ctx, all[s].title + "   (0, 0.5, 1)", {x0 + 1.5 * kCellW, y0 + 14});
        for (int i = 0; i < 3; ++i) {
            // Alternate wide and tall cells so fitting shows on the sheet as well.
            const Rect meter{x0 + i * kCellW + (kCellW - kMeterW) / 2, y0 + 30, kMeterW, kMeterH};
            all[s].draw(ctx, meter, kPositions[i]);
            // Kept for the pixel check, so the sheet's layout is worked out in one place.
            meters.push_back(meter);
        }
    }

    // LED ladder: levels (-30, -12, 0, +3 dB) and gain reduction (0, -2, -12, -24 dB), in two widths.
    caption(ctx, "LED LADDER   level -30, -12, 0, +3 dB   /   gain reduction 0, -2, -12, -24 dB",
            {width / 2, ladderY + 10});
    // Levels and reductions share the index of the loop below, so both arrays need four entries.
    // Each pair fills a column, with levels above and reductions 60 points lower.
    const float levels[] = {-30, -12, 0, 3};
    const float reductions[] = {0, -2, -12, -24};
    for (int i = 0; i < 4; ++i) {
        zul::ui::hw::drawLedLadder(ctx, {30.0 + i * 180, ladderY + 50, 150, 12}, levels[i], false);
        zul::ui::hw::drawLedLadder(ctx, {30.0 + i * 180, ladderY + 110, 150, 12}, reductions[i], true);
        // The narrow ladders start at 780, clear of the wide ones, which end at 30 + 540 + 150 =
        // 720. The last narrow one ends at 780 + 510 + 90 = 1380, within the sheet's 1500.
        zul::ui::hw::drawLedLadder(ctx, {780.0 + i * 170, ladderY + 50, 90, 12}, levels[i], false);
        zul::ui::hw::drawLedLadder(ctx, {780.0 + i * 170, ladderY + 110, 90, 12}, reductions[i], true);
    }

    const auto file = zul::test::outputDir() / "meter_faces_contact_sheet.png";
    // The sheet is written before the pixels are checked, so there is a picture to look at even
    // when a face fails.
    ASSERT_TRUE(bitmap.image().writePng(file)) << file;

    // Every face covers the middle of its rectangle.
    const auto plate = zul::gfx::Rgba8{0x3A, 0x3D, 0x42, 0xFF};
    for (const Rect& m : meters) {
        // A face that paints nothing leaves the plate colour in the middle. EXPECT lets the loop
        // go on, so one run reports all the blank cells.
        EXPECT_NE(bitmap.pixel(static_cast<int>(m.midX()), static_cast<int>(m.midY())), plate)
            << "meter at " << m.x << "," << m.y;
    }
}
