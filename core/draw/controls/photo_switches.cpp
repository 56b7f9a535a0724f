/*
 * Draws round lamps and bat-lever toggles, painting each from back to front so that later shapes
 * cover earlier ones. Every public function hands inBox a canvas size and a lambda that draws in
 * canvas units about the centre. The toggles share one routine driven by constant presets, the two
 * LEDs share another driven by a small record, and the ruby lamps share their bezel and glint. The
 * on flag picks lens colours or the lever's direction; nothing is remembered between calls.
 */
#include "core/draw/controls/photo_switches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/photo.h"
#include "core/draw/controls/photo_layers.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"

namespace {

using namespace zul::gfx;
using zul::ui::photo::makeGrad;
using zul::ui::photo::layer::HexStop;

// The one colour for which rubyLamp uses fixed stops instead of deriving them.
constexpr std::uint32_t kStockRuby = 0xEF4444;

// c·k: every channel × k, rounded.
Color times(std::uint32_t c, double k) {
    // Example: 0xEF4444 × 0.3 gives 71.7 → 72 and 20.4 → 20, so 0x481414.
    return rgb(zul::ui::photo::layer::scaleChannels(c, k));
}
// c blended t towards white.
Color toWhite(std::uint32_t c, double t) {
    // The mask drops the top byte, so 0xFFEF4444 blends exactly like 0xEF4444.
    return rgb(zul::ui::hw::mix(static_cast<int>(c & 0xFFFFFF), 0xFFFFFF, t));
}

using zul::ui::photo::layer::fillIn;

// The canvas centre of a w × h canvas.
Point centreOf(double w, double h) {
    return {w / 2, h / 2};
}

// Fills the clip path with a linear gradient from a to b, both ends extended.
void linearIn(Context& ctx, const Path& clip, const Gradient& g, Point a, Point b) {
    zul::ui::photo::layer::gradientIn(ctx, clip, g, a, b);
}

// A radial gradient from radius 0.5 to rho about c, clipped to that disc.
void glass(Context& ctx, Point c, double rho, const Gradient& g) {
    SaveState s(ctx);
    ctx.clip(Path::circle(c, rho));
    // Extending both ends also paints the spot inside radius 0.5, which would otherwise show the
    // bezel beneath.
    ctx.drawRadialGradient(g, c, 0.5, c, rho, Extend::Both);
}

// The white glint of the ruby lamps: an ellipse turned by −0.35 rad about (cx − 0.18R, cy − 0.24R).
void rubyGlint(Context& ctx, Point c, double R, double halfW, double alpha) {
    SaveState s(ctx);
    // Moving the origin first makes the rotation turn the ellipse about its own centre. SaveState
    // undoes both, so later shapes are not tilted. With R 16 and halfW 0.25 the ellipse is 8 wide
    // and 4.48 high.
    ctx.translate(c.x - 0.18 * R, c.y - 0.24 * R);
    ctx.rotate(-0.35);
    fillIn(ctx, Path::ellipse({-halfW * R, -0.14 * R, 2 * halfW * R, 0.28 * R}), rgb(0xFFFFFF, alpha));
}

// The metal bezel of the ruby lamps, lit along a steep diagonal.
void rubyBezel(Context& ctx, Point c, double R, int top) {
    // Just the first stop varies between lamps. With R 16 the axis runs from (−6.4, −16) to (6.4,
    // 16) about c.
    linearIn(ctx, Path::circle(c, R), makeGrad({{0, rgb(top)}, {0.55, rgb(0x64748B)}, {1, rgb(0xCBD5E1)}}),
             {c.x - 0.4 * R, c.y - R}, {c.x + 0.4 * R, c.y + R});
}

// --- LEDs --------------------------------------------------------------------

struct Led {
    double B;          // bezel radius
    double bezelLine;  // bezel outline width
    double rimK;       // the lit lens's outer stop is c·rimK
    bool flatUnlit;    // unlit: a flat grey lens instead of a dark gradient
};

// Paints the bezel disc and its outline, then a lens over the middle. c matters just when the LED
// is on; the unlit lenses have fixed colours.
void led(Context& ctx, double w, double h, const Led& s, bool on, std::uint32_t c) {
    const Point centre = centreOf(w, h);
    const Path bezel = Path::circle(centre, s.B);
    fillIn(ctx, bezel, rgb(0x090A0D));
    ctx.setStrokeColor(rgb(0xFFFFFF, 0.35));
    ctx.setLineWidth(s.bezelLine);
    ctx.stroke(bezel);

    const double lens = 0.74 * s.B;
    // The flat lens needs no gradient or clip, so it is finished here.
    if (!on && s.flatUnlit) {
        fillIn(ctx, Path::circle(centre, lens), rgb(0x27272A));
        return;
    }
    const Gradient g = on ? makeGrad({{0, rgb(0xFFFFFF)}, {0.4, rgb(c)}, {1, times(c, s.rimK)}})
                          : makeGrad({{0, rgb(0x1E293B)}, {1, rgb(0x090D16)}});
    SaveState saved(ctx);
    ctx.clip(Path::circle(centre, lens));
    // The gradient starts up and left of the centre and ends on the lens edge, which puts the
    // bright spot off centre. With B 12 the lens is 8.88 and the spot is shifted by about 1.78
    // each way.
    ctx.drawRadialGradient(g, {centre.x - 0.2 * lens, centre.y - 0.2 * lens}, 0.5, centre, lens, Extend::After);
}

// --- bat-lever toggles ---------------------------------------------------------

struct Toggle {
    // The unit of the toggle: radii, half-widths, the lever length and the gradient axis are
    // multiples of R, so changing it scales the whole drawing except the shadow offsets, blur and
    // line width.
    double R;
    struct {
        double radius, alpha;
    } shadow;
    double washer;
    struct {
        double gx, gy;  // gradient from (cx − gx·R, cy − gy·R) to (cx + gx·R, cy + gy·R)
        std::array<HexStop, 4> stops;
        // How many entries of stops are in use. A preset with three leaves the fourth at its
        // defaults, a black stop at 0 that must not reach the gradient.
        int count;
    } metal;
    struct {
        double radius, outlineAlpha;
    } nut;
    struct {
        double radius;
        int color;
    } hole;
    struct {
        double pivot, tip, length;  // half-widths at pivot and tip, length
        // The offset goes to setShadow in points. A negative dy makes the shadow fall downwards,
        // although y grows downwards on the canvas.
        double dx, dy, shadowAlpha;
        std::array<HexStop, 3> stops;
    } lever;
    struct {
        int color;
        bool highlight;
    } ball;
};

// On its 44 × 60 canvas the lever reaches 0.96 × 21 = 20.16 from the centre and the ball about
// 5.18 further, 25.34 in all, which stays inside the half height of 30.
const Toggle kStudioChrome{21,
                           {0.86, 0.86},
                           0.8,
                           {0.5, 0.8, {{{0, 0xE2E8F0}, {0.5, 0x64748B}, {1, 0xCBD5E1}}}, 3},
                           {0.62, 0.72},
                           {0.28, 0x08090C},
                           {0.17, 0.29, 0.96, 2.5, -3.5, 0.85, {{{0, 0x475569}, {0.45, 0xF8FAFC}, {1, 0x334155}}}},
                           {0xCBD5E1, false}};
// R is a share of the canvas width 42, giving 18.48. This metal uses all four stops.
const Toggle kAgedBat{0.44 * 42,
                      {0.86, 0.86},
                      0.82,
                      {0.5, 0.8, {{{0, 0xD8D3C8}, {0.45, 0x6E6A63}, {0.78, 0x3B3936}, {1, 0xB3AEA4}}}, 4},
                      {0.64, 0.68},
                      {0.3, 0x090A0C},
                      {0.17, 0.3, 0.98, 2.5, -3.5, 0.85, {{{0, 0x524E48}, {0.45, 0xF2EEE6}, {1, 0x3A3733}}}},
                      {0xC4BFB4, true}};
// R is a share of the canvas width 46, giving 19.32.
const Toggle kChromeBat{0.42 * 46,
                        {0.82, 0.82},
                        0.78,
                        {1, 1, {{{0, 0xF1F5F9}, {0.5, 0x64748B}, {1, 0xCBD5E1}}}, 3},
                        {0.62, 0.75},
                        {0.28, 0x090A0D},
                        {0.16, 0.28, 0.98, 2, -3, 0.8, {{{0, 0x475569}, {0.45, 0xF8FAFC}, {1, 0x334155}}}},
                        {0xCBD5E1, true}};

// Paints shadow, washer, nut, hole, lever and ball in that order. The lever must follow the hole
// to appear to rise out of it, and the ball must follow the lever to cover its square end.
void toggle(Context& ctx, double w, double h, const Toggle& s, bool on) {
    const Point c = centreOf(w, h);
    const double R = s.R;
    fillIn(ctx, Path::circle({c.x, c.y + 2}, s.shadow.radius * R), rgb(0x000000, s.shadow.alpha));

    const Gradient metal =
        zul::ui::photo::layer::grad(std::span<const HexStop>(s.metal.stops.data(), static_cast<std::size_t>(s.metal.count)));
    // Washer and nut use the same gradient and axis, so their shading lines up and the nut stands
    // out by its outline.
    const Point g0{c.x - s.metal.gx * R, c.y - s.metal.gy * R}, g1{c.x + s.metal.gx * R, c.y + s.metal.gy * R};
    linearIn(ctx, Path::circle(c, s.washer * R), metal, g0, g1);

    Path nut;
    // Corners lie every 60° starting at the right, so the nut has points left and right and flat
    // edges at top and bottom.
    for (int k = 0; k < 6; ++k) {
        const double a = k * std::numbers::pi / 3;
        nut.lineTo({c.x + s.nut.radius * R * std::cos(a), c.y + s.nut.radius * R * std::sin(a)});
    }
    nut.close();
    linearIn(ctx, nut, metal, g0, g1);
    zul::ui::photo::layer::strokeIn(ctx, nut, 0.9, rgb(0xFFFFFF, s.nut.outlineAlpha));
    fillIn(ctx, Path::circle(c, s.hole.radius * R), rgb(s.hole.color));

    const double p = s.lever.pivot * R, q = s.lever.tip * R;
    // y grows downwards, so up is a subtraction. For kStudioChrome with c.y = 30, t is 9.84 when
    // on and 50.16 when off.
    const double t = on ? c.y - s.lever.length * R : c.y + s.lever.length * R;  // lever up when on
    Path lever;
    lever.moveTo({c.x - p, c.y}).lineTo({c.x + p, c.y}).lineTo({c.x + q, t}).lineTo({c.x - q, t}).close();
    {
        // One shadow for the lever's shape, cast by a layer holding its gradient.
        // The layer is bounded to the lever and its shadow's reach (offset and
        // blur are points, not canvas units); nothing outside would show.
        constexpr double kBlur = 5;
        SaveState s1(ctx);
        // Converts the reach from points to canvas units. For an offset of (2.5, −3.5) it is 4.3 +
        // 7.5 + 1, about 12.8 points, before scaling.
        const double perPoint = ctx.pixelScale() / ctx.deviceScale();
        const double reach = (std::hypot(s.lever.dx, s.lever.dy) + 1.5 * kBlur + 1) * perPoint;
        // A negative inset grows the box; clipping to the bare lever would cut its shadow away.
        ctx.clipToRect(lever.bounds().inset(-reach, -reach));
        // The shadow has to be set before the layer begins, so that it applies to the finished
        // layer as a whole. The enclosing scope then drops it, leaving the ball and highlight
        // without one.
        ctx.setShadow(s.lever.dx, s.lever.dy, kBlur, rgb(0x000000, s.lever.shadowAlpha));
        ctx.beginLayer();
        // The gradient runs across the lever over the tip's full width, so the light middle stop
        // forms a ridge along its length.
        linearIn(ctx, lever, zul::ui::photo::layer::grad(s.lever.stops), {c.x - q, c.y}, {c.x + q, c.y});
        ctx.endLayer();
    }
    // The ball is centred on the lever's end: 2q wide, matching the tip, and 1.7q high.
    fillIn(ctx, Path::ellipse({c.x - q, t - 0.85 * q, 2 * q, 1.7 * q}), rgb(s.ball.color));
    if (s.ball.highlight) {
        // The highlight's centre lies 0.2q left of and 0.15q above the ball's, whichever way the
        // lever points.
        fillIn(ctx, Path::ellipse({c.x - 0.55 * q, t - 0.4 * q, 0.7 * q, 0.5 * q}), rgb(0xFFFFFF, 0.85));
    }
}

}  // namespace

