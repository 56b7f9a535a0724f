// Brick looks (knob family, power switch, lamp glow, plate colours), strip
// looks, and the designer's per-element placement overrides.
#include <algorithm>
#include <string>

#include "core/document/design_limits.h"
#include "core/document/meter_types.h"
#include "core/document/parts.h"
#include "core/document/style_tables.h"
#include "core/draw/controls/power.h"
#include "core/panel/layout_pass.h"

namespace zul::ui::pass {

namespace {

// The hardware knob that stands in for a library knob style when nobody chose one.
void translateKnob(Brick& b) {
    switch (b.knobStyle) {
        case 2: b.knobStyle = 101; break;
        case 3:
        case 4:
        case 7:
        case 10: b.knobStyle = 104; break;
        case 9:
        case 11:
            b.knobStyle = 105;
            b.arcColor = b.accent;
            break;
        default: break;
    }
}

const Json kNone = Json::object();

// A colour the slot sets, else the design, else -1.
int colourOf(const Json& slot, const Json& design, const char* key) {
    if (slot.contains(key)) return parseColor(slot[key], -1);
    return dcolor(design, key, -1);
}

struct Shared {
    std::string skinPower;     // the skin's power style, else "LED"
    std::string defaultPower;  // design "powerStyle" with "SKIN DEFAULT" resolved
    std::string earStyle;      // design "rackEars" with "SKIN DEFAULT" resolved
};

void brickLook(const Pass& p, const Shared& sh, Brick& b) {
    const Json& d = p.design;
    const Skin& skin = p.skin;
    const bool module = b.slot >= 0;
    const Json& slot = module ? p.slot(b.slot) : kNone;

    if (dstr(slot, "knob", "SKIN DEFAULT") == "SKIN DEFAULT" && dstr(d, "knobStyle", "SKIN DEFAULT") == "SKIN DEFAULT")
        translateKnob(b);
    if (b.knobStyle == 1105) {
        b.knobStyle = 105;
        b.arcColor = b.accent;
    }

    b.powerStyle = module ? dstr(slot, "power", sh.defaultPower) : sh.defaultPower;
    if (module && skin.plateStyle == 9 && !slot.contains("power") &&
        dstr(d, "powerStyle", "SKIN DEFAULT") == "SKIN DEFAULT")
        b.powerStyle = parts::of(dstr(slot, "key")).power[0];

    const int plate = skin.plateStyle;
    b.lampGlow = dbool(d, "lampGlow", plate >= 6 && plate <= 11 && plate != 9);

    if (module) {
        b.material = materialCode(dstr(slot, "material"), b.material);
        if (dbool(slot, "colorPicked", false)) {
            b.color = dcolor(slot, "color", b.color);
            b.ink = contrast(b.color);
        }
        if (slot.contains("ink")) b.ink = parseColor(slot["ink"], b.ink);
        if (slot.contains("light")) b.accent = parseColor(slot["light"], b.accent);
        b.knobColor = colourOf(slot, d, "knobColor");
        b.labelColor = dcolor(slot, "labelColor", -1);
        b.titleColor = dcolor(slot, "titleColor", -1);
        b.scaleColor = dcolor(slot, "scaleColor", -1);
        b.valueColor = dcolor(slot, "valueColor", -1);
        b.meterTint = colourOf(slot, d, "meterLight");
        b.lampColor = colourOf(slot, d, "lampColor");
    }

    b.earStyle = sh.earStyle;
    if (sh.earStyle == "NONE") b.ears = false;

    if (b.powerStyle == "BAT TOGGLE" || b.powerStyle == "ROCKER") b.powerPt.y += 10;
    if (b.powerStyle == "LIT IN BUTTON" || b.powerStyle == "SLIDE SWITCH") b.powerPt.x += 8;

    // Keep the switch inside the plate.
    gfx::Rect h = hw::powerHit(b.powerStyle.c_str(), b.powerPt, b.powerScale);
    const double leftLimit = b.rect.x + (b.ears ? 26 : 0) + 22;
    if (leftLimit > h.x) b.powerPt.x += leftLimit - h.x;
    const double topLimit = b.rect.y + 6;
    if (topLimit > h.y) b.powerPt.y += topLimit - h.y;

    // Keep the title clear of the switch.
    if (!b.titleHidden) {
        h = hw::powerHit(b.powerStyle.c_str(), b.powerPt, 1);
        const double gap = 6 * p.L.tallK + (p.L.tallK > 1 ? 4 : 0);
        const double nx = h.maxX() + gap;
        if (nx > b.titleRect.x) {
            b.titleRect.x = nx;
            if (!b.ears && !p.rack && !p.stripLayout) b.titleRect.w = std::max(30.0, b.rect.maxX() - 12 - nx);
        }
    }
}

void stripLooks(const Pass& p, const Shared& sh, Layout& L) {
    const Json& d = p.design;
    L.stripEarStyle = sh.earStyle;
    L.stripPower = dstr(d, "stripPower", sh.defaultPower);
    if (L.stripPower == "SKIN DEFAULT" || L.stripPower == "LED BUTTON") L.stripPower = sh.defaultPower;
    if (p.skin.plateStyle == 9) {
        L.stripPlate = 0x3A3D42;
        L.stripFace = 0;
    } else {
        L.stripPlate = p.skin.plate;
        L.stripFace = p.skinMaterial;
    }
    L.stripFace = materialCode(dstr(d, "stripMaterial"), L.stripFace);
    if (d.contains("stripColor")) L.stripPlate = parseColor(d["stripColor"], L.stripPlate);
    const int ink = luminance(L.stripPlate) > 0.55 ? 0x1E1E1E : p.skin.ink >= 0 ? p.skin.ink : 0xEDE3CF;
    for (Brick& b : L.bricks) {
        b.color = L.stripPlate;
        b.material = L.stripFace;
        b.ink = ink;
    }
}

void placeOverrides(Brick& b, const gfx::Rect& box, double kd, double mw, double labelGap) {
    const Json& arrange = b.arrange.is_object() ? b.arrange : kNone;
    b.titleBase = b.titleRect;
    b.powerBase = b.powerPt;

    for (Ctl& c : b.ctls) {
        c.base = c.c;
        if (kd > 0) {
            c.r = std::min(kd / 2, 120.0);  // no larger than an arranged knob may be
            placeCtl(c);
        }
        const Json& e = ddict(arrange, c.akey);
        c.lgap = labelGap + num(e, "lg", 0);
        if (e.empty()) {
            if (c.lgap != 0) placeCtl(c);
            continue;
        }
        const double dia = num(e, "d", 0);
        c.r = dia > 0 ? std::clamp(dia / 2, 6.0, 120.0) : std::clamp(c.r * num(e, "s", 1), 8.0, 90.0);
        c.c.x = clampLow(c.c.x + num(e, "x", 0), box.x + c.r, box.maxX() - c.r);
        c.c.y = clampLow(c.c.y + num(e, "y", 0), box.y + c.r, box.maxY() - c.r - 24);
        placeCtl(c);
    }

    if (const Json& e = ddict(arrange, "lamp"); !e.empty()) {
        b.powerPt = b.powerPt + gfx::Point{num(e, "x", 0), num(e, "y", 0)};
        b.powerScale = std::clamp(num(e, "s", 1), 0.4, 4.0);
        b.powerPt.x = clampLow(b.powerPt.x, box.x + 8, box.maxX() - 8);
        b.powerPt.y = clampLow(b.powerPt.y, box.y + 8, box.maxY() - 8);
    }

    if (const Json& e = ddict(arrange, "title"); !e.empty()) {
        b.titleScale = std::clamp(num(e, "s", 1), 0.4, 4.0);
        const double grow = 8 * (b.titleScale - 1);
        b.titleRect = b.titleRect.offset(num(e, "x", 0), num(e, "y", 0));
        b.titleRect.y -= grow;
        b.titleRect.h += 2 * grow;
        clampInto(b.titleRect, box);
    }

    if (mw > 0 && hasMeter(b) && !b.vertical) {
        const double cx = b.meterRect.midX(), oldW = b.meterRect.w;
        b.meterRect.w = mw;
        b.meterRect.x = cx - mw / 2;
        if (b.analog) b.meterRect.h = std::min(b.meterRect.h * mw / std::max(oldW, 1.0), kMaxPanelSide);
    }

    if (b.ctls.empty() && hasMeter(b) && ui::isViz(b.meterStyle)) {
        const double m = b.ears ? 26 : 0;
        b.meterRect = {b.rect.x + m + 12, b.rect.y + 34, b.rect.w - 2 * m - 24, b.rect.h - 44};
    }
    b.meterBase = b.meterRect;

    if (const Json& e = ddict(arrange, "meter"); !e.empty() && hasMeter(b)) {
        gfx::Rect& m = b.meterRect;
        const double w = num(e, "w", 0);
        const double k = w > 0 ? w / std::max(m.w, 1.0) : std::clamp(num(e, "s", 1), 0.3, 4.0);
        // A width asked for scales a needle meter's height with it; neither
        // side grows past what the panel can show.
        const double newW = std::min(k * m.w, kMaxPanelSide);
        double newH = b.analog || b.vertical ? m.h * k : m.h;
        newH = std::min(newH * std::clamp(num(e, "hk", 1), 0.2, 6.0), kMaxPanelSide);
        m = {m.midX() - newW / 2 + num(e, "x", 0), m.y + num(e, "y", 0), newW, newH};
        clampInto(m, box.inset(2, 2));
    }
}

}  // namespace

void applyLooks(Pass& p) {
    const Json& d = p.design;
    Shared sh;
    sh.skinPower = p.skin.power ? p.skin.power : "LED";
    sh.defaultPower = dstr(d, "powerStyle", sh.skinPower);
    if (sh.defaultPower == "SKIN DEFAULT") sh.defaultPower = sh.skinPower;
    sh.earStyle = dstr(d, "rackEars", "HEAVY SLOTTED");
    if (sh.earStyle == "SKIN DEFAULT") sh.earStyle = "HEAVY SLOTTED";

    for (Brick& b : p.L.bricks) brickLook(p, sh, b);
    if (p.L.stripOn) stripLooks(p, sh, p.L);

    const double kd = num(d, "knobDiameter", 0), mw = num(d, "meterWidth", 0);
    const double labelGap = num(d, "labelGap", 0);
    for (Brick& b : p.L.bricks) placeOverrides(b, p.L.stripOn ? p.L.stripR : b.rect, kd, mw, labelGap);
}

}  // namespace zul::ui::pass
