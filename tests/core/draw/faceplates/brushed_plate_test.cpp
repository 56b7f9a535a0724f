// Brushed metal drawn in bands of hairlines leaves, pixel for pixel, what the
// finish as specified leaves: the gradient, every hairline and the sheen
// under one clip to the plate's outline. Plates far down a tall target, at
// 1x, 2x and a zoom off the pixel grid, rounded or square, inside an outer clip.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/plate_finishes.h"
#include "core/draw/faceplates/random.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/qt_context.h"

namespace {

using zul::gfx::Context;
using zul::gfx::Path;
using zul::gfx::Rect;
using zul::ui::kit::rgb;

// The finish drawn the plain way: everything under one clip to the path.
void reference(Context& c, const Path& path, const Rect& rect, int bottomEdge, int middle, int topEdge,
               std::uint32_t seed, double strength) {
    zul::gfx::SaveState saved(c);
    c.clip(path);
    c.fillLinearGradient({{0, rgb(bottomEdge, 1)}, {0.5, rgb(middle, 1)}, {1, rgb(topEdge, 1)}}, Path::rect(rect), -90);
    c.setLineWidth(0.5);
    c.setLineCap(zul::gfx::LineCap::Round);
    std::uint32_t s = seed;
    zul::ui::hw::forRows(rect.y + 0.5, rect.maxY(), 0.75, [&](double y) {
        zul::ui::hw::xorshift32(s);
        const double u = (s % 1000) / 1000.0;
        c.setStrokeColor(s & 1u ? rgb(0xFFFFFF, (0.03 + 0.07 * u) * strength)
                                : rgb(0x000000, (0.03 + 0.06 * u) * strength));
        c.strokeLine({rect.x, y}, {rect.maxX(), y});
    });
    c.fillLinearGradient({{0, rgb(0xFFFFFF, 0)},
                          {0.3, rgb(0xFFFFFF, 0.06 * strength)},
                          {0.5, rgb(0xFFFFFF, 0)},
                          {0.78, rgb(0xFFFFFF, 0.035 * strength)},
                          {1, rgb(0xFFFFFF, 0)}},
                         Path::rect(rect), 0);
}

struct PlateCase {
    std::string name;
    double pixelScale, zoom;
    Rect rect;
    double radius;     // 0: a square outline
    bool outerClip;    // the caller has clipped to a rounded body already, as the rack ears do
    double turn = 0;   // radians: a transform that does not keep rows level
};

const PlateCase kCases[] = {
    {"rounded at 1x", 1, 1, {12, 610, 180, 260}, 6, false},
    {"rounded at 2x", 2, 1, {12, 610, 180, 260}, 6, false},
    {"square off the grid", 1, 0.83, {12.3, 611.7, 180.4, 255.2}, 0, false},
    {"square on the grid", 1, 1, {12, 610, 180, 260}, 0, false},
    {"rounded off the grid", 2, 0.83, {12.3, 611.7, 180.4, 255.2}, 5, false},
    {"rounded inside a body at 2x", 2, 1, {12, 610, 180, 260}, 3, true},
    {"turned", 1, 1, {40, 20, 120, 90}, 6, false, 0.3},
};

QImage draw(const PlateCase& k, bool banded) {
    zul::gfx::Bitmap bmp(static_cast<int>(220 * k.pixelScale), static_cast<int>(900 * k.pixelScale), k.pixelScale);
    Context& c = bmp.context();
    c.setFillColor(rgb(0x303438, 1));
    c.fillRect({0, 0, 110, 900});  // part of the plate over a backdrop, part over nothing
    c.scale(k.zoom, k.zoom);
    c.rotate(k.turn);
    const Path path = k.radius > 0 ? Path::roundedRect(k.rect, k.radius) : Path::rect(k.rect);
    if (k.outerClip) c.clip(Path::roundedRect(k.rect.inset(-1, 3), 9));
    if (banded)
        zul::ui::kit::rack::brushedPlate(c, path, k.rect, 0x9A9EA3, 0xC4C8CC, 0x7C8085, 0x5EEDu, 0.8);
    else
        reference(c, path, k.rect, 0x9A9EA3, 0xC4C8CC, 0x7C8085, 0x5EEDu, 0.8);
    return zul::gfx::toQImage(bmp.image());
}

TEST(BrushedPlate, BandsOfHairlinesLeaveThePixelsOfOneClip) {
    for (const PlateCase& k : kCases) {
        SCOPED_TRACE(k.name);
        const QImage want = draw(k, false), got = draw(k, true);
        ASSERT_EQ(got.size(), want.size());
        int differing = 0, inked = 0;
        for (int y = 0; y < got.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(got.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(want.constScanLine(y));
            for (int x = 0; x < got.width(); ++x) differing += a[x] != b[x], inked += qAlpha(b[x]) == 255;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, 1000);  // the plate was drawn at all
    }
}

}  // namespace
