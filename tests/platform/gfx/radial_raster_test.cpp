// The radial gradient painter against a plain per-pixel reference: every
// pixel the same, bit for bit, over gradients that exercise its shortcuts
// (pixels beyond the gradient's reach, the smaller root worked out only when
// the larger fails) and its edge cases; and the reach it reports, which the
// context uses to paint less, holds every pixel the reference paints.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/raster.h"

namespace zul::gfx {
namespace radial_reference {

// Solves every corner and every pixel of the image, with lround for the colour index.
void referenceRadial(QImage& out, QPoint origin, const Transform& userToDevice, const Gradient& g, Point c0, double r0,
                    Point c1, double r1, Extend extend) {
    QRgb table[256];
    raster::gradientTable(g, table);
    const Transform inv = userToDevice.inverted();
    const double cdx = c1.x - c0.x, cdy = c1.y - c0.y, dr = r1 - r0;
    // A point at offset p from c0 lies on circle t when |p - t·(cdx, cdy)|² = (r0 + t·dr)², which
    // rearranges to a·t² - 2b·t + c = 0. The coefficient a depends on the circles alone and is
    // negative when one lies strictly inside the other: "concentric ring" gives 0 - 24² = -576.
    const double a = cdx * cdx + cdy * cdy - dr * dr;
    const double lo = extendsBefore(extend) ? -std::numeric_limits<double>::infinity() : 0.0;
    const double hi = extendsAfter(extend) ? std::numeric_limits<double>::infinity() : 1.0;
    // The 1e-12 floor keeps the threshold below positive when the circles coincide; a is 0 there,
    // and 0 < 0 would send it on to a division by zero.
    const double scaleRef = std::max({cdx * cdx + cdy * cdy, dr * dr, 1e-12});
    // The radius test drops solutions on circles of negative radius: with r0 = -8 and r1 = 20, t
    // must be at least 8/28, about 0.29.
    auto ok = [&](double t) { return t >= lo && t <= hi && r0 + t * dr >= 0; };
    // The largest t in the extension whose circle passes through device point (x, y).
    auto solve = [&](double x, double y) -> std::optional<double> {
        const Point p = inv.map({x, y});
        const double px = p.x - c0.x, py = p.y - c0.y;
        const double b = px * cdx + py * cdy + r0 * dr;
        const double c = px * px + py * py - r0 * r0;
        // Dividing by a tiny a would magnify rounding errors, so the squared term is dropped.
        // "focal on the rim" has a = 400 - 400 = 0 and comes here; a radius of 20 + 1e-7 makes a
        // about -4e-6, past the threshold of 4e-7, and stays quadratic.
        if (std::abs(a) < 1e-9 * scaleRef) {
            // With b zero as well, t has vanished from the equation. Coinciding circles end here
            // for every point, so they paint nothing.
            if (b == 0) return std::nullopt;
            const double t = c / (2 * b);
            return ok(t) ? std::optional<double>(t) : std::nullopt;
        }
        const double disc = b * b - a * c;
        if (disc < 0) return std::nullopt;
        const double s = std::sqrt(disc);
        double t1 = (b + s) / a, t2 = (b - s) / a;
        // A negative a reverses the order of the two roots, so they are sorted by value, not by
        // the sign in front of s.
        if (t1 < t2) std::swap(t1, t2);
        if (ok(t1)) return t1;
        if (ok(t2)) return t2;
        return std::nullopt;
    };
    auto colour = [&](double t) {
        // An extended t outside 0..1 takes the end colour, and clamping it before the conversion
        // keeps a huge t from overflowing the int. For t = 0.5, 127.5 rounds away from zero to
        // 128.
        return table[std::clamp(static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * 255)), 0, 255)];
    };

