// Transient scope, tape reels and goniometer steps. TRANSIENT SCOPE's history
// is pushed by ZULViz::draw before its frame (ZULViz::pushTransient).
// Until the pictures are drawn, each step leaves its screen empty.
#include "core/draw/meters/viz_views.h"

namespace ZULViz {

void transient(Context&, double, double, const In&, VizState&) {}
void reels(Context&, double, double, const In&, VizState&) {}
void gonio(Context&, double, double, const In&, VizState&) {}

}  // namespace ZULViz
