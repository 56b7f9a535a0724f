// The strip arrangement: narrow module plates side by side in one rack strip
// with ears and a master lamp, cut into stacked rows when they do not fit.
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/document/design_keys.h"
#include "core/document/meter_types.h"
#include "core/document/numeric.h"
#include "core/panel/layout_pass.h"

namespace zul::ui {

// Cuts widths into k consecutive rows so that the widest row is as narrow as possible, and returns
// the index each row starts at, ascending from 0. It tries each possible start of the last row on
// top of the best split of the modules before it. Fewer than two rows, or no modules, give a
// single row starting at 0; k is capped at the module count so that no row is empty.
std::vector<int> partitionRows(std::span<const double> widths, int k) {
    const int n = static_cast<int>(widths.size());
    if (k < 2 || n == 0) return {0};
    k = std::min(k, n);
    std::vector<double> S(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 0; i < n; ++i) S[static_cast<std::size_t>(i) + 1] = S[static_cast<std::size_t>(i)] + widths[static_cast<std::size_t>(i)];

    // D[j][i]: best cost of the first i modules in j rows; A[j][i]: start of the last of those rows.
    const auto cols = static_cast<std::size_t>(n) + 1;
    std::vector<double> D((static_cast<std::size_t>(k) + 1) * cols, 1e18);
    std::vector<int> A((static_cast<std::size_t>(k) + 1) * cols, 0);
    const auto at = [cols](int j, int i) { return static_cast<std::size_t>(j) * cols + static_cast<std::size_t>(i); };
    for (int i = 0; i <= n; ++i) D[at(1, i)] = S[static_cast<std::size_t>(i)];
    for (int j = 2; j <= k; ++j) {
        for (int i = j; i <= n; ++i) {
            for (int m = j - 1; m <= i - 1; ++m) {
                // A split costs as much as its widest row. Widths 200, 300, 400 in two rows:
                // cutting before the second costs max(200, 700) = 700, before the third max(500,
                // 400) = 500, so the result is {0, 2}. The strict comparison below keeps the
                // earliest cut on a tie.
                const double cost = std::max(D[at(j - 1, m)], S[static_cast<std::size_t>(i)] - S[static_cast<std::size_t>(m)]);
                if (cost < D[at(j, i)]) {
                    D[at(j, i)] = cost;
                    A[at(j, i)] = m;
                }
            }
        }
    }
    std::vector<int> starts;
    int t = n;
    // Walks back from the last row: its start t is also the number of modules left for the j - 1
    // rows above. The starts come out last first, hence the reverse.
    for (int j = k; j >= 2; --j) {
        t = A[at(j, t)];
        starts.push_back(t);
    }
    starts.push_back(0);
    std::ranges::reverse(starts);
    return starts;
}

namespace pass {

namespace {

// The whole upper-cased label has to match, which is why INPUT GAIN is listed beside INPUT and
// GAIN.
bool isMainControl(const std::string& label) {
    static constexpr std::array<std::string_view, 17> kMain = {
        "GAIN", "INPUT", "DRIVE", "THRESHOLD", "PEAK REDUCTION", "AMOUNT", "COMPRESSION", "INPUT GAIN", "DECAY",
        "TIME", "DEPTH", "AIR", "WIDTH", "SATURATION", "CEILING", "RANGE", "FREQ"};
    return std::ranges::find(kMain, std::string_view(upper(label))) != kMain.end();
}

// Main controls first, then the others, two-position switches last; when more
// than three are not switches, the secondary ones shrink.
void applyHierarchy(Brick& b) {
    // The switch test comes first, so a switch with a main label still goes last. The stable sort
    // keeps the given order within each group.
    const auto key = [](const Ctl& c) { return c.kind == 2 ? 2 : isMainControl(c.label) ? 0 : 1; };
    std::ranges::stable_sort(b.ctls, {}, key);
    if (std::ranges::count_if(b.ctls, [](const Ctl& c) { return c.kind != 2; }) > 3)
        for (Ctl& c : b.ctls)
            if (key(c) == 1) c.r *= 0.8;
}

double rowWidthOf(std::span<const double> widths, const std::vector<int>& starts, std::size_t row) {
    const std::size_t a = static_cast<std::size_t>(starts[row]);
    const std::size_t e = row + 1 < starts.size() ? static_cast<std::size_t>(starts[row + 1]) : widths.size();
    double s = 0;
    for (std::size_t i = a; i < e; ++i) s += widths[i];
    return s;
}

double widestRow(std::span<const double> widths, const std::vector<int>& starts) {
    double w = 0;
    for (std::size_t r = 0; r < starts.size(); ++r) w = std::max(w, rowWidthOf(widths, starts, r));
    return w;
}

}  // namespace

// Works in two passes: every module is first laid out in one long row at y0, then the row is cut
// and its modules are moved into place and stretched. The second pass runs over all of L.bricks,
// not just the modules of list.
void arrangeStrip(Pass& p, std::vector<Brick> list) {
    Layout& L = p.L;
    const Json& d = p.design;
    const int u = truncSat<int>(num(d, "stripU", 1)) >= 2 ? 2 : 1;
    const double unitH = std::clamp(num(d, "rackU", p.numberScales ? 150 : 120), 60.0, 400.0);
    double growH = 0;
    for (const Brick& b : list) growH = std::max(growH, b.growH);
    // All plates share one height, so the largest growH raises every one. With one unit of 120 and
    // no growth H1 is 132 and innerH 92.
    const double H1 = u * unitH + 12 + growH, innerH = H1 - 40;
    const double needleBase = u == 2 ? 120 : 72;
    const double frameW = 2 * (p.earW + 4 + p.margin);
    const bool hierarchy = dbool(d, "hierarchy", false);
    const double cellW = p.cellW;

    double x = 4 + p.margin + p.earW;
    const double y0 = p.bodyTop + p.topOff;
    for (Brick& b : list) {
        if (b.slot < 0) b.vertical = false;
        const int n = static_cast<int>(b.ctls.size());
        if (hierarchy && n >= 2) applyHierarchy(b);
        const int rows = n == 0 ? 1 : std::min(u, n);
        // Rounds up: 5 controls in 2 rows take 3 columns, the second row filling only the first
        // two. Without controls it is still 1.
        const int per = std::max(1, (n - 1 + rows) / rows);
        const double rh = innerH / rows;
        // Caps the knob radius by the row height, leaving room for the label: a 92 high row
        // without number scales allows (92 - 50) / 2 + 4 = 25.
        const double limit = std::min(p.r, (rh - 50 - (p.numberScales ? 22 : 0)) / 2 + 4);

        double mw = 0, mh = 0;
        const bool visual = n == 0 && hasMeter(b) && ui::isViz(b.meterStyle);
        if (visual) {
            mh = innerH;
            mw = std::max(2.8 * innerH, 240.0);
        } else if (hasMeter(b) && b.analog) {
            const double f = hierarchy ? p.r / 21 : 1;
            mh = std::min(f * needleBase, H1 - 44);
            mw = isRoundMeter(b) ? mh : 1.36 * mh;
        } else if (hasMeter(b)) {
            b.vertical = true;
            mh = H1 - 46;
            mw = 12;
        }
        // The meter's place counts only beside controls; otherwise the meter stands at the left.
        const int mode = hasMeter(b) && !visual && n > 0 ? b.meterPlace : 0;

        const double controlsW = n > 0 ? per * cellW : 0;
        const double meterRoom = mw > 0 ? mw + 12 : 0;
        double w = std::max(130.0, meterRoom + 12 + controlsW + 12 + b.growW);
        const int half = (per + 1) / 2;
        if (mode == 1) w = std::max(w, even(per) * cellW + 12 + 24 + mw + 12 + b.growW);

        b.ears = false;
        b.inStrip = true;
        b.units = u;
        b.rect = {x, y0, w, H1};
        b.titleRect = {x + 28, y0 + 8, w - 36, 20};
        b.powerPt = {x + 15, y0 + 18};

        const double xl = x + 12;
        double meterX, left, right;
        int split = per;  // columns from split on start at right
        if (mode == 1) {
            left = x + (w - (even(per) * cellW + 24 + mw)) / 2;
            meterX = left + half * cellW + 12;
            // Columns keep counting across the meter, so half of them are taken off again here:
            // column number half then starts 12 past the meter. With 3 columns, 2 stand left of it
            // and 1 right.
            right = meterX + mw + 12 - half * cellW;
            split = half;
        } else if (mode == 2) {
            meterX = x + w - 12 - mw;
            left = right = xl + ((meterX - 12) - xl - controlsW) / 2;
        } else {
            meterX = xl;
            left = right = (xl + meterRoom) + ((x + w - 12) - (xl + meterRoom) - controlsW) / 2;
        }
        if (hasMeter(b)) b.meterRect = {meterX, y0 + 30 + (innerH - mh) / 2, mw, mh};

        for (int i = 0; i < n; ++i) {
            Ctl& c = b.ctls[static_cast<std::size_t>(i)];
            const int col = i % per, row = i / per;
            // Has to precede the hit box and label, which are derived from the radius.
            c.r = std::min(c.r, limit);
            c.c = {col * cellW + (col < split ? left : right) + cellW / 2, y0 + 30 + row * rh + rh / 2 - 8};
            c.hit = {c.c.x - cellW / 2 + 4, c.c.y - c.r - 10, cellW - 8, 2 * c.r + 20};
            c.labelRect = {c.c.x - cellW / 2 + 2, c.c.y + c.r + 8, cellW - 4, 14};
        }
        L.bricks.push_back(std::move(b));
        x += w;
    }

    // Rows of modules.
    const int n = static_cast<int>(L.bricks.size());
    std::vector<double> widths;
    for (const Brick& b : L.bricks) widths.push_back(b.rect.w);
    const double wantMax = std::clamp(num(d, "stripMaxW", 1100), 400.0, 4000.0);
    const int asked = truncSat<int>(num(d, "stripRows", 1));
    const int most = std::min(4, std::max(1, n));
    int k = 1;
    // Takes the fewest rows, up to 4, whose total width with the frame fits wantMax; if none fits,
    // the highest count tried stays.
    if (asked == 0) {
        k = most;
        for (int t = 1; t <= most; ++t) {
            if (widestRow(widths, partitionRows(widths, t)) + frameW <= wantMax) {
                k = t;
                break;
            }
        }
    } else if (asked == 9) {
        // One module per row, without the limit of 4.
        k = std::max(1, n);
    } else if (asked >= 2) {
        k = n < 2 ? 1 : std::min(asked, n);
    }
    std::vector<int> starts;
    if (k == n && k >= 2) {
        for (int i = 0; i < n; ++i) starts.push_back(i);
    } else {
        starts = partitionRows(widths, k);
    }

    // Every row stretched to the common width.
    const double rowW = std::max(p.headerW - frameW, widestRow(widths, starts));
    for (std::size_t j = 0; j < starts.size(); ++j) {
        const std::size_t a = static_cast<std::size_t>(starts[j]);
        const std::size_t e = j + 1 < starts.size() ? static_cast<std::size_t>(starts[j + 1]) : L.bricks.size();
        // Without modules starts is still {0}; skipping the empty row avoids dividing by zero.
        if (e <= a) continue;
        const double q = static_cast<double>(e - a);
        // The slack is shared equally, not by width: a row of 3 modules 120 short gives each 40.
        const double extra = (rowW - rowWidthOf(widths, starts, j)) / q;
        const double dy = static_cast<double>(j) * H1;
        double cursor = 4 + p.margin + p.earW;
        for (std::size_t i = a; i < e; ++i) {
            Brick& b = L.bricks[i];
            const double dx = cursor - b.rect.x;
            b.rect = b.rect.offset(dx, dy);
            b.titleRect = b.titleRect.offset(dx, dy);
            b.powerPt = b.powerPt + gfx::Point{dx, dy};
            b.meterRect = b.meterRect.offset(dx, dy);
            for (Ctl& c : b.ctls) moveCtl(c, dx, dy);
            b.rect.w += extra;
            // Follows the widened plate: a meter at the right moves by all of extra, a central one
            // by half, a left one stays. The controls move by half, which keeps them centred in
            // their space.
            if (hasMeter(b) && !b.ctls.empty() && b.meterPlace > 0)
                b.meterRect.x += b.meterPlace == 2 ? extra : extra / 2;
            for (Ctl& c : b.ctls) moveCtl(c, extra / 2, 0);
            cursor = b.rect.x + b.rect.w;
        }
    }

    const int rowCount = static_cast<int>(starts.size());
    L.stripRows = rowCount;
    L.W = frameW + rowW;
    L.stripR = {p.margin, y0, L.W - 2 * p.margin, rowCount * H1};
    L.stripEars = p.earW > 0;
    const Json& lamp = ddict(d, "stripLampPos");
    L.stripLamp = {p.margin + p.earW + 18 + num(lamp, "x", 0), y0 + 20 + num(lamp, "y", 0)};
    L.stripLampScale = stripLampScaleOf(d);
    // An empty strip still counts one row, so it keeps the height of one.
    L.H = y0 + rowCount * H1 + p.margin;
}

}  // namespace pass
}  // namespace zul::ui
