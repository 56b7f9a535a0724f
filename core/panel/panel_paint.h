#pragma once
// Small drawing helpers of the panel's layers, into the given context.
#include <string_view>

#include "platform/gfx/color.h"
#include "platform/gfx/path.h"
#include "platform/gfx/text.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui {

// Fills the path with a vertical gradient whose first stop lies on its top
// edge and last stop on its bottom edge.
void fillVertical(gfx::Context& ctx, const gfx::Path& path, const gfx::Gradient& topToBottom);
// The same from an opaque top colour to an opaque bottom colour (0xRRGGBB).
void fillVertical(gfx::Context& ctx, const gfx::Path& path, int top, int bottom);

// One line of text with its line box's top-left corner at `at`; nothing for empty text.
void drawTopLeft(gfx::Context& ctx, std::string_view utf8, gfx::Point at, const gfx::TextStyle& style);

}  // namespace zul::ui
