#pragma once
// zul::ui::viz::draw, the single entry of the animated visualisers: picks the view by
// the meter style name, fits it into the meter rectangle and hands it the
// display input and the slot's state. The panel's meter dispatch calls it for
// every visualiser brick on every redraw; the designer's previews call it with
// demonstration values. Main thread only.
#include <span>
#include <string>
#include <string_view>

#include "core/draw/meters/viz_state.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::viz {

// Draws the visualiser of that name (compared exactly: case and spaces matter)
// into rect, in the given context. labels are the value names of the slot's
// "TARGET" parameter, read by LOUDNESS LCD only. A name that is no visualiser
// draws nothing and changes nothing.
void draw(zul::gfx::Context& ctx, std::string_view name, const zul::gfx::Rect& rect, const In& in, VizState& state,
          std::span<const std::string> labels = {});

// Valve model of a tube style: "TUBE 12AX7" and "TUBE TRIO" 0, "TUBE 12AT7" 1,
// "TUBE E88CC GOLD" 2, "TUBE EL34" 3, "TUBE KT88" 4; 0 for any other name.
int tubeModel(std::string_view name);
// The rectangle a valve style is drawn in: rect narrowed to the valves'
// proportions about its horizontal centre, keeping its top and height. Width
// min(f·height, width), f = 1.19 for "TUBE TRIO", 0.62 for "TUBE GLOW", 0.67 otherwise.
zul::gfx::Rect valveRect(std::string_view name, const zul::gfx::Rect& rect);

}  // namespace zul::ui::viz
