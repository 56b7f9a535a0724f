// Photo-real knobs 116-126: a shared build of cast shadow, contact disc,
// gradient body and value-turned edge cuts, then each knob's rims, cap,
// sheen and pointer. Lengths are fractions of r; line widths and small
// offsets are multiples of the knob's line unit u = r / K.
#include <array>
#include <cmath>

#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/photo.h"
#include "core/draw/controls/photo_knobs.h"
#include "core/draw/controls/photo_layers.h"
#include "core/draw/controls/primitives.h"

namespace zul::ui::photo {
namespace {

using namespace zul::gfx;
using layer::HexStop;
using kit::radians;

// rho, drop and blur are fractions of r that shared multiplies out; alpha is used as it stands.
struct CastShadow {
    double rho;  // 0 = none
    int fill;
    double drop, blur, alpha;
};
// The two drops add up, so a recipe can tie the offset to the radius, to the line unit or to both.
struct Contact {
    double rho, alpha;
    double drop, dropU;  // offset down: drop·r + dropU·u
};
// stops has room for four, and stopCount says how many are real. It must match the list, since the
// unused entries are zeros and would otherwise enter the gradient as stops.
struct Body {
    double R;
    std::array<HexStop, 4> stops;
    int stopCount;
    double slant;
};
// d and rho are fractions of the knob radius r, not of the body radius, so changing body.R leaves
// the cuts where they are. The cuts are numbered from the value angle and so turn with the knob.
struct CutRow {
    int n;                // 0 = none
    double firstDegrees;  // from the value angle
    double d, rho;
    int fill;
    double fillAlpha;
    int stroke;
    double strokeAlpha, strokeU;  // strokeU 0 = no stroke
};
// K is the radius at which one line unit equals 1, and shared divides by it, so it must not be
// zero. The constants below are filled by position.
struct Recipe {
    double K;
    CastShadow shadow;
    Contact contact;
    Body body;
    CutRow cuts;
};

// The empty cut row leaves n at 0, so shared cuts nothing; britishKnob adds dimples to its
// coloured cap instead.
const Recipe kBritish{35.3,
                      {0.88, 0x08090B, 0.15, 0.22, 0.72},
                      {0.91, 0.88, 0.04, 0},
                      {0.88, {{{0, 0xE2E8F0}, {0.45, 0x788292}, {0.8, 0x475569}, {1, 0xCBD5E1}}}, 4, 0.4},
                      {}};
// Each cut spans 0.837r ± 0.055r, that is 0.782r to 0.892r, just inside the body's edge at 0.9r.
// The first lies at the value angle, under the pointer.
const Recipe kModular{33.6,
                      {0.9, 0x111111, 0.14, 0.18, 0.7},
                      {0.92, 0.86, 0.04, 0},
                      {0.9, {{{0, 0xF1F5F9}, {0.5, 0x94A3B8}, {1, 0x475569}}}, 3, 0.5},
                      {18, 0, 0.837, 0.055, 0x0F172A, 0.65, 0xFFFFFF, 0.4, 0.7}};
const Recipe kPassive{37.8,
                      {0.9, 0x08080A, 0.16, 0.21, 0.75},
                      {0.92, 0.9, 0.04, 0},
                      {0.9, {{{0, 0x3A3D45}, {0.42, 0x16181C}, {1, 0x090A0C}}}, 3, 0},
                      {12, 0, 0.855, 0.055, 0x000000, 0.55, 0xFFFFFF, 0.16, 0.7}};
// The three closing zeros switch the cut stroke off, leaving plain dark cuts.
const Recipe kStudio{31.9,
                     {0.9, 0x111111, 0.14, 0.18, 0.68},
                     {0.92, 0.86, 0.04, 0},
                     {0.9, {{{0, 0x525866}, {0.55, 0x22252C}, {1, 0x111317}}}, 3, 0},
                     {32, 0, 0.855, 0.03, 0x000000, 0.72, 0, 0, 0}};
const Recipe kAmerican{33.6,
                       {0.9, 0x0C0D10, 0.14, 0.18, 0.74},
                       {0.92, 0.88, 0.04, 0},
                       {0.9, {{{0, 0x383E4A}, {0.5, 0x191C22}, {1, 0x0B0C0F}}}, 3, 0.35},
                       {28, 0, 0.846, 0.036, 0x000000, 0.8, 0xFFFFFF, 0.18, 0.6}};
const Recipe kPreamp{39.5,
                     {0.9, 0x090A0D, 0.15, 0.22, 0.78},
                     {0.92, 0.88, 0.04, 0},
                     {0.9, {{{0, 0x464B56}, {0.5, 0x1E2128}, {1, 0x0D0F13}}}, 3, 0.4},
                     {24, 0, 0.846, 0.04, 0x000000, 0.75, 0, 0, 0}};
const Recipe kConcentric{43.7,
                         {0.92, 0x09090B, 0.15, 0.22, 0.8},
                         {0.94, 0.9, 0.04, 0},
                         {0.92, {{{0, 0xC8A45D}, {0.45, 0x73592A}, {0.8, 0x473618}, {1, 0xA68442}}}, 4, 0.5},
                         {20, 0, 0.874, 0.052, 0x000000, 0.58, 0xFFF0C8, 0.28, 0.7}};
// These cuts reach from 0.784r to 0.944r, past the body's edge at 0.9r, so they bite into the rim
// instead of lying inside it.
const Recipe kBrassInlay{38.6,
                         {0.9, 0x07080A, 0.16, 0.22, 0.78},
                         {0.92, 0.9, 0.04, 0},
                         {0.9, {{{0, 0x3A3D46}, {0.45, 0x15171C}, {1, 0x08090B}}}, 3, 0},
                         {8, 0, 0.864, 0.08, 0x000000, 0.68, 0xFFFFFF, 0.16, 0.8}};
// With a shadow rho of 0, shared skips the cast shadow. The contact disc is dropped by 2 line
// units: at r = 52, u is 2 and the drop is 4.
const Recipe kCompact{
    26, {0, 0, 0, 0, 0}, {0.92, 0.88, 0, 2}, {0.88, {{{0, 0xCBD5E1}, {0.5, 0x64748B}, {1, 0x1E293B}}}, 3, 0.4}, {}};
// Eight scallops half a step either side of the pointer.
const Recipe kChronoHeavy{58,
                          {0.92, 0x07080A, 0.16, 0.22, 0.82},
                          {0.94, 0.92, 0.04, 0},
                          {0.92, {{{0, 0x3A3632}, {0.46, 0x191716}, {1, 0x090808}}}, 3, 0.25},
                          {8, 22.5, 0.9384, 0.2024, 0x000000, 0.94, 0xB9A88C, 0.28, 1.0}};

// The knob being drawn: centre, radius, value angle and line unit.
struct Knob {
    // The context is held by reference, so a Knob is for use within the drawing call that made it.
    Context& ctx;
    Point c;
    double r;
    double th;
    double u;

