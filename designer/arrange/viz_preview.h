#pragma once
// The visualiser tiles of the element library: the demonstration values and
// state a visualiser is drawn with when it stands alone, without a module
// publishing values.
#include <string_view>

#include "core/draw/meters/viz_state.h"
#include "platform/gfx/geometry.h"

namespace zul::designer {

// The value a module would publish under name, for the visualiser item:
// "SPEC n" the spectrum's band n, "TARGET" 69 for "TUNER" and 1 for
// "LOUDNESS LCD", any other name its demonstration value; NaN when there is none.
float previewValue(std::string_view item, std::string_view name);

// The display input of the item's tile: previewValue, level −8 dB, time 12.3 s, active.
ui::viz::In vizPreviewInput(std::string_view item);
// The display state of the item's tile: a fresh state, with history and rings
// filled for the views that show a past.
ui::viz::VizState vizPreviewState(std::string_view item);
// The rectangle of the item's tile on the 260 × 160 canvas.
zul::gfx::Rect vizPreviewRect(std::string_view item);

// Draws the item's visualiser into the given context on the 260 × 160 canvas.
void drawVizPreview(zul::gfx::Context& ctx, std::string_view item);

}  // namespace zul::designer
