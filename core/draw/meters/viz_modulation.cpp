// Modulation steps: CHORUS VIEW, FLANGER VIEW and PHASER VIEW.
// Until the voices and notches are drawn, each step leaves its screen empty.
#include "core/draw/meters/viz_views.h"

namespace ZULViz {

void chorusView(Context&, double, double, const In&, VizState&) {}
void flangerView(Context&, double, double, const In&, VizState&) {}
void phaserView(Context&, double, double, const In&, VizState&) {}

}  // namespace ZULViz
