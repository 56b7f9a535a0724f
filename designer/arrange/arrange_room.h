#pragma once
// Tidying a freely arranged panel, as geometry over element rectangles
// (panel points, y down): making room around elements that were just dropped
// onto others, and telling and spreading the overlapping controls and meters
// of one module. No panel, no fonts: the controller measures the rectangles.
#include <optional>
#include <span>
#include <vector>

#include "platform/gfx/geometry.h"

namespace app {

// An element that may have to make room: its spacing rectangle and the
// rectangle of its container.
struct RoomCandidate {
    zul::gfx::Rect r;
    zul::gfx::Rect container;
};

// Where each candidate moves, in order: none when it clears the dropped
// elements (it then is an obstacle for those that move, even where it
// overlapped another candidate before) or when no free place exists; else the
// offset of the nearest free place, searched in 4-point steps on square rings
// around it, inside its container shrunk by 4 and at least 4 points clear of
// every obstacle and of where the candidates before it went. `occupied` holds
// the dropped elements' rectangles. Empty candidate rectangles take no part.
std::vector<std::optional<zul::gfx::Point>> makeRoom(std::vector<zul::gfx::Rect> occupied,
                                                     std::span<const RoomCandidate> candidates);

// Whether some two of the rectangles, each shrunk by 1, intersect.
bool anyOverlap(std::span<const zul::gfx::Rect> R);

// The move, in whole points, that brings r inside box (to the box's near
// edge where r is the larger); zero when r lies inside.
zul::gfx::Point intoBox(const zul::gfx::Rect& r, const zul::gfx::Rect& box);

// New left edges that separate the rectangles of one module horizontally
// between lo and hi: one row is spread with equal gaps (at least 2); several
// rows have each overlapping element pushed right of its neighbour by 6, then
// are compressed toward the leftmost when they pass hi.
std::vector<double> spreadApart(std::span<const zul::gfx::Rect> R, double lo, double hi);

}  // namespace app
