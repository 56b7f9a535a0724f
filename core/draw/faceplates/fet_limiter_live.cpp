// The FET limiter's live parts: knob, push button and the sideways VU face.
#include <cmath>

#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/fet_limiter_art.h"

namespace zul::ui::device {

using zul::gfx::Context;
using zul::gfx::LineCap;
using zul::gfx::SaveState;

namespace {

// The VU face's marks: dB and the height of each on the 185 × 186 face frame.
constexpr std::array<double, 10> kMarkDb{-20, -10, -7, -5, -3, -1, 0, 1, 2, 3};
// Runs parallel to kMarkDb and kMarkText, so a mark must be changed in all three. Its end values
// 22 and 164 are repeated in fetVuY and in the arcs of vuFace.
constexpr std::array<double, 10> kMarkY{22, 41, 60, 77, 93, 107, 121, 136, 150, 164};
constexpr std::array<const char*, 10> kMarkText{"-20", "-10", "-7", "-5", "-3", "-1", "0", "+1", "+2", "+3"};
constexpr Point kArc{7.8, 93};  // centre of the scale arc
constexpr double kScaleR = 118;

// Angle on the scale arc at height y, positive downwards and 0 at y = 93. The asin needs y within
// 118 of 93; the marks stay within 71.
double phi(double y) {
    return std::asin((y - 93) / kScaleR);
}

}  // namespace

double fetVuY(double v) {
    if (std::isnan(v)) v = -INFINITY;  // no reading: the needle rests at its low stop
    // Below the scale the height falls 0.8 per dB, so -21 gives 21.2. Minus infinity passes
    // straight through here and is caught by the clamp in fetVuAngle.
    if (v <= -20) return 22 - 0.8 * (-20 - v);
    if (v >= 3) return 164 + 6 * (v - 3);
    // The two returns above leave v strictly between -20 and 3, so the search stops by the last
    // mark without a bounds test.
    std::size_t j = 0;
    while (v > kMarkDb[j + 1]) ++j;
    // Linear between neighbouring marks: -4 dB lies between -5 at 77 and -3 at 93, which gives 85.
    return kMarkY[j] + (v - kMarkDb[j]) * (kMarkY[j + 1] - kMarkY[j]) / (kMarkDb[j + 1] - kMarkDb[j]);
}

double fetVuAngle(double v) {
    // The clamp stops the needle at about 46 degrees either way, reached near -37.5 dB and +5.3
    // dB, and turns infinite heights into those stops.
    return std::asin(std::clamp((fetVuY(v) - 93) / kScaleR, -0.72, 0.72));
}

void knob(zul::gfx::Context& ctx, Point c, double r, double v, bool active) {
    const Path body = Path::circle(c, r);
    shadowFill(ctx, body, 0x16171A, 0, 0.28 * r, 0.5 * r, 0.85);
    shadowFill(ctx, body, 0x16171A, 0, 4, 8, 0.7);
    {
        // Scoped so the clip ends before the amber ring, which lies outside radius r and would
        // otherwise be cut away.
        SaveState s(ctx);
        ctx.clip(body);
        // Ninety wedges of 4 degrees close the circle, and the even count keeps the two shades
        // alternating across the join. They reach 1 past r so that the clip forms the edge.
        for (int i = 0; i < 90; ++i) fill(ctx, wedge(c, r + 1, 4.0 * i, 4.0 * i + 4), (i & 1) ? 0x2C2F36 : 0x16171A, 1);
        linear(ctx, body.bounds(), &body, {{0, 0xFFFFFF, 0.1}, {0.45, 0xFFFFFF, 0}, {1, 0x000000, 0.45}},
               {c.x, c.y - r}, {c.x, c.y + r});
    }
    innerShadow(ctx, body, -3, 6, 0.9);
    stroke(ctx, Path::circle(c, r - 0.6), 0xFFFFFF, 0.16, 1);
    if (active) stroke(ctx, Path::circle(c, r + 1.5), 0xFFAE34, 0.35, 2);

    const double a = 0.82 * r;
    spunDisc(ctx, c, a, {0.8, {0x8E939E, 0xD8DDE6, 0x767B85, 0xC5CAD4, 0x666B75, 0xCFD4DE, 0x8E939E}, 0.3, 1.3, 0.55});

    // The cap radius is 0.78 of the ring's, about 0.64 r: for r = 43 the ring is 35.3 and the cap
    // 27.5.
    const double p = 0.78 * a;
    const Path cap = Path::circle(c, p);
    shadowFill(ctx, cap, 0x17181C, 0, 1, 3, 0.9);
    radial(ctx, &cap, {{0, 0x34373E, 1}, {0.65, 0x17181C, 1}, {1, 0x0D0E10, 1}}, {c.x - 0.3 * p, c.y - 0.4 * p},
           1.45 * p);
    stroke(ctx, Path::circle(c, p - 0.5), 0xFFFFFF, 0.2, 1);

    // NaN fails v >= 0 and so takes the low stop along with negative values. 0.5 points straight
    // up, and anything above 1 is held at +135.
    const double t = (v >= 0) ? std::min(v, 1.0) * 270 - 135 : -135;
    SaveState s(ctx);
    ctx.setShadow(0, 0, 4, col(0xFFFFFF, 0.7));
    // The pointer starts 4 inside the cap's edge and runs inwards; for r = 43 it spans radii 23.5
    // to 3.7.
    lineSeg(ctx, polarDeg(c, p - 4, t), polarDeg(c, p - 4 - 0.72 * p, t), 0xFFFFFF, 1, 2.6, LineCap::Round);
}

void pushButton(zul::gfx::Context& ctx, const Rect& r, bool lit) {
    // A pressed button drops 2 and shrinks 2 percent on each side, so 44 × 40 becomes 42.24 ×
    // 38.4. The body, rim and lamp below are derived from face and move with it.
    const Rect face = lit ? r.offset(0, 2).inset(0.02 * r.w, 0.02 * r.h) : r;
    const double q = cornerFor(face, 3);
    const Path body = Path::roundedRect(face, q);
    if (lit) {
        linear(ctx, face, &body, {{0, 0x141519, 1}, {1, 0x1D1F24, 1}}, {0, face.minY()}, {0, face.maxY()});
        innerShadow(ctx, body, 3, 7, 0.95);
        const Rect rim = face.inset(0.5, 0.5);
        stroke(ctx, Path::roundedRect(rim, cornerFor(rim, 3)), 0xFF3B2E, 0.4, 1);
    } else {
        shadowFill(ctx, body, 0x1C1E23, 0, 4, 5, 0.85);
        linear(ctx, face, &body, {{0, 0x2D3038, 1}, {0.85, 0x1C1E23, 1}, {1, 0x141519, 1}}, {0, face.minY()},
               {0, face.maxY()});
        lineSeg(ctx, {face.minX() + 3, face.minY() + 0.8}, {face.maxX() - 3, face.minY() + 0.8}, 0xFFFFFF, 0.22, 1,
                LineCap::Butt);
        innerShadow(ctx, body, -2, 3, 0.7);
    }

    const Point m = face.center();
    const double rho = 0.3 * std::min(face.w, face.h);
    const Path lamp = Path::circle(m, rho);
    if (lit) {
        radial(ctx, &lamp, {{0, 0xFFD2C4, 1}, {0.22, 0xFF4A35, 1}, {0.62, 0xC81E14, 1}, {1, 0x4A0A06, 1}}, m, rho);
        radial(ctx, &lamp, {{0, 0xFFFFFF, 0.55}, {1, 0xFFFFFF, 0}}, {m.x - 0.3 * rho, m.y - 0.35 * rho}, 0.45 * rho);
        // Clipped to the body rather than the lamp, so the red light spills onto the button around
        // it and fades out at 0.6 of the longer side.
        radial(ctx, &body, {{0, 0xFF3B2E, 0.22}, {1, 0xFF3B2E, 0}}, m, 0.6 * std::max(face.w, face.h));
    } else {
        radial(ctx, &lamp, {{0, 0xFFFFFF, 0.07}, {1, 0x000000, 0.45}}, {m.x + 0.2 * rho, m.y + 0.3 * rho}, 1.3 * rho);
    }
    innerShadow(ctx, lamp, 1, 3, 0.7);
}

void vuFace(zul::gfx::Context& c, const Rect& R, bool lit, double valueDb) {
    const Path P = Path::roundedRect(R, cornerFor(R, 3));
    // k is the alpha of the scale ink and s that of the wide inner shadow; each branch must set
    // both.
    double k, s;
    if (lit) {
        radial(c, &P, {{0, 0xFFE6AD, 1}, {0.52, 0xF3C674, 1}, {1, 0xC68C3A, 1}}, {R.midX(), R.minY() + 0.25 * R.h},
               0.95 * R.w);
        SaveState glow(c);
        // Clipped before the translate and squash, because P is in the caller's coordinates. The
        // 0.42 scale then turns the circular gradient into a flat ellipse.
        c.clip(P);
        c.translate(R.midX(), R.minY() + 5);
        c.scale(1, 0.42);
        radial(c, nullptr, {{0, 0xFFFAE0, 0.95}, {0.75, 0xFFC355, 0}}, {0, 0}, 55);
        k = 1;
        s = 0.55;
    } else {
        radial(c, &P, {{0, 0x7D776A, 1}, {0.65, 0x59544B, 1}, {1, 0x3D3A34, 1}}, {R.midX(), R.minY() + 0.3 * R.h},
               0.95 * R.w);
        k = 0.55;
        s = 0.75;
    }
    innerShadow(c, P, 0, 12, s);
    innerShadow(c, P, 2, 3, 0.4);

    {
        SaveState frame(c);
        c.clip(P);
        c.translate(R.minX(), R.minY());
        // From here to the end of the block coordinates are those of the 185 × 186 face frame that
        // the mark tables use. A window of exactly that size gets a scale of 1.
        c.scale(R.w / 185, R.h / 186);

        const auto at = [](double rho, double a) {
            return Point{kArc.x + rho * std::cos(a), kArc.y + rho * std::sin(a)};
        };
        stroke(c, Path().addArc(kArc, kScaleR, phi(22), phi(164), false), 0x241C14, k, 1.6);
        // The thick red arc starts at height 115, slightly above the 0 dB mark at 121, and
        // overlays the thin arc to +3.
        stroke(c, Path().addArc(kArc, kScaleR, phi(115), phi(164), false), 0xB8291E, k, 3.2);

        const zul::gfx::Font labelFont =
            zul::gfx::fontNamed("HelveticaNeue-Bold", 10, zul::gfx::systemFont(10, zul::gfx::Weight::Bold));
        for (std::size_t i = 0; i < kMarkY.size(); ++i) {
            const std::uint32_t ink = i >= 6 ? 0xB8291E : 0x241C14;
            const double a = phi(kMarkY[i]);
            lineSeg(c, at(kScaleR, a), at(129, a), ink, k, i == 6 ? 1.8 : 1.3, LineCap::Butt);
            if (i + 1 < kMarkY.size()) {
                // The minor tick halves the distance in height, not in dB: between -20 at 22 and
                // -10 at 41 it stands at 31.5. The last mark has no successor and gets none.
                const double m = phi((kMarkY[i] + kMarkY[i + 1]) / 2);
                lineSeg(c, at(kScaleR, m), at(124, m), ink, 0.8 * k, 0.9, LineCap::Butt);
            }
            const zul::gfx::TextStyle style(labelFont, col(i >= 6 ? 0xB8291E : 0x221911, k));
            const double h = zul::gfx::measureText(kMarkText[i], style).height;
            const Point p = at(136, a);
            c.drawText(kMarkText[i], {p.x + 2, p.y - h / 2}, style);
        }

        {
            SaveState needle(c);
            c.translate(kArc.x + 8, kArc.y);
            // Rotating about the translated origin lets the needle be drawn along the x axis as
            // three coloured lengths. Positive angles turn it down, matching fetVuAngle.
            c.rotate(fetVuAngle(valueDb));
            c.setShadow(0, 3, 3, col(0x000000, 0.35));
            lineSeg(c, {0, 0}, {105, 0}, 0x1A1715, 1, 1.8, LineCap::Butt);
            lineSeg(c, {105, 0}, {128, 0}, 0x2B231D, 1, 1.8, LineCap::Butt);
            lineSeg(c, {128, 0}, {142, 0}, 0xB8291E, 1, 1.8, LineCap::Butt);
        }

        // Drawn after the needle so the cover hides its root: a level needle starts at x = 15.8,
        // under a cover that reaches 17.
        SaveState pivot(c);
        c.setShadow(2, 0, 6, col(0x000000, 0.6));
        Path cover;
        cover.moveTo({-8, 74}).lineTo({-2, 74}).addArcDegrees({-2, 93}, 19, -90, 90, false).lineTo({-8, 112}).close();
        fill(c, cover, 0x141518, 1);
        // Cleared first, or the gradient laid on the cover would cast a second shadow.
        c.clearShadow();
        radial(c, &cover, {{0, 0x363940, 1}, {1, 0x141518, 1}}, {2, 89}, 24);
    }

    // Painted last and outside the face frame's scope, so it lies over the needle and scale and is
    // measured from R again.
    SaveState glare(c);
    c.clip(P);
    Path tri;
    tri.moveTo({R.minX(), R.minY()})
        .lineTo({R.minX() + 0.78 * R.w, R.minY()})
        .lineTo({R.minX(), R.minY() + 0.62 * R.h})
        .close();
    linear(c, R, &tri, {{0, 0xFFFFFF, 0.26}, {0.9, 0xFFFFFF, 0.05}, {1, 0xFFFFFF, 0}}, {R.minX(), R.minY()},
           {R.minX() + 0.42 * R.w, R.minY() + 0.36 * R.h});
}

}  // namespace zul::ui::device
