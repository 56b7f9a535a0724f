#pragma once
// The reflection rings of ROOM VIEW and HALL VIEW (drawn with PLATE VIEW by viz_spaces.cpp).
#include "core/draw/meters/viz_state.h"

namespace zul::ui::viz {

// How a view's rings are born, grow and fade, one step per drawn frame.
struct RingPace {
    int every;         // a ring is born on every every-th loud frame (loudness above 0.04)
    float birth;       // radius at birth
    double fade;       // strength factor per frame; a ring leaves below strength 0.02
    double grow;       // radius added per frame
    double maxRadius;  // a ring leaves beyond this radius
};

// ROOM VIEW: every 6th loud frame, radius 2, fade min(0.018·decay, 0.075) + 0.92, growth (1 − size)·1.4 + 1.6.
RingPace roomPace(double size, double decay);
// HALL VIEW: every 5th loud frame, radius 0, fade min(0.012·decay, 0.06) + 0.93, growth (1 − size)·0.9 + 1.3,
// gone beyond twice the canvas height h.
RingPace hallPace(double size, double decay, double h);

// One frame: counts a loud frame in ticks and appends a ring of strength
// loudness on every pace.every-th one, then grows and fades every ring and
// drops those too faint or too large (a strength that is not a number counts
// as too faint). Entries another view left in rings age like reflections.
void stepRings(VizState& state, double loudness, const RingPace& pace);

}  // namespace zul::ui::viz
