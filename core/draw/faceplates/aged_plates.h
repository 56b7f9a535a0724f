#pragma once
// The two aged plate bodies: DISTRESSED (paint worn to the metal at the
// corners, scratched and grimy) and STUDIO AGED (fine grain, finger wear round
// the knobs, chipped edges, fine scratches). Each fills the rounded plate
// (rect, corner radius) with its shadow, texture, outline and, when the skin
// shows screws, four slotted screws, all from the brick's seed. They draw into
// the given context and leave the state as found.
#include <cstdint>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui {
struct Brick;
struct Skin;
}  // namespace zul::ui

namespace zul::ui::hw {

// Reads the brick's color.
void drawDistressed(gfx::Context& ctx, const gfx::Rect& plate, double radius, const ui::Brick& brick,
                    const ui::Skin& skin, std::uint32_t seed);
// Reads the brick's color, ctls and powerPt.
void drawStudioAged(gfx::Context& ctx, const gfx::Rect& plate, double radius, const ui::Brick& brick,
                    const ui::Skin& skin, std::uint32_t seed);

}  // namespace zul::ui::hw
