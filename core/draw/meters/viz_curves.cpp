// Filter and EQ curve steps: FILTER CURVE, EQ CURVE, LADDER CURVE and AIR CURVE.
// Until the curves are drawn, each step leaves its screen empty.
#include "core/draw/meters/viz_views.h"

namespace ZULViz {

void filterCurve(Context&, double, double, const In&) {}
void eqCurve(Context&, double, double, const In&) {}
void ladderCurve(Context&, double, double, const In&, VizState&) {}
void airCurve(Context&, double, double, const In&, VizState&) {}

}  // namespace ZULViz
