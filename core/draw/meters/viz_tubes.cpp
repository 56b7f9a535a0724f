// Valve views: TUBE 12AX7, 12AT7, E88CC GOLD, EL34, KT88, TUBE TRIO and TUBE GLOW.
// Until the valves are drawn, each view shows its empty screen.
#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_views.h"

namespace ZULViz {

void tubeType(const Rect& rect, const In&, VizState&, int, int count) {
    framed(rect, count == 3 ? 114 : 64, 96, 0x0B0806, {});
}

void tube(const Rect& rect, const In&, VizState&) {
    framed(rect, 56, 100, 0x0C0A09, {});
}

}  // namespace ZULViz
