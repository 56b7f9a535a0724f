/*
 * Builds a metal name plate in layers, from shadow through brushed fill and outlines to lettering,
 * and separately places a line of text by the bounds of its visible glyphs. The plate's text sizes
 * come from its height alone, so its width plays no part in them. The two share no state.
 */
#include "core/draw/faceplates/badge.h"

#include <cmath>

#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/primitives.h"

namespace zul::ui::hw {

using gfx::Path;
using kit::rgb;

void drawBadge(gfx::Context& c, const gfx::Rect& rect, std::string_view text, std::string_view subtitle,
               std::string_view fontName) {
    const auto [x, y, w, h] = rect;
    const double cx = rect.midX(), cy = rect.midY();
    const Path badge = Path::roundedRect(rect, 2);

    kit::shadowed(c, 1.5, 3, 0.7, [&] { kit::fillPath(c, badge, rgb(0xB8BBBF, 1)); });
    {
        gfx::SaveState saved(c);
        c.clip(badge);
        brushedDisc(c, {cx, cy}, std::hypot(w, h) / 2, 0x8E9196, 0xE6E8EA);
        c.fillLinearGradient(gfx::Gradient(rgb(0xFFFFFF, 0.25), rgb(0x000000, 0.15)), Path::rect(rect), -90);
    }
    kit::strokePath(c, badge, 1, rgb(0x2A2A2C, 0.8));
    kit::strokePath(c, Path::roundedRect(rect.inset(3, 3), 1), 0.6, rgb(0x000000, 0.25));

    const bool withSubtitle = !subtitle.empty();
    // A plate 50 high gets text of size 24 on its centre; with a subtitle the text is size 17 and
    // sits 8 higher, and the size 9 subtitle is centred 12 below the middle.
    const double size = withSubtitle ? 0.34 * h : 0.48 * h;
    const double raise = withSubtitle ? 0.16 * h : 0.0;
    // The pale copy goes first and 0.6 lower, so the dark letters leave only a light lower edge
    // showing.
    kit::textFont(c, text, fontName, {cx, cy - raise + 0.6}, size, rgb(0xFFFFFF, 0.5), 1);
    kit::textFont(c, text, fontName, {cx, cy - raise}, size, rgb(0x1A1A1C, 1), 1);
    if (withSubtitle) kit::textFont(c, subtitle, fontName, {cx, cy + 0.24 * h}, 0.18 * h, rgb(0x1A1A1C, 0.85), 1.2);
}

void drawCenteredText(gfx::Context& ctx, std::string_view s, const gfx::TextStyle& style, const gfx::Rect& rect) {
    const gfx::TextMetrics m = gfx::measureText(s, style);
    // Ink bounds relative to the baseline origin (y down: negative above the baseline).
    const double inkMidX = m.ink.x + m.ink.w / 2, inkMidY = m.ink.y - m.ascent + m.ink.h / 2;
    // Rounding can leave the ink up to half a point off centre: a middle of 50 with inkMidX 12.3
    // gives 38, not 37.7.
    const gfx::Point origin{std::round(rect.midX() - inkMidX), std::round(rect.midY() - inkMidY)};
    ctx.drawTextAtBaseline(s, origin, style);
}

void drawCenteredText(gfx::Context& ctx, const char* s, const gfx::TextStyle& style, const gfx::Rect& rect) {
    // The test must come before the conversion, since building a string_view from a null pointer
    // is undefined.
    if (s) drawCenteredText(ctx, std::string_view(s), style, rect);
}

}  // namespace zul::ui::hw
