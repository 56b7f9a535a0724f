#pragma once
// The drawing vocabulary of the device kits and the FET limiter device: fills,
// strokes, clipped gradients, inner shadows, group translation, centred and
// engraved text, and four composite pieces (panel, cross-head screw, knob
// scale, name plate). Everything draws into the given context
// (ctx) in the caller's units, y down. Colours are 0xRRGGBB
// with a separate alpha. Shadow offsets are y up: (0, -d) falls d below.
//
// fill, stroke, lineSeg and the grain of panel leave their colour, width and
// cap set on the context; every other routine restores what it changes.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "core/draw/faceplates/device_kits.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"
#include "platform/gfx/text.h"

namespace zul::ui::device {

using zul::gfx::Path;
using Stops = std::initializer_list<Stop>;

// sRGB colour of 0xRRGGBB at alpha.
zul::gfx::Color col(std::uint32_t rgb, double alpha = 1);

inline constexpr double kDegree = 0.017453292519943295;  // radians per degree

// Fills the path (non-zero winding) in the colour.
void fill(zul::gfx::Context& ctx, const Path& path, std::uint32_t color, double alpha);
// Fills the path in the opaque colour under a black shadow of offset (dx, dy), blur and alpha; restores the state.
void shadowFill(zul::gfx::Context& ctx, const Path& path, std::uint32_t color, double dx, double dy, double blur,
                double alpha);
// Strokes the path in the colour, width wide.
void stroke(zul::gfx::Context& ctx, const Path& path, std::uint32_t color, double alpha, double width);
// Strokes the segment a–b with the colour, width and cap.
void lineSeg(zul::gfx::Context& ctx, Point a, Point b, std::uint32_t color, double alpha, double width,
             zul::gfx::LineCap cap);

// A gradient with one colour and location per stop, in the given order.
zul::gfx::Gradient grad(std::span<const Stop> stops);

// Clipped to the path, or to rect when path is null: a linear gradient from
// start to end, extended beyond both ends.
void linear(zul::gfx::Context& ctx, const Rect& rect, const Path* path, std::span<const Stop> stops, Point start,
            Point end);
void linear(zul::gfx::Context& ctx, const Rect& rect, const Path* path, Stops stops, Point start, Point end);
// Clipped to the path when there is one: a radial gradient from the focus
// (radius 0) to the circle of that radius round centre, extended beyond the
// end. A centre whose x is NaN means the focus itself.
void radial(zul::gfx::Context& ctx, const Path* path, std::span<const Stop> stops, Point focus, double radius,
            Point centre);
void radial(zul::gfx::Context& ctx, const Path* path, Stops stops, Point focus, double radius, Point centre);
// The same, concentric round the focus.
void radial(zul::gfx::Context& ctx, const Path* path, Stops stops, Point focus, double radius);

// A black shadow cast inward from the path's edge, offset dy (y up) and
// blurred by blur, at alpha.
void innerShadow(zul::gfx::Context& ctx, const Path& path, double dy, double blur, double alpha);

// Runs step translated by entry i of the offsets (no translation for an i outside 0..15).
template <class Step>
void at(zul::gfx::Context& c, const Offsets& offsets, int i, Step&& step) {
    zul::gfx::SaveState s(c);
    if (i >= 0 && i < kMaxGroups) c.translate(offsets[i].x, offsets[i].y);
    step();
}

// Runs step at context alpha 0.38 when dim is set.
template <class Step>
void dimIf(zul::gfx::Context& c, bool dim, Step&& step) {
    zul::gfx::SaveState s(c);
    if (dim) c.setAlpha(0.38);
    step();
}

// Draws text centred on (x, y), the trailing kern left out of the centring.
void textC(zul::gfx::Context& ctx, std::string_view text, const zul::gfx::TextStyle& style, double x, double y);
// Silk-screen lettering: font (else "HelveticaNeue-Bold" at size, else the bold
// system font), colour at alpha, kern, and with `shadow` a black 0.9 shadow
// 1 below, blur 2.
zul::gfx::TextStyle silkAttrs(double size, std::uint32_t color, double alpha, double kern, bool shadow,
                              const std::optional<zul::gfx::Font>& font = std::nullopt);
// Engraved lettering centred on (x, y): the named font (else the bold system
// font) with a light (white 0.55, blur 0.5) or dark (black 0.85, blur 2)
// shadow 1 below.
void engrave(zul::gfx::Context& ctx, std::string_view text, double x, double y, double size, std::uint32_t color,
             double kern, bool light, std::string_view fontName);

// A kit's faceplate background: top-to-bottom gradient, seeded hairline grain
// (1.6 a unit of height), top highlight and bottom shadow. Draws nothing for a
// rect under 1 unit wide or high. Equal seeds give equal grain.
void panel(zul::gfx::Context& ctx, const Rect& rect, std::uint32_t top, std::uint32_t bottom, double grainAlpha,
           std::uint32_t seed);

// A cross-head screw of radius r at c.
void screwX(zul::gfx::Context& ctx, Point c, double r);

// A knob scale round c: (n - 1)(ticksPerStep + 1) + 1 ticks (or dots) between
// the radii over `sweep` degrees centred on straight up, and the n labels
// engraved on labelRadius. Draws nothing without labels or with a negative
// ticksPerStep.
void scale(zul::gfx::Context& ctx, Point c, double inner, double outer, std::span<const std::string_view> labels,
           double labelRadius, double labelSize, std::uint32_t color, int ticksPerStep, bool dots, double sweep,
           bool light);

// A grey name plate in r with two screw dots and the engraved text.
void plate(zul::gfx::Context& ctx, const Rect& r, std::string_view text, double size);

// Corner radius of the rounded rects of the device art: half the shorter side, at most `cap`.
inline double cornerFor(const Rect& r, double cap) {
    return std::min(std::min(r.w, r.h) / 2, cap);
}

// The direction of a dial angle t (degrees from straight up, clockwise on screen).
Point dirDeg(double t);

// The point at distance rho from c in the direction of dial angle t (degrees).
inline Point polarDeg(Point c, double rho, double t) {
    const Point d = dirDeg(t);
    return {c.x + rho * d.x, c.y + rho * d.y};
}

// Channels of 0xRRGGBB lightened towards white by t, or multiplied by f; rounded, kept in 0..255.
std::uint32_t lightened(std::uint32_t rgb, double t);
std::uint32_t scaled(std::uint32_t rgb, double f);

}  // namespace zul::ui::device
