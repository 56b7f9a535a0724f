// Many rectangles filled at once leave, pixel for pixel, what filling each in
// turn leaves: translucent dots that overlap, share an edge pixel or stand
// apart, under every transform, clip, shadow and blend a view draws them in.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/qt_context.h"

using namespace zul::gfx;

namespace {

// A cloud of small dots round the middle, dense enough that many overlap or
// touch (a goniometer's), with a few larger and degenerate ones among them.
std::vector<Rect> cloud(std::uint32_t seed, int count) {
    std::vector<Rect> out;
    const auto next = [&] {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        return (seed % 10001) / 10000.0;
    };
    for (int n = 0; n < count; ++n) {
        const double x = 20 + 15 * (next() + next() + next()), y = 15 + 12 * (next() + next() + next());
        const double size = n % 37 == 0 ? 6.3 : n % 53 == 0 ? 0 : 1.1;
        out.push_back({x, y, n % 41 == 0 ? -size : size, size});
    }
    return out;
}

struct DrawState {
    std::string name;
    double pixelScale;
    void (*prepare)(Context&);
    bool inLayer = false;  // drawn into a layer (over its own pixels, then composited)
};

const DrawState kSetups[] = {
    {"1x", 1, [](Context&) {}},
    {"2x", 2, [](Context&) {}},
    {"zoomed off the grid", 2, [](Context& c) { c.translate(0.37, 1.71), c.scale(0.83, 0.83); }},
    {"turned", 1, [](Context& c) { c.translate(40, 0), c.rotate(0.4); }},
    {"rounded clip", 2,
     [](Context& c) { c.clip(Path::roundedRect({18.5, 14.25, 48, 38}, 5)), c.scale(1.3, 1.3); }},
    {"alpha", 2, [](Context& c) { c.setAlpha(0.6); }},
    {"alpha and a shadow", 1, [](Context& c) { c.setAlpha(0.6), c.setShadow(1, -1, 2, rgb(0x000000, 0.5)); }},
    {"multiply", 2, [](Context& c) { c.setBlendMode(Blend::Multiply); }},
    {"magnified past the pixel map", 1, [](Context& c) { c.scale(16, 16), c.translate(-40, -30); }},
    {"in a layer, clipped", 2,
     [](Context& c) { c.translate(0.3, 0.6), c.clip(Path::roundedRect({18.5, 14.25, 48, 38}, 5)), c.beginLayer(); },
     true},
};

QImage draw(const DrawState& s, const std::vector<Rect>& rects, bool together) {
    Bitmap bmp(static_cast<int>(90 * s.pixelScale), static_cast<int>(70 * s.pixelScale), s.pixelScale);
    Context& c = bmp.context();
    c.setFillColor(rgb(0x204060));
    c.fillRect({0, 0, 45, 70});  // half over an opaque backdrop, half over nothing
    s.prepare(c);
    c.setFillColor(rgb(0x8CFFB4, 0.75));
    if (together) {
        c.fillRects(rects);
    } else {
        for (const Rect& r : rects) c.fillRect(r);
    }
    if (s.inLayer) c.endLayer();
    return toQImage(bmp.image());
}

int differingPixels(const QImage& got, const QImage& want) {
    int differing = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) differing += got.pixel(x, y) != want.pixel(x, y);
    return differing;
}

// Rows of dots spaced so that neighbours' edge pixels are shared, touch or
// stand apart: the spacings where a run must break and where it may go on.
TEST(FillRects, NeighboursAtThePixelBoundaryLeaveWhatEachLeaves) {
    struct Row {
        const char* name;
        double step, size;
    };
    const Row rows[] = {
        {"abutting on whole pixels", 2, 2},       {"abutting mid-pixel", 1.1, 1.1},
        {"a sliver apart in one pixel", 1.2, 1.1}, {"one pixel apart", 2.2, 1.1},
        {"just touching pixels", 2.0, 1.1},        {"overlapping", 0.7, 1.1},
    };
    for (const DrawState& s : kSetups)
        for (const Row& row : rows) {
            SCOPED_TRACE(s.name + ", " + row.name);
            std::vector<Rect> rects;
            for (int i = 0; i < 24; ++i) {
                const double x = 5.3 + i * row.step, y = 10.6 + (i % 3) * row.step;
                rects.push_back({x, y, row.size, row.size});
                rects.push_back({x, 40 + i * 0.05, row.size, row.size});  // drifting across a pixel
            }
            const QImage want = draw(s, rects, false), got = draw(s, rects, true);
            ASSERT_EQ(got.size(), want.size());
            EXPECT_EQ(differingPixels(got, want), 0);
        }
}

TEST(FillRects, LeavesWhatFillingEachInTurnLeaves) {
    for (const DrawState& s : kSetups)
        for (const std::uint32_t seed : {7u, 1234567u, 99u}) {
            SCOPED_TRACE(s.name + ", cloud " + std::to_string(seed));
            const std::vector<Rect> rects = cloud(seed, 420);
            const QImage want = draw(s, rects, false), got = draw(s, rects, true);
            ASSERT_EQ(got.size(), want.size());
            EXPECT_EQ(differingPixels(got, want), 0);
        }
}

}  // namespace
