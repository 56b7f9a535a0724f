#pragma once
// Tidying a freely arranged panel, as geometry over element rectangles
// (panel points, y down): making room around elements that were just dropped
// onto others, and telling and spreading the overlapping controls and meters
// of one module. No panel, no fonts: the controller measures the rectangles.
#include <optional>
#include <span>
#include <vector>

#include "platform/gfx/geometry.h"

namespace zul::designer {

// An element that may have to make room: its spacing rectangle and the
// rectangle of its container.
struct RoomCandidate {
    zul::gfx::Rect r;
    zul::gfx::Rect container;
};

// Where each candidate moves, in order: none when it clears the dropped
// elements (it then is an obstacle for those that move, even where it
// overlapped another candidate before); else the offset of the nearest free
// place, searched in 4-point steps on square rings around it, inside its
// container shrunk by 4 and at least 4 points clear of every obstacle and of
// where the candidates before it went. Empty rectangles take no part.
//
// A dropped element first moves wholly into its container where it hangs
// out. Room is made for a drop only when every covered element finds a place in
// its own container: where one cannot, no other element moves and the
// dropped elements themselves go to the nearest place inside their own
// containers that clears everything else; a dropped element for which no
// such place exists stays where it was dropped.
struct RoomPlan {
    std::vector<std::optional<zul::gfx::Point>> candidates;  // one per candidate
    std::vector<std::optional<zul::gfx::Point>> dropped;     // one per dropped element
};
RoomPlan makeRoom(std::span<const RoomCandidate> dropped, std::span<const RoomCandidate> candidates);

// The nearest offset, as making room searches it, that puts r inside
// `container` at least 4 points clear of every obstacle; none when there is none.
std::optional<zul::gfx::Point> nearestFreePlace(const zul::gfx::Rect& r, const zul::gfx::Rect& container,
                                                const std::vector<zul::gfx::Rect>& obstacles);

// Whether some two of the rectangles, each shrunk by 1, intersect.
bool anyOverlap(std::span<const zul::gfx::Rect> R);
// Whether r meets one of the others, each shrunk by 1.
bool meetsAny(const zul::gfx::Rect& r, std::span<const zul::gfx::Rect> others);

// The move, in whole points, that brings r inside box (to the box's near
// edge where r is the larger); zero when r lies inside.
zul::gfx::Point intoBox(const zul::gfx::Rect& r, const zul::gfx::Rect& box);

// New left edges that separate the rectangles of one module horizontally
// between lo and hi: one row is spread with equal gaps (at least 2); several
// rows have each overlapping element pushed right of its neighbour by 6, then
// are compressed toward the leftmost when they pass hi.
std::vector<double> spreadApart(std::span<const zul::gfx::Rect> R, double lo, double hi);

}  // namespace zul::designer
