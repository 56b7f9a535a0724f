#pragma once
// Scale pieces shared by the vector, round and vintage dials (internal to this
// folder). Angles are radians from straight up, clockwise on screen; the point
// at angle θ and radius ρ from a pivot p is (p.x + ρ sin θ, p.y − ρ cos θ).
#include <string>
#include <string_view>

#include "core/draw/controls/primitives.h"
#include "platform/gfx/path.h"

namespace zul::ui::dial {

// The polyline at radius rho through the angles of the values from, then
// from + (to − from)·i/steps for i = 1..steps; angleOf maps a value to radians.
template <class AngleOf>
gfx::Path arcThrough(gfx::Point pivot, double rho, double from, double to, int steps, AngleOf&& angleOf) {
    gfx::Path p;
    p.moveTo(kit::pointAt(pivot, rho, angleOf(from)));
    for (int i = 1; i <= steps; ++i) p.lineTo(kit::pointAt(pivot, rho, angleOf(from + (to - from) * i / steps)));
    return p;
}

// A radial mark from radius r0 to r1 at angle theta, round caps.
inline void tick(gfx::Context& ctx, gfx::Point pivot, double theta, double r0, double r1, double width,
                 gfx::Color color) {
    kit::line(ctx, kit::pointAt(pivot, r0, theta), kit::pointAt(pivot, r1, theta), width, color);
}

// The colour stops of a dial face: up to four opaque 0xRRGGBB colours at their locations.
struct FaceStops {
    int count;
    double at[4];
    int color[4];
    gfx::Gradient gradient() const;
};

// "%d" of a whole number of dB; with plusSign a leading "+" above 0.
std::string dbLabel(int db, bool plusSign);

// Number of characters (UTF-8 code points) of s.
int characterCount(std::string_view s);

}  // namespace zul::ui::dial
