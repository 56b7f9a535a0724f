/*
 * Works out how the rectangles of a selection have to shift or scale for an alignment command, and
 * leaves applying it to the caller. alignMoves chooses a helper by the command's name and rounds
 * the shifts it returns. The helpers that need a spatial order sort indices instead of rectangles,
 * so the result keeps the order of the selection and entry i belongs to rectangle i. They divide
 * by n - 1 and read the first rectangle, which is why alignMoves turns away selections of fewer
 * than two.
 */
#include "designer/arrange/arrange_align.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zul::designer {

using zul::gfx::Rect;

namespace {

// A new command needs a name here and a branch in alignMoves: this list answers isAlignOp, but
// does not choose the helper.
const std::string_view kOps[] = {"left",  "right", "centerX", "top",  "bottom", "centerY", "sameSize", "sameW",
                                 "sameH", "row",   "column",  "gapH", "gapV",   "distH",   "distV",    "mirror"};

// One axis of a rectangle: along x (horizontal) or y.
double start(const Rect& r, bool horizontal) {
    // Passing `!horizontal` to these helpers gives the measure across the line, as lineUp does for
    // its centring.
    return horizontal ? r.x : r.y;
}
double extent(const Rect& r, bool horizontal) {
    return horizontal ? r.w : r.h;
}
double middle(const Rect& r, bool horizontal) {
    return horizontal ? r.midX() : r.midY();
}

// Indices sorted by centre along the axis, ascending; equal centres keep their order.
std::vector<std::size_t> byCentre(std::span<const Rect> R, bool horizontal) {
    std::vector<std::size_t> order(R.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return middle(R[i], horizontal); });
    return order;
}

// Neither lies wholly above or below the other.
bool overlapVertically(const Rect& a, const Rect& b) {
    // Strict comparisons: two boxes that merely touch, one ending at y 40 and the other starting
    // there, do not overlap.
    return a.y < b.maxY() && b.y < a.maxY();
}

std::vector<AlignMove> alignEdges(std::string_view op, std::span<const Rect> R) {
    // The edges come from the box around the whole selection. With left edges at 10 and 40, "left"
    // gives shifts of 0 and -30.
    Rect U;
    for (const Rect& r : R) U = U.united(r);
    std::vector<AlignMove> out(R.size());
    for (std::size_t i = 0; i < R.size(); ++i) {
        const Rect& r = R[i];
        AlignMove& m = out[i];
        if (op == "left")
            m.dx = U.minX() - r.minX();
        else if (op == "right")
            m.dx = U.maxX() - r.maxX();
        else if (op == "centerX")
            m.dx = U.midX() - r.midX();
        else if (op == "top")
            m.dy = U.minY() - r.minY();
        else if (op == "bottom")
            m.dy = U.maxY() - r.maxY();
        else
            m.dy = U.midY() - r.midY();  // centerY
    }
    return out;
}

std::vector<AlignMove> sameSize(std::string_view op, std::span<const Rect> R) {
    const bool height = op == "sameH";
    std::vector<AlignMove> out(R.size());
    // The first rectangle of the selection sets the size and keeps its factor. "sameSize" uses the
    // width, as "sameW" does: 60 against 40 gives 1.5. The lower bound of 1 keeps an empty box
    // from dividing by zero.
    for (std::size_t i = 1; i < R.size(); ++i)
        out[i].f = height ? R[0].h / std::max(R[i].h, 1.0) : R[0].w / std::max(R[i].w, 1.0);
    return out;
}

std::vector<AlignMove> lineUp(std::span<const Rect> R, bool horizontal, bool across, int master, double fixedGap) {
    const std::size_t n = R.size();
    const std::vector<std::size_t> order = byCentre(R, horizontal);
    double gap = fixedGap;
    // A negative fixed gap asks for an even one, which leaves the first and last elements in
    // place. With starts at 0, 50 and 100 and widths of 20, the sizes before the last add up to 40
    // and the gap is (100 - 40) / 2 = 30.
    if (gap < 0) {
        double sizes = 0;
        for (std::size_t k = 0; k + 1 < n; ++k) sizes += extent(R[order[k]], horizontal);
        gap = (start(R[order.back()], horizontal) - start(R[order.front()], horizontal) - sizes) / double(n - 1);
    }
    std::vector<double> target(n);  // the new start along the axis, by selection index
    const bool withMaster = master >= 0 && static_cast<std::size_t>(master) < n;
    if (!withMaster) {
        if (gap < 0) gap = 8;  // only an even gap can be negative: the elements overlap
        double cursor = start(R[order.front()], horizontal);
        for (const std::size_t i : order) {
            target[i] = cursor;
            cursor += extent(R[i], horizontal) + gap;
        }
    } else {
        // Around a master the even gap is at least 4, while a gap given by the caller is used as
        // it is, even 0.
        if (fixedGap < 0 && gap < 4) gap = 4;
        // `master` counts in selection order, so its place along the axis has to be looked up
        // before the others are laid out to both sides of it.
        const auto m =
            static_cast<std::size_t>(std::ranges::find(order, static_cast<std::size_t>(master)) - order.begin());
        target[order[m]] = start(R[order[m]], horizontal);
        for (std::size_t k = m + 1; k < n; ++k)
            target[order[k]] = target[order[k - 1]] + extent(R[order[k - 1]], horizontal) + gap;
        // The unsigned counter is tested before it is lowered: the loop runs from m - 1 down to 0,
        // and not at all when the master comes first.
        for (std::size_t k = m; k-- > 0;)
            target[order[k]] = target[order[k + 1]] - gap - extent(R[order[k]], horizontal);
    }
    // Without a master the centre line is that of the first element selected, which need not be
    // the first along the axis.
    const Rect& line = withMaster ? R[static_cast<std::size_t>(master)] : R[0];
    std::vector<AlignMove> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double along = target[i] - start(R[i], horizontal);
        const double side = across ? middle(line, !horizontal) - middle(R[i], !horizontal) : 0;
        out[i].dx = horizontal ? along : side;
        out[i].dy = horizontal ? side : along;
        // The master keeps its place along and across the line, and is reported as not moved.
        out[i].moved = !withMaster || i != static_cast<std::size_t>(master);
    }
    return out;
}

