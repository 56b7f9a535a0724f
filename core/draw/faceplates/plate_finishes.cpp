#include "core/draw/faceplates/plate_finishes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/random.h"
#include "platform/gfx/context.h"

namespace zul::ui::kit::rack {

using zul::gfx::Gradient;
using zul::gfx::Path;
using zul::gfx::Rect;

namespace {

// One hairline of the brushing: its height in user space and its colour.
struct Hairline {
    double y;
    zul::gfx::Color color;
};

// Device rows a hairline may touch round its centre row: half its width,
// its round caps and antialiasing, with a pixel to spare.
double hairlineReach(double deviceScaleY) {
    return 0.25 * deviceScaleY + 3;
}

// Whether the path is one axis-aligned rectangle: a clip to it is cheap as it is.
bool isRectangle(const Path& path) {
    const Rect box = path.bounds();
    int corners = 0;
    for (const Path::Element& e : path.elements()) {
        if (e.verb == Path::Verb::Close) continue;
        if (e.verb != Path::Verb::Move && e.verb != Path::Verb::Line) return false;
        const zul::gfx::Point p = e.p[0];
        if ((p.x != box.x && p.x != box.maxX()) || (p.y != box.y && p.y != box.maxY())) return false;
        ++corners;
    }
    return corners >= 4 && corners <= 5;
}

// Strokes the hairlines, under the clip to the path in force. The clip's
// pixels are found line by line in the rasteriser's span list, by a search
// that starts at the list's top for every batch of spans: under a tall clip
// far down the target each hairline pays for every row above it. So, where
// the transform keeps rows level, the hairlines go in bands about a dozen
// device rows high (the search still walks a band's rows, and each band
// costs a clip), each under the clip cut to a band round it: over a band's
// rows the cut clip is the path's, pixel for pixel (coverage times a full
// 255), so the pixels are those of the one clip. The band's foot is slanted:
// the cut clip then has rows of partial coverage (rows no hairline reaches)
// and stays a general one, as the path's own is, instead of becoming a
// rectangle (whose hairlines the rasteriser draws by another route).
void strokeHairlines(zul::gfx::Context& c, const Path& path, const Rect& rect, const std::vector<Hairline>& lines) {
    const zul::gfx::Transform& m = c.ctm();
    const auto draw = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            c.setStrokeColor(lines[i].color);
            c.strokeLine({rect.x, lines[i].y}, {rect.maxX(), lines[i].y});
        }
    };
    const double sy = std::abs(m.d);
    if (m.b != 0 || m.c != 0 || !(sy > 0) || !std::isfinite(sy) || !(std::abs(m.a) > 0) || isRectangle(path)) {
        draw(0, lines.size());
        return;
    }
    constexpr double kBandRows = 12;
    const double reach = hairlineReach(sy) / sy;  // in user units
    const Rect across = path.bounds().united(rect);
    const double left = across.x - 8 / std::abs(m.a), right = across.maxX() + 8 / std::abs(m.a);
    for (std::size_t from = 0; from < lines.size();) {
        std::size_t to = from + 1;
        while (to < lines.size() && (lines[to].y - lines[from].y) * sy < kBandRows) ++to;
        const double top = lines[from].y - reach, bottom = lines[to - 1].y + reach;
        Path cut;
        cut.moveTo({left, top}).lineTo({right, top}).lineTo({right, bottom + 0.5 / sy}).lineTo({left, bottom}).close();
        zul::gfx::SaveState band(c);
        c.clip(cut);
        draw(from, to);
        from = to;
    }
}

}  // namespace

void brushedPlate(zul::gfx::Context& c, const Path& path, const Rect& rect, int bottomEdge, int middle, int topEdge,
                  std::uint32_t seed, double strength) {
    zul::gfx::SaveState saved(c);
    c.clip(path);
    c.fillLinearGradient({{0, rgb(bottomEdge, 1)}, {0.5, rgb(middle, 1)}, {1, rgb(topEdge, 1)}}, Path::rect(rect), -90);

    c.setLineWidth(0.5);
    c.setLineCap(zul::gfx::LineCap::Round);
    std::vector<Hairline> lines;
    std::uint32_t s = seed;
    hw::forRows(rect.y + 0.5, rect.maxY(), 0.75, [&](double y) {
        hw::xorshift32(s);
        const double u = (s % 1000) / 1000.0;
        lines.push_back({y, s & 1u ? rgb(0xFFFFFF, (0.03 + 0.07 * u) * strength)
                                   : rgb(0x000000, (0.03 + 0.06 * u) * strength)});
    });
    strokeHairlines(c, path, rect, lines);

    const Gradient sheen{{0, rgb(0xFFFFFF, 0)},
                         {0.3, rgb(0xFFFFFF, 0.06 * strength)},
                         {0.5, rgb(0xFFFFFF, 0)},
                         {0.78, rgb(0xFFFFFF, 0.035 * strength)},
                         {1, rgb(0xFFFFFF, 0)}};
    c.fillLinearGradient(sheen, Path::rect(rect), 0);
}

}  // namespace zul::ui::kit::rack

namespace zul::ui::hw {

void woodFinish(zul::gfx::Context& c, const gfx::Rect& rect, std::uint32_t grainState) {
    using kit::rgb;
    gfx::SaveState saved(c);
    c.fillLinearGradient({{0, rgb(0x7A4A24, 1)}, {0.5, rgb(0x4A2810, 1)}, {1, rgb(0x6E4020, 1)}}, gfx::Path::rect(rect),
                         0);
    std::uint32_t s = grainState;
    forRows(rect.y, rect.maxY(), 2.2, [&](double y) {
        xorshift32(s);
        c.setFillColor(rgb(0x2A1406, (s % 100) / 900.0 + 0.12));
        c.fillRect({rect.x, y, rect.w, 0.8});
    });
}

int scaleChannels(int colour, double f, double add) {
    int out = 0;
    for (int shift : {16, 8, 0}) {
        const double v = std::round(f * ((colour >> shift) & 0xFF) + add);
        out |= static_cast<int>(v > 0 ? std::min(v, 255.0) : 0.0) << shift;
    }
    return out;
}

}  // namespace zul::ui::hw
