// The per-slot element shifts that follow every arrangement: the module's
// controls (and its meter) moved up or down, and spread apart or drawn
// together about the module's centre. However far they are asked to go, they
// stop where a control or the meter would leave the module's plate or run
// onto the module's title.
#include <algorithm>
#include <cmath>

#include "core/panel/layout_pass.h"
#include "core/panel/panel_header.h"
#include "core/panel/text_measure.h"

namespace zul::ui::pass {

namespace {

// Room kept between an element and the edge of its plate.
constexpr double kEdge = 2;

// Where a control draws: its hit box (knob and scale), its label and the value text under it.
gfx::Rect footprint(const Ctl& c) {
    return c.hit.united(c.labelRect).united(c.labelRect.offset(0, c.labelRect.h));
}

// The part of a move d that keeps the span lo..hi within boxLo..boxHi; a span
// already outside may stay where it is, but is not moved further out.
double limitMove(double d, double lo, double hi, double boxLo, double boxHi) {
    return std::clamp(d, std::min(0.0, boxLo - lo), std::max(0.0, boxHi - hi));
}

// Factors k of a spread that keep lo..hi, moved by o × k, within boxLo..boxHi
// (narrowed into [kLo, kHi], which always holds 0).
void limitFactor(double o, double lo, double hi, double boxLo, double boxHi, double& kLo, double& kHi) {
    if (std::abs(o) < 1e-9) return;
    const double a = std::min(0.0, boxLo - lo), b = std::max(0.0, boxHi - hi);  // allowed moves
    kLo = std::max(kLo, (o > 0 ? a : b) / o);
    kHi = std::min(kHi, (o > 0 ? b : a) / o);
}

// What a control shows: the knob with its scale ticks (which end about a
// sixth of the radius and 3 points outside it), its label and value text.
gfx::Rect drawnReach(const Ctl& c) {
    return gfx::Rect::around(c.c, 1.16 * c.r + 4).united(c.labelRect).united(c.labelRect.offset(0, c.labelRect.h));
}

// The part of a vertical move d of r that stops it short of the obstacle f
// in its way (one beside it or already under it does not stop it).
double roomBefore(double d, const gfx::Rect& r, const gfx::Rect& f) {
    if (f.empty() || !(f.x < r.maxX() && r.x < f.maxX())) return d;
    if (d > 0 && f.y >= r.maxY()) d = std::min(d, f.y - r.maxY());
    if (d < 0 && f.maxY() <= r.y) d = std::max(d, f.maxY() - r.y);
    return d;
}

// The part of a vertical move d of the meter that stops it short of the
// controls and the title in its way.
double meterRoom(double d, const gfx::Rect& meter, const std::vector<Ctl>& ctls, const gfx::Rect& title) {
    for (const Ctl& c : ctls) d = roomBefore(d, meter, drawnReach(c));
    return roomBefore(d, meter, title);
}

// A control as the arrange tools space it: its footprint, with the label as
// wide as its words are set (a label wider than its box overhangs it).
gfx::Rect spacedReach(const Pass& p, const Ctl& c) {
    const gfx::Rect f = footprint(c);
    if (c.labelRect.h <= 0) return f;
    const double size = num(p.design, "labelSize", 8.5);
    const gfx::TextStyle style(
        panelFont(dstr(p.design, "labelFont", p.skin.boldFont ? p.skin.boldFont : ""), size, gfx::Weight::Bold),
        gfx::kBlack, 0);
    const double w = p.text.measure(upper(c.label), style).w + 6;
    const gfx::Rect& l = c.labelRect;
    return w > l.w ? f.united({l.midX() - w / 2, l.y, w, l.h + 13}) : f;
}

// Where the module's title is drawn; empty when it shows none.
gfx::Rect titleOf(const Pass& p, const Brick& b) {
    if (b.titleHidden || b.title.empty() || b.titleRect.w <= 0) return {};
    return titleBox(p.design, p.skin, p.text, b);
}

// Narrows the spread factors [kLo, kHi] so that r, moved by o × k, does not
// run onto the title beside it (a title it already meets does not stop it).
void limitByTitle(double o, const gfx::Rect& r, const gfx::Rect& title, double& kLo, double& kHi) {
    if (title.empty() || !(title.y < r.maxY() && r.y < title.maxY())) return;
    constexpr double kFar = 1e9;
    if (r.x >= title.maxX()) limitFactor(o, r.x, r.maxX(), title.maxX(), kFar, kLo, kHi);
    if (r.maxX() <= title.x) limitFactor(o, r.x, r.maxX(), -kFar, title.x, kLo, kHi);
}

}  // namespace

void applyShifts(Pass& p) {
    const double k = p.L.tallK;
    for (Brick& b : p.L.bricks) {
        if (b.slot < 0 || b.slot >= static_cast<int>(p.slots.size())) continue;
        const Json& S = p.slot(b.slot);
        double elem = std::clamp(num(S, "elemShiftY", 0), -40.0, 60.0) * k;
        double meter = std::clamp(num(S, "meterShiftY", 0), -60.0, 60.0) * k;
        const double spread = std::clamp(num(S, "elemSpread", 0), -120.0, 300.0) * k;
        const double inset = b.ears ? 26 : 0;
        const gfx::Rect plate = b.rect.inset(inset + kEdge, kEdge);
        const bool meterShown = b.meterRect.w > 0;
        const gfx::Rect title = titleOf(p, b);

        // The controls move together, no further than the plate nor onto the
        // title; the meter goes with them no further than the title, and the
        // controls then stop short of where the meter stopped.
        double with = elem;
        if (elem != 0 && !b.ctls.empty()) {
            gfx::Rect all;
            for (const Ctl& c : b.ctls) all = all.united(footprint(c));
            elem = limitMove(elem, all.y, all.maxY(), plate.y, plate.maxY());
            for (const Ctl& c : b.ctls) elem = roomBefore(elem, spacedReach(p, c), title);
            with = meterShown ? meterRoom(elem, b.meterRect, {}, title) : elem;
            if (with != elem)
                for (const Ctl& c : b.ctls) elem = roomBefore(elem, drawnReach(c), b.meterRect.offset(0, with));
            for (Ctl& c : b.ctls) moveCtl(c, 0, elem);
        } else if (meterShown) {
            with = meterRoom(elem, b.meterRect, {}, title);
        }
        if (meterShown && with + meter != 0) {
            // Then on its own: no further than the plate, nor onto a control or the title.
            const double own = limitMove(with + meter, b.meterRect.y, b.meterRect.maxY(), plate.y, plate.maxY()) - with;
            b.meterRect.y += with + meterRoom(own, b.meterRect.offset(0, with), b.ctls, title);
        }
        if (spread != 0) {
            const double cx = b.rect.midX();
            const bool meterMoves = meterShown && b.meterPlace != 1;
            double d = 0;
            for (const Ctl& c : b.ctls) d = std::max(d, std::abs(c.c.x - cx));
            if (meterMoves) d = std::max(d, std::abs(b.meterRect.midX() - cx));
            if (d > 1) {
                double kLo = -1e300, kHi = 1e300;
                for (const Ctl& c : b.ctls) {
                    const gfx::Rect f = footprint(c);
                    limitFactor(c.c.x - cx, f.x, f.maxX(), plate.x, plate.maxX(), kLo, kHi);
                    limitByTitle(c.c.x - cx, spacedReach(p, c), title, kLo, kHi);
                }
                if (meterMoves) {
                    limitFactor(b.meterRect.midX() - cx, b.meterRect.x, b.meterRect.maxX(), plate.x, plate.maxX(),
                                kLo, kHi);
                    limitByTitle(b.meterRect.midX() - cx, b.meterRect, title, kLo, kHi);
                }
                const double f = std::clamp(spread / d, kLo, kHi);
                for (Ctl& c : b.ctls) moveCtl(c, (c.c.x - cx) * f, 0);
                if (meterMoves) b.meterRect.x += (b.meterRect.midX() - cx) * f;
            }
        }
    }
}

}  // namespace zul::ui::pass
