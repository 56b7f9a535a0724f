#pragma once
// The plate bodies of the brick faceplate, one per material: fill with its
// drop shadow, surface, outline and screws. Used by drawPlate only.
#include <cstdint>

#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui {
struct Brick;
struct Skin;
}  // namespace zul::ui

namespace zul::ui::hw::detail {

// The plate being drawn: its rect (the brick less any ear strips), corner radius and rounded path.
struct PlateFace {
    const ui::Skin& skin;
    const ui::Brick& brick;
    gfx::Rect rect;
    double radius;
    gfx::Path path;
    std::uint32_t seed;
};

// Draws the body of brick.material; a code outside 0..10 draws the plain painted body.
void drawPlateBody(gfx::Context& ctx, const PlateFace& face);

}  // namespace zul::ui::hw::detail
