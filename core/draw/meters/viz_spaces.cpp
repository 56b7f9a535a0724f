// Room, plate and hall steps: ROOM VIEW, PLATE VIEW and HALL VIEW.
// Until the spaces are drawn, each step leaves its screen empty.
#include "core/draw/meters/viz_views.h"

namespace ZULViz {

void room(Context&, double, double, const In&, VizState&) {}
void plate(Context&, double, double, const In&, VizState&) {}
void hallView(Context&, double, double, const In&, VizState&) {}

}  // namespace ZULViz
