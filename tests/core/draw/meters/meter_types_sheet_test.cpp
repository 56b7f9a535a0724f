// Draws every meter type of the look tables through the brick's meter dispatch
// at three values (levels, or reductions for the gain-reduction faces), the
// digital ones lying and upright, plus tinted and unlit examples, into one PNG
// for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/document/meter_types.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/meters/meter_dispatch.h"
#include "platform/gfx/gfx.h"
#include "tests/core/draw/meters/fake_panel.h"
#include "tests/support/test_support.h"

namespace {

using zul::gfx::Rect;

// The background every cell starts from. The pixel check at the end spells the same colour out by
// channel, so the two must change together or untouched cells would pass.
constexpr int kPlate = 0x3A3D42;
// A cell keeps its top 22 points for the caption, which leaves 128 for the meter. Four styles of
// three values each make twelve cells, 2160 points, to a row.
constexpr double kCellW = 180, kCellH = 150, kTitleH = 22;
constexpr int kStylesPerRow = 4;

// The spaces make GR match only as a word inside the name, as in CONSOLE BUS GR METER. The two
// names compared whole hold no such word and are listed by hand.
bool readsReduction(std::string_view style) {
    return style.find(" GR ") != std::string_view::npos || style == "MODEL 76 VU" || style == "VINTAGE AGED";
}

// The meter rectangle a layout would give the style inside a cell.
Rect meterRectIn(const Rect& cell, std::string_view style) {
    // The centre of the space below the caption: 22 + 64 = 86 points under the top of the cell.
    const zul::gfx::Point c{cell.midX(), cell.y + kTitleH + (kCellH - kTitleH) / 2};
    if (zul::ui::isViz(style)) return Rect::centeredOn(c, 140, 92);
    if (style == "VERTICAL 12-SEGMENT LED METER") return Rect::centeredOn(c, 60, 112);
    if (zul::ui::meterIsRound(style)) return Rect::centeredOn(c, 112, 112);
    return Rect::centeredOn(c, 164, 108);
}

// One panel and one set of visualiser states serve the whole sheet, all in slot 0. The panel is
// declared first because the initialisers of the three ids after it add their values to it.
struct Sheet {
    zul::test::FakePanel panel;
    int source = panel.add(0, "GAIN REDUCTION", 0);
    int level = panel.add(0, "LEVEL", 0);
    int power = panel.add(0, "ON", 1, false);
    zul::ui::viz::VizStates viz;

    void caption(zul::gfx::Context& ctx, const std::string& s, zul::gfx::Point at) {
        zul::ui::kit::textFont(ctx, s, "Futura-Medium", at, 10, zul::ui::kit::rgb(0xEDE3CF, 1), 0.4);
    }

    // Sets every shared panel value before drawing, so nothing carries over from the previous
    // cell. The same value goes to the reduction source and to LEVEL, which a visualiser reads as
    // its level. A tint of -1 means none.
    void meter(zul::gfx::Context& ctx, const Rect& cell, const char* style, float value, bool gr, int tint = -1,
               bool powered = true) {
        zul::ui::Brick b;
        b.slot = 0;
        b.meterPid = source;
        b.powerPid = power;
        b.meterStyle = style;
        b.analog = zul::ui::meterIsAnalog(style);
        b.gr = gr;
        b.lampGlow = true;
        b.meterTint = tint;
        panel.setValue(source, value);
        panel.setValue(level, value);
        panel.setValue(power, powered ? 1.0f : 0.0f);
        // These are drawn once, with the clock held at 12.3 so that the picture does not depend on
        // when the test runs. The other styles go on to the two digital drawings below.
        if (b.analog || zul::ui::isViz(style)) {
            b.meterRect = meterRectIn(cell, style);
            zul::ui::drawMeter(ctx, b, panel.host, panel.table, viz, [] { return 12.3; });
            return;
        }
        // Digital: lying along the cell and upright at its right.
        b.meterRect = {cell.x + 10, cell.y + kTitleH + 40, 128, 14};
        zul::ui::drawMeter(ctx, b, panel.host, panel.table, viz);
        b.vertical = true;
        // The lying bar ends 138 points into the cell, so the upright one at 152 stands clear of
        // it.
        b.meterRect = {cell.x + 152, cell.y + kTitleH + 8, 14, 112};
        zul::ui::drawMeter(ctx, b, panel.host, panel.table, viz);
    }
};

}  // namespace

