// The flat-housing window faces: the Tessivo output VU and gain-reduction
// faces and the American bus VU. One layer order: housing, lit window, two-part
// scale arc, marks, legend, needle, glare, inner edge, slotted screw.
#include <array>
#include <cstdint>

#include "core/draw/meters/face_kit.h"
#include "core/draw/meters/photo_faces.h"

namespace zul::ui::photo {

using namespace zul::gfx;
using namespace face;

namespace {

constexpr std::uint32_t kRed = 0xDC2626;

// One scale mark with its angle already worked out, so the drawing loop handles evenly and
// unevenly spaced scales alike. A red mark uses kRed in place of the face's ink.
struct Mark {
    const char* label;
    double theta;
    bool red;
};
// One stretch of the scale arc, from and to being absolute angles in radians. The end of the first
// part must equal the start of the second, or a gap or overlap shows.
struct ArcPart {
    double from, to, width;
    std::uint32_t color;
};

// Everything that distinguishes one face from another, read by drawWindowFace. Lengths are canvas
// units, except the glow values and legendY, which are fractions of the window's size: glowRadius
// of its width, the others of its height.
struct WindowFace {
    double housingRadius;
    std::uint32_t housingFill;
    double rimAlpha;
    double windowRadius;
    double glowFrom, glowTo, glowRadius;  // glow circles at y = F.y + glowFrom·F.h (radius 4) and glowTo·F.h
    // Does not own its stops, and neither does marks below. Both must refer to data that outlives
    // the face, which the constants at namespace scope do.
    std::span<const Stop> glow;
    ArcPart arc[2];
    std::span<const Mark> marks;
    std::uint32_t ink;
    double tickOut, tickWidth, labelOut, labelDy, labelSize;
    const char* legend;
    double legendY, legendSize;
    std::uint32_t legendInk;
    // A negative span makes the needle travel from right to left as p grows.
    double needle0, needleSpan;  // needle angle needle0 + needleSpan·p
    NeedleStyle needle;
    double innerEdgeWidth, innerEdgeAlpha;
    double screwRadius, slotHalf, slotWidth;
};

const std::array<Mark, 9> kVuMarks = [] {
    std::array<Mark, 9> m{};
    // Index 6 is "0" at −0.37π, the angle where the VU faces' arcs turn red, so the red marks
    // begin exactly where the red arc does.
    for (int i = 0; i < 9; ++i) m[i] = {kVuLabels[i], -kPi * kVuT[i], i >= 6};
    return m;
}();
// 20 … 0 dB from the left, evenly spaced; 20, 16 and 12 red.
const std::array<Mark, 8> kReversedGrMarks = [] {
    std::array<Mark, 8> m{};
    // Reading the labels from the end puts "20" at −0.74π and "0" at −0.26π. The last red mark,
    // "12", is at about −0.603π and the next, "8", at about −0.534π; the red arc ends between them
    // at −0.572π.
    for (int i = 0; i < 8; ++i) m[i] = {kGrLabels[7 - i], -0.74 * kPi + 0.48 * kPi * i / 7, i < 3};
    return m;
}();

const Stop kTessivoAmber[] = {{0, rgb(0xFEF3C7)}, {0.55, rgb(0xECCB78)}, {1, rgb(0x9E7B34)}};
const Stop kTessivoPale[] = {{0, rgb(0xFAF8F2)}, {0.66, rgb(0xE8E4DA)}, {1, rgb(0xC2BDB0)}};
const Stop kAmericanAmber[] = {{0, rgb(0xFEF3C7)}, {0.58, rgb(0xEBD086)}, {1, rgb(0xB89448)}};

// The needle covers the same −0.74π to −0.25π as the marks, so p = 0 rests on "-20" and p = 1 on
// "+3". kTessivoGR copies this object, so it must stay defined first.
const WindowFace kTessivoVU{.housingRadius = 5,
                            .housingFill = 0x0B0C0F,
                            .rimAlpha = 0.26,
                            .windowRadius = 3,
                            .glowFrom = 0.78,
                            .glowTo = 0.5,
                            .glowRadius = 0.72,
                            .glow = kTessivoAmber,
                            .arc = {{-0.74 * kPi, -0.37 * kPi, 1.5, 0x1C1917}, {-0.37 * kPi, -0.25 * kPi, 2.6, kRed}},
                            .marks = kVuMarks,
                            .ink = 0x1C1917,
                            .tickOut = 5,
                            .tickWidth = 1.2,
                            .labelOut = 11,
                            .labelDy = 2.5,
                            .labelSize = 7.5,
                            .legend = "VU \xC2\xB7 OUTPUT",
                            .legendY = 0.85,
                            .legendSize = 8,
                            .legendInk = 0x292524,
                            .needle0 = -0.74 * kPi,
                            .needleSpan = 0.49 * kPi,
                            .needle = {3, 2.5, 2.2, 0.24, 1.6, 0x18181B},
                            .innerEdgeWidth = 3.5,
                            .innerEdgeAlpha = 0.45,
                            .screwRadius = 4,
                            .slotHalf = 2.6,
                            .slotWidth = 1.2};
// The gain-reduction face of the same family: another scale, window colour, legend and needle.
const WindowFace kTessivoGR = [] {
    // Fields not set below, such as the housing, tick and label sizes, inner edge and screw, come
    // from kTessivoVU, and a change there alters both faces.
    WindowFace f = kTessivoVU;
    // This equals the inherited glowTo, so the two glow circles become concentric and the light
    // sits in the middle instead of low in the window.
    f.glowFrom = 0.5;
    f.glowRadius = 0.68;
    f.glow = kTessivoPale;
    f.arc[0] = {-0.74 * kPi, -0.572 * kPi, 2.6, kRed};  // the first 35 % of the span
    f.arc[1] = {-0.572 * kPi, -0.26 * kPi, 1.5, 0x18181B};
    f.marks = kReversedGrMarks;
    f.ink = 0x18181B;
    f.legend = "GAIN REDUCTION (dB)";
    f.legendSize = 7.5;
    f.legendInk = 0x334155;
    // With no reduction the needle rests at the right end on "0" and swings left: p = 0.5 gives
    // −0.5π, straight up, and p = 1 gives −0.74π, on "20".
    f.needle0 = -0.26 * kPi;
    f.needleSpan = -0.48 * kPi;
    f.needle.shadowAlpha = 0.22;
    f.needle.color = kRed;
    return f;
}();
// Shares the scale marks and needle sweep of kTessivoVU but is written out in full, so changes to
// that face do not reach it.
const WindowFace kAmerican{.housingRadius = 4,
                           .housingFill = 0x0F1014,
                           .rimAlpha = 0.28,
                           .windowRadius = 2.5,
                           .glowFrom = 0.75,
                           .glowTo = 0.5,
                           .glowRadius = 0.72,
                           .glow = kAmericanAmber,
                           .arc = {{-0.74 * kPi, -0.37 * kPi, 1.6, 0x1C1917}, {-0.37 * kPi, -0.25 * kPi, 2.8, kRed}},
                           .marks = kVuMarks,
                           .ink = 0x1C1917,
                           .tickOut = 6,
                           .tickWidth = 1.3,
                           .labelOut = 12,
                           .labelDy = 3,
                           .labelSize = 8,
                           .legend = "VU / GR",
                           .legendY = 0.84,
                           .legendSize = 8.5,
                           .legendInk = 0x292524,
                           .needle0 = -0.74 * kPi,
                           .needleSpan = 0.49 * kPi,
                           .needle = {3, 2.5, 2.2, 0.22, 1.6, 0x1C1917},
                           .innerEdgeWidth = 3.8,
                           .innerEdgeAlpha = 0.42,
                           .screwRadius = 4.2,
                           .slotHalf = 2.73,
                           .slotWidth = 1.3};

// F is the window in canvas units and w, h the whole canvas. The scale's radius, pivot and needle
// length all come from F.h, while tick and label sizes stay fixed, so a much shorter window would
// crowd the marks.
void drawWindowFace(Context& ctx, const WindowFace& f, double w, double h, const Rect& F, float p) {
    const double cx = F.midX(), R = 0.86 * F.h;
    // The pivot is 0.24·F.h below the window, out of sight behind the clip. The arc then peaks at
    // 0.38 of the window height and an upright needle at 0.20, which leaves the needle crossing
    // the arc.
    const Point P{cx, F.y + 1.24 * F.h};

    const Path housing = roundRect({1, 1, w - 2, h - 2}, f.housingRadius);
    face::fill(ctx, housing, rgb(f.housingFill));
    stroke(ctx, housing, 1, rgb(0xFFFFFF, f.rimAlpha));

    {
        // Everything in this block is cut to the rounded window: the glow's square corners, the
        // hidden foot of the needle and the outer half of the inner edge.
        SaveState window(ctx);
        ctx.clip(roundRect(F, f.windowRadius));
        radialIn(ctx, Path::rect(F), f.glow, {cx, F.y + f.glowFrom * F.h}, 4, {cx, F.y + f.glowTo * F.h},
                 f.glowRadius * F.w);
        for (const ArcPart& part : f.arc) strokeArc(ctx, P, R, part.from, part.to, part.width, rgb(part.color));
        for (const Mark& m : f.marks) {
            const std::uint32_t ink = m.red ? kRed : f.ink;
            tick(ctx, P, m.theta, R - 3, R + f.tickOut, f.tickWidth, rgb(ink));
            label(ctx, m.label, P, R + f.labelOut, m.theta, f.labelDy, f.labelSize, Weight::Bold, ink);
        }
        text(ctx, f.legend, cx, F.y + f.legendY * F.h, f.legendSize, Weight::Heavy, f.legendInk);
        // The needle is drawn over the scale and legend, and the glare and edge shade then go over
        // the needle. Reordering these steps would lift it out of the glass.
        needle(ctx, P, f.needle0 + f.needleSpan * clampPosition(p), 1.04 * F.h, f.needle);
        glare(ctx, F, 0.22);
        innerEdge(ctx, F, f.innerEdgeWidth, f.innerEdgeAlpha);
    }

    // Drawn after the window clip has ended, because the screw sits low on the housing at 0.9·h.
    const Point screw{0.5 * w, 0.9 * h};
    face::fill(ctx, Path::circle(screw, f.screwRadius), rgb(0x27272A));
    slot(ctx, screw, f.slotHalf, true, f.slotWidth, 0x09090B);
}

// The Tessivo window: (10, 9), width w − 20, height 0.74·h.
Rect tessivoWindow(double w, double h) {
    return {10, 9, w - 20, 0.74 * h};
}

}  // namespace

void tessivoVU(Context& ctx, const Rect& rect, float p) {
    inBox(ctx, rect, kTessivoVUCanvas.w, kTessivoVUCanvas.h,
          [&](Context& ctx, double w, double h) { drawWindowFace(ctx, kTessivoVU, w, h, tessivoWindow(w, h), p); });
}

void tessivoGR(Context& ctx, const Rect& rect, float p) {
    inBox(ctx, rect, kTessivoGRCanvas.w, kTessivoGRCanvas.h,
          [&](Context& ctx, double w, double h) { drawWindowFace(ctx, kTessivoGR, w, h, tessivoWindow(w, h), p); });
}

void americanMeter(Context& ctx, const Rect& rect, float p) {
    inBox(ctx, rect, kAmericanCanvas.w, kAmericanCanvas.h, [&](Context& ctx, double w, double h) {
        // Margins scale with the canvas here, unlike the fixed ones of tessivoWindow: 6 % at each
        // side, with the window running from 0.07·h to 0.81·h.
        drawWindowFace(ctx, kAmerican, w, h, {0.06 * w, 0.07 * h, w - 2 * 0.06 * w, 0.74 * h}, p);
    });
}

}  // namespace zul::ui::photo
