// Delay steps: ECHO VIEW and PINGPONG VIEW.
// Until the repeats are drawn, each step leaves its screen empty.
#include "core/draw/meters/viz_views.h"

namespace ZULViz {

void echoView(Context&, double, double, const In&, VizState&) {}
void pingPongView(Context&, double, double, const In&, VizState&) {}

}  // namespace ZULViz
