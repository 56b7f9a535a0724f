#pragma once
// The element library's tile pictures: one small preview per catalogue pair
// (element_catalog.h), drawn with the panel's own faceplate, knob, switch and
// meter drawing. Main thread only.
#include <string_view>

#include "platform/gfx/image.h"

namespace zul::designer {

// A preview is 104 × 64 points, rendered at 2 pixels a point (208 × 128).
inline constexpr double kPreviewWidth = 104;
inline constexpr double kPreviewHeight = 64;
inline constexpr double kPreviewPixelScale = 2;

// The preview picture of a category key and item name. The first call draws
// it; every later call with the same pair returns the same image (equal
// identity()). A category key outside the catalogue gives a transparent picture.
zul::gfx::Image elementPreview(std::string_view cat, std::string_view name);

// Draws the pair's preview into the given context, in the picture's points
// (104 × 64, y down), without the cache. Leaves the context's state, the wear
// design, the knob scale mode and the theme's knob style as it found them.
void drawElementPreview(zul::gfx::Context& ctx, std::string_view cat, std::string_view name);

}  // namespace zul::designer
