// Control rows of a tall rack: every row of controls (with an inline needle
// meter) is spread evenly across its unit, after the rack is widened so that
// every row has room.
#include <QString>
#include <algorithm>
#include <cmath>

#include "core/panel/layout_pass.h"

namespace zul::ui {

std::vector<std::vector<RowItem>> controlRows(const Brick& b) {
    std::vector<std::vector<RowItem>> rows;
    if (b.ctls.empty()) return rows;
    std::vector<double> heights;
    for (const Ctl& c : b.ctls)
        if (std::ranges::none_of(heights, [&](double h) { return std::abs(c.c.y - h) < 2; }))
            heights.push_back(c.c.y);

    bool meterPending = b.analog && b.meterRect.w > 0;
    for (double y : heights) {
        std::vector<RowItem> row;
        for (std::size_t i = 0; i < b.ctls.size(); ++i) {
            const Ctl& c = b.ctls[i];
            if (std::abs(c.c.y - y) >= 2) continue;
            const auto letters = static_cast<double>(QString::fromStdString(c.label).size());  // UTF-16 units
            row.push_back({c.c.x, std::max(c.r * 2 * 1.3 + 26, letters * 8.5 * 1.5 * 0.64 + 16), static_cast<int>(i)});
        }
        if (meterPending && b.meterRect.y < y + 30 && b.meterRect.maxY() > y - 30) {
            row.push_back({b.meterRect.midX(), b.meterRect.w + 16, -1});
            meterPending = false;
        }
        std::ranges::sort(row, {}, &RowItem::x);
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace pass {

namespace {

double inset(const Brick& b) {
    return b.ears ? 26 : 0;
}
double leftEdge(const Brick& b, const std::vector<RowItem>& row) {
    return std::min(row.front().x - row.front().w / 2, b.rect.x + inset(b) + 70);
}
double rightLimit(const Brick& b) {
    return b.rect.x + b.rect.w - inset(b) - 20;
}
double widthSum(const std::vector<RowItem>& row) {
    double s = 0;
    for (const RowItem& it : row) s += it.w;
    return s;
}

}  // namespace

void spreadControlRows(Layout& L) {
    double over = 0;
    for (const Brick& b : L.bricks)
        for (const auto& row : controlRows(b))
            over = std::max(over, (static_cast<double>(row.size()) + 1) * 16 + widthSum(row) -
                                      (rightLimit(b) - leftEdge(b, row)));
    if (over > 0) {
        const double g = std::ceil(over);
        for (Brick& b : L.bricks) b.rect.w += g;
        L.W += g;
    }

    for (Brick& b : L.bricks) {
        for (const auto& row : controlRows(b)) {
            const double left = leftEdge(b, row);
            const double space =
                std::max(0.0, (rightLimit(b) - left - widthSum(row)) / (static_cast<double>(row.size()) + 1));
            double pos = left + space;
            for (const RowItem& it : row) {
                const double centre = pos + it.w / 2;
                if (it.ctl < 0) {
                    b.meterRect.x = centre - b.meterRect.w / 2;
                } else {
                    Ctl& c = b.ctls[static_cast<std::size_t>(it.ctl)];
                    moveCtl(c, centre - c.c.x, 0);
                    c.c.x = centre;
                }
                pos += it.w + space;
            }
        }
    }
}

}  // namespace pass
}  // namespace zul::ui
