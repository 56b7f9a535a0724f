#pragma once
// Screw heads of the photo-real plates: one per family and the generic slotted
// screw of the aged finishes. size is the head's diameter in points, angle the
// recess's turn in radians (+x towards +y). The state is left as found.
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace ZULPhotoM76B {
// Dark head with a Phillips cross turned by angle.
void screw(zul::gfx::Context& ctx, zul::gfx::Point centre, double size, double angle);
}  // namespace ZULPhotoM76B

namespace ZULPhotoBrit73 {
// Light slate head with one straight slot along angle.
void screw(zul::gfx::Context& ctx, zul::gfx::Point centre, double size, double angle);
}  // namespace ZULPhotoBrit73

namespace ZULPhotoG4000 {
// Dark slate head with a hexagon socket whose first corner lies along angle.
void screw(zul::gfx::Context& ctx, zul::gfx::Point centre, double size, double angle);
}  // namespace ZULPhotoG4000

namespace ZULPhoto {
// Dark domed head with a drop shadow, rim, highlight ring and a slot along angle.
void slottedScrew(zul::gfx::Context& ctx, zul::gfx::Point centre, double size, double angle);
}  // namespace ZULPhoto
