// The library knob bodies with constructions of their own: PREMIUM (4),
// MACHINED (5), CONSOLE CAP (6), FLUTED (7), SPUN (10) and RING (11).
// Until their layers are drawn here, each shows the plain standard body.
#include "core/draw/controls/knob_internal.h"

namespace qor::ui::knob {

void drawPremium(const Geometry& g) { drawStandardBody(g, 4); }
void drawMachined(const Geometry& g) { drawStandardBody(g, 5); }
void drawConsoleCap(const Geometry& g) { drawStandardBody(g, 6); }
void drawFluted(const Geometry& g) { drawStandardBody(g, 7); }
void drawSpun(const Geometry& g) { drawStandardBody(g, 10); }
void drawRing(const Geometry& g) { drawStandardBody(g, 11); }

}  // namespace qor::ui::knob
