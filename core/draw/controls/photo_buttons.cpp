/*
 * Draws lit and metal buttons and valve windows from back to front, each inside a lambda that
 * inBox runs in fixed canvas units. Three of the buttons share litButton and differ in a constant
 * recipe, the canvas size and the rim colour they derive from the lamp colour; the metal button
 * and the two valve drawings have bodies of their own. Later shapes cover earlier ones, so the
 * order of the calls is part of the picture. Gradients and glows spread over the whole current
 * clip, so a clip to the lens, cap, slit or window comes before each of them, and a SaveState ends
 * that clip.
 */
#include "core/draw/controls/photo_buttons.h"

#include <algorithm>

#include "core/draw/controls/photo.h"
#include "core/draw/controls/photo_layers.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"

namespace {

using namespace zul::gfx;
using zul::ui::photo::makeGrad;

using zul::ui::photo::layer::scaleChannels;

using zul::ui::photo::layer::fillIn;
using zul::ui::photo::layer::strokeIn;

// A valve's rounded housing with a white edge and its dark window; the window
// clip stays in force for the valve's insides (the caller saves the state).
void valveHousing(Context& ctx, const Rect& housing, double housingRadius, int housingFill, double edgeAlpha,
                  const Rect& window, double windowRadius, int windowFill) {
    // The housing and its edge are painted before the clip is set; after it, the window would cut
    // them away.
    const Path h = Path::roundedRect(housing, housingRadius);
    fillIn(ctx, h, rgb(housingFill));
    strokeIn(ctx, h, 1, rgb(0xFFFFFF, edgeAlpha));
    ctx.clip(Path::roundedRect(window, windowRadius));
    fillIn(ctx, Path::rect(window), rgb(windowFill));
}

// A vertical butt-capped line at x from y0 to y1.
void filament(Context& ctx, double x, double y0, double y1, double width, Color color) {
    // Butt ends stop the line exactly at y0 and y1; round ones would add half the width at each
    // end.
    ctx.setLineCap(LineCap::Butt);
    strokeIn(ctx, Path::line({x, y0}, {x, y1}), width, color);
}

// A radial glow from radius 1 to radius about centre, both ends extended.
void glow(Context& ctx, const Gradient& g, Point centre, double radius) {
    // Extending both ends gives the inner disc the first stop's colour and everything beyond
    // radius, up to the clip, the last stop's. A last stop of alpha 0 therefore fades out, while
    // an opaque one fills the corners.
    ctx.drawRadialGradient(g, centre, 1, centre, radius, Extend::Both);
}

// The shared build of the three lit push buttons, in canvas units.
struct LitButton {
    // Insets are measured from the canvas edge, for the lens too, not from the bezel. The
    // constants below fill these fields by position, so a new field or another order means
    // changing all three.
    double bezelInset, bezelRadius;
    int bezelFill;
    double bezelAlpha;
    double lensInset, lensRadius;
    int unlitFill;
    double midStop;  // location of the lamp colour in the lit glow
    double glowK;    // glow radius as a fraction of the lens's longer side
    double outlineWidth, outlineOff, outlineOn;
    double labelDrop;  // baseline below the lens centre
    int labelOff, labelOn;
};

// The bezel is drawn first, outside the clip and unmoved. Everything after it is placed from the
// lens rectangle L and clipped to it.
void litButton(Context& ctx, double w, double h, const LitButton& s, bool on, std::uint32_t c, Color rim,
               std::string_view label, bool ribbed) {
    const Path bezel = Path::roundedRect(Rect{0, 0, w, h}.inset(s.bezelInset, s.bezelInset), s.bezelRadius);
    fillIn(ctx, bezel, rgb(s.bezelFill));
    strokeIn(ctx, bezel, 1, rgb(0xFFFFFF, s.bezelAlpha));

    // Ribs, outline and label all take their position from L, so this one offset moves them
    // together. With kSquare on 54 × 36, L is 47 × 29 at y 3.5, or 4.5 when on.
    const Rect L = Rect{0, 0, w, h}.inset(s.lensInset, s.lensInset).offset(0, on ? 1 : 0);
    SaveState saved(ctx);
    ctx.clip(Path::roundedRect(L, s.lensRadius));
    if (on) {
        // With kSquare the radius is 0.68 × 47 = 31.96, and the lens corners lie about 27.6 from
        // the centre, so they come close to the rim colour without reaching it.
        glow(ctx, makeGrad({{0, rgb(0xFFFBEB)}, {s.midStop, rgb(c)}, {1, rim}}), L.center(),
             s.glowK * std::max(L.w, L.h));
    } else {
        fillIn(ctx, Path::rect(L), rgb(s.unlitFill));
    }
    if (ribbed) {
        ctx.setLineCap(LineCap::Butt);
        // Ribs start 2.5 below the lens top and stop short of its bottom. The ribbed lens is 18
        // high, which gives seven, the last 17.5 down; the count is the same on or off because L
        // moves as a whole.
        for (int i = 1; L.y + 2.5 * i < L.maxY(); ++i) {
            const double y = L.y + 2.5 * i;
            strokeIn(ctx, Path::line({L.x, y}, {L.maxX(), y}), 0.8, rgb(0x000000, on ? 0.14 : 0.26));
        }
    }
    // The outline follows the lens's rounded corners, half a unit inside its edge.
    strokeIn(ctx, Path::roundedRect({L.x + 0.5, L.y + 0.5, L.w - 1, L.h - 1}, s.lensRadius), s.outlineWidth,
             rgb(0xFFFFFF, on ? s.outlineOn : s.outlineOff));
    // The lens clip still holds here, so a label wider than the lens is cut at its edge. The label
    // colours carry no alpha and go to text as plain 0xRRGGBB.
    if (!label.empty()) {
        zul::ui::photo::text(ctx, label, L.midX(), L.midY() + s.labelDrop, 9.5, Weight::Heavy,
                       static_cast<std::uint32_t>(on ? s.labelOn : s.labelOff));
    }
}

const LitButton kIlluminated{3, 3, 0x0B0C0E, 0.28, 6, 2, 0x27272A, 0.35, 0.65, 1, 0.2, 0.65, 0, 0, 0};
const LitButton kSquare{0,    4,   0x07090D, 0.28, 3.5,  2.5,      0x252B36, 0.45,
                        0.68, 0.9, 0.22,     0.65, 3.92, 0xCBD5E1, 0x0F172A};
const LitButton kConsole{0, 3.5, 0x090B0F, 0.32, 3, 2, 0x272C36, 0.45, 0.65, 0.9, 0.22, 0.68, 3.9, 0xCBD5E1, 0x090D16};

}  // namespace

