// Tuner, loudness and drive views: TUNER, LOUDNESS LCD, DRIVE VIEW and DIST VIEW.
// Until their pictures are drawn, the tuner and the loudness readout show their
// empty screens (unlocked tuner; the loudness screen lit while active) and the
// drive step draws nothing on its screen.
#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_views.h"

namespace ZULViz {

void tuner(const Rect& rect, const In&, VizState&) {
    framed(rect, 114, 60, 0x0D1418, {});
}

void lufs(const Rect& rect, const In& in, VizState&, std::span<const std::string>) {
    framed(rect, 114, 112, in.active ? 0x0F2A1C : 0x101512, {});
}

void driveView(Context&, double, double, const In&, VizState&, bool) {}

}  // namespace ZULViz