namespace zul::ui::photo::m76b {

void rubyLamp(Context& ctx, const Rect& rect, bool on, std::uint32_t color, bool /*halo*/) {
    photo::inBox(ctx, rect, 32, 32, [&](Context& ctx, double w, double h) {
        const Point c = centreOf(w, h);
        constexpr double R = 16;
        rubyBezel(ctx, c, R, 0xF1F5F9);
        const bool stock = color == kStockRuby;  // the whole value, not only its colour bits
        // The fixed stops differ from the derived ones: at 0.75 the stock red uses 0x991B1B, where
        // halving it would give 0x782222.
        Gradient g;
        if (on) {
            g = stock ? makeGrad({{0, rgb(0xFFF1F2)}, {0.35, rgb(0xEF4444)}, {0.75, rgb(0x991B1B)}, {1, rgb(0x450A0A)}})
                      : makeGrad({{0, toWhite(color, 0.93)},
                                  {0.35, rgb(color)},
                                  {0.75, times(color, 0.5)},
                                  {1, times(color, 0.2)}});
        } else {
            g = stock ? makeGrad({{0, rgb(0x4C0519)}, {1, rgb(0x180408)}})
                      : makeGrad({{0, times(color, 0.3)}, {1, times(color, 0.1)}});
        }
        glass(ctx, c, 0.76 * R, g);
        rubyGlint(ctx, c, R, 0.25, on ? 0.72 : 0.22);
    });
}

void chromeToggle(Context& ctx, const Rect& rect, bool on) {
    photo::inBox(ctx, rect, 44, 60, [&](Context& ctx, double w, double h) { toggle(ctx, w, h, kStudioChrome, on); });
}

}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo {

void rubyJewel(Context& ctx, const Rect& rect, bool on, std::uint32_t color) {
    inBox(ctx, rect, 32, 32, [&](Context& ctx, double w, double h) {
        const Point c = centreOf(w, h);
        // On the 32 × 32 canvas R is 15.36 and the jewel about 11.67, leaving room below for the
        // shadow, which is shifted by 1.5.
        const double R = 0.48 * std::min(w, h), jewel = 0.76 * R;
        fillIn(ctx, Path::circle({c.x, c.y + 1.5}, 0.98 * R), rgb(0x000000, 0.86));
        rubyBezel(ctx, c, R, 0xE2E8F0);

        // This state lasts to the end of the lambda, so the facet lines and the glint are clipped
        // to the jewel too.
        SaveState s(ctx);
        ctx.clip(Path::circle(c, jewel));
        const Gradient g = on ? makeGrad({{0, toWhite(color, 0.85)}, {0.42, rgb(color)}, {1, times(color, 0.28)}})
                              : makeGrad({{0, times(color, 0.32)}, {1, times(color, 0.1)}});
        ctx.drawRadialGradient(g, c, 0.5, c, jewel, Extend::Both);
        ctx.setStrokeColor(on ? rgb(0xFFE4E6, 0.32) : rgb(0xFFFFFF, 0.08));
        ctx.setLineWidth(0.8);
        // Set explicitly because the cap stays on the context, and an earlier drawing may have
        // left it round.
        ctx.setLineCap(LineCap::Butt);
        for (int k = 0; k < 6; ++k) {
            const double a = k * std::numbers::pi / 3;
            ctx.strokeLine(c, {c.x + jewel * std::cos(a), c.y + jewel * std::sin(a)});
        }
        rubyGlint(ctx, c, R, 0.24, on ? 0.68 : 0.22);
    });
}

void thrustLED(Context& ctx, const Rect& rect, bool on, std::uint32_t color) {
    inBox(ctx, rect, 18, 18, [&](Context& ctx, double w, double h) {
        // B is 0.44 × 18 = 7.92 here, which makes the lens about 5.86 in radius.
        led(ctx, w, h, {0.44 * std::min(w, h), 0.8, 0.3, true}, on, color);
    });
}

void agedBatSwitch(Context& ctx, const Rect& rect, bool on) {
    inBox(ctx, rect, 42, 60, [&](Context& ctx, double w, double h) { toggle(ctx, w, h, kAgedBat, on); });
}

void batSwitch(Context& ctx, const Rect& rect, bool on) {
    inBox(ctx, rect, 46, 66, [&](Context& ctx, double w, double h) { toggle(ctx, w, h, kChromeBat, on); });
}

}  // namespace zul::ui::photo

namespace zul::ui::photo::g4000 {

void statusLED(Context& ctx, const Rect& rect, bool on, std::uint32_t color, bool /*halo*/) {
    photo::inBox(ctx, rect, 26, 26, [&](Context& ctx, double w, double h) {
        // A bezel of 12 in a half width of 13 leaves 1 unit, enough for the 0.45 of the outline
        // that lies outside it.
        led(ctx, w, h, {12, 0.9, 0.45, false}, on, color);
    });
}

}  // namespace zul::ui::photo::g4000
