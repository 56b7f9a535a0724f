#include "platform/gfx/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace zul::gfx;
namespace {
constexpr double kPi = std::numbers::pi;

void expectNear(Point p, Point q, double tol = 1e-6) {
    EXPECT_NEAR(p.x, q.x, tol);
    EXPECT_NEAR(p.y, q.y, tol);
}

// Midpoints of the path's cubic segments.
std::vector<Point> midpoints(const Path& path) {
    std::vector<Point> out;
    Point prev{};
    for (const auto& e : path.elements()) {
        if (e.verb == Path::Verb::Cubic) out.push_back((prev + e.p[0] * 3 + e.p[1] * 3 + e.p[2]) * 0.125);
        prev = e.verb == Path::Verb::Cubic ? e.p[2] : e.p[0];
    }
    return out;
}
}  // namespace

TEST(PathArc, ClockwiseFlagChoosesTheSweepDirection) {
    // Flag clear: increasing angles, the short quarter through the lower right (y down).
    Path a;
    a.addArc({0, 0}, 10, 0, kPi / 2, false);
    expectNear(*a.currentPoint(), {0, 10});
    EXPECT_NEAR(a.bounds().minX(), 0, 1e-9);
    EXPECT_NEAR(a.bounds().minY(), 0, 1e-9);
    // Flag set: decreasing angles, three quarters round through the top and the left.
    Path b;
    b.addArc({0, 0}, 10, 0, kPi / 2, true);
    expectNear(*b.currentPoint(), {0, 10});
    EXPECT_NEAR(b.bounds().minX(), -10, 1e-9);
    EXPECT_NEAR(b.bounds().minY(), -10, 1e-9);
}

TEST(PathArc, FullTurnsAndDegreeForm) {
    Path full;
    full.addArc({5, 5}, 10, 0, 2 * kPi, false);
    const Rect b = full.bounds();
    EXPECT_NEAR(b.x, -5, 1e-9);
    EXPECT_NEAR(b.w, 20, 1e-9);
    EXPECT_NEAR(b.h, 20, 1e-9);
    // A knob track: −225° to 45° with the flag clear runs 270° over the top.
    Path track;
    track.addArcDegrees({0, 0}, 10, -225, 45);
    expectNear(track.elements().front().p[0], {10 * std::cos(-225 * kPi / 180), 10 * std::sin(-225 * kPi / 180)});
    expectNear(*track.currentPoint(), {10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4)});
    const std::vector<Point> mids = midpoints(track);
    ASSERT_EQ(mids.size(), 3u);
    expectNear(mids[1], {0, -10}, 1e-2);                                 // passes straight up
    for (const Point& m : mids) EXPECT_LT(m.y, 10 * std::sin(kPi / 4));  // never straight down
}

TEST(PathArc, StartsWithALineFromTheCurrentPoint) {
    Path p;
    p.moveTo({-20, 0});
    p.addArc({0, 0}, 10, kPi, 0, true);
    ASSERT_GE(p.elements().size(), 3u);
    EXPECT_EQ(p.elements()[1].verb, Path::Verb::Line);
    expectNear(p.elements()[1].p[0], {-10, 0});
    // From π down to 0 through π/2: below the centre in the y-down space.
    expectNear(midpoints(p).front(), {-10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4)}, 1e-2);
}

TEST(PathArc, CurvesStayOnTheCircle) {
    Path p;
    p.addArc({3, 4}, 7, 0.3, 2.9, false);
    Point prev = p.elements().front().p[0];
    for (const auto& e : p.elements()) {
        if (e.verb != Path::Verb::Cubic) continue;
        const Point mid = (prev + e.p[0] * 3 + e.p[1] * 3 + e.p[2]) * 0.125;
        EXPECT_NEAR(std::hypot(mid.x - 3, mid.y - 4), 7, 7 * 3e-4);
        EXPECT_NEAR(std::hypot(e.p[2].x - 3, e.p[2].y - 4), 7, 1e-9);
        prev = e.p[2];
    }
}

TEST(PathArcTo, EndsAtTheTangentPoints) {
    // Right-angle corner: line to (80, 0), arc to (100, 20), centre (80, 20).
    Path p;
    p.moveTo({0, 0});
    p.addArcTo({100, 0}, {100, 100}, 20);
    ASSERT_EQ(p.elements()[1].verb, Path::Verb::Line);
    expectNear(p.elements()[1].p[0], {80, 0});
    expectNear(*p.currentPoint(), {100, 20});
    // Turning the other way: centre below-left of the corner is mirrored.
    Path q;
    q.moveTo({0, 0});
    q.addArcTo({100, 0}, {100, -100}, 20);
    expectNear(q.elements()[1].p[0], {80, 0});
    expectNear(*q.currentPoint(), {100, -20});
    // A 60° corner: the tangent points lie r / tan(30°) from the corner.
    Path t;
    t.moveTo({0, 0});
    const Point corner{100, 0}, towards{100 - 50, 50 * std::sqrt(3.0)};
    t.addArcTo(corner, towards, 10);
    const double d = 10 / std::tan(kPi / 6);
    expectNear(t.elements()[1].p[0], {100 - d, 0});
    expectNear(*t.currentPoint(), {100 - d * 0.5, d * std::sqrt(3.0) / 2});
}

TEST(PathArcTo, DegenerateCasesDrawALine) {
    Path p;
    p.moveTo({0, 0});
    p.addArcTo({50, 0}, {100, 0}, 10);  // collinear
    expectNear(*p.currentPoint(), {50, 0});
    Path none;
    none.addArcTo({5, 5}, {10, 0}, 3);  // no current point: starts at p1
    expectNear(*none.currentPoint(), {5, 5});
}

TEST(PathShapes, RoundedRectClampsItsRadii) {
    const Path p = Path::roundedRect({0, 0, 40, 10}, 30, 30);
    const Rect b = p.bounds();
    EXPECT_NEAR(b.w, 40, 1e-9);
    EXPECT_NEAR(b.h, 10, 1e-9);
    // Radii clamp to half the sides: the top edge runs from x = 20 to 20 (a point), arcs of 20 × 5.
    expectNear(p.elements()[0].p[0], {20, 0});
    const Path perAxis = Path::roundedRect({0, 0, 40, 20}, 4, 8);
    expectNear(perAxis.elements()[0].p[0], {4, 0});
    expectNear(perAxis.elements()[2].p[2], {40, 8});  // end of the first corner
}

TEST(PathShapes, DescribeAndTransform) {
    Path p;
    p.moveTo({1.234, -0.001}).lineTo({10, 20}).quadTo({1, 2}, {3, 4}).close();
    EXPECT_EQ(p.describe(), "M 1.23 0 L 10 20 Q 1 2 3 4 Z");
    expectNear(*p.currentPoint(), {1.234, -0.001});
    const Path moved =
        Path::rect({0, 0, 10, 10}).transformed(Transform::translation(5, 0).then(Transform::scaling(2, 2)));
    EXPECT_EQ(moved.bounds(), (Rect{10, 0, 20, 20}));
    EXPECT_TRUE(Path().bounds().empty());
    EXPECT_FALSE(Path().currentPoint());
}
