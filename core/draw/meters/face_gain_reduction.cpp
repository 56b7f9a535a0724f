// The two gain-reduction faces: the console bus meter and the bus meter. Both
// show eight even marks 0 … 20 dB over −0.74π … −0.26π, the upper end red.
#include <cstdint>

#include "core/draw/meters/face_kit.h"
#include "core/draw/meters/photo_faces.h"

namespace {

using namespace zul::gfx;
using namespace zul::ui::photo;
using namespace zul::ui::photo::face;

// The sweep ends at −0.26π, so it is symmetric about straight up and position 0.5 points the
// needle at −0.5π.
constexpr double kTheta0 = -0.74 * kPi, kSpan = 0.48 * kPi;
constexpr std::uint32_t kRed = 0xDC2626;

// What differs between the faces, at their canvas sizes.
struct GrFace {
    // Mark colours do not follow this value; they switch at a fixed index. Marks stand at i/7, so
    // a fraction between 4/7 ≈ 0.571 ("8") and 5/7 ≈ 0.714 ("12") keeps the arc and the marks in
    // agreement.
    double redFrom;  // scale fraction where the red arc begins
    double darkArcWidth, redArcWidth;
    std::uint32_t ink;  // dark arc, ticks and labels "0" … "8"
    // tickIn and tickOut are distances inward and outward from the arc radius, not radii.
    double tickIn, tickOut, tickWidth;
    // labelOut is measured outward from the arc radius along the mark's angle, while labelDy moves
    // the text straight down the canvas whatever the angle.
    double labelOut, labelDy, labelSize;
    Weight labelWeight;
    const char* legend;
    double legendY, legendSize;  // legendY as a fraction of the window height
    Weight legendWeight;
    std::uint32_t legendInk;
    NeedleStyle needle;
};

constexpr GrFace kConsole{.redFrom = 0.65,
                          .darkArcWidth = 1.4,
                          .redArcWidth = 2.6,
                          .ink = 0x1E293B,
                          .tickIn = 3,
                          .tickOut = 5,
                          .tickWidth = 1.2,
                          .labelOut = 12,
                          .labelDy = 3,
                          .labelSize = 8,
                          .labelWeight = Weight::Bold,
                          .legend = "GAIN REDUCTION dB",
                          .legendY = 0.84,
                          .legendSize = 7.5,
                          .legendWeight = Weight::Bold,
                          .legendInk = 0x334155,
                          .needle = {3, 2.5, 2.2, 0.2, 1.6, kRed}};
constexpr GrFace kBus{.redFrom = 0.64,
                      .darkArcWidth = 1.6,
                      .redArcWidth = 2.8,
                      .ink = 0x0F172A,
                      .tickIn = 3.5,
                      .tickOut = 6.5,
                      .tickWidth = 1.4,
                      .labelOut = 13.5,
                      .labelDy = 2.5,
                      .labelSize = 8.5,
                      .labelWeight = Weight::Heavy,
                      .legend = "GAIN REDUCTION (dB)",
                      .legendY = 0.85,
                      .legendSize = 8.5,
                      .legendWeight = Weight::Heavy,
                      .legendInk = 0x334155,
                      .needle = {3.2, 2.6, 2.4, 0.18, 1.8, kRed}};
// The bus meter's dark dial (a look of our own; the meter dispatch always draws the white one): the same
// layers with light ink.
constexpr GrFace kBusDark = [] {
    // Starting from a copy keeps both dials on the same geometry: a change to kBus reaches the
    // dark dial too, and just the two light inks are set here. The red of the arc, upper marks and
    // needle carries over.
    GrFace f = kBus;
    f.ink = 0xE2E8F0;
    f.legendInk = 0x94A3B8;
    return f;
}();

const Stop kConsoleFace[] = {{0, rgb(0xFAF8F2)}, {0.68, rgb(0xEAE6DC)}, {1, rgb(0xC7C2B6)}};
const Stop kBusFace[] = {{0, rgb(0xFFFFFF)}, {0.65, rgb(0xF1F5F9)}, {1, rgb(0xCBD5E1)}};
const Stop kBusDarkFace[] = {{0, rgb(0x2B313B)}, {0.65, rgb(0x1A1E25)}, {1, rgb(0x0B0D11)}};
// White fades to nothing at the midpoint, then a faint blue tint rises to 6 % at the far end and
// carries on past it, because the gradient is extended.
const Stop kBusGlass[] = {{0, rgb(0xFFFFFF, 0.24)}, {0.5, rgb(0xFFFFFF, 0)}, {1, rgb(0xC8DCFF, 0.06)}};

// Scale, marks, legend and needle inside the window W about pivot P.
void drawScale(Context& ctx, const GrFace& f, const Rect& W, Point P, float p) {
    // Both callers put the pivot 1.25·W.h below the window top. With this radius the arc peaks at
    // 0.37 of the window height, and an upright needle of length 1.04·W.h reaches 0.21. Moving the
    // pivot shifts both.
    const double a = 0.88 * W.h, cx = W.midX();
    // For kConsole this is −0.74π + 0.65 · 0.48π = −0.428π. The two arcs share this angle and have
    // butt caps, so they meet without overlapping.
    const double split = kTheta0 + kSpan * f.redFrom;
    strokeArc(ctx, P, a, kTheta0, split, f.darkArcWidth, rgb(f.ink));
    strokeArc(ctx, P, a, split, kTheta0 + kSpan, f.redArcWidth, rgb(kRed));
    for (int i = 0; i < 8; ++i) {
        const double theta = kTheta0 + kSpan * i / 7;
        // Indices 0 to 4 are "0" to "8" in the face's ink; "12", "16" and "20" are red.
        const std::uint32_t ink = i < 5 ? f.ink : kRed;
        tick(ctx, P, theta, a - f.tickIn, a + f.tickOut, f.tickWidth, rgb(ink));
        label(ctx, kGrLabels[i], P, a + f.labelOut, theta, f.labelDy, f.labelSize, f.labelWeight, ink);
    }
    text(ctx, f.legend, cx, W.y + f.legendY * W.h, f.legendSize, f.legendWeight, f.legendInk);
    // Position maps linearly to angle, but the labels step by 2 dB up to "8" and by 4 dB after it.
    // So p is a fraction of the arc, not of 20 dB: p = 0.5 falls midway between "6" (3/7) and "8"
    // (4/7).
    needle(ctx, P, kTheta0 + kSpan * clampPosition(p), 1.04 * W.h, f.needle);
}

void drawStudio(Context& ctx, double w, double h, float p) {
    const Rect W{9, 9, w - 18, h - 18};
    const Point P{W.midX(), W.y + 1.25 * W.h};
    const Path housing = roundRect({1, 1, w - 2, h - 2}, 4);
    fill(ctx, housing, rgb(0x0F1014));
    stroke(ctx, housing, 1, rgb(0xFFFFFF, 0.28));

    // The clip needs no block of its own because nothing is drawn outside the window after it.
    SaveState window(ctx);
    ctx.clip(roundRect(W, 2.5));
    const Point c{W.midX(), W.y + 0.5 * W.h};
    // Both circles share a centre, so the shading is even all round; inside radius 4 the first
    // stop's colour fills the middle.
    ctx.drawRadialGradient(makeGrad(kConsoleFace), c, 4, c, 0.65 * W.w, Extend::Both);
    drawScale(ctx, kConsole, W, P, p);
    glare(ctx, W, 0.22);
    innerEdge(ctx, W, 3.5, 0.38);
}

void drawBus(Context& ctx, double w, double h, float p, bool white) {
    const GrFace& f = white ? kBus : kBusDark;
    const Rect W{13, 11, w - 26, 0.72 * h};
    const Point P{W.midX(), W.y + 1.25 * W.h};
    {
        // The shadow setting is confined to this block. Without it the rim, scale and text drawn
        // later would cast shadows as well. The fill helper saves state inside this one, so it
        // still sees the shadow.
        SaveState s(ctx);
        ctx.setShadow(0, -5, 12, rgb(0x000000, 0.82));
        fill(ctx, roundRect({0, 0, w, h}, 5), rgb(0x0C0E12));
    }
    // The half-unit inset keeps the 1-unit rim wholly within the canvas, covering 0 to 1 at the
    // left and top.
    stroke(ctx, roundRect({0.5, 0.5, w - 1, h - 1}, 5), 1, rgb(0xFFFFFF, 0.28));
    {
        SaveState window(ctx);
        ctx.clip(roundRect(W, 3));
        const double cx = W.midX();
        // The inner circle is centred at 0.65 of the window height and the outer one at 0.5, which
        // pulls the lightest spot below the middle.
        ctx.drawRadialGradient(makeGrad(white ? std::span<const Stop>(kBusFace) : kBusDarkFace), {cx, W.y + 0.65 * W.h},
                               4, {cx, W.y + 0.5 * W.h}, 0.7 * W.w, Extend::Both);
        drawScale(ctx, f, W, P, p);
        // This diagonal gradient takes the place of the glare step used by drawStudio, and like it
        // lies over the needle.
        linearIn(ctx, Path::rect(W), kBusGlass, {W.x, W.y}, {W.x + 0.65 * W.w, W.y + 0.85 * W.h});
        innerEdge(ctx, W, 3.5, 0.35);
    }
    // The screw waits until the window clip has been released, since it belongs to the housing.
    const Point screw{w / 2, 0.88 * h};
    fill(ctx, Path::circle(screw, 5), rgb(0x272B33));
    slot(ctx, screw, 3.4, true, 1.3, 0x07090C);
}

}  // namespace

namespace zul::ui::photo {

void studioMeter(Context& ctx, const Rect& rect, float p) {
    inBox(ctx, rect, kStudioCanvas.w, kStudioCanvas.h,
          [&](Context& ctx, double w, double h) { drawStudio(ctx, w, h, p); });
}

}  // namespace zul::ui::photo

namespace zul::ui::photo::g4000 {

void busGRMeter(Context& ctx, const Rect& rect, float p, bool whiteDial) {
    inBox(ctx, rect, kBusGRCanvas.w, kBusGRCanvas.h,
          [&](Context& ctx, double w, double h) { drawBus(ctx, w, h, p, whiteDial); });
}

}  // namespace zul::ui::photo::g4000
