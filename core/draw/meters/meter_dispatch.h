#pragma once
// The live meter of one panel brick: reads the meter's source value through the
// panel host and sends it down one of three roads — an animated visualiser
// (zul::ui::viz::draw, with the display input and the slot's state), an analog dial
// (zul::ui::drawAnalogMeter, with lamp glow, colour tint and glass glare) or a
// digital meter (zul::ui::drawDigitalMeter). Main thread, inside the panel's
// drawing of its live layer, once per brick on every redraw.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/draw/meters/viz_state.h"
#include "core/face/flat_param.h"
#include "core/face/panel_host.h"
#include "core/face/brick.h"

namespace zul::ui {

class MeterFaces;

// A monotonic clock in seconds: what the visualisers' animations follow.
using UptimeClock = std::function<double()>;
// Seconds since an arbitrary fixed point (the system's monotonic clock).
double systemUptime();

// Draws brick's meter into the given context, in panel layout coordinates.
// Nothing is drawn without a meter source (meterPid < 0) or without a host.
// Changes nothing but viz, where a slot's visualiser state is created on its
// first visualiser draw and then kept for the life of the panel.
void drawMeter(gfx::Context& ctx, const Brick& brick, const std::shared_ptr<ZULPanelHost>& host,
               const std::vector<FlatParam>& table, viz::VizStates& viz, const UptimeClock& uptime = systemUptime);
// The same, with the analog faces kept in faces (when not null) from one drawing to the next.
void drawMeter(gfx::Context& ctx, const Brick& brick, const std::shared_ptr<ZULPanelHost>& host,
               const std::vector<FlatParam>& table, viz::VizStates& viz, MeterFaces* faces,
               const UptimeClock& uptime = systemUptime);

// The display input of brick's visualiser: the slot's value-by-name reader; the
// level from the first finite of "LEVEL", "TAPE LEVEL", "SATURATION", "TAIL",
// "VU", "OUTPUT VU" (−60 when none); the clock's time; active when the brick has
// no power switch or its switch reads 0.5 or more. The reader holds table and
// host by reference. host must not be empty.
viz::In meterVizInput(const Brick& brick, const std::shared_ptr<ZULPanelHost>& host,
                         const std::vector<FlatParam>& table, double time);

// The value names of the last "TARGET" entry of the slot that has any; empty when none has.
std::span<const std::string> targetLabels(const std::vector<FlatParam>& table, int slot);

// The opaque colour (0xRRGGBB) multiplied over an analog meter for a tint: each
// channel c becomes round(0.75·c + 63.75), so black tints by 0x404040 and white leaves the meter as it is.
int meterTintColor(int tint);

// Whether the analog style gets the warm lamp glow (when the brick wants glow)
// and the glass glare of the meter dispatch.
bool meterHasGlow(std::string_view style);
bool meterHasGlare(std::string_view style);

}  // namespace zul::ui
