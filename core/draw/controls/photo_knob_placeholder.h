#pragma once
// A plain stand-in body for the photo-real knobs whose layers are not drawn
// yet: a shaded disc in the knob's colour (grey without one) and a pointer.
#include <cstdint>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace ZULPhoto::detail {

void placeholderKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::int64_t color);

}  // namespace ZULPhoto::detail
