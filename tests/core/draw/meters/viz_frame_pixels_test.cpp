// The visualiser frame's pixels: framed draws, bit for bit, the drawing its
// contract describes (bezel and rim, the screen, the picture clipped to the
// screen, the sheen clipped to the screen and its rectangle), at whole and
// fractional positions, at 1x and 2x, with a picture that runs past the
// screen and none at all, over a panel that shows any pixel put wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/draw/meters/viz_frame.h"
#include "platform/gfx/gfx.h"

namespace {

using zul::gfx::Context;
using zul::gfx::Path;
using zul::gfx::Rect;
using zul::gfx::rgb;
using zul::gfx::SaveState;

void panel(Context& c) {
    c.fillLinearGradient(zul::gfx::Gradient(rgb(0x2A2622), rgb(0x8A7A66)), Path::rect({0, 0, 200, 150}), 60);
}

// A picture that reaches past the canvas on every side, in strokes, fills and text.
void picture(Context& c, double w, double h) {
    c.setFillColor(rgb(0x39E07A, 0.5));
    c.fillRect({-6, h / 3, w + 12, h / 4});
    c.setStrokeColor(rgb(0xFFD27A));
    c.setLineWidth(1.5);
    c.stroke(Path::line({-4, -4}, {w + 4, h + 4}));
    zul::ui::viz::small(c, "WIDTH 100%", w / 2, 9, 0xE6FAFF, 0.9, zul::ui::viz::kAlignCentre, 6);
}

// The frame as its contract words it, drawn op by op.
void described(Context& c, const Rect& rect, double dw, double dh, int screenColor, bool withPicture) {
    const Rect s = rect.inset(4, 4);
    const auto rounded = [](const Rect& r, double most) {
        return Path::roundedRect(r, std::min(std::min(r.w, r.h) / 2, most));
    };
    {
        SaveState bezel(c);
        c.setFillColor(rgb(0x08090B));
        c.fill(rounded(rect, 5));
        c.setStrokeColor(rgb(0xFFFFFF, 0.16));
        c.setLineWidth(1);
        c.stroke(rounded(rect.inset(0.5, 0.5), 5));
        c.clip(rounded(s, 3));
        c.setFillColor(rgb(screenColor));
        c.fillRect(s);
    }
    if (withPicture) {
        SaveState inside(c);
        c.clip(rounded(s, 3));
        c.setFillColor(rgb(screenColor));
        const double k = std::min(s.w / dw, s.h / dh);
        c.translate(s.midX() - dw * k / 2, s.midY() - dh * k / 2);
        c.scale(k, k);
        picture(c, dw, dh);
    }
    SaveState glass(c);
    c.clip(rounded(s, 3));
    c.clipToRect(s);
    const zul::gfx::Gradient sheen{{0, rgb(0xFFFFFF, 0.07)}, {0.5, rgb(0xFFFFFF, 0)}, {1, rgb(0xFFFFFF, 0)}};
    c.drawLinearGradient(sheen, {s.x, s.y}, {s.x + 0.6 * s.w, s.y + s.h}, zul::gfx::Extend::Both);
}

}  // namespace

TEST(VizFramePixels, FrameIsItsDescribedDrawingPixelForPixel) {
    const Rect rects[] = {{20, 10, 150, 104}, {30.3, 20.6, 120.4, 70.7}, {12.5, 8.25, 40, 9}};
    for (const Rect& rect : rects) {
        for (const double scale : {1.0, 2.0}) {
            for (const bool withPicture : {true, false}) {
                SCOPED_TRACE(std::to_string(rect.x) + "," + std::to_string(rect.y) + " at " + std::to_string(scale) +
                             (withPicture ? " with a picture" : " without"));
                zul::gfx::Bitmap framed(static_cast<int>(200 * scale), static_cast<int>(150 * scale), scale);
                zul::gfx::Bitmap expected(static_cast<int>(200 * scale), static_cast<int>(150 * scale), scale);
                for (zul::gfx::Bitmap* b : {&framed, &expected}) panel(b->context());
                const zul::ui::viz::Step step = withPicture ? zul::ui::viz::Step(picture) : zul::ui::viz::Step();
                zul::ui::viz::framed(framed.context(), rect, 114, 62, 0x081016, step);
                described(expected.context(), rect, 114, 62, 0x081016, withPicture);
                EXPECT_EQ(framed.rgba(), expected.rgba());
            }
        }
    }
}
