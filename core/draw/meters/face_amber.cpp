// The two amber-lit VU faces: the studio amber VU and the warm amber console VU.
// Both carry the American VU scale over −0.74π … −0.25π with a red zone from
// the "0" mark (−0.37π), on a dial lit from behind by two lamps.
#include <cstdint>

#include "core/draw/meters/face_kit.h"
#include "core/draw/meters/photo_faces.h"

namespace {

using namespace zul::gfx;
using namespace zul::ui::photo;
using namespace zul::ui::photo::face;

// kEnd equals kTheta0 + kSpan (−0.74 + 0.49 = −0.25), so a change to one needs the others
// adjusted. The red zone starts 0.37/0.49, about 0.755, of the way along the scale.
constexpr double kTheta0 = -0.74 * kPi, kSpan = 0.49 * kPi, kRedFrom = -0.37 * kPi, kEnd = -0.25 * kPi;
constexpr std::uint32_t kInk = 0x1F180E, kRed = 0xC8231E;

// Holds what differs between the two faces, so that one pair of drawing functions serves both.
// Lengths are in units of the face's canvas, except windowH, which is a share of the canvas
// height, and lampX, a share of the window width. The spans own nothing: they view the constant
// stop arrays below, which live as long as the program.
struct AmberFace {
    double windowX, windowY, windowH;  // window (x, y, w − 2x, windowH·h)
    double housingRadius, housingShadow, housingBlur;
    std::span<const Stop> housingShade;
    std::uint32_t housingFill, rim;
    double rimAlpha;
    bool studio;  // the studio face: gradient recess, minor ticks, edge shades, rimmed screw, two legends
    double windowRadius;
    double lampX;  // lamps at W.x + lampX·Ww and W.x + (1 − lampX)·Ww
    std::span<const Stop> lamp, vignette, glass;
    double arcWidth, redWidth;
    // All three are distances from the arc's radius: tickIn toward the pivot, the other two away
    // from it.
    double tickIn, tickOut, labelOut;
    NeedleStyle needle;
    double screwRadius;
    std::uint32_t screwFill;
    double slotWidth;
};

const Stop kStudioShade[] = {{0, rgb(0x2A2E36)}, {0.5, rgb(0x131519)}, {1, rgb(0x08090C)}};
const Stop kWarmShade[] = {{0, rgb(0x252B34)}, {0.5, rgb(0x111419)}, {1, rgb(0x07090C)}};
const Stop kStudioRecess[] = {{0, rgb(0x040507)}, {0.85, rgb(0x090B0E)}, {1, rgb(0xFFE1A5, 0.14)}};
// The outermost stop has alpha 0, so extending the gradient past its outer circle adds no visible
// edge to the dial.
const Stop kStudioLamp[] = {
    {0, rgb(0xFFF6CE, 0.92)}, {0.42, rgb(0xF6D072, 0.68)}, {0.8, rgb(0xBA8A36, 0.25)}, {1, rgb(0x825C20, 0)}};
const Stop kWarmLamp[] = {{0, rgb(0xFFF6CE, 0.92)}, {0.45, rgb(0xF6D072, 0.65)}, {1, rgb(0x825C20, 0)}};
const Stop kStudioVignette[] = {{0, rgb(0x000000, 0)}, {0.72, rgb(0x231606, 0.22)}, {1, rgb(0x120A02, 0.52)}};
const Stop kWarmVignette[] = {{0, rgb(0x000000, 0)}, {1, rgb(0x120A02, 0.48)}};
const Stop kStudioGlass[] = {
    {0, rgb(0xFFFFFF, 0.14)}, {0.45, rgb(0xFFFFFF, 0.04)}, {0.55, rgb(0xFFFFFF, 0)}, {1, rgb(0xFFF0D2, 0.05)}};
const Stop kWarmGlass[] = {{0, rgb(0xFFFFFF, 0.14)}, {0.5, rgb(0xFFFFFF, 0)}, {1, rgb(0xFFF0D2, 0.05)}};
// The glow halo (a look of our own): warm light screened over the lit dial, on the lamps' common centre line.
const Stop kHalo[] = {{0, rgb(0xFFE9B0, 0.75)}, {1, rgb(0xFFE9B0, 0)}};
const Stop kShadeBand[] = {{0, rgb(0x000000, 0.45)}, {1, rgb(0x000000, 0)}};
const Stop kSideBand[] = {{0, rgb(0x000000, 0.32)}, {1, rgb(0x000000, 0)}};

// Designated initialisers have to follow the order in which the struct declares its fields. A
// field left out here would become zero without an error, so a new field needs a value in both
// faces.
const AmberFace kStudio{.windowX = 18,
                        .windowY = 14,
                        .windowH = 0.68,
                        .housingRadius = 7,
                        .housingShadow = 7,
                        .housingBlur = 15,
                        .housingShade = kStudioShade,
                        .housingFill = 0x131519,
                        .rim = 0x918A7D,
                        .rimAlpha = 0.24,
                        .studio = true,
                        .windowRadius = 3.5,
                        .lampX = 0.3,
                        .lamp = kStudioLamp,
                        .vignette = kStudioVignette,
                        .glass = kStudioGlass,
                        .arcWidth = 1.8,
                        .redWidth = 3,
                        .tickIn = 3.5,
                        .tickOut = 7.5,
                        .labelOut = 14,
                        .needle = {3.8, 3.2, 2.4, 0.24, 1.8, 0x18140D},
                        .screwRadius = 6.2,
                        .screwFill = 0x262930,
                        .slotWidth = 1.5};
const AmberFace kWarm{.windowX = 14,
                      .windowY = 12,
                      .windowH = 0.7,
                      .housingRadius = 6,
                      .housingShadow = 6,
                      .housingBlur = 14,
                      .housingShade = kWarmShade,
                      .housingFill = 0x111419,
                      .rim = 0xB4C3D7,
                      .rimAlpha = 0.25,
                      .studio = false,
                      .windowRadius = 3,
                      .lampX = 0.32,
                      .lamp = kWarmLamp,
                      .vignette = kWarmVignette,
                      .glass = kWarmGlass,
                      .arcWidth = 1.6,
                      .redWidth = 2.8,
                      .tickIn = 3,
                      .tickOut = 6.5,
                      .labelOut = 13,
                      .needle = {3.2, 2.8, 2.2, 0.24, 1.7, 0x18140D},
                      .screwRadius = 5.5,
                      .screwFill = 0x232832,
                      .slotWidth = 1.4};

// The dial's window in a w × h canvas.
Rect windowOf(const AmberFace& f, double w, double h) {
    // Face and needle both take the window from here, which keeps the needle's clip and pivot on
    // the painted dial. A 200 by 120 canvas gives the studio face a window at (18, 14), 164 wide
    // and 81.6 high.
    return {f.windowX, f.windowY, w - 2 * f.windowX, f.windowH * h};
}

// The housing and the dial with its lamps and scale: all the value does not move.
void drawAmberFace(Context& ctx, const AmberFace& f, double w, double h, bool backLight, bool glow) {
    const Rect W = windowOf(f, w, h);
    const double cx = W.midX();
    // The pivot lies below the window, so only the upper part of the needle's sweep is seen. For a
    // window 80 high it is 99.2 below the window's top, and the arc of radius 68.8 peaks 30.4
    // below that top. drawAmberNeedle repeats this formula, and the two must stay equal or the
    // needle leaves its scale.
    const Point P{cx, W.y + 1.24 * W.h};
    const double a = 0.86 * W.h;

    const Path housing = roundRect({0, 0, w, h}, f.housingRadius);
    {
        // The shadow is set for this one fill and dropped with the saved state. The flat colour
        // only casts it; the gradient that follows covers the same outline without casting a
        // second one.
        SaveState s(ctx);
        ctx.setShadow(0, -f.housingShadow, f.housingBlur, rgb(0x000000, 0.85));
        fill(ctx, housing, rgb(f.housingFill));
    }
    linearIn(ctx, housing, f.housingShade, {0, 0}, {0, h});
    // Insetting by half the stroke width keeps the 1 wide rim inside the canvas.
    stroke(ctx, roundRect({0.5, 0.5, w - 1, h - 1}, f.housingRadius), 1, rgb(f.rim, f.rimAlpha));
    if (f.studio) {
        // The recess reaches 2.5 beyond the window on each side. The dial is painted over its
        // middle, so just a thin frame of it remains visible.
        linearIn(ctx, roundRect(W.inset(-2.5, -2.5), 4.5), kStudioRecess, {W.x, W.y - 3}, {W.x, W.maxY() + 3});
    } else {
        fill(ctx, roundRect(W.inset(-2, -2), 4), rgb(0x040507));
    }

    {
        SaveState window(ctx);
        // Lamps, vignette and scale are larger than or close to the window's edge, and this clip
        // cuts them to its rounded shape until the block ends.
        ctx.clip(roundRect(W, f.windowRadius));
        // With backLight off this flat amber is the whole ground of the dial; the vignette and the
        // scale are still drawn over it.
        fill(ctx, Path::rect(W), rgb(0x9C7830));
        const Point lampFrom{0, W.y + 0.86 * W.h}, lampTo{0, W.y + 0.62 * W.h};
        if (backLight) {
            // The two lamps mirror each other about the middle: lampX = 0.3 puts them at 30 and 70
            // percent of the width. Each gradient starts as a small circle low in the window and
            // widens while its centre moves up, which makes the light seem to rise from below.
            for (double lx : {f.lampX, 1 - f.lampX}) {
                const double x = W.x + lx * W.w;
                ctx.drawRadialGradient(makeGrad(f.lamp), {x, lampFrom.y}, 2, {x, lampTo.y}, 0.62 * W.w, Extend::Both);
            }
            // The halo sits inside the backLight branch, so glow has no effect on an unlit dial.
            if (glow) {
                SaveState s(ctx);
                // Screen can only lighten what is beneath it. The saved state puts the normal mode
                // back before the vignette, which has to darken.
                ctx.setBlendMode(Blend::Screen);
                ctx.drawRadialGradient(makeGrad(kHalo), {cx, lampFrom.y}, 2, {cx, lampTo.y}, 0.62 * W.w, Extend::Both);
            }
        }
        ctx.drawRadialGradient(makeGrad(f.vignette), {cx, W.y + 0.54 * W.h}, 0.22 * W.w, {cx, W.y + 0.5 * W.h},
                               0.68 * W.w, Extend::Both);

        strokeArc(ctx, P, a, kTheta0, kRedFrom, f.arcWidth, rgb(kInk));
        // The red arc begins at the angle where the ink arc stops and is the wider of the two, so
        // the change at the zone shows as a step.
        strokeArc(ctx, P, a, kRedFrom, kEnd, f.redWidth, rgb(kRed));
        if (f.studio) {
            for (int k = 0; k <= 18; ++k) {
                const double theta = kTheta0 + kSpan * k / 18;
                // The 0.01 tolerance keeps rounding from turning a tick on the boundary dark. With
                // the present angles none falls there: k = 13 lies at −0.386π and stays ink, while
                // k = 14 at −0.359π is the first of five red ticks.
                tick(ctx, P, theta, a - 2, a + 4.5, 0.9, rgb(theta >= kRedFrom - 0.01 ? kRed : kInk));
            }
        }
        for (int i = 0; i < 9; ++i) {
            // kVuT is read as positive multiples of π and negated here. The marks take their
            // angles from this table and not from even steps, unlike the small ticks above.
            const double theta = -kPi * kVuT[i];
            // The colour goes by index, so the last three marks are red whatever their angles;
            // moving kRedFrom alone would leave them unchanged.
            const std::uint32_t ink = i >= 6 ? kRed : kInk;
            tick(ctx, P, theta, a - f.tickIn, a + f.tickOut, 1.4, rgb(ink));
            // The label uses the angle of its tick at a larger radius: on the studio face the tick
            // ends at a + 7.5 and the label sits at a + 14.
            label(ctx, kVuLabels[i], P, a + f.labelOut, theta, 2.5, 8, Weight::Bold, ink);
        }
        if (f.studio) {
            text(ctx, "GAIN REDUCTION", cx, W.y + 0.22 * W.h, 8, Weight::Bold, 0x221A10);
            text(ctx, "DB", cx, W.y + 0.84 * W.h, 12, Weight::Heavy, 0x221A10);
        } else {
            text(ctx, "VU", cx, W.y + 0.84 * W.h, 11, Weight::Heavy, 0x1E160C);
        }
    }
}

// The needle at p and what lies over it: the glass, the window's shades and the zero screw.
void drawAmberNeedle(Context& ctx, const AmberFace& f, double w, double h, float p) {
    const Rect W = windowOf(f, w, h);
    const Point P{W.midX(), W.y + 1.24 * W.h};
    {
        SaveState window(ctx);
        ctx.clip(roundRect(W, f.windowRadius));
        // The angle follows the position linearly: p = 0.5 gives −0.74π + 0.245π = −0.495π. At
        // 1.04 of the window height the needle reaches past the arc, which lies at 0.86.
        needle(ctx, P, kTheta0 + kSpan * clampPosition(p), 1.04 * W.h, f.needle);
        // The glass comes after the needle so that its reflection lies over it; drawn with the
        // face it would end up underneath.
        linearIn(ctx, Path::rect(W), f.glass, {W.x, W.y}, {W.x + 0.65 * W.w, W.y + 0.85 * W.h});
        if (f.studio) {
            linearIn(ctx, Path::rect({W.x, W.y, W.w, 12}), kShadeBand, {W.x, W.y}, {W.x, W.y + 12});
            linearIn(ctx, Path::rect({W.x, W.y, 10, W.h}), kSideBand, {W.x, W.y}, {W.x + 10, W.y});
            // This gradient runs from the right edge inward, so the stops of the left band serve
            // here as well, darkest at the frame.
            linearIn(ctx, Path::rect({W.maxX() - 10, W.y, 10, W.h}), kSideBand, {W.maxX(), W.y}, {W.maxX() - 10, W.y});
        }
    }

    // The screw is placed from the canvas and not from the window, and it is drawn after the block
    // has ended so that the window's clip cannot cut it.
    const Point screw{w / 2, 0.88 * h};
    fill(ctx, Path::circle(screw, f.screwRadius), rgb(f.screwFill));
    if (f.studio) stroke(ctx, Path::circle(screw, f.screwRadius), 0.9, rgb(0xB4B9C3, 0.38));
    slot(ctx, screw, 0.68 * f.screwRadius, false, f.slotWidth, 0x07080A);
}

// The two parts fitted into rect from the face's canvas.
void faceIn(Context& ctx, const Rect& rect, Size canvas, const AmberFace& f, bool backLight, bool glow) {
    // The drawing code works in canvas units and inBox does the fitting into rect. The lambda
    // captures by reference, so it may be used only while this call runs.
    inBox(ctx, rect, canvas.w, canvas.h,
          [&](Context& ctx, double w, double h) { drawAmberFace(ctx, f, w, h, backLight, glow); });
}

void needleIn(Context& ctx, const Rect& rect, Size canvas, const AmberFace& f, float p) {
    // The canvas and rect must be the same as for the face, or the needle is scaled differently
    // from the dial beneath it.
    inBox(ctx, rect, canvas.w, canvas.h, [&](Context& ctx, double w, double h) { drawAmberNeedle(ctx, f, w, h, p); });
}

}  // namespace

