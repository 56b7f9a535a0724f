#pragma once
// The arrange mode's pure rules: the pick dictionaries that name an element of
// the panel, the clamping and rounding of reported offsets, line snapping and
// the grid, guide hit tolerance and keyboard nudge steps. Panel units (points
// at zoom 1, y down); no state, no drawing.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/design.h"
#include "platform/gfx/geometry.h"
#include "core/face/slot_codes.h"

namespace zul::ui {

// --- picks ------------------------------------------------------------------
// A pick is {"type": …} plus "slot" (signed integer), "key" (string) or "index"
// (unsigned integer) by kind. Picks compare by dictionary equality, so every
// producer builds them with these functions.

Json pickOf(std::string_view type);
Json slotPick(std::string_view type, int slot);
Json keyPick(std::string_view type, std::string_view key);
Json controlPick(int slot, std::string_view key);
Json textPick(std::size_t index);

// Lenient readers: "type" and "key" default to ""; "slot" is truncated and is
// kUnreadableSlot (no brick) when missing or not a number; "index" is 0 then.
std::string pickType(const Json& pick);
std::string pickKey(const Json& pick);
int pickSlot(const Json& pick);
std::size_t pickIndex(const Json& pick);

// --- geometry ---------------------------------------------------------------

// r enlarged by n on every side.
inline gfx::Rect grown(const gfx::Rect& r, double n) {
    return r.inset(-n, -n);
}
// The corner (x + w, y + h): bottom right with y down.
inline gfx::Point farCorner(const gfx::Rect& r) {
    return {r.maxX(), r.maxY()};
}
inline double distance(gfx::Point a, gfx::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
inline gfx::Point roundPoint(gfx::Point p) {
    return {std::round(p.x), std::round(p.y)};
}
// v to two decimals, halves away from zero.
inline double round2(double v) {
    return std::round(v * 100) / 100;
}

// r has an area and meets band (edges touching count).
inline bool meets(const gfx::Rect& band, const gfx::Rect& r) {
    return !r.empty() && r.x <= band.maxX() && band.x <= r.maxX() && r.y <= band.maxY() && band.y <= r.maxY();
}

// The origin of f moved into box so that f lies inside it where it fits: to
// the box's near edge when f is at least as large as the box or starts before
// it, else no further than its far edge. Unchanged when f or the box has no width.
gfx::Rect clampOrigin(gfx::Rect f, const gfx::Rect& box);


// --- snapping -----------------------------------------------------------------

// Vertical (x) and horizontal (y) snap lines: each rectangle adds its left,
// centre and right to x and its top, middle and bottom to y; an empty one adds nothing.
struct SnapLines {
    std::vector<double> x, y;
    void add(const gfx::Rect& r);
};

// The line a moving span snaps to on one axis: the span has centre s and half
// size h; its centre, then its low edge, then its high edge are tried against
// each line in order, and the first strictly nearest within 6.01 wins.
struct AxisSnap {
    bool hit = false;
    double line = 0;
    double d = 0;  // line − the edge that met it
};
AxisSnap snapAxis(const std::vector<double>& lines, double s, double h);

// The grid step: gridSize when above 1, else 8.
inline double gridStep(double gridSize) {
    return gridSize > 1 ? gridSize : 8;
}
// v put on the grid of that step counted from origin when gridSnap, else to a
// whole number; halves away from zero.
double gridValue(double v, double origin, double step, bool gridSnap);

// How near (panel units) the pointer must be to a guide: 4 view points, at most 20.
inline double guideTolerance(double uiScale) {
    return 4 / std::max(uiScale, 0.2);
}

// --- keyboard nudges ----------------------------------------------------------

enum class Arrow { Left, Right, Down, Up };
// One arrow key's move: 1 point, or with shift the grid size when above 1, else 10.
gfx::Point nudgeStep(Arrow arrow, bool shift, double gridSize);

}  // namespace zul::ui
