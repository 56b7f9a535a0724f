// The brass round tube meter face.
#include <algorithm>

#include "core/draw/meters/face_kit.h"
#include "core/draw/meters/photo_faces.h"

namespace zul::ui::photo {

using namespace zul::gfx;
using namespace face;

namespace {

constexpr const char* kLabels[5] = {"-20", "-10", "-5", "0", "+3"};
// The sweep runs from −0.72π to −0.28π, symmetric about straight up, so the middle label "-5"
// stands at exactly −0.5π.
constexpr double kTheta0 = -0.72 * kPi, kSpan = 0.44 * kPi;
constexpr std::uint32_t kInk = 0x291D0E;

const Stop kBezel[] = {{0, rgb(0xF3D98B)}, {0.45, rgb(0x8C6D2C)}, {0.78, rgb(0x5C4418)}, {1, rgb(0xD6B25E)}};
const Stop kDial[] = {{0, rgb(0xFDE68A)}, {0.62, rgb(0xE5B85C)}, {1, rgb(0x9E762C)}};

void drawBrass(Context& ctx, double w, double h, float p) {
    const Point C{w / 2, h / 2};
    const double R = 0.48 * std::min(w, h), r = 0.83 * R;
    // The pivot lies 0.52·r below the dial centre, so the arc of radius 1.05·r peaks 0.53·r above
    // the centre and an upright needle tip reaches 0.70·r above it, both inside the dial.
    const Point P{C.x, C.y + 0.52 * r};
    const double a = 1.05 * r;

    const Path bezel = Path::circle(C, R);
    linearIn(ctx, bezel, kBezel, {C.x - 0.6 * R, C.y - R}, {C.x + 0.6 * R, C.y + R});
    stroke(ctx, bezel, 1, rgb(0xFEF3C7, 0.75));

    // This clip holds until the function returns, so the bezel has to be painted before it. The
    // closing dial stroke keeps just the inner 1.75 of its 3.5 units.
    SaveState dialClip(ctx);
    const Path dial = Path::circle(C, r);
    ctx.clip(dial);
    ctx.drawRadialGradient(makeGrad(kDial), {C.x, C.y + 0.2 * r}, 2, C, r, Extend::Both);
    strokeArc(ctx, P, a, kTheta0, kTheta0 + kSpan, 1.4, rgb(kInk));
    for (int i = 0; i < 5; ++i) {
        // Dividing by 4 puts marks on both ends. Spacing is even by label, not by dB: "-20" to
        // "-10" takes the same 0.11π as "-5" to "0".
        const double theta = kTheta0 + kSpan * i / 4;
        tick(ctx, P, theta, a - 3, a + 5, 1.4, rgb(kInk));
        label(ctx, kLabels[i], P, a + 11, theta, 3, 8, Weight::Bold, kInk);
    }
    needle(ctx, P, kTheta0 + kSpan * clampPosition(p), 1.22 * r, {2.5, 2.5, 2.2, 0.22, 1.6, 0x1C1917});
    Path glass;
    glass.moveTo({C.x - r, C.y - r}).lineTo({C.x + 0.25 * r, C.y - r}).lineTo({C.x - 0.35 * r, C.y + r});
    fill(ctx, glass.lineTo({C.x - r, C.y + r}).close(), rgb(0xFFFFFF, 0.22));
    stroke(ctx, dial, 3.5, rgb(0x000000, 0.42));
}

}  // namespace

void brassMeter(Context& ctx, const Rect& rect, float p) {
    inBox(ctx, rect, kBrassCanvas.w, kBrassCanvas.h,
          [&](Context& ctx, double w, double h) { drawBrass(ctx, w, h, p); });
}

}  // namespace zul::ui::photo
