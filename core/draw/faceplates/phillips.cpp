/*
 * Stacks a shadowed rim, a smaller dish, two crossing strokes and a shine into one screw head,
 * which screws4 repeats at four corners.
 */
#include "core/draw/faceplates/phillips.h"

#include <algorithm>

#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/primitives.h"

namespace zul::ui::hw {

void drawPhillips(gfx::Context& ctx, gfx::Point c, double r) {
    kit::shadowed(ctx, 0.8, 1.6, 0.6, [&] { disc(ctx, c, r, 0xD4D6D9, 0x6A6D72, -90); });
    // Shaded in the opposite direction to the rim, which makes the head look hollowed.
    disc(ctx, c, 0.82 * r, 0xB8BBBF, 0x8A8D92, 90);
    // The floor of 0.8 takes over below r = 3.33; r = 3.6 gives 0.864.
    const double width = std::max(0.24 * r, 0.8);
    const gfx::Color slot = kit::rgb(0x2A2A2C, 0.85);
    kit::line(ctx, {c.x - 0.55 * r, c.y}, {c.x + 0.55 * r, c.y}, width, slot);
    kit::line(ctx, {c.x, c.y - 0.55 * r}, {c.x, c.y + 0.55 * r}, width, slot);
    radialShine(ctx, c, r, 0.35);
}

void screws4(gfx::Context& ctx, const gfx::Rect& rect, double r) {
    drawPhillips(ctx, {rect.x + 9, rect.y + 9}, r);
    drawPhillips(ctx, {rect.maxX() - 9, rect.y + 9}, r);
    drawPhillips(ctx, {rect.x + 9, rect.maxY() - 9}, r);
    drawPhillips(ctx, {rect.maxX() - 9, rect.maxY() - 9}, r);
}

}  // namespace zul::ui::hw
