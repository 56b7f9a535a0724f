#pragma once
// The photo-real faceplate families: M76B (dark textured studio metal), Brit73
// (blue-grey enamel) and G4000 (brushed gunmetal). Each lays its procedural
// texture over the plate rect and adds a seeded sprinkle of fine scratches;
// the caller draws the plate's shadow, clip, outline and screws. The state is
// left as found.
#include <cstdint>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::photo::m76b {
void faceplate(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, std::uint32_t colour, std::uint32_t seed);
// Darkens the disc of radius R round centre: black at alpha 0.24 in the middle fading out at R.
void fingerPatina(zul::gfx::Context& ctx, zul::gfx::Point centre, double R);
}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo::brit73 {
void faceplate(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, std::uint32_t colour, std::uint32_t seed);
}

namespace zul::ui::photo::g4000 {
void faceplate(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, std::uint32_t colour, std::uint32_t seed);
}

namespace zul::ui::hw {
enum class TextureFamily;
// Number of fine scratches a family's faceplate draws on a plate of w × h points.
int photoScratchCount(TextureFamily family, double w, double h);
}  // namespace zul::ui::hw
