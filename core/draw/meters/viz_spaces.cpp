// Room, plate and hall steps: ROOM VIEW, PLATE VIEW and HALL VIEW.
#include "core/draw/meters/viz_spaces.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "core/draw/faceplates/brick_plate.h"
#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_kit.h"
#include "core/draw/meters/viz_views.h"
#include "platform/gfx/color.h"

namespace zul::ui::viz {

using zul::gfx::Extend;
using zul::gfx::Gradient;
using zul::gfx::LineCap;
using zul::gfx::Path;
using zul::gfx::Point;
using zul::gfx::rgb;
using zul::gfx::SaveState;

// The values are, in order, the steps between births, the birth radius, the fade factor, the
// growth per step and the largest radius, as stepRings uses them. Size 0.35 and decay 1 give a
// growth of 2.51 and a fade of 0.938. The fade is capped at 0.995 and must stay below 1: with no
// limit on the radius, fading is what removes a room's rings.
RingPace roomPace(double size, double decay) {
    return {6, 2, std::min(0.018 * decay, 0.075) + 0.92, (1 - size) * 1.4 + 1.6,
            std::numeric_limits<double>::infinity()};
}

// Rings are born every fifth step at radius 0. Decay 2.6 gives a fade of 0.9612, and from 5
// upwards it stays at 0.99. Such slow fading is bounded by the radius limit of twice the canvas
// height.
RingPace hallPace(double size, double decay, double h) {
    return {5, 0, std::min(0.012 * decay, 0.06) + 0.93, (1 - size) * 0.9 + 1.3, 2 * h};
}

// Births need loudness above 0.04, but existing rings grow and fade on silent steps too, so a tail
// runs out after the sound stops. Each call is one step whatever time has passed, so call it once
// a frame.
void stepRings(VizState& state, double loudness, const RingPace& pace) {
    if (loudness > 0.04) {
        // Going back to 0 at INT_MAX avoids signed overflow, which is undefined.
        state.ticks = state.ticks == INT_MAX ? 0 : state.ticks + 1;
        // The loudness at birth becomes the ring's strength. The new ring is aged in this same
        // call, so a room's ring first appears at its birth radius plus one growth step.
        if (state.ticks % pace.every == 0) state.rings.push_back({static_cast<float>(loudness), pace.birth});
    }
    std::erase_if(state.rings, [&](VizState::Ring& r) {
        r.b = static_cast<float>(r.b + pace.grow);
        r.a = static_cast<float>(r.a * pace.fade);
        // Negated comparisons also remove a ring whose strength or radius has become NaN.
        return !(r.a >= 0.02f) || !(r.b <= pace.maxRadius);
    });
}

void room(Context& ctx, double w, double h, const In& in, VizState& state) {
    const double s = valueOr(in, "SIZE", 35) / 100, decay = valueOr(in, "DECAY", 1.0);
    const double L = loudness(in, 4);
    // The room stands over a caption band 9 high at the bottom: its frame and everything in it are
    // pressed upright by k into the canvas above the band, and the rings stay inside the frame.
    const zul::gfx::Rect frame{4, 4, w - 8, h - 17};
    // The frame's height over that of a frame without the caption band. At h = 60 it is 43 / 52,
    // about 0.83. Everything upright inside the room uses it, so the proportions hold together.
    const double k = frame.h / (h - 8);
    const Point C{w / 2, frame.midY() + 4 * k};
    // The back wall grows with SIZE: 35 % makes its half width 35.1.
    const double hw = 26 * (1 + s), hh = 14 * (1 + s) * k;
    const zul::gfx::Rect wall{C.x - hw, C.y - hh, 2 * hw, 2 * hh};
    const double bottom = frame.maxY();
    ctx.setLineCap(LineCap::Butt);

    fillRect(ctx, wall, 0xFFAA5A, 0.07);
    strokePath(ctx, Path::rect(frame), 0xFFC482, 0.75, 1);
    strokePath(ctx, Path::rect(wall), 0xFFC482, 0.75, 1);
    // These four lines join the frame's corners to the wall's and so give the depth. Their literal
    // 4 and w - 4 repeat the frame's edges and must follow if the frame moves.
    strokeLine(ctx, {4, 4}, {wall.minX(), wall.minY()}, 0xFFC482, 0.75, 1);
    strokeLine(ctx, {w - 4, 4}, {wall.maxX(), wall.minY()}, 0xFFC482, 0.75, 1);
    strokeLine(ctx, {4, bottom}, {wall.minX(), wall.maxY()}, 0xFFC482, 0.75, 1);
    strokeLine(ctx, {w - 4, bottom}, {wall.maxX(), wall.maxY()}, 0xFFC482, 0.75, 1);
    for (double t : {0.2, 0.4, 0.6, 0.8}) {
        // The same t moves the height and both ends, so each floor line ends exactly on the two
        // lower corner lines.
        const double y = bottom + t * (wall.maxY() - bottom);
        strokeLine(ctx, {4 + t * (wall.minX() - 4), y}, {(w - 4) + t * (wall.maxX() - (w - 4)), y}, 0xFFBE78, 0.3, 1);
    }

    stepRings(state, L, roomPace(s, decay));
    {
        // The clip belongs to this block, so the disc and the captions after it are not cut by the
        // frame.
        zul::gfx::SaveState inside(ctx);
        ctx.clipToRect(frame);
        for (const VizState::Ring& r : state.rings) {
            // The ring is flattened to 0.55·k of its width. The opacity factor 1.4 can pass 1,
            // hence the cap.
            strokePath(ctx, Path::ellipse({C.x - r.b, C.y - 0.55 * k * r.b, 2.0 * r.b, 1.1 * k * r.b}), 0xFFD7A0,
                       std::min(1.4 * r.a, 1.0), 1.3);
        }
    }
    fillDisc(ctx, C, 2.5, L > 0.02 ? 0xFFD59A : 0x5A4630, 1);

    small(ctx, "ROOM " + whole(roundInt(s * 100)) + "%", 7, h - 2, 0xFFBE78, 0.6, kAlignLeft, 6);
    small(ctx, fixed(decay, 1) + " s", w - 7, h - 2, 0xFFBE78, 0.6, kAlignRight, 6);
}

void plate(Context& ctx, double w, double h, const In& in, VizState& state) {
    const double g = followLoudness(in, state, 4, 0.25);
    const double decay = valueOr(in, "DECAY", 2.2), pre = valueOr(in, "PRE-DELAY", 20);
    const float damp = in.value("DAMP");
    const double t = in.time, plateH = 0.42 * h;
    {
        SaveState metal(ctx);
        ctx.clipToRect({6, 6, w - 12, plateH});
        const Gradient brushed{{0, rgb(0x5D646B)}, {0.5, rgb(0xB9C0C7)}, {1, rgb(0x4D5359)}};
        ctx.drawLinearGradient(brushed, {6, 6}, {w - 6, 6 + plateH}, Extend::Both);
    }
    if (g > 0.01) {
        for (int n = 0; n < 24; ++n) {
            // The glints keep no state: place follows from index and time, wrapped into the plate.
            // The index also picks one of three speeds, 40, 80 or 120 units a second.
            const double x = std::fmod(37.7 * n + 40 * t * ((n % 3) + 1), w - 12) + 6;
            const double y = std::fmod(19.3 * n + 17 * t, plateH) + 6;
            // Adding n to the sine's argument makes the glints twinkle out of step with each
            // other.
            fillRect(ctx, {x, y, 1.5, 1.5}, 0xFFFFFF, 0.5 * g * (0.3 + 0.7 * std::fabs(std::sin(6 * t + n))));
        }
    }

    // The graph's lower edge, y0 + H, is always h - 12, which leaves room for the captions.
    const double y0 = plateH + 12, H = 0.58 * h - 24;
    strokePath(ctx, Path::rect({6, y0, w - 12, H}), 0xFFFFFF, 0.25, 1);
    // The level falls by 60 dB (a factor e^-6.9) in d seconds after the pre-delay.
    const double d = std::max(decay, 0.2), p = pre / 1000, T = std::max(1.15 * d + p, 0.5);
    const double x0 = 6 + (w - 12) * p / T;
    Point curve[41];
    for (int k = 0; k <= 40; ++k) {
        // Time here counts from the end of the pre-delay, so the first point is at full level, two
        // units under the top edge.
        curve[k] = {x0 + (w - 6 - x0) * k / 40, (y0 + 2) + (H - 2) * (1 - std::exp(-6.9 * (k / 40.0) * (T - p) / d))};
    }
    Path outline;
    // Runs along the floor through the pre-delay before rising to the curve, so the outline
    // encloses the area beneath it.
    outline.moveTo({6, y0 + H}).lineTo({x0, y0 + H});
    for (const Point& q : curve) outline.lineTo(q);
    outline.lineTo({w - 6, y0 + H}).close();
    {
        SaveState fill(ctx);
        ctx.clip(outline);
        // More damping pulls the tint towards the first colour; a missing DAMP counts as 0.6.
        const double br = std::isfinite(damp) ? 1 - damp / 100 : 0.6;
        const int top = zul::ui::mixc(0x96DCFF, 0xFFDCFF, br);
        ctx.drawLinearGradient(Gradient(rgb(top, 0.6 + 0.4 * g), rgb(0x508CC8, 0.05)), {0, y0}, {0, y0 + H},
                               Extend::None);
    }
    strokePath(ctx, polyline(curve), 0xBFE6FF, 1, 1.2);

    small(ctx, "PRE " + whole(truncInt(pre)) + " ms", 8, h - 1, 0xC8E1FF, 0.85, kAlignLeft, 6);
    small(ctx, "DECAY " + fixed(d, 1) + " s", w - 6, h - 1, 0xC8E1FF, 0.85, kAlignRight, 6);
}

void hallView(Context& ctx, double w, double h, const In& in, VizState& state) {
    const double s = valueOr(in, "SIZE", 75) / 100, decay = valueOr(in, "DECAY", 2.6);
    const double pre = valueOr(in, "PRE-DELAY", 25);
    const double L = loudness(in, 4);
    // Half widths at the floor and under the ceiling. At SIZE 75 they are 22 and 47.5, so the hall
    // fans out upwards.
    const double cx = w / 2, hb = 8 * s + 16, ht = 18 * s + 34, yb = h - 10;
    ctx.setLineCap(LineCap::Butt);

    Path hall;
    hall.moveTo({cx - hb, yb}).lineTo({cx - ht, 22}).quadTo({cx, 10}, {cx + ht, 22}).lineTo({cx + hb, yb}).close();
    fillPath(ctx, hall, 0x8C7CFF, 0.07);
    // Bounded once here, because the ring pace and the caption both use it.
    const double d = std::max(decay, 0.2);
    {
        SaveState inside(ctx);
        ctx.clip(hall);
        static constexpr double kSeatDash[] = {1.5, 1.6};
        ctx.setLineDash(kSeatDash, 0);
        for (int i = 1; i <= 7; ++i) {
            const double r = i * (h - 30) / 8 + 9;
            strokePath(ctx, Path().addArc({cx, h - 12}, r, 1.08 * kPi, 1.92 * kPi, false), 0xB0A0FF, 0.16, 1.6);
        }
        // The dashes are for the seat rows; without this the rings would be dashed as well.
        ctx.clearLineDash();
        stepRings(state, L, hallPace(s, d, h));
        for (const VizState::Ring& r : state.rings) {
            strokePath(ctx, Path().addArc({cx, h - 14}, r.b, kPi, 2 * kPi, false), 0xD8CCFF, std::min(1.3 * r.a, 1.0),
                       1.2);
        }
    }
    strokePath(ctx, hall, 0xB0A0FF, 0.7, 1);
    for (double f : {0.25, 0.47, 0.69}) {
        // Walks the same straight line as the side wall, from the floor at f = 0 to the ceiling
        // corner at 1. The panels thus keep a gap of one unit outside the wall for any SIZE.
        const double reach = hb + f * (ht - hb), y = yb + f * (22 - yb);
        fillRect(ctx, {cx - reach - 4, y - 3, 3, 6}, 0xB0A0FF, 0.35);
        fillRect(ctx, {cx + reach + 1, y - 3, 3, 6}, 0xB0A0FF, 0.35);
    }
    const bool lit = L > 0.02;
    // The half disc at the floor is half as wide as the hall there, and its lit threshold is lower
    // than the one for new rings, so it can glow without any being born.
    fillPath(ctx, Path().addArc({cx, yb}, hb / 2, kPi, 2 * kPi, false).close(), lit ? 0xE8DEFF : 0x5A5080,
             lit ? 0.9 : 1);

    small(ctx, "PRE " + whole(roundInt(pre)) + " ms", 4, h - 1, 0xC8BEFF, 0.75, kAlignLeft, 6);
    small(ctx, fixed(d, 1) + " s", w - 4, h - 1, 0xC8BEFF, 0.75, kAlignRight, 6);
    small(ctx, "HALL " + whole(roundInt(s * 100)) + "%", cx, 8, 0xC8BEFF, 0.6, kAlignCentre, 6);
}

}  // namespace zul::ui::viz
