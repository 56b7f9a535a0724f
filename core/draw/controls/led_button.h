#pragma once
// The kit's push button: a lit or unlit button with a lamp, in the body style
// of the theme's buttonStyle ("SQUARE LED" 0, "ROUND METAL RING" 1, "LIT FROM
// INSIDE" 2, "SQUARE + LED DOT" 3, "SILVER CAP" 6; any other code draws 0),
// lit in the theme's lamp colour, drawn into the given context (y down).
// Lengths are multiples of the scale in points; labels shrink only down to
// scale 0.9.
#include <functional>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::kit {

// Draws the button at centre, with label (may be null) under it in the theme's ink.
void drawLedButton(zul::gfx::Context& ctx, zul::gfx::Point centre, bool lit, const char* label, double scale);

// Replaces the body when it returns true: (rect of the key, lit, label (always
// null), scale). Empty unless someone sets it: the given context's (style.h).
using ButtonImageHook = std::function<bool(const zul::gfx::Rect&, bool, const char*, double)>;
ButtonImageHook& buttonImageHook(zul::gfx::Context& ctx);

// Border colour 0xRRGGBB of the "SQUARE + LED DOT" key; -1 (the default)
// keeps its own. The given context's (style.h).
int& ledBorderColor(zul::gfx::Context& ctx);

}  // namespace zul::ui::kit