TEST(MeterTypesSheet, EveryMeterTypeAtThreeValues) {
    std::vector<const char*> styles;
    for (const auto& m : zul::ui::meterTypes()) {
        if (std::string_view(m.name) != "NONE") styles.push_back(m.name);
    }
    // Pins the size of the table without NONE: adding or removing a meter type means changing this
    // number.
    ASSERT_EQ(styles.size(), 67u);

    // Rounds up to whole rows and adds one for the tints: 67 styles need 17 rows, so 18 in all.
    const int rows = static_cast<int>((styles.size() + kStylesPerRow - 1) / kStylesPerRow) + 1;
    const double width = kStylesPerRow * 3 * kCellW, height = rows * (kCellH + 10);
    zul::gfx::Bitmap bitmap(static_cast<int>(width), static_cast<int>(height), 1);
    ASSERT_TRUE(bitmap.valid());
    zul::gfx::Context& ctx = bitmap.context();
    ctx.setFillColor(zul::gfx::rgb(kPlate));
    ctx.fillRect({0, 0, width, height});

    Sheet sheet;
    const float levels[] = {-18, -6, 2};
    const float reductions[] = {-2, -8, -16};
    for (std::size_t s = 0; s < styles.size(); ++s) {
        // The row comes from an integer division: style 5 starts at x 540, y 160, the second group
        // of the second row.
        const double x0 = (s % kStylesPerRow) * 3 * kCellW, y0 = (s / kStylesPerRow) * (kCellH + 10);
        const bool gr = readsReduction(styles[s]);
        sheet.caption(ctx, std::string(styles[s]) + (gr ? "   GR -2 / -8 / -16 dB" : "   -18 / -6 / +2 dB"),
                      {x0 + 1.5 * kCellW, y0 + 12});
        for (int i = 0; i < 3; ++i) {
            sheet.meter(ctx, {x0 + i * kCellW, y0, kCellW, kCellH}, styles[s], gr ? reductions[i] : levels[i], gr);
        }
        // A save left open by one meter would carry its clip or transform into the cells after it.
        EXPECT_EQ(ctx.saveDepth(), 0) << styles[s];
    }

    // Last row: tints (black, sky, warm) on three analog looks, and switched-off visualisers.
    const double y0 = (rows - 1) * (kCellH + 10);
    sheet.caption(ctx,
                  "TINT 0x000000 / 0x7FD3FF / 0xFFB070 on VU CLASSIC, ROUND VU, VINTAGE VU; LOUDNESS LCD and "
                  "TRANSIENT SCOPE switched off",
                  {width / 2, y0 + 12});
    const int tints[] = {0x000000, 0x7FD3FF, 0xFFB070};
    const char* looks[] = {"VU CLASSIC", "ROUND VU", "VINTAGE VU"};
    // Looks change every three cells and tints every cell: i = 5 is ROUND VU in 0xFFB070.
    for (int i = 0; i < 9; ++i)
        sheet.meter(ctx, {i * kCellW, y0, kCellW, kCellH}, looks[i / 3], -6, false, tints[i % 3]);
    sheet.meter(ctx, {9 * kCellW, y0, kCellW, kCellH}, "LOUDNESS LCD", -6, false, -1, false);
    sheet.meter(ctx, {10 * kCellW, y0, kCellW, kCellH}, "TRANSIENT SCOPE", -6, false, -1, false);

    // Written before the pixel checks, so the sheet is there to look at when one of them fails.
    const auto file = zul::test::outputDir() / "meter_types_contact_sheet.png";
    ASSERT_TRUE(bitmap.image().writePng(file)) << file;

    // Every meter covers the middle of its cell.
    const auto plate = zul::gfx::Rgba8{0x3A, 0x3D, 0x42, 0xFF};
    for (std::size_t s = 0; s < styles.size(); ++s) {
        const double x0 = (s % kStylesPerRow) * 3 * kCellW, y0 = (s / kStylesPerRow) * (kCellH + 10);
        const Rect m = meterRectIn({x0, y0, kCellW, kCellH}, styles[s]);
        const bool digital = !zul::ui::meterIsAnalog(styles[s]);
        // Samples the first of the three cells. A digital style is probed at the middle of its
        // lying bar, 10 + 64 across and 40 + 7 below the caption, since meterRectIn does not place
        // it.
        const int px = static_cast<int>(digital ? x0 + 10 + 64 : m.midX());
        const int py = static_cast<int>(digital ? y0 + kTitleH + 47 : m.midY());
        EXPECT_NE(bitmap.pixel(px, py), plate) << styles[s];
    }
}
