/*
 * Turns the level of each draw into one step of a rolling list of level changes, oldest first,
 * newest last.
 */
#include "core/draw/meters/viz_state.h"

#include <algorithm>
#include <cmath>

namespace zul::ui::viz {

void pushTransient(const In& in, VizState& state) {
    if (state.history.size() != kTransientHistory) state.history.assign(kTransientHistory, 0.0f);
    const float level = std::isnan(in.level) || in.level < -60 ? -60.0f : in.level;
    const float change = in.active ? std::clamp(2 * (level - state.transientLevel), -24.0f, 24.0f) : 0.0f;
    // Stored while switched off too, so switching on again shows no jump from an old level.
    state.transientLevel = level;
    std::shift_left(state.history.begin(), state.history.end(), 1);
    state.history.back() = change;
}

}  // namespace zul::ui::viz
