#pragma once
// Shared fixture of the meter face tests: a recorder made current, and helpers
// to read recorded paths, points and needle angles.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/recorder.h"

namespace zul::test {

class MeterTest : public ::testing::Test {
protected:
    // Operations of a name whose argument key holds value.
    std::vector<const gfx::RecordedOp*> opsWith(std::string_view name, std::string_view key,
                                                std::string_view value) const;
    // Strokes of that colour and width, in order.
    std::vector<const gfx::RecordedOp*> strokes(int rgb, double alpha, double width) const;

    gfx::Recorder rec;
    gfx::CurrentScope scope{rec};
};

// Every coordinate pair of a recorded path ("M x y L x y C ... Z"), in order.
std::vector<gfx::Point> pathPoints(const std::string& describe);
// A recorded point argument "x,y".
gfx::Point pointArg(const std::string& text);
// The recorded colour text of 0xRRGGBB at alpha.
std::string color(int rgb, double alpha = 1);
// Direction of the segment a → b in degrees, atan2 of the y-down (or y-up) user space.
double degrees(gfx::Point a, gfx::Point b);
// The bounding box of a recorded path.
gfx::Rect pathBounds(const std::string& describe);
// Whether two rectangles agree within tol on every edge.
::testing::AssertionResult rectNear(const gfx::Rect& a, const gfx::Rect& b, double tol = 0.006);

}  // namespace zul::test
