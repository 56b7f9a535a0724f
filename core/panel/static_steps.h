#pragma once
// The steps of the static layer that static_items.cpp makes items of, each
// with the inputs it reads beyond the panel-wide ones every item carries
// (skin, text measurer and the design's look settings). A step and its key
// sit side by side in static_layer.cpp and static_plates.cpp: whoever changes
// what a step reads changes its key there too.
#include <cstddef>
#include <cstdint>

#include "core/panel/static_layer.h"
#include "core/panel/static_items.h"

namespace zul::ui {

// Background, header band and the preset and zoom boxes (static_layer.cpp).
void drawBackdrop(gfx::Context& ctx, const StaticScene& scene);
void backdropKey(const StaticScene& scene, ItemKey& key);

// The device layouts' static art.
void drawDeviceArt(gfx::Context& ctx, const StaticScene& scene);
void deviceArtKey(const StaticScene& scene, ItemKey& key);

// The free side pieces.
void drawSideArt(gfx::Context& ctx, const StaticScene& scene);
void sideArtKey(const StaticScene& scene, ItemKey& key);

// The header's brand, name and subtitle.
void drawHeaderTexts(gfx::Context& ctx, const StaticScene& scene);
void headerTextsKey(const StaticScene& scene, ItemKey& key);

// The design's free texts.
void drawFreeTextLayer(gfx::Context& ctx, const StaticScene& scene);
void freeTextsKey(const StaticScene& scene, ItemKey& key);

// The RACKSTRIP strip's common plate (static_plates.cpp).
void drawStripPlate(gfx::Context& ctx, const StaticScene& scene);
void stripPlateKey(const StaticScene& scene, ItemKey& key);

// Brick `index`'s plate, drawn with `seed` (or its strip dividers), and the
// rack picture's share of it.
void drawBrickPlate(gfx::Context& ctx, const StaticScene& scene, std::size_t index, std::uint32_t seed);
void brickPlateKey(const StaticScene& scene, std::size_t index, std::uint32_t seed, ItemKey& key);

// Brick `index`'s title or logo and its control labels, under the brick's theme.
void drawBrickMarks(gfx::Context& ctx, const StaticScene& scene, std::size_t index, const LabelFit& fit,
                    int buttonStyle);
void brickMarksKey(const StaticScene& scene, std::size_t index, const LabelFit& fit, ItemKey& key);

}  // namespace zul::ui
