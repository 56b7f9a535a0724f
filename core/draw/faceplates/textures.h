#pragma once
// Cached procedural textures of the photo-real plate families and their rack
// ears: dark cast metal (M76B), blue-grey enamel (Brit73) and brushed gunmetal
// (G4000). Faceplates ask for variant 0, a left ear for 1, a right ear for 2.
// Each family keeps a first-in first-out cache of its latest bitmaps for the
// process; an image stays valid as long as the caller holds it. Main thread only.
#include <cstdint>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace zul::ui::photo::m76b {

// The texture of width × height points (1 pixel a point), cached: 12 entries, and
// a failed build is remembered so equal requests return none without building again.
// Sizes are brought within 1 and zul::ui::hw::fitTexture (the image is then stretched by the caller).
zul::gfx::Image plateTexture(int width, int height, std::uint32_t colour, std::uint32_t seed, int variant);
// The same texture built afresh; null when it cannot be made.
zul::gfx::Image buildPlateTexture(int width, int height, std::uint32_t colour, std::uint32_t seed, int variant);

}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo::brit73 {

// The enamel texture, cached: 12 entries; a failed build is not stored. Sizes as plateTexture's.
zul::gfx::Image enamelImage(int width, int height, std::uint32_t colour, std::uint32_t seed, int variant);

namespace detail {
zul::gfx::Image buildEnamel(int width, int height, std::uint32_t colour, std::uint32_t seed, int variant);
}

}  // namespace zul::ui::photo::brit73

namespace zul::ui::photo::g4000::detail {

// Pixels per point for a rect of w × h points in a context of deviceScale: the
// device scale clamped to 1..2, lowered by steps of 0.75 while above 0.5 and the
// bitmap would exceed 4,000,000 pixels, then lowered as far as that limit needs.
double pixelScale(double deviceScale, double w, double h);
// Draws the brushed texture over rect (nothing for a rect below 1 point a side).
void drawBrushed(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, std::uint32_t colour, std::uint32_t seed,
                 int variant);
// The bitmap of pw × ph pixels at scale pixels a point, cached: 8 entries keyed by
// every argument; a failed build is not stored.
zul::gfx::Image cachedBrushed(int pw, int ph, double scale, std::uint32_t colour, std::uint32_t seed, int variant);
zul::gfx::Image brushedImage(int pw, int ph, double scale, std::uint32_t colour, std::uint32_t seed, int variant);

}  // namespace zul::ui::photo::g4000::detail
