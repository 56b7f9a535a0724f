/*
 * Turns a level in dB into an angle about a pivot below the face and paints the whole meter round
 * that pivot. The scale arcs, the ticks, the labels and the needle all take their angles from
 * blackVUAngle, so a needle within its limits points exactly at the mark for its level. Painting
 * runs from back to front: bezel, face glow, scale, legend, needle, sheen and finally the pivot
 * cap. Nothing is kept between calls, so any smoothing of the level has to happen before it is
 * passed in.
 */
#include "core/draw/faceplates/black_vu.h"

#include <array>
#include <cmath>

#include "core/draw/faceplates/device_parts.h"

namespace zul::ui::device::punch {

namespace {

using zul::gfx::LineCap;

// Equals blackVUAngle(-0.02) written out, so it has to change together with that function's two
// constants.
constexpr double kNeedleRest = -2.355566171661627;  // K = -0.02

struct Mark {
    double dB;
    std::string_view label;
    bool red;  // from 0 dB on
};
constexpr std::array<Mark, 9> marks{{
    {-20, "-20", false},
    {-10, "-10", false},
    {-7, "-7", false},
    {-5, "-5", false},
    {-3, "-3", false},
    {-1, "-1", false},  // ticked, not labelled
    {0, "0", true},
    {1, "+1", true},
    {3, "+3", true},
}};
// An index into marks, so adding or reordering entries above the -1 dB one means changing it too.
constexpr std::size_t kUnlabelled = 5;

zul::gfx::Font bold(double size) {
    return zul::gfx::fontNamed("HelveticaNeue-Bold", size, zul::gfx::systemFont(size, zul::gfx::Weight::Bold));
}

Point polar(Point p, double radius, double t) {
    return {p.x + radius * std::cos(t), p.y + radius * std::sin(t)};
}

}  // namespace

// The upper limit of 1.02 gives about -43.2 degrees, a little past the +3 dB mark at -45.
double blackVUNeedleAngle(double dB) {
    const double K = vuFrac(dB);
    return K < -0.02 ? kNeedleRest : blackVUAngle(std::min(K, 1.02));
}

void blackVU(zul::gfx::Context& c, const Rect& r, double dB, bool lit, std::string_view legend) {
    const Path bezel = Path::roundedRect(r, cornerFor(r, 5));
    shadowFill(c, bezel, 0x090B0E, 4, 5, 14, 0.9);
    const Rect rim = r.inset(0.5, 0.5);
    stroke(c, Path::roundedRect(rim, cornerFor(rim, 5)), 0xFFFFFF, 0.25, 1);

    const Rect f{r.x + 11, r.y + 10, r.w - 22, 0.74 * r.h};
    // For a box 132 high the face is 97.68 high and the pivot lies 23.4 below its lower edge. The
    // arc then peaks 0.38 of the face height below the top and an upright needle's tip 0.2 below
    // it.
    const Point p{f.midX(), f.y + 1.24 * f.h};  // pivot, below the face
    const double ra = 0.86 * f.h;
    const double a = lit ? 1 : 0.5;  // ink alpha

    {
        zul::gfx::SaveState face(c);
        c.clip(Path::roundedRect(f, cornerFor(f, 3)));
        const Point glow{f.midX(), f.y + 0.75 * f.h};
        if (lit) {
            radial(c, nullptr, {{0, 0x1E222B, 1}, {0.65, 0x0F1217, 1}, {1, 0x06070A, 1}}, glow, 0.72 * f.w);
        } else {
            radial(c, nullptr, {{0, 0x14161B, 1}, {0.65, 0x0A0B0E, 1}, {1, 0x06070A, 1}}, glow, 0.72 * f.w);
        }

        const double zero = blackVUAngle(vuFrac(0));
        // Both arcs use the same angle for 0 dB, so they meet without a gap. They dim by darker
        // colours, not by the ink alpha.
        stroke(c, Path().addArc(p, ra, blackVUAngle(0), zero, false), lit ? 0xFBBF24 : 0x78350F, 1, 1.5);
        stroke(c, Path().addArc(p, ra, zero, blackVUAngle(1), false), lit ? 0xEF4444 : 0x7F1D1D, 1, 2.6);

        const zul::gfx::Font labelFont = bold(7.5);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const Mark& m = marks[i];
            const double t = blackVUAngle(vuFrac(m.dB));
            lineSeg(c, polar(p, ra - 2.5, t), polar(p, ra + 5.5, t), m.red ? 0xEF4444 : 0xFBBF24, a, 1.2,
                    LineCap::Butt);
            if (i == kUnlabelled) continue;
            const Point at = polar(p, ra + 12, t);
            textC(c, m.label, zul::gfx::TextStyle(labelFont, col(m.red ? 0xFCA5A5 : 0xFDE68A, a)), at.x, at.y);
        }
        textC(c, legend, zul::gfx::TextStyle(bold(8), col(0x38BDF8, a), 0.8), f.midX(), f.y + 0.85 * f.h);

        {
            // The inner saved state ends the glow with the needle; otherwise the sheen would cast
            // a shadow too. The face clip still cuts off the needle's lower part.
            zul::gfx::SaveState needle(c);
            if (lit) c.setShadow(0, 0, 5, col(0xFB923C, 0.85));
            lineSeg(c, p, polar(p, 1.04 * f.h, blackVUNeedleAngle(dB)), lit ? 0xFFEDD5 : 0x94A3B8, 1, 1.75,
                    LineCap::Butt);
        }
        linear(c, f, nullptr, {{0, 0xFFFFFF, 0.16}, {0.5, 0xFFFFFF, 0}, {1, 0x38BDF8, 0.05}}, {f.x, f.y},
               {f.x + 0.65 * f.w, f.y + 0.85 * f.h});
    }
    // The cap lies below the face, so it is drawn after the face clip has been released.
    fill(c, Path::circle({r.midX(), r.y + 0.88 * r.h}, 4.6), 0x232832, 1);
}

}  // namespace zul::ui::device::punch
