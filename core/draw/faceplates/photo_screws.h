#pragma once
// Screw heads of the photo-real plates: one per family and the generic slotted
// screw of the aged finishes. size is the head's diameter in points, angle the
// recess's turn in radians (+x towards +y). The state is left as found.
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::photo::m76b {
// Dark head with a Phillips cross turned by angle.
void screw(zul::gfx::Context& ctx, zul::gfx::Point centre, double size, double angle);
}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo::brit73 {
// Light slate head with one straight slot along angle.
void screw(zul::gfx::Context& ctx, zul::gfx::Point centre, double size, double angle);
}  // namespace zul::ui::photo::brit73

namespace zul::ui::photo::g4000 {
// Dark slate head with a hexagon socket whose first corner lies along angle.
void screw(zul::gfx::Context& ctx, zul::gfx::Point centre, double size, double angle);
}  // namespace zul::ui::photo::g4000

namespace zul::ui::photo {
// Dark domed head with a drop shadow, rim, highlight ring and a slot along angle.
void slottedScrew(zul::gfx::Context& ctx, zul::gfx::Point centre, double size, double angle);
}  // namespace zul::ui::photo
