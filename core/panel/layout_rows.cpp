// Control rows of a tall rack: the columns of a unit's rows (with its meter,
// which stands beside them) are spread evenly across the unit, after the rack
// is widened so that every unit has room for its columns.
#include <QString>
#include <algorithm>
#include <cmath>

#include "core/panel/layout_pass.h"

namespace zul::ui {

namespace {

// A control's centre lies on a row (or column) within this distance of its line.
constexpr double kSameLine = 2;

// Where a row's controls reach vertically: knob tops down to the value text
// under the labels (about one label box below them).
struct Band {
    double top = 0, bottom = 0;
};

Band bandOf(const Brick& b, double y) {
    Band band{y, y};
    for (const Ctl& c : b.ctls) {
        if (std::abs(c.c.y - y) >= kSameLine) continue;
        band.top = std::min(band.top, c.c.y - c.r);
        band.bottom = std::max({band.bottom, c.c.y + c.r, c.labelRect.maxY() + c.labelRect.h});
    }
    return band;
}

double itemWidth(const Ctl& c) {
    const auto letters = static_cast<double>(QString::fromStdString(c.label).size());  // UTF-16 units
    return std::max(c.r * 2 * 1.3 + 26, letters * 8.5 * 1.5 * 0.64 + 16);
}

}  // namespace

std::vector<std::vector<RowItem>> controlRows(const Brick& b) {
    std::vector<std::vector<RowItem>> rows;
    if (b.ctls.empty()) return rows;
    std::vector<double> heights;
    for (const Ctl& c : b.ctls)
        if (std::ranges::none_of(heights, [&](double h) { return std::abs(c.c.y - h) < kSameLine; }))
            heights.push_back(c.c.y);

    // Any meter the unit shows stands among the controls: a needle, a bar or a display.
    bool meterPending = (b.analog || b.meterPid >= 0) && b.meterRect.w > 0 && b.meterRect.h > 0;
    for (double y : heights) {
        std::vector<RowItem> row;
        for (std::size_t i = 0; i < b.ctls.size(); ++i) {
            const Ctl& c = b.ctls[i];
            if (std::abs(c.c.y - y) < kSameLine) row.push_back({c.c.x, itemWidth(c), static_cast<int>(i)});
        }
        const Band band = bandOf(b, y);
        if (meterPending && b.meterRect.y < band.bottom && b.meterRect.maxY() > band.top) {
            row.push_back({b.meterRect.midX(), b.meterRect.w + 16, -1});
            meterPending = false;
        }
        std::ranges::sort(row, {}, &RowItem::x);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<RowItem> controlColumns(const Brick& b) {
    std::vector<RowItem> columns;
    for (const auto& row : controlRows(b)) {
        for (const RowItem& it : row) {
            const auto same = std::ranges::find_if(columns, [&](const RowItem& col) {
                return it.ctl >= 0 && col.ctl >= 0 && std::abs(col.x - it.x) < kSameLine;
            });
            if (same == columns.end())
                columns.push_back(it);
            else
                same->w = std::max(same->w, it.w);
        }
    }
    std::ranges::sort(columns, {}, &RowItem::x);
    return columns;
}

namespace pass {

namespace {

double inset(const Brick& b) {
    return b.ears ? 26 : 0;
}
double leftEdge(const Brick& b, const std::vector<RowItem>& columns) {
    return std::min(columns.front().x - columns.front().w / 2, b.rect.x + inset(b) + 70);
}
double rightLimit(const Brick& b) {
    return b.rect.x + b.rect.w - inset(b) - 20;
}
double widthSum(const std::vector<RowItem>& columns) {
    double s = 0;
    for (const RowItem& it : columns) s += it.w;
    return s;
}

}  // namespace

void spreadControlRows(Layout& L) {
    double over = 0;
    for (const Brick& b : L.bricks) {
        const std::vector<RowItem> columns = controlColumns(b);
        if (columns.empty()) continue;
        over = std::max(over, (static_cast<double>(columns.size()) + 1) * 16 + widthSum(columns) -
                                  (rightLimit(b) - leftEdge(b, columns)));
    }
    if (over > 0) {
        const double g = std::ceil(over);
        for (Brick& b : L.bricks) b.rect.w += g;
        L.W += g;
    }

    for (Brick& b : L.bricks) {
        const std::vector<RowItem> columns = controlColumns(b);
        if (columns.empty()) continue;
        const double left = leftEdge(b, columns);
        const double space =
            std::max(0.0, (rightLimit(b) - left - widthSum(columns)) / (static_cast<double>(columns.size()) + 1));
        // Every control of a column, in whichever row, moves with it; the
        // columns are told apart by where the controls stood before.
        std::vector<double> was;
        for (const Ctl& c : b.ctls) was.push_back(c.c.x);
        double pos = left + space;
        for (const RowItem& it : columns) {
            const double centre = pos + it.w / 2;
            if (it.ctl < 0) {
                b.meterRect.x = centre - b.meterRect.w / 2;
            } else {
                for (std::size_t i = 0; i < b.ctls.size(); ++i)
                    if (std::abs(was[i] - it.x) < kSameLine) moveCtl(b.ctls[i], centre - was[i], 0);
            }
            pos += it.w + space;
        }
    }
}

}  // namespace pass
}  // namespace zul::ui
