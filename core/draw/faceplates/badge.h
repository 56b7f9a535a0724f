#pragma once
// The engraved logo badge and optically centred text of the panel header,
// drawn into the given context (y down, panel points).
#include <string_view>

#include "platform/gfx/geometry.h"
#include "platform/gfx/text.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::hw {

// A brushed-metal name plate filling rect: text in dark letters with a light
// emboss line, and an optional smaller subtitle under it, in the font of that
// PostScript name (the system font when unknown).
void drawBadge(gfx::Context& ctx, const gfx::Rect& rect, std::string_view text, std::string_view subtitle,
               std::string_view fontName);

// Draws s on one line with its glyph ink centred in rect, the baseline origin on
// whole points. A null s draws nothing.
void drawCenteredText(gfx::Context& ctx, std::string_view s, const gfx::TextStyle& style, const gfx::Rect& rect);
void drawCenteredText(gfx::Context& ctx, const char* s, const gfx::TextStyle& style, const gfx::Rect& rect);

}  // namespace zul::ui::hw