namespace zul::ui::photo {

// No label is passed, so the three label fields of kIlluminated stay unread. Ribs change the
// canvas as well, and with it the lens: 34 × 22 plain, 36 × 18 ribbed.
void illuminatedBtn(Context& ctx, const Rect& rect, bool on, std::uint32_t color, bool ribbed) {
    inBox(ctx, rect, ribbed ? 48 : 46, ribbed ? 30 : 34, [&](Context& ctx, double w, double h) {
        litButton(ctx, w, h, kIlluminated, on, color, rgb(scaleChannels(color, 0.38)), {}, ribbed);
    });
}

void metalSlitButton(Context& ctx, const Rect& rect, bool on, std::uint32_t color, std::string_view label) {
    inBox(ctx, rect, 66, 30, [&](Context& ctx, double w, double h) {
        fillIn(ctx, Path::roundedRect({2, 2, w - 4, h - 4}, 4), rgb(0x090A0D));
        // The housing ends at y 28 and the lowered cap at 27, so the pressed cap stays inside it.
        const Rect C{4, on ? 5.0 : 4.0, w - 8, h - 8};
        const Path cap = Path::roundedRect(C, 3);
        {
            // This scope ends the cap clip before the edge is stroked; otherwise the outer half of
            // that stroke would be lost.
            SaveState s(ctx);
            ctx.clip(cap);
            const Gradient g = on ? makeGrad({{0, rgb(0x3A3F4B)}, {1, rgb(0x22262E)}})
                                  : makeGrad({{0, rgb(0x4A505E)}, {1, rgb(0x282C35)}});
            ctx.drawLinearGradient(g, {C.x, C.y}, {C.x, C.maxY()}, Extend::Both);
        }
        strokeIn(ctx, cap, 0.9, rgb(0xFFFFFF, on ? 0.28 : 0.45));

        // The cap is 58 wide, so the slit is 25.52 wide and starts at x 20.24, centred. Its dark
        // surround is half a unit larger on every side.
        const double sw = 0.44 * C.w, x = C.x + (C.w - sw) / 2, top = C.y + 4;
        const Rect slit{x, top, sw, 3.2};
        fillIn(ctx, Path::rect({x - 0.5, top - 0.5, sw + 1, 4.2}), rgb(0x090A0D));
        if (on) {
            // The clip holds the extended gradient inside the slit.
            SaveState s(ctx);
            ctx.clip(Path::rect(slit));
            ctx.drawLinearGradient(makeGrad({{0, rgb(color)}, {0.5, rgb(0xFFFFFF)}, {1, rgb(color)}}), {x, top},
                                   {x + sw, top}, Extend::Both);
        } else {
            fillIn(ctx, Path::rect(slit), rgb(0x1F232B));
        }
        if (!label.empty()) text(ctx, label, C.midX(), C.maxY() - 6, 9, Weight::Bold, on ? 0xF8FAFC : 0x94A3B8);
    });
}

void tubeLamp(Context& ctx, const Rect& rect, bool on, std::uint32_t color) {
    inBox(ctx, rect, 38, 48, [&](Context& ctx, double w, double h) {
        const Rect V{8, 8, w - 16, h - 16};
        // valveHousing leaves its window clip set; this save ends it with the drawing.
        SaveState s(ctx);
        valveHousing(ctx, {4, 4, w - 8, h - 8}, 4, 0x111111, 0.35, V, 3, 0x09090B);
        if (on) {
            // The window is 22 × 32, so the glow radius is 17.6: the sides of the window cut it,
            // while it fades out just past the top and bottom.
            glow(ctx, makeGrad({{0, rgb(0xFFF7ED)}, {0.35, rgb(color)}, {1, rgb(color, 0)}}), V.center(),
                 0.55 * std::max(V.w, V.h));
        }
        filament(ctx, V.midX(), V.y + 0.22 * V.h, V.y + 0.78 * V.h, 1.5, rgb(on ? 0xFFEDD5 : 0x3F3F46));
        fillIn(ctx, Path::rect({V.x + 1.5, V.y + 1.5, 0.28 * V.w, V.h - 3}), rgb(0xFFFFFF, 0.16));
    });
}

void tubeWindow(Context& ctx, const Rect& rect, bool on) {
    inBox(ctx, rect, 54, 34, [&](Context& ctx, double w, double h) {
        const Rect V{4, 4, w - 8, h - 8};
        SaveState s(ctx);
        valveHousing(ctx, {1, 1, w - 2, h - 2}, 4, 0x090A0D, 0.26, V, 2.5, 0x07080A);
        // The valves stand at x 18.72 and 35.28, mirrored about the canvas centre at 27.
        for (double x : {V.x + 0.32 * V.w, V.x + 0.68 * V.w}) {
            if (on) {
                glow(
                    ctx,
                    makeGrad(
                        {{0, rgb(0xFFF7ED)}, {0.32, rgb(0xFB923C)}, {0.7, rgb(0xEA580C, 0.35)}, {1, rgb(0x000000, 0)}}),
                    {x, V.y + 0.52 * V.h}, 13);
            }
            // Painted after the glow, the plate stays dark with light round it. It spans y 9 to 25
            // and the filament 7 to 27, so the filament shows 2 units beyond each end.
            const Path plate = Path::rect({x - 5, 9, 10, V.h - 10});
            fillIn(ctx, plate, rgb(0x1C1917));
            strokeIn(ctx, plate, 0.7, rgb(0x44403C));
            filament(ctx, x, 7, V.maxY() - 3, 1.6, rgb(on ? 0xFFEDD5 : 0x292524));
        }
        fillIn(ctx, Path::rect({V.x + 1.5, V.y + 1.5, 0.3 * V.w, V.h - 3}), rgb(0xFFFFFF, 0.14));
    });
}

}  // namespace zul::ui::photo

namespace zul::ui::photo::brit73 {

// Scaling the stock amber by 0.45 would give about (110, 71, 5) in place of its fixed rim (120,
// 53, 15).
void squareLitButton(Context& ctx, const Rect& rect, bool on, std::uint32_t color, std::string_view label) {
    photo::inBox(ctx, rect, 54, 36, [&](Context& ctx, double w, double h) {
        // The stock amber has a rim of its own; the comparison takes the whole value.
        const Color rim = color == 0xF59E0B ? rgb(0x78350F) : rgb(scaleChannels(color, 0.45));
        litButton(ctx, w, h, kSquare, on, color, rim, label, false);
    });
}

}  // namespace zul::ui::photo::brit73

namespace zul::ui::photo::g4000 {

void consoleButton(Context& ctx, const Rect& rect, bool on, std::uint32_t color, std::string_view label,
                   bool /*glow*/) {
    photo::inBox(ctx, rect, 62, 34, [&](Context& ctx, double w, double h) {
        litButton(ctx, w, h, kConsole, on, color, rgb(scaleChannels(color, 0.45)), label, false);
    });
}

}  // namespace zul::ui::photo::g4000
