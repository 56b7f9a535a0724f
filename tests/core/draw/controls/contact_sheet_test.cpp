// Renders every knob code of the look tables at two sizes and three values,
// every lamp, every power style off and on, and every push-button style
// unlit and lit, into one PNG for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/document/skins.h"
#include "core/document/style_tables.h"
#include "core/draw/controls/knob.h"
#include "core/draw/controls/lamps.h"
#include "core/draw/controls/led_button.h"
#include "core/draw/controls/model76.h"
#include "core/draw/controls/power.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/pro_knob.h"
#include "core/draw/controls/theme.h"
#include "core/face/brick.h"
#include "platform/gfx/gfx.h"
#include "tests/support/test_support.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;

constexpr int kPlate = 0x3A3D42;
constexpr double kSmall = 18, kLarge = 34;
constexpr float kValues[] = {0.0f, 0.64f, 1.0f};
constexpr double kCellW = 580, kCellH = 150, kColumns = 3;

struct Knob {
    Point c;
    double r;
    double probe = 0.3;  // the sampled point lies this fraction of r below the centre
};

constexpr double kPowerCellW = 193, kPowerCellH = 120, kPowerColumns = 9;
constexpr double kPowerScale = 1.4;
constexpr double kButtonCellW = 340, kButtonCellH = 130;

// Draws one knob code the way the panel does: library codes through the theme's
// knobStyle, hardware codes through the dispatcher (1105 as 105 with a light arc).
void drawCode(zul::gfx::Context& ctx, int code, Point c, double r, float v) {
    const zul::ui::kit::Theme& t = zul::ui::kit::theme(ctx);
    if (code < 100) {
        zul::ui::kit::theme(ctx).knobStyle = code;
        const int arc = code == 9 ? t.accent : -1;
        zul::ui::kit::drawKnob(ctx, c, r, v, nullptr, 135, -1, 11, -1, arc, false);
    } else if (code == 1105) {
        zul::ui::hw::drawProKnob(ctx, 105, c, r, v, -1, t.ink, t.accent, false, 11);
    } else {
        zul::ui::hw::drawProKnob(ctx, code, c, r, v, -1, t.ink, -1, false, 11);
    }
}

// Knob centres of one cell: three small, then three large.
std::vector<Knob> cellKnobs(double x, double y) {
    std::vector<Knob> out;
    for (int i = 0; i < 3; ++i) out.push_back({{x + 40 + i * 70, y + 80}, kSmall});
    for (int i = 0; i < 3; ++i) out.push_back({{x + 270 + i * 110, y + 80}, kLarge});
    return out;
}

void label(zul::gfx::Context& ctx, const std::string& s, Point at, double size = 11) {
    zul::ui::kit::textFont(ctx, s, "Futura-Medium", at, size, zul::ui::kit::rgb(0xEDE3CF, 1), 0.5);
}

// Every power style off (left) and on with its halo (right), in rows of nine
// cells from y; returns the controls' centres.
std::vector<Knob> drawPowerStyles(zul::gfx::Context& ctx, double y) {
    std::vector<Knob> out;
    const auto styles = zul::ui::hw::powerStyles();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const double x = (i % static_cast<std::size_t>(kPowerColumns)) * kPowerCellW;
        const double top = y + (i / static_cast<std::size_t>(kPowerColumns)) * kPowerCellH;
        label(ctx, styles[i], {x + kPowerCellW / 2, top + 10}, 8);
        for (int on = 0; on < 2; ++on) {
            const Point c{x + 52 + on * 88, top + 68};
            zul::ui::hw::drawPower(ctx, styles[i], c, on == 1, 0x52E07A, kPowerScale, true, false, nullptr, nullptr);
            out.push_back({c, 0, 0});
        }
    }
    return out;
}

// Every push-button style unlit and lit, labelled, in one row from y.
std::vector<Knob> drawButtons(zul::gfx::Context& ctx, double y) {
    std::vector<Knob> out;
    double x = 0;
    for (const zul::ui::StyleCode& row : zul::ui::buttonStyles()) {
        if (row.code < 0) continue;  // "SKIN DEFAULT"
        label(ctx, std::string(row.name) + "  " + std::to_string(row.code), {x + kButtonCellW / 2, y + 10});
        zul::ui::kit::theme(ctx).buttonStyle = row.code;
        for (int lit = 0; lit < 2; ++lit) {
            const Point c{x + 100 + lit * 140, y + 58};
            zul::ui::kit::drawLedButton(ctx, c, lit == 1, lit ? "LIT" : "OFF", 1.2);
            out.push_back({c, 0, 0});
        }
        x += kButtonCellW;
    }
    return out;
}

}  // namespace

