#pragma once
// Design pictures: the Base64 PNG or JPEG pictures a design carries in its
// "images" dictionary, decoded once and cached, and drawn into a rectangle
// by a placement record {"x", "y", "s", "fit"}.
#include <string_view>

#include "core/document/design.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace zul::ui {

// The decoded picture stored under id in the design's "images"; null for an
// empty id, a missing entry, text that is not Base64 or bytes that are no
// image. Equal text gives the same image object (Image::identity).
gfx::Image designImage(const Json& design, std::string_view pictureId);

// Where a picture of `imageSize` points lands for a placement record (may be
// null or empty) and an extra shift in points: fitted by "fit" ("FILL" and
// unknown names cover, "FIT", "HEIGHT", "WIDTH", "STRETCH"), scaled by "s"
// (clamped to 0.05 … 20), centred on the rectangle, moved by ("x", "y") and the shift.
gfx::Rect placedImageRect(gfx::Size imageSize, const gfx::Rect& rect, const Json& placement, gfx::Point shift);

// Draws the whole image at placedImageRect into the given context at
// opacity alpha (0 … 1), upright, unclipped. A null image or one narrower
// than 1 point draws nothing.
void drawImagePlaced(gfx::Context& ctx, const gfx::Image& image, const gfx::Rect& rect, double alpha,
                     const Json& placement, gfx::Point shift);
// Draws the image so that it covers the rectangle, centred: drawImagePlaced
// with an empty placement and no shift.
void drawImageFill(gfx::Context& ctx, const gfx::Image& image, const gfx::Rect& rect, double alpha);

}  // namespace zul::ui
