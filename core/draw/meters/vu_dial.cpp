/*
 * Draws a needle meter in two passes: the bezel, face, scale and captions first, then the needle
 * with the glass highlight and the frame's finish over it. Both passes work out the same geometry
 * through dialOf, so they need the same rectangle and style for the needle to meet the scale.
 * Lengths given in u follow the rectangle's height. Scale marks and needle share one path from
 * decibels through vuPosition and vuAngle to an angle round the pivot. Nothing is remembered
 * between draws, so any smoothing of the value has to happen before it arrives here.
 */
#include "core/draw/meters/vu_dial.h"

#include <algorithm>
#include <cmath>

#include "core/draw/controls/primitives.h"
#include "core/draw/meters/dial_layers.h"
#include "core/draw/meters/dial_scale.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"
#include "platform/gfx/text.h"

namespace zul::ui::kit {

using zul::gfx::Context;
using zul::gfx::Gradient;
using zul::gfx::Path;
using zul::gfx::Rect;
using zul::gfx::SaveState;
namespace dial = zul::ui::dial;

namespace {

// Colours of one face: the background gradient, the ink of scale and captions, and the accent for
// the arc, marks and plus sign above 0.
struct FaceLook {
    dial::FaceStops stops;
    int ink;
    int red;
};

// Indexed by face number, and other code relies on the order: face 4 gets a glow of its own, and
// faces from 5 on are dark with light ink and so take a light needle. Moving a row means changing
// those tests too.
constexpr FaceLook kFaces[8] = {
    {{3, {0, 0.6, 1}, {0xFBEFC9, 0xEBD39A, 0xC9A867}}, 0x1A1408, 0xC0352A},
    {{3, {0, 0.6, 1}, {0xFFFFFF, 0xF1F1EE, 0xD6D6D2}}, 0x1A1408, 0xC0352A},
    {{3, {0, 0.6, 1}, {0xF4F6E8, 0xE1E6CC, 0xB9C1A0}}, 0x1A1408, 0xC0352A},
    {{4, {0, 0.55, 0.85, 1}, {0xFFF3D2, 0xF6D592, 0xD9A453, 0xA8732E}}, 0x1A1408, 0xC0352A},
    {{4, {0, 0.35, 0.7, 1}, {0xD8F7FF, 0x8FE3FB, 0x3FC1EE, 0x1586C0}}, 0x06283A, 0xC0352A},
    {{3, {0, 0.6, 1}, {0x2E2C2A, 0x181716, 0x070707}}, 0xF2EBDC, 0xFF5A48},
    {{3, {0, 0.6, 1}, {0xB0262E, 0x7E161D, 0x4A0B10}}, 0xF2EBDC, 0xFFD27A},
    {{3, {0, 0.6, 1}, {0x23406E, 0x142A4C, 0x08142A}}, 0xF2EBDC, 0xB02A20},
};

// The window of the dial: its rectangle and outline.
struct Window {
    Rect box;
    Path path;
};

// The window a frame style leaves in rect.
Window windowOf(const Rect& rect, int frame, double u) {
    switch (frame) {
        // No inset here: this bezel is only a glow round the window, so the window takes the whole
        // rectangle.
        case 3:
            return {rect, Path::roundedRect(rect, 16 * u)};
        case 4: {
            const Rect w = rect.inset(10 * u, 10 * u);
            return {w, shieldPath(w, 10 * u, 0.14 * w.w, 0.32 * w.h)};
        }
        default: {
            const Rect w = rect.inset((frame == 1 ? 7 : 8) * u, (frame == 1 ? 7 : 8) * u);
            return {w, Path::roundedRect(w, 4 * u)};
        }
    }
}

// Bezel of the frame style round its window.
void drawBezel(Context& ctx, const Rect& rect, const Window& win, int frame, double u) {
    switch (frame) {
        case 3: {
            SaveState s(ctx);
            // A shadow without offset spreads evenly and reads as a glow. It needs a filled shape
            // to cast it; the face is painted over that fill afterwards.
            ctx.setShadow(0, 0, 26 * u, rgb(0xFFB04A, 0.45));
            ctx.setFillColor(rgb(0xE9B866, 1));
            ctx.fill(win.path);
            return;
        }
        case 4: {
            const Path outer = shieldPath(rect, 16 * u, 0.16 * rect.w, 0.34 * rect.h);
            shadowed(ctx, 5 * u, 12 * u, 0.75, [&] { fillShieldHousing(ctx, outer); });
            strokePath(ctx, outer, u, rgb(0xFFFFFF, 0.28));
            return;
        }
        default: {
            const Path outer = Path::roundedRect(rect, (frame == 2 ? 3 : 8) * u);
            shadowed(ctx, 3 * u, 7 * u, 0.6, [&] { fillRoundedHousing(ctx, outer, frame); });
            strokePath(ctx, outer, 1, rgb(0xFFFFFF, frame == 1 ? 0.5 : 0.08));
            return;
        }
    }
}

void fillFace(Context& ctx, const Window& win, int face, double u) {
    const FaceLook& look = kFaces[face];
    // The same glow technique in blue, kept in its own block so that the shadow does not also
    // apply to the gradient fill below.
    if (face == 4) {
        SaveState s(ctx);
        ctx.setShadow(0, 0, 18 * u, rgb(0x22C3F0, 0.55));
        ctx.setFillColor(rgb(0x1B9FD6, 1));
        ctx.fill(win.path);
    }
    ctx.fillRadialGradient(look.stops.gradient(), win.path, {0, look.stops.count == 3 ? 0.35 : 0.25});
}

void drawCaption(Context& ctx, const VUStyle& st, double cx, double y, double u, zul::gfx::Color ink) {
    // Only the main label is skipped here; drawCaptionOptions still draws a sub-label when the
    // label is empty.
    if (st.label.empty()) return;
    const double size = st.fontSize * u, kern = st.kern * u;
    if (!st.fontName.empty()) {
        textFont(ctx, st.label, st.fontName, {cx, y}, size, ink, kern);
    } else {
        text(ctx, st.label, {cx, y}, size, ink, true, kern);
    }
}

void drawCaptionOptions(Context& ctx, const VUStyle& st, double cx, double y, double u, int ink) {
    if (st.boxed) {
        const double size = st.fontSize * u;
        const zul::gfx::Font f =
            zul::gfx::fontNamed(st.fontName.empty() ? "Futura-Bold" : st.fontName, size, zul::gfx::systemFont(size));
        const zul::gfx::TextMetrics m = zul::gfx::measureText(st.label, {f, rgb(ink, 1), st.kern * u});
        // The frame grows with the measured text: 6u of room at each side and 2u above and below,
        // so a label 40u wide gets a box 52u wide.
        const Rect box{cx - m.width / 2 - 6 * u, y - m.height / 2 - 2 * u, m.width + 12 * u, m.height + 4 * u};
        strokePath(ctx, Path::rect(box), u, rgb(ink, 1));
        strokePath(ctx, Path::rect(box.inset(2 * u, 2 * u)), 0.5 * u, rgb(ink, 1));
    }
    if (!st.subLabel.empty()) {
        // Distance from the label to the sub-label in label font sizes. At size 10 it is 13.5u
        // under a boxed label, 10.8u for a sub-label of five or more characters and 8.5u for a
        // shorter one.
        const double k = st.boxed ? 1.35 : dial::characterCount(st.subLabel) >= 5 ? 1.08 : 0.85;
        text(ctx, st.subLabel, {cx, y + st.fontSize * k * u}, 7.5 * u, rgb(ink, 0.7), true, 2 * u);
    }
}

// Runs after the needle, so the shading along the window's edge lies over the needle as well as
// over the scale.
void drawFrameFinish(Context& ctx, const Rect& rect, const Window& win, int frame, int face, double u) {
    const Rect& w = win.box;
    if (frame == 4) {
        {
            SaveState s(ctx);
            ctx.clip(win.path);
            const int shade = face == 4 ? 0x03202E : face >= 5 ? 0x000000 : 0x2A1A06;
            // Seven outlines, each 1.1u further in and fainter, from opacity 0.26 down to 0.05,
            // build a soft inner shadow. At 2.2u wide they overlap, so no gaps show, and the clip
            // cuts off what falls outside the window. The corner radius is held at 1 or more,
            // which matters only for meters less than 39 high.
            for (int i = 0; i <= 6; ++i) {
                const Rect r = w.inset(1.1 * i * u, 1.1 * i * u);
                strokePath(ctx, shieldPath(r, std::max(10 * u - i * u, 1.0), 0.14 * w.w, 0.32 * w.h), 2.2 * u,
                           rgb(shade, 0.26 - 0.035 * i));
            }
            Path glare;
            // A triangle in the upper right corner, reaching 34 % of the width to the left and 42
            // % of the height down.
            glare.moveTo({w.maxX() - 0.34 * w.w, w.y})
                .lineTo({w.maxX(), w.y})
                .lineTo({w.maxX(), w.y + 0.42 * w.h})
                .close();
            ctx.fillLinearGradient(Gradient(rgb(0xFFFFFF, 0.3), rgb(0xFFFFFF, 0)), glare, -135);
        }
        strokePath(ctx, win.path, 1.2 * u, rgb(0x000000, 0.75));
    } else if (frame == 3) {
        {
            SaveState s(ctx);
            ctx.clip(win.path);
            // Six overlapping outlines fade from 0.22 to 0.045; the corner radius shrinks with the
            // inset so that they stay roughly parallel.
            for (int k = 0; k <= 5; ++k) {
                strokePath(ctx, Path::roundedRect(w.inset(1.2 * k * u, 1.2 * k * u), (16 - k) * u), 2.4 * u,
                           rgb(0x2A1A06, 0.22 - 0.035 * k));
            }
        }
        strokePath(ctx, win.path, 1.4 * u, rgb(0x6B4F22, 1));
        // This outline lies 2u outside the meter rectangle, so the frame paints a little beyond
        // rect.
        strokePath(ctx, Path::roundedRect(rect.inset(-2 * u, -2 * u), 18 * u), 1.2 * u, rgb(0x000000, 0.8));
    } else {
        strokePath(ctx, win.path, 1.2 * u, rgb(0x000000, 0.5));
    }
}

// Radius of the scale arc: 1.02·H, less in a window too narrow for the arc and its end numbers at ±39°
// (a meter rectangle squarer than the dial's), so that the numbers, centred 19u past the arc and about
// 12u wide, end 4u inside the window's sides.
double scaleRadius(const Rect& w, double u) {
    // Solves (R + 19u)·sin 39° = half the width − 10u for R, the 10u being half a number's width
    // plus the margin. With u = 1 and a window 200 by 140 that gives 90 / 0.629 − 19, about 124,
    // which wins over 1.02·140 = 142.8.
    const double fit = (w.w / 2 - 10 * u) / std::sin(radians(39)) - 19 * u;
    // The lower bound keeps the radius positive in a very narrow window, where the fit can fall
    // below zero; the numbers may then be cut off.
    return std::clamp(fit, 0.2 * w.h, 1.02 * w.h);
}

}  // namespace

VUFace vuFaceFor(std::string_view style) {
    struct Row {
        const char* name;
        VUFace look;
    };
    static constexpr Row kTable[] = {
        {"VU CLASSIC", {0, 0}},   {"VU WHITE", {1, 1}}, {"VU MINT", {2, 0}}, {"VU AMBER GLOW", {3, 3}},
        {"VU BLUE GLOW", {4, 3}}, {"VU BLACK", {5, 2}}, {"VU RED", {6, 2}},  {"VU NIGHT", {7, 1}},
    };
    for (const Row& r : kTable) {
        if (style == r.name) return r.look;
    }
    // An unknown style gets the same look as VU CLASSIC. The comparison is exact, including case.
    return {0, 0};
}

// Place on the scale, 0 at its left end and 1 at its right. The normal scale is linear in
// amplitude: -20 gives 0, 0 gives 0.9 / 1.3125, about 0.686, and +3 gives 1. With gr it is linear
// in decibels from -20 to 0, so -10 lies at 0.5.
float vuPosition(float v, bool gr) {
    // A value that is not a number would pass through the clamp unchanged and yield no angle; as
    // minus infinity it rests the needle at the left stop.
    if (std::isnan(v)) v = -INFINITY;
    const float p = gr ? std::min(v, 0.5f) / 20.0f + 1.0f : (std::pow(10.0f, v / 20.0f) - 0.1f) / 1.3125376f;
    // Leaves the needle a little travel past both ends of the scale. With gr the cap of 0.5 dB
    // stops it earlier, at 1.025.
    return std::clamp(p, -0.03f, 1.04f);
}

double vuAngle(float v, bool gr) {
    // Degrees from upright, -39 at the left end and 39 at the right; 0 dB on the normal scale
    // stands at about 14.5.
    return 78.0 * vuPosition(v, gr) - 39.0;
}

namespace {

// The dial of a style in rect: its frame, face, unit, window and scale.
struct Dial {
    int frame, face;
    double u;
    Window win;
    double cx, R;
    zul::gfx::Point pivot;
    bool gr;
    double theta(double db) const { return radians(vuAngle(static_cast<float>(db), gr)); }
};

Dial dialOf(const Rect& rect, const VUStyle& st) {
    // One unit is a pixel-sized step at a height of 156, and all proportions follow from it.
    const double u = rect.h / 156;
    // Numbers outside the known styles fall back to 0. For the face below this is essential, since
    // it indexes kFaces without a further check.
    const int frame = st.frame >= 0 && st.frame <= 4 ? st.frame : 0;
    const Window win = windowOf(rect, frame, u);
    const Rect& w = win.box;
    // At the full radius of 1.02·H the pivot lies 1.32·H below the window's top, thus beneath the
    // window, and only the upper part of the needle's circle shows.
    const double cx = w.midX(), R = scaleRadius(w, u);
    // The arc's top stays 0.3·H below the window's top.
    return {frame, st.face >= 0 && st.face <= 7 ? st.face : 0, u, win, cx, R, {cx, w.y + 0.3 * w.h + R}, st.gr};
}

}  // namespace

void drawVU(Context& ctx, const Rect& rect, float value, const VUStyle& st) {
    drawVUFace(ctx, rect, st);
    drawVUNeedle(ctx, rect, value, st);
}

void drawVUFace(Context& ctx, const Rect& rect, const VUStyle& st) {
    const Dial d = dialOf(rect, st);
    const double u = d.u, R = d.R, cx = d.cx;
    const zul::gfx::Point pivot = d.pivot;
    const FaceLook& look = kFaces[d.face];
    const zul::gfx::Color ink = rgb(look.ink, 1), red = rgb(look.red, 1);
    const auto theta = [&](double db) { return d.theta(db); };

    // Bezel and face go first because they reach outside the window; the clip set after them holds
    // the scale and captions inside it.
    drawBezel(ctx, rect, d.win, d.frame, u);
    fillFace(ctx, d.win, d.face, u);

    const Rect& w = d.win.box;
    SaveState s(ctx);
    ctx.clip(d.win.path);
    strokePath(ctx, dial::arcThrough(pivot, R, -20, 0, 60, theta), 1.3 * u, ink);
    if (st.gr) {
        static constexpr int kMajor[] = {-20, -14, -10, -8, -6, -4, -2, 0};
        for (int db : kMajor) {
            dial::tick(ctx, pivot, theta(db), R, R + (db == -20 || db == 0 ? 11 : 8) * u, 1.3 * u, ink);
            text(ctx, std::to_string(std::abs(db)), pointAt(pivot, R + 19 * u, theta(db)), 10 * u, ink, db == 0, 0.2);
        }
        // Short ticks at every whole decibel. At the numbered marks they fall on the longer ticks
        // already there.
        for (int db = -19; db <= -1; ++db) dial::tick(ctx, pivot, theta(db), R, R + 4 * u, 0.8 * u, rgb(look.ink, 0.7));
    } else {
        // Centred 2u beyond the scale arc and 5u wide, the band covers R − 0.5u to R + 4.5u and so
        // joins the thin arc where that ends at 0.
        strokePath(ctx, dial::arcThrough(pivot, R + 2 * u, 0, 3, 20, theta), 5 * u, red);
        static constexpr int kMarks[] = {-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3};
        for (int db : kMarks) {
            const zul::gfx::Color c = db > 0 ? red : ink;
            dial::tick(ctx, pivot, theta(db), R, R + (db == -20 || db == 0 || db == 3 ? 11 : 8) * u, 1.3 * u, c);
            // The sign is dropped from the printed number; the colour and the second argument of
            // dbLabel tell the two sides of 0 apart.
            text(ctx, dial::dbLabel(db > 0 ? db : -db, db > 0), pointAt(pivot, R + 19 * u, theta(db)), 10 * u, c,
                 db == 0, 0.2);
        }
        const double signY = d.frame == 4 ? w.y + 0.6 * w.h : w.maxY() - 15 * u;
        text(ctx, "\u2212", {w.x + 14 * u, signY}, 13 * u, ink, false, 0.6);
        text(ctx, "+", {w.maxX() - 14 * u, signY}, 13 * u, red, false, 0.6);
    }
    // A sub-label moves the caption up by 4 % of the window's height to make room for the second
    // line.
    const double captionY = w.maxY() - (st.subLabel.empty() ? 0.3 : 0.34) * w.h;
    drawCaption(ctx, st, cx, captionY, u, ink);
    drawCaptionOptions(ctx, st, cx, captionY, u, look.ink);
}

void drawVUNeedle(Context& ctx, const Rect& rect, float value, const VUStyle& st) {
    const Dial d = dialOf(rect, st);
    const double u = d.u, R = d.R;
    const zul::gfx::Point pivot = d.pivot;
    const int face = d.face;
    const Rect& w = d.win.box;
    {
        // The needle and the glass over it under one clip to the window.
        SaveState s(ctx);
        ctx.clip(d.win.path);
        {
            SaveState needle(ctx);
            // Set in an inner block so that only the needle casts a shadow, not the glass
            // highlight painted after it.
            ctx.setShadow(2 * u, -3 * u, 2.5 * u, rgb(0x000000, 0.35));
            const double th = d.theta(value);
            // A negative colour means not set. With both unset the needle is one plain line, light
            // on the dark faces; setting either one selects the two-part needle, where the other
            // part takes its default colour.
            if (st.needleColor < 0 && st.tailColor < 0) {
                // The tip ends 14u past the arc, beyond the longest ticks at 11u and short of the
                // centres of the numbers at 19u.
                dial::tick(ctx, pivot, th, 0.35 * R, R + 14 * u, 1.5 * u, rgb(face >= 5 ? 0xF4EEE2 : 0x111111, 1));
                if (d.frame == 4)
                    dial::tick(ctx, pivot, th, 0.33 * R, 0.62 * R, 2.2 * u, rgb(face == 6 ? 0x111111 : 0xB8261C, 1));
            } else {
                // A wider dark line underneath leaves an edge of 0.5u on both sides of the
                // coloured one.
                dial::tick(ctx, pivot, th, 0.62 * R, R + 14 * u, 2.6 * u, rgb(0x000000, 0.55));
                dial::tick(ctx, pivot, th, 0.62 * R, R + 14 * u, 1.6 * u,
                           rgb(st.needleColor < 0 ? 0x111111 : st.needleColor, 1));
                // Runs to 0.64·R while the front part starts at 0.62·R, so the overlap leaves no
                // gap between them.
                dial::tick(ctx, pivot, th, 0.33 * R, 0.64 * R, 2.4 * u,
                           rgb(st.tailColor < 0 ? 0xB8261C : st.tailColor, 1));
            }
        }
        // The ellipse starts 0.9 window heights above the window and is 1.35 high, so the
        // highlight reaches 45 % of the way down at the centre and less towards the sides.
        ctx.fillLinearGradient(Gradient(rgb(0xFFFFFF, 0.22), rgb(0xFFFFFF, 0)),
                               Path::ellipse({w.x - 30 * u, w.y - 0.9 * w.h, w.w + 60 * u, 1.35 * w.h}), 90);
    }
    // Outside the block above, because the finish also draws on and beyond the window's edge,
    // where that clip would cut it.
    drawFrameFinish(ctx, rect, d.win, d.frame, face, u);
}

}  // namespace zul::ui::kit
