// Dynamics views: PUMP CURVE, DEESS OLED, LIMITER VIEW and GATE VIEW.
// Until their pictures are drawn, each view shows its empty screen.
#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_views.h"

namespace ZULViz {

void pump(const Rect& rect, const In&, VizState&) {
    framed(rect, 114, 74, 0x14070A, {});
}

void deessOled(const Rect& rect, const In&, VizState&) {
    framed(rect, 114, 62, 0x000000, {});
}

void limiterView(const Rect& rect, const In&, VizState&) {
    framed(rect, 114, 62, 0x07080C, {});
}

void gateView(const Rect& rect, const In&, VizState&) {
    framed(rect, 114, 62, 0x060D08, {});
}

}  // namespace ZULViz
