/*
 * Paints module bricks and builds the module icon from one brick, two knobs and a lamp. A brick is
 * laid down in layers, each over the last: shadowed fill, gloss, texture lines, outline, then the
 * caps. The icon puts its knobs and lamp on top, under a style filled from the module type.
 */
#include "designer/kit/brick_drawing.h"

#include <cmath>
#include <cstdint>

#include "core/document/design.h"
#include "core/draw/controls/knob.h"
#include "core/draw/controls/lamps.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/pro_knob.h"
#include "core/draw/controls/style.h"
#include "core/draw/controls/theme.h"
#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"

namespace zul::designer {

using namespace zul::gfx;

int brickInk(int color) { return zul::luminance(color) > 0.55 ? kInkDark : kInkLight; }

namespace {

// color blended fraction t toward white.
int towardWhite(int color, double t) {
    // Moves a channel the fraction t of its way to 255: with t = 0.3, 0x55 (85) becomes 85 + 170 ·
    // 0.3 = 136, so 0x555555 turns into 0x888888.
    auto mix = [t](int v) { return int(std::lround(v + (255 - v) * t)); };
    return mix((color >> 16) & 0xFF) << 16 | mix((color >> 8) & 0xFF) << 8 | mix(color & 0xFF);
}

}  // namespace

void drawBrick(Context& c, Rect r, int color, bool caps, double radius) {
    const Path shape = Path::roundedRect(r, radius);
    ui::kit::shadowed(c, 2, 6, 0.6, [&] {
        c.setFillColor(rgb(color));
        c.fill(shape);
    });

    c.fillLinearGradient(Gradient{{0, rgb(0xFFFFFF, 0.2)}, {0.45, rgb(0xFFFFFF, 0.04)}, {1, rgb(0x000000, 0.18)}},
                         shape, -90);

    // Fine horizontal lines, a fixed pattern per colour (xorshift32 seeded by it).
    {
        // The block keeps the clip to the texture lines; the caps drawn later reach above the
        // brick and would be cut by it.
        SaveState s(c);
        c.clip(shape);
        // The low bit is forced on because xorshift never leaves zero, which colour 0 would
        // otherwise give as seed.
        std::uint32_t seed = (static_cast<std::uint32_t>(color) * 0x9E3779B1u) | 1u;
        for (double y = r.y + 1; y < r.y + r.h; y += 1.5) {
            seed ^= seed << 13;
            const std::uint32_t t = seed ^ (seed >> 17);
            seed = t ^ (t << 5);
            // One bit picks a white or black line; the opacity runs from 0.035 to 0.068.
            c.setFillColor(rgb((t & 1u) ? 0xFFFFFF : 0x000000, (seed % 100) / 3000.0 + 0.035));
            c.fillRect({r.x, y, r.w, 0.6});
        }
    }

    c.setStrokeColor(rgb(0x000000, 0.55));
    c.setLineWidth(1);
    c.stroke(shape);

    if (!caps) return;
    // One cap per 34 points of width, but at least two: width 120 gives 3 caps centred at 20, 60
    // and 100, width 60 gives 2.
    int n = static_cast<int>(r.w / 34);
    if (n < 3) n = 2;
    const Gradient capGradient(rgb(towardWhite(color, 0.3)), rgb(color));
    for (int i = 0; i < n; ++i) {
        const Rect cap{r.x + (i + 0.5) * r.w / n - 8, r.y - 5, 16, 7};
        const Path capShape = Path::roundedRect(cap, 2.5);
        c.fillLinearGradient(capGradient, capShape, -90);
        c.setStrokeColor(rgb(0x000000, 0.5));
        c.setLineWidth(0.8);
        c.stroke(capShape);
    }
}

void drawModuleIcon(Context& ctx, Rect r, const zul::ModuleType* type) {
    if (!type) {
        drawBrick(ctx, r, 0x555555, true, 5);
        return;
    }
    drawBrick(ctx, r, type->color, true, 5);

    // A style of the icon's own, so icons never depend on what was drawn before.
    // Its knobs carry no scale marks; the mode is set for them all the same.
    ui::kit::Style icon;
    ui::kit::Theme& theme = icon.theme;
    theme.knobStyle = type->knobStyle;
    theme.accent = type->light;
    theme.lamp = type->light;
    theme.pointer = zul::luminance(type->color) > 0.55 ? 0x1E1E1E : 0xF4F4F4;
    icon.knobScaleMode = 0;
    // Declared after icon, whose address it takes, so the scope ends before the style is
    // destroyed.
    const zul::gfx::StyleScope styled(ctx, &icon);

    const double rho = 0.17 * std::min(r.w, r.h);
    int style = type->knobStyle;
    // Styles 9, 10 and 11 are remapped to numbers above 100 and so drawn by drawProKnob; the theme
    // keeps the type's own number.
    if (style == 9 || style == 11) style = 105;
    if (style == 10) style = 104;
    const Point knobs[2] = {{r.x + 0.3 * r.w, r.y + 0.62 * r.h}, {r.x + 0.7 * r.w, r.y + 0.62 * r.h}};
    const float values[2] = {0.35f, 0.7f};
    for (int k = 0; k < 2; ++k) {
        if (style < 100) {
            ui::kit::drawKnob(ctx, knobs[k], rho, values[k], nullptr, 135, type->knobColor, 0, -1, -1, false);
        } else {
            ui::hw::drawProKnob(ctx, style, knobs[k], rho, values[k], type->knobColor, 0, -1, false, 0);
        }
    }

    // The lamp's size follows the knobs but stops at 1.6: a 20 × 20 icon has rho 3.4, and 0.35 ·
    // 3.4 = 1.19 would be smaller.
    ui::kit::drawLed(ctx, {r.x + 0.5 * r.w, r.y + 0.25 * r.h}, 1, type->light, nullptr, std::max(0.35 * rho, 1.6));
}

}  // namespace zul::designer
