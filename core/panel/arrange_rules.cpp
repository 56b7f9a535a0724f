/*
 * Builds and reads the JSON picks that name a panel element, and does the arithmetic for placing
 * elements. A pick carries its type plus a slot, key or index where needed, and the readers fall
 * back to a default. The geometry functions keep no state: callers gather candidate lines in
 * SnapLines and pass one axis at a time to snapAxis.
 */
#include "core/panel/arrange_rules.h"

#include "core/document/numeric.h"
#include "core/face/slot_codes.h"

namespace zul::ui {

Json pickOf(std::string_view type) {
    return {{"type", type}};
}

Json slotPick(std::string_view type, int slot) {
    return {{"type", type}, {"slot", slot}};
}

Json keyPick(std::string_view type, std::string_view key) {
    return {{"type", type}, {"key", key}};
}

Json controlPick(int slot, std::string_view key) {
    return {{"type", "control"}, {"slot", slot}, {"key", key}};
}

Json textPick(std::size_t index) {
    return {{"type", "text"}, {"index", index}};
}

std::string pickType(const Json& pick) {
    return dstr(pick, "type");
}

std::string pickKey(const Json& pick) {
    return dstr(pick, "key");
}

int pickSlot(const Json& pick) {
    return truncSat<int>(dnum(pick, "slot", kUnreadableSlot));
}

std::size_t pickIndex(const Json& pick) {
    return truncSat<std::size_t>(dnum(pick, "index", 0));
}

// Moves the rectangle without resizing it. In a box from 0 to 100, a width of 30 at x 90 moves to
// 70; one at least as wide as the box starts at its left edge.
gfx::Rect clampOrigin(gfx::Rect f, const gfx::Rect& box) {
    if (f.w <= 0 || box.w <= 0) return f;
    f.x = f.w >= box.w || f.x < box.x ? box.x : std::min(f.x, box.maxX() - f.w);
    f.y = f.h >= box.h || f.y < box.y ? box.y : std::min(f.y, box.maxY() - f.h);
    return f;
}

void SnapLines::add(const gfx::Rect& r) {
    if (r.empty()) return;
    x.insert(x.end(), {r.minX(), r.midX(), r.maxX()});
    y.insert(y.end(), {r.minY(), r.midY(), r.maxY()});
}

AxisSnap snapAxis(const std::vector<double>& lines, double s, double h) {
    AxisSnap best;
    // Just above 6, so a line exactly 6 away still snaps; on equal distances the earlier line
    // wins.
    double reach = 6.01;
    for (double line : lines) {
        // With s 50 and h 10 the edges are 50, 40 and 60, so a line at 63 gives d 3.
        for (double edge : {s, s - h, s + h}) {
            const double d = line - edge;
            if (std::abs(d) < reach) {
                best = {true, line, d};
                reach = std::abs(d);
            }
        }
    }
    return best;
}

double gridValue(double v, double origin, double step, bool gridSnap) {
    // The grid counts from origin: 18 with origin 2 and step 5 becomes 17. The step must not be
    // zero when gridSnap is set.
    return gridSnap ? origin + step * std::round((v - origin) / step) : std::round(v);
}

gfx::Point nudgeStep(Arrow arrow, bool shift, double gridSize) {
    const double step = shift ? (gridSize > 1 ? gridSize : 10) : 1;
    switch (arrow) {
        case Arrow::Left:
            return {-step, 0};
        case Arrow::Right:
            return {step, 0};
        case Arrow::Down:
            return {0, step};
        case Arrow::Up:
            return {0, -step};
    }
    return {};
}

}  // namespace zul::ui
