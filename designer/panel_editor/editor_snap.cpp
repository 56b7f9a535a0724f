// Snapping of arrange drags to the lines of other elements, bricks, the
// panel and the user's guides, else to the grid; the guide hit test and the
// guide a ruler pulls out.
#include <algorithm>

#include "core/draw/controls/power.h"
#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"

using Editor = zul::designer::PanelEditor;
using zul::GuideKind;
using zul::gfx::Point;
using zul::gfx::Rect;

// The two axes are settled separately, so x may land on a line while y falls back to the grid. The
// lines of the previous call are dropped first, even for a free drag.
Point Editor::snapCenter(Point c, bool free) {
    _guides.clear();
    if (free) return c;

    // The moving elements and the offset of their union from the first one.
    Json moving = Json::array();
    // With nothing being dragged the list stays empty, and the offset below is then zero.
    if (_mlDrag)
        moving.push_back(zul::ui::pickOf("masterlamp"));
    else if (_groupDrag && _selection.is_array())
        moving = _selection;
    else if (Json pick = currentPick(); !pick.is_null())
        moving.push_back(std::move(pick));
    Rect U;
    for (const Json& pick : moving) U = U.united(rectForPick(pick));
    const Rect R0 = moving.empty() ? Rect{} : rectForPick(moving.front());
    // Members spanning x 0 to 20 and 80 to 100 have a union centre of 50 and a first centre of 10,
    // so off.x is 40.
    const Point off = R0.empty() ? Point{} : U.center() - R0.center();

    zul::ui::SnapLines lines;
    // A growing brick is matched against the other bricks only; its own edges would hold it at its
    // present size.
    if (_arrKind == zul::DragKind::BrickGrow) {
        for (std::size_t i = 0; i < layout().bricks.size(); ++i)
            if (static_cast<int>(i) != _arrB) lines.add(layout().bricks[i].rect);
    } else {
        Json others = allPicks();
        if (layout().stripOn && _view->stripHasModules()) others.push_back(zul::ui::pickOf("masterlamp"));
        for (const Json& pick : others) {
            // What moves must not offer its own lines, or it would snap back to where it already
            // is.
            if (std::find(moving.begin(), moving.end(), pick) != moving.end()) continue;
            lines.add(zul::ui::pickType(pick) == "masterlamp"
                          ? zul::ui::hw::powerHit(layout().stripPower.c_str(), layout().stripLamp, layout().stripLampScale)
                          : rectForPick(pick));
        }
        for (const zul::ui::Brick& b : layout().bricks) lines.add(b.rect);
    }
    // With top at 50 and H at 450, the horizontal lines are 50, 250 and 450: the middle is that of
    // the area below the header.
    const double top = layout().strip + layout().headerH;
    lines.x.insert(lines.x.end(), {0, layout().W / 2, layout().W});
    lines.y.insert(lines.y.end(), {top, (top + layout().H) / 2, layout().H});
    const Json& guides = zul::ddict(design(), "guides");
    for (const Json& v : zul::darr(guides, "v"))
        if (v.is_number()) lines.x.push_back(v.get<double>());
    for (const Json& h : zul::darr(guides, "h"))
        if (h.is_number()) lines.y.push_back(h.get<double>());

    const double step = zul::ui::gridStep(_gridSize);
    // The offset serves only the test; the correction goes to c itself.
    const zul::ui::AxisSnap sx = zul::ui::snapAxis(lines.x, c.x + off.x, U.w / 2);
    if (sx.hit) {
        c.x += sx.d;
        _guides.emplace_back(true, sx.line);
    } else {
        c.x = zul::ui::gridValue(c.x, 0, step, _gridSnap);
    }
    const zul::ui::AxisSnap sy = zul::ui::snapAxis(lines.y, c.y + off.y, U.h / 2);
    if (sy.hit) {
        c.y += sy.d;
        _guides.emplace_back(false, sy.line);
    } else {
        // Rows are reckoned from top, where columns use 0.
        c.y = zul::ui::gridValue(c.y, top, step, _gridSnap);
    }
    return c;
}

// The first guide within reach wins, not the nearest: with guides at 100 and 103 and a tolerance
// of 4, a press at 102 gives index 0. Vertical guides go first.
bool Editor::guideAt(Point p, GuideKind& kind, int& index) const {
    const double tolerance = zul::ui::guideTolerance(_view->uiScale());
    const Json& guides = zul::ddict(design(), "guides");
    const auto find = [&](GuideKind k, double at) {
        const Json& list = zul::darr(guides, zul::guidesKey(k));
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Entries that are not numbers are skipped but still counted, so the index fits the
            // design's own list.
            if (list[i].is_number() && std::abs(at - list[i].get<double>()) <= tolerance) {
                kind = k;
                index = static_cast<int>(i);
                return true;
            }
        }
        return false;
    };
    return find(GuideKind::Vertical, p.x) || find(GuideKind::Horizontal, p.y);
}

void Editor::setPendingGuide(GuideKind kind, double pos) {
    _pgType = kind;
    // Guides sit on whole units: 120.6 becomes 121.
    _pgPos = std::round(pos);
    _gdIndex = -1;
    update();
}
