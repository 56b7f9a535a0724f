// The cast iron amber VU face: American VU scale in a recessed amber window.
#include "core/draw/meters/face_kit.h"
#include "core/draw/meters/photo_faces.h"

namespace zul::ui::photo {

using namespace zul::gfx;
using namespace face;

namespace {

constexpr std::uint32_t kInk = 0x1F180E, kRed = 0xC8231E;

const Stop kIron[] = {{0, rgb(0x2E323A)}, {0.5, rgb(0x15171C)}, {1, rgb(0x090A0D)}};
const Stop kGlow[] = {{0, rgb(0xFEF3C7)}, {0.56, rgb(0xEBCB76)}, {1, rgb(0x96722D)}};

void drawCastIron(Context& ctx, double w, double h, float p) {
    // The window ends at 0.76·h, which puts the screw at 0.88·h halfway between it and the bottom
    // of the canvas.
    const Rect F{0.08 * w, 0.08 * h, w - 2 * 0.08 * w, 0.68 * h};
    const double cx = F.midX(), R = 0.86 * F.h;
    // The pivot is 0.24·F.h below the window, so the window clip cuts off the lower part of the
    // needle. The arc peaks at 0.38 of the window height and an upright needle tip at 0.20.
    const Point P{cx, F.y + 1.24 * F.h};

    const Rect body{1, 1, w - 2, h - 2};
    const Path housing = roundRect(body, 7);
    {
        // The housing clip ends with this block; otherwise the rim stroke below would lose its
        // outer half.
        SaveState s(ctx);
        ctx.clip(housing);
        linearIn(ctx, Path::rect(body), kIron, {w / 2, 0}, {w / 2, h});
    }
    stroke(ctx, housing, 1.2, rgb(0xB4B0A6, 0.52));
    // The plate reaches 2.5 units past the window on each side and is painted first, so a dark
    // border is left around the lit window.
    face::fill(ctx, Path::rect(F.inset(-2.5, -2.5)), rgb(0x040507));

    {
        SaveState window(ctx);
        ctx.clip(roundRect(F, 3.5));
        radialIn(ctx, Path::rect(F), kGlow, {cx, F.y + 0.78 * F.h}, 4, {cx, F.y + 0.5 * F.h}, 0.72 * F.w);
        strokeArc(ctx, P, R, -0.74 * kPi, -0.37 * kPi, 1.8, rgb(kInk));
        // The red arc starts at −0.37π, the angle of kVuT[6], the "0" mark. The marks below turn
        // red from the same index, so a change to one needs the other.
        strokeArc(ctx, P, R, -0.37 * kPi, -0.25 * kPi, 3, rgb(kRed));
        for (int i = 0; i < 9; ++i) {
            const double theta = -kPi * kVuT[i];
            const std::uint32_t ink = i >= 6 ? kRed : kInk;
            tick(ctx, P, theta, R - 3.5, R + 7.5, 1.5, rgb(ink));
            label(ctx, kVuLabels[i], P, R + 14.5, theta, 3, 8.5, Weight::Bold, ink);
        }
        text(ctx, "GAIN REDUCTION", cx, F.y + 0.23 * F.h, 8.5, Weight::Bold, 0x221A10);
        text(ctx, "DB", cx, F.y + 0.84 * F.h, 12, Weight::Heavy, 0x1E160C);
        // The shadow leans with the needle: 1.4 right at the left end, 4.6 at the right end.
        const double q = clampPosition(p), d = q - 0.5;
        needle(ctx, P, -0.74 * kPi + 0.49 * kPi * q, 1.04 * F.h, {3.5 + 2.2 * d, 3.2, 2.5, 0.26, 1.8, 0x1C160E});
        // Glare and edge shade follow the needle so that they lie over it.
        glare(ctx, F, 0.2);
        innerEdge(ctx, F, 4.5, 0.46);
    }

    const Point screw{w / 2, 0.88 * h};
    face::fill(ctx, Path::circle(screw, 6.5), rgb(0x272930));
    stroke(ctx, Path::circle(screw, 6.5), 1, rgb(0xA0A5AF, 0.55));
    slot(ctx, screw, 4.42, false, 1.6, 0x07080A);
}

}  // namespace

void castIronVU(Context& ctx, const Rect& rect, float p) {
    inBox(ctx, rect, kCastIronCanvas.w, kCastIronCanvas.h,
          [&](Context& ctx, double w, double h) { drawCastIron(ctx, w, h, p); });
}

}  // namespace zul::ui::photo
