#pragma once
// The kit's drawing primitives: colour, lines, text, fonts, drop shadows and
// gradient discs, drawn into the context each routine is handed.
//
// Kit conventions: points of a y-down user space; a direction θ in radians is
// 0 straight up and grows clockwise, so the point at angle θ and distance ρ
// from c is (c.x + ρ·sin θ, c.y − ρ·cos θ) (pointAt). Colours are 0xRRGGBB
// integers, negative meaning none, made sRGB colours where drawn (rgb).
// Gradient angles and relative centres are view-kit style (platform/gfx).
#include <cmath>
#include <string_view>

#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"
#include "platform/gfx/text.h"

namespace zul::ui::kit {

using zul::gfx::Color;
using zul::gfx::Point;

// sRGB colour of 0xRRGGBB (the top byte and the sign ignored: -1 is white) at alpha.
Color rgb(int color, double alpha);

// Strokes the segment a–b, width points wide, with round caps.
void line(zul::gfx::Context& ctx, Point a, Point b, double width, Color color);

// Draws s centred on p in the font of that PostScript name (the system font
// when the name is unknown) with kern points of letter spacing.
void textFont(zul::gfx::Context& ctx, std::string_view s, std::string_view fontName, Point p, double size, Color color,
              double kern);
// The same in font(size, bold); a null s draws nothing.
void text(zul::gfx::Context& ctx, const char* s, Point p, double size, Color color, bool bold, double kern);
void text(zul::gfx::Context& ctx, std::string_view s, Point p, double size, Color color, bool bold, double kern);

// The theme's bold or regular font at size points; the system font (Bold or
// Medium) when the platform has no font of that name.
zul::gfx::Font font(zul::gfx::Context& ctx, double size, bool bold);

// Runs routine() with a black drop shadow of alpha falling dy points below
// what it draws, blurred by blur; the graphics state is restored afterwards.
template <class Routine>
void shadowed(zul::gfx::Context& ctx, double dy, double blur, double alpha, Routine&& routine) {
    zul::gfx::SaveState s(ctx);
    ctx.setShadow(0, -dy, blur, zul::gfx::rgb(0x000000, alpha));
    routine();
}

// Fills the circle of radius r round c with a linear gradient from → to at angle degrees.
void fillOval(zul::gfx::Context& ctx, Point c, double r, int from, int to, double angle);

// Colour of scale ticks and labels: the theme's tickInk, else its ink.
Color tickColor(zul::gfx::Context& ctx);
// Silk-screen colours: the theme's ink at alpha 1 and at alpha 0.5.
Color silk(zul::gfx::Context& ctx);
Color silkDim(zul::gfx::Context& ctx);

// --- helpers shared by the kit's routines ----------------------------------

// The point at angle theta (radians, 0 up, clockwise) and distance rho from c.
inline Point pointAt(Point c, double rho, double theta) {
    return {c.x + rho * std::sin(theta), c.y - rho * std::cos(theta)};
}
// v limited to 0..1; NaN counts as 0.
inline double clamp01(double v) { return v > 0 ? (v < 1 ? v : 1.0) : 0.0; }
inline double radians(double degrees) { return degrees * 0.017453292519943295; }
// a·(1 − f) + b·f per component, alpha included (a colour "blended by a fraction" towards another).
Color blend(Color a, Color b, double fraction);

// Fills a path in one colour / strokes it width wide; the state is restored afterwards.
void fillPath(zul::gfx::Context& ctx, const zul::gfx::Path& path, Color color);
void strokePath(zul::gfx::Context& ctx, const zul::gfx::Path& path, double width, Color color,
                zul::gfx::LineCap cap = zul::gfx::LineCap::Butt);
void fillCircle(zul::gfx::Context& ctx, Point c, double r, Color color);
void strokeCircle(zul::gfx::Context& ctx, Point c, double r, double width, Color color);
// Fills the circle with a two-colour linear gradient at angle degrees.
void fillOvalColors(zul::gfx::Context& ctx, Point c, double r, Color from, Color to, double angle);

}  // namespace zul::ui::kit
