#pragma once
// The module brick and the module icon: the small pictures of modules that the
// palette, the chain strip, the top bar, the template gallery and the
// inspector draw. Both draw into the current graphics context (y-down points).
#include "core/document/catalogue.h"
#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::designer {

// Ink on a coloured brick: dark on light colours (luminance above 0.55), else light.
inline constexpr int kInkDark = 0x1E1E1E;
inline constexpr int kInkLight = 0xF2EDE4;
int brickInk(int color);

// A rounded brick of colour 0xRRGGBB with drop shadow, gloss, fine texture
// lines (the same for every brick of that colour) and outline; with caps,
// knob caps stand 5 points above its top edge.
void drawBrick(zul::gfx::Context& ctx, zul::gfx::Rect r, int color, bool caps, double radius);

// A small picture of a module type: its brick with two knobs in the type's
// knob style and a lit lamp; a grey brick for no type. Leaves the drawing
// theme set for the type, and the hardware knobs' scale mode as it found it.
void drawModuleIcon(zul::gfx::Context& ctx, zul::gfx::Rect r, const zul::ModuleType* type);

}  // namespace zul::designer
