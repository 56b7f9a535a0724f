// The rack arrangement: full-width rack units of one to three rack heights,
// stacked top to bottom, with a meter zone on the left and rows of controls.
#include <algorithm>
#include <cmath>

#include "core/document/meter_types.h"
#include "core/panel/layout_pass.h"

namespace zul::ui::pass {

namespace {

struct Rack {
    double unitH = 120;        // one rack height
    double growW = 0;          // largest growW of the list
    double nameW = 0;          // extra width of the name zone
    const Brick* nameBrick = nullptr;
};

int autoUnits(const Brick& b) {
    const int n = static_cast<int>(b.ctls.size());
    if (n == 0 && ui::isViz(b.meterStyle)) return 2;
    if (n > 8) return n <= 16 ? 2 : 3;
    return n >= 6 && b.analog ? 2 : 1;
}

int columnsOf(const Brick& b) {
    const int n = std::max<int>(1, static_cast<int>(b.ctls.size()));
    return std::max(1, (n + b.units - 1) / b.units);
}

double unitHeight(const Pass& p, const Rack& k, const Brick& b) {
    return std::max(60.0, b.units * k.unitH - p.topOff + b.growH);
}

// Width of a needle meter of height m.
double needleWidth(const Brick& b, double m) {
    return isRoundMeter(b) ? m : 1.36 * m;
}

double clampSpace(const Pass& p, double v) {
    return v < 0 ? 0 : std::min(v, 0.8 * p.cellW);
}

// Meter frame and controls of one unit whose frame is set.
void placeUnit(const Pass& p, const Rack& k, Brick& b, double P) {
    const double y = b.rect.y, bh = b.rect.h;
    const double x0 = p.margin + p.earW, xr = p.margin + P - p.earW, innerW = P - 2 * p.earW;
    const double cx = (x0 + xr) / 2, cellW = p.cellW;
    const bool named = &b == k.nameBrick;
    b.titleRect = {x0 + 30, y + 10, 156, 20};
    b.powerPt = {x0 + 16, y + 20};

    double m = 0, width = 0, reserved = 0;
    if (b.analog) {
        m = named ? std::min(150.0, bh - 24) : std::min(96.0, bh - 44);
        width = needleWidth(b, m);
        if (named) {
            b.meterRect = {xr - 20 - width, y + (bh - m) / 2, width, m};
            reserved = width + 40;
        } else {
            b.meterRect = {x0 + (196 - width) / 2, y + 36, width, m};
        }
    } else if (named) {
        b.meterRect = {xr - 170, y + 30, 150, 8};
        reserved = 180;
    } else {
        b.meterRect = {x0 + 14, y + 6 + std::round((bh - 8) / 2), 162, 8};
    }

    const int n = static_cast<int>(b.ctls.size());
    const int c = columnsOf(b);
    const double rh = bh / b.units;
    const double limit = std::min(p.r, (rh - 58 - (p.numberScales ? 26 : 0)) / 2 + 4);
    for (Ctl& ctl : b.ctls) ctl.r = std::min(ctl.r, limit);

    // Column i starts at start(i); columns advance by step.
    double startLow = 0, startHigh = 0, step = cellW;
    int split = c;  // columns below split start at startLow, the others at startHigh
    const bool needle = b.analog && hasMeter(b);
    if (!named && n > 0 && (!needle || b.meterPlace == 0)) {
        const bool inl = needle;
        const double o = needle ? 12 : hasMeter(b) ? 186 : 150;
        const double inlineW = inl ? width : 0, inlineN = inl ? 1 : 0;
        const double left = x0 + o, avail = (xr - 12) - left;
        const double s = clampSpace(p, (avail - (c * cellW + inlineW)) / (c + 1 + inlineN));
        const double g = left + (avail - ((c - 1 + inlineN) * s + c * cellW + inlineW)) / 2;
        if (inl) b.meterRect = {g, std::max(y + 6 + (bh - m) / 2, y + 36), width, m};
        startLow = inl ? g + width + s : g;
        step = cellW + s;
    } else if (!named && n > 0 && b.meterPlace == 1) {
        b.meterRect = {cx - width / 2, y + (bh - m) / 2 + 4, width, m};
        const double meterLeft = cx - width / 2;
        const int half = (c + 1) / 2;
        const double room = std::max(cellW, meterLeft - (x0 + 90));
        const double s = clampSpace(p, (room - half * cellW) / (half + 1));
        split = half;
        startLow = meterLeft - s - ((half - 1) * s + half * cellW);
        startHigh = meterLeft + width + s - half * (cellW + s);
        step = cellW + s;
    } else if (!named && n > 0) {  // "RIGHT", or "AT:" a column
        const double span = (xr - 12) - (x0 + 90);
        const double s = clampSpace(p, (span - (c * cellW + width)) / (c + 2));
        const double start = x0 + 90 + (span - (c * s + c * cellW + width)) / 2;
        const int at = b.meterPlace == 3 ? std::clamp(b.meterAt, 0, c) : c;
        b.meterRect = {start + at * (cellW + s), y + (bh - m) / 2 + 4, width, m};
        split = at;
        startLow = start;
        startHigh = start + width + s;
        step = cellW + s;
    } else {
        startLow = x0 + 196 + ((innerW - 196 - reserved) - c * cellW) / 2;
    }

    for (int i = 0; i < n; ++i) {
        Ctl& ctl = b.ctls[static_cast<std::size_t>(i)];
        const int col = i % c, row = i / c;
        const double r = ctl.r;
        ctl.c = {col * step + (col < split ? startLow : startHigh) + cellW / 2, y + row * rh + rh / 2 - 9};
        ctl.hit = {ctl.c.x - cellW / 2 + 4, ctl.c.y - r - 10, cellW - 8, 2 * r + 20};
        ctl.labelRect = {ctl.c.x - cellW / 2 + 2, ctl.c.y + r + 8, cellW - 4, 14};
    }
}

// Stretches every unit to one and a half times its height, from the top down.
void tallRack(Layout& L) {
    constexpr double k = 1.5;
    L.tallK = k;
    double acc = 0;
    for (Brick& b : L.bricks) {
        const double y = b.rect.y, h = b.rect.h, ny = y + acc;
        const auto map = [&](double v) { return (v - y) * k + ny; };
        for (Ctl& c : b.ctls) {
            c.c.y = map(c.c.y);
            c.r *= k;
            c.labelRect.x = c.c.x - c.labelRect.w / 2;
            c.labelRect.y = map(c.labelRect.y);
            c.labelRect.h *= k;
            c.hit.y = c.c.y - c.r - 15;
            c.hit.h = 2 * c.r + 30;
        }
        if (b.meterRect.w > 0) {
            gfx::Rect& m = b.meterRect;
            if (b.analog) {
                const gfx::Point centre{m.midX(), map(m.midY())};
                m = gfx::Rect::centeredOn(centre, m.w * k, m.h * k);
            } else {
                m.y = map(m.y);
                m.h *= k;
            }
        }
        b.powerPt.y = map(b.powerPt.y);
        b.titleRect.y = map(b.titleRect.y);
        b.titleRect.w *= k;
        b.titleRect.h *= k;
        b.powerScale *= k;
        b.titleScale *= k;
        b.rect.y = ny;
        b.rect.h *= k;
        acc += h / 2;
    }
    L.H += acc;
}

}  // namespace

void arrangeRack(Pass& p, std::vector<Brick> list) {
    Layout& L = p.L;
    Rack k;
    k.unitH = std::clamp(num(p.design, "rackU", p.numberScales ? 150 : 120), 60.0, 400.0);

    int widest = 1;
    for (Brick& b : list) {
        if (b.slot < 0) {
            b.vertical = false;
            b.units = 1;
        }
        if (b.units <= 0) b.units = autoUnits(b);
        widest = std::max(widest, columnsOf(b));
        k.growW = std::max(k.growW, b.growW);
        if (p.nameOnPanel && !k.nameBrick && b.slot == 0) k.nameBrick = &b;
    }
    if (k.nameBrick) k.nameW = k.nameBrick->analog ? 220 : 180;

    const double tail = 196 + 20 + k.growW + k.nameW;
    double width = std::max(6, widest) * p.cellW + tail;
    for (const Brick& b : list) {
        if (!(b.analog && hasMeter(b) && !b.ctls.empty() && b.meterPlace > 0) || &b == k.nameBrick) continue;
        const double m = std::min(96.0, unitHeight(p, k, b) - 44);
        const double mw = needleWidth(b, m);
        const int c = columnsOf(b);
        const double need = b.meterPlace == 1 ? mw + even(c) * p.cellW + 32 : c * p.cellW + mw + 40;
        width = std::max(width, need + tail);
    }
    const double P = std::max(p.headerW - 2 * p.margin, width + 2 * p.earW);

    double y = p.bodyTop + p.topOff;
    const double unitGap = p.edgeToEdge ? 0 : 6;
    for (Brick& b : list) {
        const double bh = unitHeight(p, k, b);
        b.ears = p.earW > 0;
        b.rect = {p.margin, y, P, bh};
        placeUnit(p, k, b, P);
        y += bh + unitGap;
    }
    L.W = 2 * p.margin + P;
    L.H = y - unitGap + p.margin;
    for (Brick& b : list) L.bricks.push_back(std::move(b));

    if (dbool(p.design, "tallRack", false)) {
        tallRack(L);
        if (!L.bricks.empty()) spreadControlRows(L);
    }
}

}  // namespace zul::ui::pass
