/*
 * Turns recorded drawing operations back into values a test can compare: strokes picked by colour
 * and width, the direction of a segment, the bounds of a path, and rectangles matched within a
 * tolerance.
 */
#include "tests/core/draw/meters/meter_test.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zul::test {

std::vector<const gfx::RecordedOp*> MeterTest::strokes(int rgb, double alpha, double width) const {
    std::vector<const gfx::RecordedOp*> out;
    for (const auto* op : opsWith("stroke", "color", color(rgb, alpha))) {
        // Widths are compared as text, so the wanted number goes through the recorder's own
        // formatter first.
        if (op->arg("width") == gfx::Recorder::num(width)) out.push_back(op);
    }
    return out;
}

double degrees(gfx::Point a, gfx::Point b) {
    return std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
}

gfx::Rect pathBounds(const std::string& describe) {
    const auto pts = pathPoints(describe);
    // An empty path gives a default rectangle, as there is no first point to start the bounds
    // from.
    if (pts.empty()) return {};
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

::testing::AssertionResult rectNear(const gfx::Rect& a, const gfx::Rect& b, double tol) {
    // Origin and size are checked, so a NaN in any of the four fails.
    if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.w - b.w) <= tol &&
        std::abs(a.h - b.h) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.w << ", " << a.h << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}

}  // namespace zul::test
