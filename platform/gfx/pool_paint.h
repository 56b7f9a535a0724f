#pragma once
// Qt's raster engine cuts every fill of 96 spans or more into parts, hands
// them to threads of Qt's global pool and waits for them, unless the painting
// thread is one of that pool's own. A repaint made of many small fills (a
// live frame's meters, curves, needles and composited sprites) then pays a
// hand-off and a wake-up for each part, which costs more than the fills: on
// the 12-module bench panel a live frame at 1x makes some 70 of them.
//
// paintOnPoolThread runs such a routine on a paint thread that belongs to
// that pool and waits for it, so that each fill runs whole: one hand-off per
// repaint. Where Qt would have cut a gradient or a scaled image in parts, a
// pixel may round a unit differently, so a layer that must come out the same
// on every repaint is drawn this way every time. The paint thread is one task
// of the pool, kept for as long as the application object lives (the pool
// gets one thread more, so the rest of the program keeps as many as before).
// The routine draws into a context the caller hands it (captured) and must
// not touch widgets. The caller's thread waits, so the routine may use what
// the caller owns; what it throws is thrown again on the caller's thread. It
// runs on the caller's thread when there is no application object, or when
// called from the paint thread.
#include <functional>

namespace zul::gfx {

void paintOnPoolThread(const std::function<void()>& paint);

}  // namespace zul::gfx