    const int w = out.width(), h = out.height();
    // Pixels share their corners, so the grid has one more column and one more row than the image,
    // and both loops below run up to and including w and h.
    std::vector<unsigned char> corner(static_cast<std::size_t>(w + 1) * (h + 1));
    for (int y = 0; y <= h; ++y) {
        for (int x = 0; x <= w; ++x)
            corner[static_cast<std::size_t>(y) * (w + 1) + x] = solve(origin.x() + x, origin.y() + y).has_value();
    }
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * (w + 1) + x;
            // Rows of the corner grid are w + 1 apart. For w = 100, pixel (2, 1) has i = 103 and
            // reads corners 103, 104, 204 and 205.
            const int valid = corner[i] + corner[i + 1] + corner[i + w + 1] + corner[i + w + 2];
            const double dx = origin.x() + x, dy = origin.y() + y;
            if (valid == 4) {
                // Four valid corners do not prove that the centre is valid, so a miss here still
                // has to write a clear pixel.
                const auto t = solve(dx + 0.5, dy + 0.5);
                row[x] = t ? colour(*t) : 0;
                continue;
            }
            // Edge pixels (and pixels too small to tell) take 4 × 4 samples.
            double acc[4] = {0, 0, 0, 0};
            // Samples are taken even when all four corners miss, because a shape can pass between
            // them: "thin ring" is only 0.3 wide, while samples sit 0.25 apart.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const auto t = solve(dx + (sx + 0.5) / 4, dy + (sy + 0.5) / 4);
                    if (!t) continue;
                    const QRgb c = colour(*t);
                    acc[0] += qRed(c), acc[1] += qGreen(c), acc[2] += qBlue(c), acc[3] += qAlpha(c);
                    ++hits;
                }
            }
            if (hits == 0) {
                row[x] = 0;
                continue;
            }
            // The divisor is all 16 samples, not hits, so misses count as clear and the edge fades
            // with coverage: 4 hits of alpha 200 give 800 / 16 = 50.
            auto avg = [](double v) { return static_cast<int>(std::lround(v / 16)); };
            row[x] = qRgba(avg(acc[0]), avg(acc[1]), avg(acc[2]), avg(acc[3]));
        }
    }
}


}  // namespace radial_reference

