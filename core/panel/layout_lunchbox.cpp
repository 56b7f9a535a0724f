// The lunchbox arrangement: upright modules side by side, wrapping into rows.
#include <algorithm>
#include <cmath>

#include "core/document/design_keys.h"
#include "core/panel/layout_pass.h"

namespace zul::ui::pass {

namespace {

struct Sizes {
    double topRoom = 50, nameRoom = 0, brickH = 0;
    int stack = 1;
};

Sizes lunchboxSizes(const Pass& p) {
    Sizes s;
    bool meter = false, needle = false;
    double growH = 0;
    for (const Brick& b : p.modules) {
        meter = meter || hasMeter(b);
        needle = needle || (hasMeter(b) && b.analog);
        s.stack = std::max(s.stack, std::min({p.rows, static_cast<int>(b.ctls.size()), 6}));
        growH = std::max(growH, b.growH);
    }
    s.nameRoom = p.nameOnPanel ? 54 : 0;
    s.topRoom = (needle ? 130 : meter ? 60 : 50) + s.nameRoom;
    s.brickH = s.stack * p.cellH + s.topRoom + 12 + growH;
    return s;
}

int columnsOf(const Brick& b, int stack) {
    const int n = std::max<int>(1, static_cast<int>(b.ctls.size()));
    return std::max(1, (n + stack - 1) / stack);
}

double lunchboxWidth(const Pass& p, const Brick& b, int stack) {
    double w = columnsOf(b, stack) * p.cellW + 16 + (b.vertical ? 26 : 0);
    if (b.analog)
        w = std::max(w, 136.0);
    else if (hasMeter(b) && !b.vertical)
        w = std::max(w, 120.0);
    return std::max(w + b.growW, 90.0);
}

// Title, lamp, meter frame and control grid of one brick at its final frame.
void placeElements(const Pass& p, const Sizes& s, Brick& b) {
    const double x = b.rect.x, y = b.rect.y, w = b.rect.w, h = b.rect.h, cx = x + w / 2;
    const double r = p.r, cellW = p.cellW, cellH = p.cellH;
    b.titleRect = {x + 26, y + 8, w - 52, 20};
    b.powerPt = {x + 16, y + 18};

    double block;
    if (b.vertical) {
        b.meterRect = {x + w - 30, y + s.topRoom - 14, 12, h - s.topRoom};
        block = h - s.topRoom + 20;
    } else if (b.analog && isRoundMeter(b)) {
        b.meterRect = {cx - 44, y + 36 + s.nameRoom, 88, 88};
        block = 108;
    } else if (b.analog) {
        b.meterRect = {cx - 56, y + 38 + s.nameRoom, 112, 84};
        block = 104;
    } else {
        b.meterRect = {x + 12, y + 38 + s.nameRoom, w - 24, 8};
        block = 28;
    }

    const int n = static_cast<int>(b.ctls.size());
    const int columns = columnsOf(b, s.stack);
    const double gridLeft = x + (w - (b.vertical ? 26 : 0) - columns * cellW) / 2;
    const bool split = b.analog && hasMeter(b) && n > 0 && (b.meterPlace == 1 || b.meterPlace == 2);
    int splitRow = 0;
    const double base = y + 22 + s.nameRoom;
    if (split) {
        const int R = (n + columns - 1) / columns;
        splitRow = b.meterPlace == 1 ? (R + 1) / 2 : R;
        b.meterRect.y = base + splitRow * cellH + 10;
    }
    for (int i = 0; i < n; ++i) {
        Ctl& c = b.ctls[static_cast<std::size_t>(i)];
        const int col = i % columns, row = i / columns;
        c.c.x = gridLeft + col * cellW + cellW / 2;
        c.c.y = split ? base + row * cellH + (row >= splitRow ? block : 0) + r + 14
                      : y + s.topRoom + row * cellH + r + 14;
        c.hit = {c.c.x - cellW / 2 + 4, c.c.y - r - 10, cellW - 8, 2 * r + 20};
        c.labelRect = {c.c.x - cellW / 2 + 2, c.c.y + r + 10, cellW - 4, 14};
    }
}

}  // namespace

void arrangeLunchbox(Pass& p, std::vector<Brick> list) {
    Layout& L = p.L;
    const Sizes s = lunchboxSizes(p);
    double maxW = maxWidthOf(p.design);  // at least 900
    const double x0 = p.margin + L.sideW, y0 = p.bodyTop + p.topOff;
    double x = x0, y = y0, right = -1e300;
    for (Brick& b : list) {
        const double w = lunchboxWidth(p, b, s.stack);
        if (x + w > maxW && x > x0) {
            right = std::max(right, x - p.gap);
            y += s.brickH + p.gap;
            x = x0;
        }
        b.rect = {x, y, w, s.brickH};
        x += w + p.gap;
    }
    right = std::max(right, x - p.gap);

    if (p.edgeToEdge) {
        L.W = std::max(p.headerW, right + L.sideW);
        for (std::size_t a = 0; a < list.size();) {
            std::size_t e = a;
            while (e + 1 < list.size() && list[e + 1].rect.y == list[a].rect.y) ++e;
            const double q = static_cast<double>(e - a + 1);
            const double extra = (L.W - L.sideW - list[e].rect.maxX()) / q;
            for (std::size_t j = a; j <= e; ++j) {
                list[j].rect.x += static_cast<double>(j - a) * extra;
                list[j].rect.w += extra;
            }
            a = e + 1;
        }
    } else {
        L.W = std::max(p.headerW, std::max(640.0, right + 14 + L.sideW));
    }
    L.H = y + s.brickH + p.margin;

    for (Brick& b : list) {
        placeElements(p, s, b);
        L.bricks.push_back(std::move(b));
    }
}

}  // namespace zul::ui::pass
