#pragma once
// Shared fixture of the meter face tests: a recorder made current, and helpers
// to read recorded paths, points and needle angles.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/recorder.h"
#include "tests/support/recorder_helpers.h"

namespace zul::test {

class MeterTest : public RecorderTest {
protected:
    // Strokes of that colour and width, in order.
    std::vector<const gfx::RecordedOp*> strokes(int rgb, double alpha, double width) const;
};

// Direction of the segment a → b in degrees, atan2 of the y-down (or y-up) user space.
double degrees(gfx::Point a, gfx::Point b);
// The bounding box of a recorded path.
gfx::Rect pathBounds(const std::string& describe);
// Whether two rectangles agree within tol on every edge.
::testing::AssertionResult rectNear(const gfx::Rect& a, const gfx::Rect& b, double tol = 0.006);

}  // namespace zul::test