std::vector<AlignMove> distribute(std::span<const Rect> R, bool horizontal) {
    const std::size_t n = R.size();
    const std::vector<std::size_t> order = byCentre(R, horizontal);
    const double c0 = middle(R[order.front()], horizontal), c1 = middle(R[order.back()], horizontal);
    std::vector<AlignMove> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = order[k];
        // Spaces the centres evenly, not the gaps. Centres at 0, 30 and 100 become 0, 50 and 100,
        // so the ends stay and the middle one moves by 20.
        const double d = c0 + double(k) * (c1 - c0) / double(n - 1) - middle(R[i], horizontal);
        (horizontal ? out[i].dx : out[i].dy) = d;
    }
    return out;
}

std::vector<AlignMove> mirror(std::span<const Rect> R, double axis) {
    const std::size_t n = R.size();
    std::vector<AlignMove> out(n);
    // Each rectangle is compared with the first one selected, not with its neighbours.
    const bool oneRow = std::ranges::all_of(R, [&](const Rect& r) { return overlapVertically(r, R[0]); });
    if (!oneRow) {
        Rect U;
        for (const Rect& r : R) U = U.united(r);
        // A selection in more than one row moves as a block until its box is centred on the axis,
        // with the distances inside it unchanged.
        for (AlignMove& m : out) m.dx = axis - U.midX();
        return out;
    }
    const std::vector<std::size_t> order = byCentre(R, true);
    // Pairs the outermost elements and works inwards. Five elements give two pairs, and the loop
    // stops at the middle one.
    for (std::size_t k = 0; k < n - 1 - k; ++k) {
        const Rect& left = R[order[k]];
        const Rect& right = R[order[n - 1 - k]];
        // A pair keeps its distance and its sides, and is centred on the axis at its mean height.
        // Centres at 10 and 50 with the axis at 40 give d = 20 and land on 20 and 60.
        const double d = (right.midX() - left.midX()) / 2;
        const double y = (left.midY() + right.midY()) / 2;
        out[order[k]] = {axis - d - left.midX(), y - left.midY()};
        out[order[n - 1 - k]] = {axis + d - right.midX(), y - right.midY()};
    }
    // The middle element of an odd count has no partner: it moves onto the axis and keeps its
    // height.
    if (n % 2 == 1) out[order[n / 2]].dx = axis - R[order[n / 2]].midX();
    return out;
}

}  // namespace

bool isAlignOp(std::string_view op) {
    return std::ranges::find(kOps, op) != std::end(kOps);
}

std::vector<AlignMove> alignMoves(std::string_view op, const AlignInput& in) {
    const std::span<const Rect> R = in.rects;
    if (R.size() < 2) return {};
    std::vector<AlignMove> out;
    if (op == "left" || op == "right" || op == "centerX" || op == "top" || op == "bottom" || op == "centerY")
        out = alignEdges(op, R);
    else if (op.starts_with("same") && isAlignOp(op))
        out = sameSize(op, R);
    else if (op == "row" || op == "gapH")
        out = lineUp(R, true, op == "row", in.master, in.fixedGap);
    else if (op == "column" || op == "gapV")
        out = lineUp(R, false, op == "column", in.master, in.fixedGap);
    else if (op == "distH" || op == "distV")
        out = distribute(R, op == "distH");
    else if (op == "mirror")
        out = mirror(R, in.mirrorAxis);
    else
        out.resize(R.size());
    // Only the shifts are rounded to whole units. The scale factors stay exact.
    for (AlignMove& m : out) {
        m.dx = std::round(m.dx);
        m.dy = std::round(m.dy);
    }
    return out;
}

}  // namespace zul::designer
