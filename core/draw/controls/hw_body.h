#pragma once
// A hardware knob body being drawn: centre, radius and value angle, with the
// layer operations its bodies share. Lengths passed in are fractions of r.
#include <cmath>
#include <numbers>

#include "core/draw/controls/primitives.h"
#include "platform/gfx/path.h"

namespace zul::ui::hw {

struct KnobBody {
    gfx::Point c;
    double r;
    double thetaV;  // value angle, radians (0 up, clockwise)

    // A line along θv from r1·r to r2·r.
    void pointer(gfx::Context& ctx, double r1, double r2, double w, gfx::Color color) const {
        kit::line(ctx, kit::pointAt(c, r1 * r, thetaV), kit::pointAt(c, r2 * r, thetaV), w, color);
    }
    // n lines from r1·r to r2·r at the fixed angles (k + phase)·360°/n, the
    // first (phase 0) straight up; phase 0.5 centres them between those angles.
    void lines(gfx::Context& ctx, int n, double r1, double r2, double w, gfx::Color color, double phase = 0) const {
        for (int k = 0; k < n; ++k) {
            const double a = (k + phase) * 2 * std::numbers::pi / n;
            kit::line(ctx, kit::pointAt(c, r1 * r, a), kit::pointAt(c, r2 * r, a), w, color);
        }
    }
    // Closed outline of `points` straight segments at radius rho(φ)·r, from φ = 0 (straight up).
    template <class Radius>
    gfx::Path outline(int points, Radius rho) const {
        gfx::Path p;
        p.moveTo(kit::pointAt(c, rho(0.0) * r, 0));
        for (int i = 1; i <= points; ++i) {
            const double phi = i * 2 * std::numbers::pi / points;
            p.lineTo(kit::pointAt(c, rho(phi) * r, phi));
        }
        return p.close();
    }
};

inline gfx::Color black(double alpha) { return gfx::rgb(0x000000, alpha); }
inline gfx::Color white(double alpha) { return gfx::rgb(0xFFFFFF, alpha); }

}  // namespace zul::ui::hw