TEST(ContactSheet, EveryKnobCodeAndLamp) {
    std::vector<zul::ui::StyleCode> codes;
    for (const auto& row : zul::ui::knobStyles()) {
        if (row.code >= 0) codes.push_back(row);
    }
    const int rows = static_cast<int>((codes.size() + kColumns - 1) / kColumns);
    const double lampsY = rows * kCellH + 10;
    const double powerY = lampsY + 260;
    const double powerRows = std::ceil(zul::ui::hw::powerStyles().size() / kPowerColumns);
    const double buttonsY = powerY + powerRows * kPowerCellH + 10;
    const double width = kColumns * kCellW, height = buttonsY + kButtonCellH;

    zul::gfx::Bitmap bitmap(static_cast<int>(width), static_cast<int>(height), 1);
    ASSERT_TRUE(bitmap.valid());
    zul::gfx::Context& ctx = bitmap.context();
    ctx.setFillColor(zul::gfx::rgb(kPlate));
    ctx.fillRect({0, 0, width, height});

    zul::ui::Brick brick;
    brick.color = kPlate;
    zul::ui::kit::setTheme(ctx, zul::ui::skinNamed("ORIGINAL LOOK"), brick, -1);
    zul::ui::hw::knobScaleMode(ctx) = 0;

    std::vector<Knob> drawn;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const double x = (i % static_cast<std::size_t>(kColumns)) * kCellW;
        const double y = (i / static_cast<std::size_t>(kColumns)) * kCellH;
        label(ctx, std::string(codes[i].name) + "  " + std::to_string(codes[i].code), {x + kCellW / 2, y + 14});
        const auto knobs = cellKnobs(x, y);
        for (std::size_t k = 0; k < knobs.size(); ++k) {
            drawCode(ctx, codes[i].code, knobs[k].c, knobs[k].r, kValues[k % 3]);
            drawn.push_back(knobs[k]);
            if (codes[i].code == 11) drawn.back().probe = 0.87;  // RING: an open centre, the plate shows through
        }
    }

    // Lamps: LED and jewel at three levels in four colours, and the y-up lamps and toggle.
    const int colors[] = {0x52E07A, 0xFF4A2E, 0xF0B04A, 0x000000};
    const double levels[] = {0, 0.5, 1};
    label(ctx, "LED  /  JEWEL  (levels 0, 0.5, 1; green, red, amber, black)", {width / 2, lampsY + 10});
    std::vector<Knob> lamps;
    for (int ci = 0; ci < 4; ++ci) {
        for (int li = 0; li < 3; ++li) {
            const double x = 30 + (ci * 3 + li) * 36;
            zul::ui::kit::drawLed(ctx, {x, lampsY + 50}, levels[li], colors[ci], nullptr, 6);
            zul::ui::kit::drawJewel(ctx, {x, lampsY + 100}, levels[li], colors[ci], nullptr, 13);
            const double bx = 480 + (ci * 3 + li) * 56;
            zul::ui::kit::drawJewel(ctx, {bx, lampsY + 75}, levels[li], colors[ci], li == 2 ? "LIT" : nullptr, 22);
            lamps.push_back({{x, lampsY + 50}, 6});
            lamps.push_back({{x, lampsY + 100}, 13});
        }
    }
    const zul::gfx::Color green = zul::gfx::rgb(0x52E07A);
    for (int i = 0; i < 2; ++i) {
        for (double size : {24.0, 44.0}) {
            const bool on = i == 1;
            const double x = 30 + (i * 2 + (size > 30)) * 70;
            const Rect jewel = Rect::centeredOn({x, lampsY + 170}, size, size);
            const Rect led = Rect::centeredOn({x, lampsY + 225}, size * 0.6, size * 0.6);
            const Rect toggle = Rect::centeredOn({1200.0 + (i * 2 + (size > 30)) * 90, lampsY + 170}, size, size);
            zul::ui::hw::withYUp(ctx, jewel, [&](zul::gfx::Context& c) { zul::ui::model76::DrawJewelLamp(c, jewel, on); });
            zul::ui::hw::withYUp(ctx, led, [&](zul::gfx::Context& c) { zul::ui::model76::DrawSmallLED(c, led, on, green); });
            zul::ui::hw::withYUp(ctx, toggle, [&](zul::gfx::Context& c) { zul::ui::model76::DrawToggleSwitch(c, toggle, on); });
            lamps.push_back({jewel.center(), size / 2});
        }
    }

    const std::vector<Knob> power = drawPowerStyles(ctx, powerY);
    lamps.insert(lamps.end(), power.begin(), power.end());
    const std::vector<Knob> buttons = drawButtons(ctx, buttonsY);
    lamps.insert(lamps.end(), buttons.begin(), buttons.end());

    const auto file = zul::test::outputDir() / "controls_contact_sheet.png";
    ASSERT_TRUE(bitmap.image().writePng(file)) << file;

    // Every control covers its own centre: no knob or lamp is missing or shifted off it.
    const auto plate = zul::gfx::Rgba8{0x3A, 0x3D, 0x42, 0xFF};
    for (const Knob& k : drawn) {
        EXPECT_NE(bitmap.pixel(static_cast<int>(k.c.x), static_cast<int>(k.c.y + k.probe * k.r)), plate)
            << "knob at " << k.c.x << "," << k.c.y;
    }
    for (const Knob& k : lamps) {
        EXPECT_NE(bitmap.pixel(static_cast<int>(k.c.x), static_cast<int>(k.c.y)), plate)
            << "lamp at " << k.c.x << "," << k.c.y;
    }
}