    // Radii arrive as finished lengths, already multiplied by r, while arguments ending in U are
    // line units multiplied by u here. The other helpers follow the same split.
    void ring(double rho, double wU, int color, double alpha = 1) const {
        layer::ring(ctx, c, rho, wU * u, rgb(color, alpha));
    }
    void sheen(double rho, double alpha) const { photo::sheen(ctx, c.x, c.y, rho, alpha, u); }
    void pointer(double r1, double r2, double wU, int color, LineCap cap = LineCap::Round) const {
        layer::pointer(ctx, c, th, r1, r2, wU * u, rgb(color, 1), cap);
    }
    // Call this before pointer with the same r1 and r2 and a larger width, so that a dark margin
    // is left round the pointer.
    void pointerShadow(double r1, double r2, double wU, double alpha, double deltaU) const {
        layer::pointerShadow(ctx, c, th, r1, r2, wU * u, rgb(0x000000, alpha), deltaU * u);
    }
    void gradientDisc(double rho, std::initializer_list<HexStop> stops, double slant) const {
        layer::gradientDisc(ctx, c, rho, layer::grad(stops), slant);
    }
    void disc(double rho, int color, double alpha) const { layer::disc(ctx, c, rho, rgb(color, alpha)); }
};

// The span ends at stopCount, which keeps the unused array entries out of the gradient.
Gradient bodyGradient(const Recipe& s) {
    return layer::grad(std::span<const HexStop>(s.body.stops.data(), static_cast<std::size_t>(s.body.stopCount)));
}

// Steps 1-5 of every knob: value angle and unit, cast shadow, contact disc, body, edge cuts.
Knob shared(Context& ctx, Point c, double r, float v, const Recipe& s) {
    // For kModular at r = 67.2, u is 67.2 / 33.6 = 2, so a ring of 1.2 units is 2.4 wide.
    const Knob k{ctx, c, r, hw::valueAngle(v), r / s.K};
    // Each layer partly covers the one before, so shadow, contact disc, body and cuts have to come
    // in this order, and the caller's layers after them.
    if (s.shadow.rho > 0) {
        shadowCircle(ctx, c.x, c.y, s.shadow.rho * r, rgb(s.shadow.fill), s.shadow.drop * r, s.shadow.blur * r,
                     s.shadow.alpha);
    }
    layer::contactDisc(ctx, c, s.contact.rho * r, s.contact.alpha, s.contact.drop * r + s.contact.dropU * k.u);
    const double R = s.body.R * r;
    layer::gradientDisc(ctx, c, R, bodyGradient(s), s.body.slant);
    const CutRow& n = s.cuts;
    if (n.n > 0) {
        // Adding firstDegrees to the value angle sets the first cut. For kChronoHeavy, 22.5° is
        // half of the 45° step, which leaves the pointer midway between two scallops.
        layer::edgeCuts(ctx, c, R,
                        {n.n, k.th + radians(n.firstDegrees), n.d * r, n.rho * r, rgb(n.fill, n.fillAlpha),
                         rgb(n.stroke, n.strokeAlpha), n.strokeU * k.u});
    }
    // The caller carries on with the same angle and unit, so its layers line up with the body.
    return k;
}

}  // namespace

void britishKnob(Context& ctx, Point c, double r, float v, std::uint32_t color) {
    const Knob k = shared(ctx, c, r, v, kBritish);
    // The ring's centre line is half a unit inside the body's edge; at 0.9 units wide it covers
    // 0.05u to 0.95u inside, and none of it spills over.
    k.ring(0.88 * r - 0.5 * k.u, 0.9, 0xFFFFFF, 0.72);
    layer::gradientDisc(ctx, c, 0.73 * r, makeGrad({{0, rgb(color)}, {1, rgb(0x0B1220)}}), 0);
    // Six finger dimples, the pointer running between two of them.
    layer::edgeCuts(ctx, c, 0.73 * r,
                    {6, k.th + radians(30), 0.657 * r, 0.11 * r, rgb(0x000000, 0.42), rgb(0xFFFFFF, 0.2), 0.75 * k.u});
    // The centre cap reuses the body's gradient, with the body's radius passed beside its own.
    layer::gradientDisc(ctx, c, 0.35 * r, bodyGradient(kBritish), kBritish.body.slant, kBritish.body.R * r);
    k.sheen(0.35 * r, 0.3);
    k.pointerShadow(0.147 * r, 0.8184 * r, 2.6, 0.55, 0.8);
    k.pointer(0.147 * r, 0.8184 * r, 1.9, 0xF8FAFC);
}

void modularKnob(Context& ctx, Point c, double r, float v) {
    const Knob k = shared(ctx, c, r, v, kModular);
    layer::gradientDisc(ctx, c, 0.68 * r, bodyGradient(kModular), kModular.body.slant, kModular.body.R * r);
    k.sheen(0.68 * r, 0.28);
    k.ring(0.68 * r, 1.2, 0xFFFFFF, 0.88);
    k.pointer(0.15 * r, 0.846 * r, 2.2, 0x0F172A);
}

// The pointer has butt ends, so it stops exactly at 0.12r and 0.846r; round ends would add 1.3u to
// each.
void passiveKnob(Context& ctx, Point c, double r, float v) {
    const Knob k = shared(ctx, c, r, v, kPassive);
    k.ring(0.9 * r - 0.5 * k.u, 0.9, 0xFFFFFF, 0.55);
    k.gradientDisc(0.62 * r, {{0, 0x0A0B0D}, {1, 0x262930}}, 0);
    k.ring(0.62 * r, 1.0, 0xCBD5E1, 0.65);
    k.pointer(0.12 * r, 0.846 * r, 2.6, 0xF8FAFC, LineCap::Butt);
}

void studioKnob(Context& ctx, Point c, double r, float v, std::uint32_t color) {
    const Knob k = shared(ctx, c, r, v, kStudio);
    // This black disc is 1.1u larger than the cap laid over it, and the part left showing is the
    // dark gap round the cap.
    k.disc(0.66 * r + 1.1 * k.u, 0x000000, 0.9);
    layer::gradientDisc(ctx, c, 0.66 * r, makeGrad({{0, rgb(color)}, {1, rgb(0x141414)}}), 0);
    k.ring(0.66 * r - 0.5 * k.u, 0.9, 0xFFFFFF, 0.35);
    k.pointer(0.0924 * r, 0.837 * r, 2.0, 0xFFFFFF);
}

void americanKnob(Context& ctx, Point c, double r, float v) {
    const Knob k = shared(ctx, c, r, v, kAmerican);
    k.ring(0.72 * r, 1.8, 0xE2E8F0, 0.92);
    // The ring covers 0.72r ± 0.9u and the cap stops at 0.72r − 1.2u, so 0.3u of the body shows
    // between them.
    const double rc = 0.72 * r - 1.2 * k.u;
    k.gradientDisc(rc, {{0, 0x333944}, {0.55, 0x181B20}, {1, 0x252932}}, 0);
    k.sheen(rc, 0.12);
    k.pointerShadow(0.18 * rc, 0.846 * r, 2.8, 0.65, 0.8);
    k.pointer(0.18 * rc, 0.846 * r, 2.1, 0xF8FAFC);
}

void tessivoPreampKnob(Context& ctx, Point c, double r, float v) {
    const Knob k = shared(ctx, c, r, v, kPreamp);
    k.disc(0.66 * r + 1.2 * k.u, 0x000000, 0.92);
    k.gradientDisc(0.66 * r, {{0, 0xF3E8D2}, {0.48, 0xA69A84}, {1, 0x575044}}, 0.5);
    k.sheen(0.66 * r, 0.28);
    k.ring(0.66 * r - 0.5 * k.u, 1.0, 0xFFFFFF, 0.78);
    k.pointer(0.1188 * r, 0.837 * r, 2.4, 0x141518);
}

void tessivoConcentricKnob(Context& ctx, Point c, double r, float v) {
    const Knob k = shared(ctx, c, r, v, kConcentric);
    k.pointer(0.629 * r, 0.8648 * r, 2.4, 0xFFFBEB);  // the skirt's own pointer, outside the inner knob
    {
        SaveState s(ctx);
        // The scope limits the shadow to this black disc; the layers that follow would otherwise
        // cast one too.
        ctx.setShadow(0, -2.5 * k.u, 5 * k.u, rgb(0x000000, 0.88));
        k.disc(0.56 * r + 1.2 * k.u, 0x090A0D, 1);
    }
    k.gradientDisc(0.56 * r, {{0, 0xF1F5F9}, {0.5, 0x94A3B8}, {1, 0x334155}}, 0.5);
    k.sheen(0.56 * r, 0.32);
    k.ring(0.56 * r - 0.5 * k.u, 1.0, 0xFFFFFF, 0.85);
    // Both pointers use the same angle and so show the same value. This one ends at 0.504r, inside
    // the inner knob's 0.56r.
    k.pointer(0.1008 * r, 0.504 * r, 2.4, 0xB91C1C);
}

void tessivoBrassInlayKnob(Context& ctx, Point c, double r, float v) {
    const Knob k = shared(ctx, c, r, v, kBrassInlay);
    k.gradientDisc(0.62 * r, {{0, 0xF3D98B}, {0.5, 0x9C7A32}, {1, 0xE0BE6B}},
                   1);  // diagonal, upper left to lower right
    // The dark disc leaves a brass band from 0.5r to 0.62r, which the pointer then crosses.
    k.disc(0.5 * r, 0x121317, 1);
    k.sheen(0.5 * r, 0.12);
    k.pointer(0.125 * r, 0.828 * r, 2.6, 0xFEF3C7);
}

void tessivoCompactKnob(Context& ctx, Point c, double r, float v) {
    const Knob k = shared(ctx, c, r, v, kCompact);
    k.sheen(0.88 * r, 0.26);
    k.ring(0.88 * r - 0.5 * k.u, 0.9, 0xFFFFFF, 0.75);
    k.pointer(0.1936 * r, 0.8096 * r, 2.2, 0x0F172A);
}

void chronoHeavyKnob(Context& ctx, Point c, double r, float v) {
    const Knob k = shared(ctx, c, r, v, kChronoHeavy);
    {
        // A warm light fading across the rim.
        SaveState s(ctx);
        // The width is set before clipToStroke, because the clip is the area that a stroke of the
        // current width would cover.
        ctx.setLineWidth(1.1 * k.u);
        ctx.clipToStroke(Path::circle(c, 0.92 * r - 0.5 * k.u));
        // The gradient runs between opposite corners of the square round the rim, about 1.3r
        // either side of the centre, so the whole rim lies between its ends and needs no
        // extension.
        ctx.drawLinearGradient(layer::grad({{0, 0xFFFFFF, 0.45}, {0.5, 0xB4A58C, 0.15}, {1, 0xF59E0B, 0.3}}),
                               {c.x - 0.92 * r, c.y - 0.92 * r}, {c.x + 0.92 * r, c.y + 0.92 * r}, Extend::None);
    }
    k.disc(0.5 * r + 1.5 * k.u, 0x000000, 0.92);
    k.gradientDisc(0.5 * r, {{0, 0xEBD082}, {0.44, 0x947430}, {0.78, 0x594218}, {1, 0xCFA84E}}, 0.6);
    k.sheen(0.5 * r, 0.25);
    k.ring(0.5 * r, 1.0, 0xF8E098, 0.78);
    k.pointerShadow(0.12 * r, 0.8464 * r, 4.6, 0.75, 1.0);
    k.pointer(0.12 * r, 0.8464 * r, 3.2, 0xF5ECD8);
}

}  // namespace zul::ui::photo