namespace zul::ui::photo::m76b {

void vuMeter(Context& ctx, const Rect& rect, float p, bool backLight, bool glow) {
    // The face goes first because its housing is filled with opaque colour and would hide a needle
    // already drawn.
    vuMeterFace(ctx, rect, backLight, glow);
    vuMeterNeedle(ctx, rect, p);
}

void vuMeterFace(Context& ctx, const Rect& rect, bool backLight, bool glow) {
    faceIn(ctx, rect, kVuCanvas, kStudio, backLight, glow);
}

// Paints no background, so each new position needs a fresh face beneath it, or the previous needle
// stays visible.
void vuMeterNeedle(Context& ctx, const Rect& rect, float p) {
    needleIn(ctx, rect, kVuCanvas, kStudio, p);
}

}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo::brit73 {

void consoleVU(Context& ctx, const Rect& rect, float p, bool backLight, bool glow) {
    // The order matters as in vuMeter: the needle, glass and screw belong on top of the finished
    // dial.
    consoleVUFace(ctx, rect, backLight, glow);
    consoleVUNeedle(ctx, rect, p);
}

void consoleVUFace(Context& ctx, const Rect& rect, bool backLight, bool glow) {
    faceIn(ctx, rect, kConsoleVuCanvas, kWarm, backLight, glow);
}

void consoleVUNeedle(Context& ctx, const Rect& rect, float p) {
    // Has to name the same canvas and face record as consoleVUFace, since window and pivot are
    // worked out again from them.
    needleIn(ctx, rect, kConsoleVuCanvas, kWarm, p);
}

}  // namespace zul::ui::photo::brit73
