#pragma once
// The alignment tools' geometry over the selected elements' rectangles (panel
// points, y down), in selection order: aligning edges and centres against
// their union, copying the first element's size, lining them up in a row or
// a column with equal gaps (around a master that stays put, or from the
// first), spreading their centres evenly, and mirroring them about a
// vertical axis. No panel, no fonts: the controller measures the rectangles.
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx/geometry.h"

namespace zul::designer {

// One element's change: a move by whole points and a size factor. `moved`
// is false for an element that gets no delta (a line-up master).
struct AlignMove {
    double dx = 0, dy = 0;
    double f = 1;
    bool moved = true;
};

struct AlignInput {
    // R[i]: the elements themselves for the "same…" operations, else their
    // spacing rectangles (a control with its label).
    std::span<const zul::gfx::Rect> rects;
    int master = -1;        // index of the element that stays put when lining up; -1 none
    double fixedGap = -1;   // gap when lining up; negative: the even gap between first and last
    double mirrorAxis = 0;  // x of the mirror axis
};

// Whether op is one of "left", "right", "centerX", "top", "bottom",
// "centerY", "sameSize", "sameW", "sameH", "row", "column", "gapH", "gapV",
// "distH", "distV", "mirror".
bool isAlignOp(std::string_view op);

// One move per rectangle; an unknown op moves nothing (dx = dy = 0, f = 1).
// Fewer than two rectangles give no moves at all.
std::vector<AlignMove> alignMoves(std::string_view op, const AlignInput& in);

}  // namespace zul::designer