namespace {

// One pair of circles, given in user space and mapped by toDevice. The top left of area is passed
// to both painters as the image origin, so an area away from (0, 0) also tests that offset.
struct RadialCase {
    const char* name;
    Point c0;
    double r0;
    Point c1;
    double r1;
    Transform toDevice;
    QRect area;  // device pixels painted
};

const Extend kExtends[] = {Extend::None, Extend::Before, Extend::After, Extend::Both};

// Runs each case under all four extensions, painting one image with the reference and one with the
// raster code, then compares them pixel by pixel. The reported reach is checked against the
// reference image, so an error in the painter cannot hide one in the reach.
TEST(RadialRaster, PaintsEveryPixelAsThePlainSolveDoes) {
    const Transform x2 = Transform::scaling(2, 2);
    const Transform turned = Transform::rotation(0.7).then(Transform::translation(60, 10));
    const Transform squeezed = Transform::scaling(1, 0.4).then(Transform::translation(50, 40));
    const RadialCase cases[] = {
        {"concentric ring", {50, 40}, 6, {50, 40}, 30, {}, {0, 0, 100, 80}},
        {"concentric from a point", {50, 40}, 0, {50, 40}, 25, {}, {0, 0, 100, 80}},
        {"shrinking ring", {50, 40}, 30, {50, 40}, 5, {}, {0, 0, 100, 80}},
        {"focal inside", {44, 34}, 0, {50, 40}, 28, {}, {0, 0, 100, 80}},
        {"focal inside, radius", {40, 45}, 3, {50, 40}, 28, {}, {0, 0, 100, 80}},
        {"focal outside", {20, 40}, 4, {65, 40}, 15, {}, {0, 0, 100, 80}},
        {"focal on the rim", {30, 40}, 0, {50, 40}, 20, {}, {0, 0, 100, 80}},
        {"focal a hair inside the rim", {30, 40}, 0, {50, 40}, 20 + 1e-7, {}, {0, 0, 100, 80}},
        {"focal a hair outside the rim", {30, 40}, 0, {50, 40}, 20 - 1e-7, {}, {0, 0, 100, 80}},
        {"equal radii", {30, 40}, 10, {70, 40}, 10, {}, {0, 0, 100, 80}},
        {"both radii zero", {30, 40}, 0, {70, 40}, 0, {}, {0, 0, 100, 80}},
        {"one point", {50, 40}, 0, {50, 40}, 0, {}, {0, 0, 100, 80}},
        {"same circle", {50, 40}, 12, {50, 40}, 12, {}, {0, 0, 100, 80}},
        {"negative start radius", {50, 40}, -8, {50, 40}, 20, {}, {0, 0, 100, 80}},
        {"sub-pixel circles", {50.3, 40.6}, 0.2, {50.4, 40.5}, 0.9, {}, {40, 30, 20, 20}},
        {"clipped off-centre", {50, 40}, 4, {50, 40}, 30, {}, {58, 20, 37, 41}},
        {"clipped away", {50, 40}, 4, {50, 40}, 10, {}, {80, 60, 20, 20}},
        {"reaching past the clip", {10, 10}, 0, {12, 14}, 90, {}, {30, 30, 40, 30}},
        {"doubled", {25, 20}, 3, {27, 22}, 16, x2, {0, 0, 100, 80}},
        {"turned", {0, 0}, 2, {5, 3}, 20, turned, {20, 0, 80, 60}},
        {"squeezed", {0, 0}, 0, {0, 0}, 30, squeezed, {0, 0, 100, 80}},
        {"thin ring", {50, 40}, 20, {50, 40}, 20.3, {}, {0, 0, 100, 80}},
        {"zoomed in", {10, 8}, 1, {10.5, 8}, 3, Transform::scaling(8, 8), {40, 30, 80, 60}},
        {"zoomed out", {200, 160}, 20, {210, 150}, 120, Transform::scaling(0.25, 0.25), {0, 0, 100, 80}},
        {"singular map", {50, 40}, 4, {50, 40}, 30, Transform::scaling(0, 1), {0, 0, 100, 80}},
    };
    // Stops differ in alpha as well as colour and are unevenly spaced, so a wrong table index is
    // likely to show in some channel.
    const Gradient g{{0, rgb(0xF0C040, 0.9)}, {0.6, rgb(0x2060A0, 0.5)}, {1, rgb(0x801020, 0.2)}};
    for (const RadialCase& k : cases) {
        for (const Extend e : kExtends) {
            // Both images share one buffer until the fills below detach them.
            QImage want(k.area.size(), QImage::Format_ARGB32_Premultiplied), got = want;
            want.fill(0x12345678u), got.fill(0x87654321u);  // every pixel must be written
            radial_reference::referenceRadial(want, k.area.topLeft(), k.toDevice, g, k.c0, k.r0, k.c1, k.r1, e);
            raster::radialGradient(got, k.area.topLeft(), k.toDevice, g, k.c0, k.r0, k.c1, k.r1, e);
            // Where the gradient claims to reach nowhere, the plain solve paints nothing either.
            const std::optional<QRect> reach = raster::radialReach(k.toDevice, k.c0, k.r0, k.c1, k.r1, e);
            int differ = 0, firstX = -1, firstY = -1, beyond = 0;
            for (int y = 0; y < want.height(); ++y) {
                for (int x = 0; x < want.width(); ++x) {
                    // Image coordinates are moved to device space before the test. An empty reach
                    // contains no pixel, so whatever the reference paints counts as beyond it; an
                    // absent reach sets no bound and skips the check.
                    if (reach && !reach->contains(k.area.topLeft() + QPoint(x, y)) && want.pixel(x, y) != 0)
                        ++beyond;
                    if (want.pixel(x, y) == got.pixel(x, y)) continue;
                    // Only the first mismatch is kept, so a broken case gives one message with a
                    // count and a position, not up to 8000 failures.
                    if (differ++ == 0) firstX = x, firstY = y;
                }
            }
            EXPECT_EQ(differ, 0) << k.name << ", extend " << static_cast<int>(e) << ": first at (" << firstX
                                 << ", " << firstY << ")";
            EXPECT_EQ(beyond, 0) << k.name << ", extend " << static_cast<int>(e) << ": painted beyond its reach";
        }
    }
}

}  // namespace
}  // namespace zul::gfx
