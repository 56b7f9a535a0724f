#pragma once
// Rack ears and panel sides: the vertical metal strips at the left and right
// of a brick (drawn by the faceplate when the brick has ears) and of the whole
// panel (drawn by the panel when its layout has sides), in one of the ear
// styles below. Draws into the given context (y down, panel points) and
// leaves the state as found.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::hw {

// The 15 ear style names in the order the designer offers them ("rackEars"),
// "BRUSHED" first and "NONE" last. "NONE" tells the callers to draw no ears.
std::span<const char* const> rackEarStyles();

// Screws an ear of this height carries per column: max(1, round(height / 100)).
int earScrewRows(double height);

// One ear covering rect. style: an ear style name, compared exactly; an empty
// or unknown name (and "NONE") draws "BRUSHED". colour (0xRRGGBB) is the base
// tone of the brushed, wood, carbon and hammertone bodies; seed drives the
// brushing, grain and speckle; side 0 is a left strip, any other value a right
// one (wood grain, the glow of "HEAVY SLOTTED", the photo-real textures).
void drawSideEar(gfx::Context& ctx, const gfx::Rect& rect, std::string_view style, int colour, std::uint32_t seed,
                 int side);

}  // namespace zul::ui::hw
