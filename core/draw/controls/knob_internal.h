#pragma once
// Parts of the library knob shared by its source files.
#include "core/draw/controls/primitives.h"

namespace zul::ui::kit::knob {

// Everything a knob body draws from: geometry, angles and the caller's colours.
struct Geometry {
    Point c;
    double r = 0;
    double sweep = 135;   // half the travel, degrees
    double thetaV = 0;    // value angle, radians
    double theta0 = 0;    // start of value arcs, radians
    int capColor = -1;
    int arcColor = -1;
    int arcEndColor = -1;
    bool bipolar = false;
};

// Polyline of the arc round c at radius rho from angle a to b (kit angles):
// trunc(|b − a| / step) segments, 2 when that is below 3.
zul::gfx::Path arcPolyline(Point c, double rho, double a, double b, double step);

// The LIGHT ARC knob, complete.
void drawLightArc(zul::gfx::Context& ctx, const Geometry& g);
// BAKELITE, SILVER SKIRT, CONSOLE, CHROME RING, and the plain body of codes without one.
void drawStandardBody(zul::gfx::Context& ctx, const Geometry& g, int style);
// PREMIUM, MACHINED, CONSOLE CAP, FLUTED, SPUN, RING.
void drawPremium(zul::gfx::Context& ctx, const Geometry& g);
void drawMachined(zul::gfx::Context& ctx, const Geometry& g);
void drawConsoleCap(zul::gfx::Context& ctx, const Geometry& g);
void drawFluted(zul::gfx::Context& ctx, const Geometry& g);
void drawSpun(zul::gfx::Context& ctx, const Geometry& g);
void drawRing(zul::gfx::Context& ctx, const Geometry& g);

}  // namespace zul::ui::kit::knob
