// The arrange tools on the panel's elements: alignment, making room, fixing
// overlaps (and elements outside their module) and centring. Each measures
// the elements through the panel, lets the geometry of arrange_align.h or
// arrange_room.h decide, and applies all resulting deltas in one edit.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/panel/arrange_rules.h"
#include "designer/arrange/arrange_host.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/arrange/arrange_align.h"
#include "designer/arrange/arrange_picks.h"
#include "designer/arrange/arrange_room.h"
#include "designer/panel_editor/panel_editor.h"

using zul::gfx::Point;
using zul::gfx::Rect;

namespace {

// Elements that move aside for others and make others move aside.
bool makesRoom(const std::string& type) {
    return type == "control" || type == "meter" || type == "text" || type == "logo" || type == "devgroup";
}

bool holds(const zul::Json& list, const zul::Json& pick) {
    return std::find(list.begin(), list.end(), pick) != list.end();
}

// The area an element of a module may be moved in by the tools: its own
// module, also on a strip, whose modules share one plate; any other element's
// container.
Rect homeRect(const zul::designer::PanelEditor& editor, const zul::Json& pick) {
    const zul::designer::PickRef p = zul::designer::readPick(pick);
    if (p.type == "control" || p.type == "meter" || p.type == "lamp") {
        const Rect module = editor.rectForPick(zul::ui::slotPick("module", p.slot));
        if (!module.empty()) return module;
    }
    return editor.containerRectForPick(pick);
}

}  // namespace

namespace zul::designer {

using Json = zul::Json;

Json ArrangeTools::arrangeDelta(const Json& pick, Point d, double f) const {
    const Rect r = _c.editor()->rectForPick(pick);
    if (r.empty()) return nullptr;
    Json delta = {{"pick", pick}, {"dx", d.x}, {"dy", d.y}, {"f", f}};
    if (d.x != 0 || d.y != 0) {
        const Json t = _c.editor()->targetFor(pick, r.offset(d.x, d.y));
        if (t.is_object()) {
            delta.erase("dx");
            delta.erase("dy");
            delta["x"] = t["x"];
            delta["y"] = t["y"];
        }
    }
    return delta;
}

void ArrangeTools::alignSelection(const std::string& op) {
    const Json& selected = _c.selection();
    if (selected.size() < 2) return;
    const bool same = op.starts_with("same");
    // Elements the panel cannot place take no part; a size cannot be copied from one.
    std::vector<Json> picks;
    std::vector<Rect> rects;
    for (const Json& pick : selected) {
        const Rect r = same ? _c.editor()->rectForPick(pick) : _c.editor()->spacingRectForPick(pick);
        if (r.empty() && same && picks.empty()) return;
        if (r.empty()) continue;
        picks.push_back(pick);
        rects.push_back(r);
    }
    if (picks.size() < 2) return;

    AlignInput in{rects};
    in.fixedGap = _fixedGap;
    for (std::size_t i = 0; i < picks.size() && !_masterPick.is_null(); ++i)
        if (picks[i] == _masterPick) in.master = static_cast<int>(i);
    if (op == "mirror") {
        // About the centre of the one module (or section) all belong to, else of the panel.
        const int slot = readPick(picks[0]).slot;
        bool oneBrick = slot > zul::kHeaderSlot;  // a module, IN, OUT or a picture: not the header
        for (const Json& pick : picks) oneBrick = oneBrick && readPick(pick).slot == slot;
        const Rect brick = oneBrick ? _c.editor()->rectForPick(zul::ui::slotPick("module", slot)) : Rect{};
        in.mirrorAxis = brick.empty() ? _c.panel()->baseSize().w / 2 : brick.midX();
    }

    const std::vector<AlignMove> moves = alignMoves(op, in);
    Json deltas = Json::array();
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!moves[i].moved) continue;
        Json delta = arrangeDelta(picks[i], {moves[i].dx, moves[i].dy}, moves[i].f);
        if (delta.is_null()) continue;
        if (op == "sameH" && readPick(picks[i]).type == "meter") delta["fh"] = moves[i].f;
        deltas.push_back(std::move(delta));
    }
    if (!deltas.empty()) _commands.applyDeltas(deltas);
}

void ArrangeTools::makeRoomFor(const Json& picks) {
    if (!picks.is_array() || picks.empty() || !_c.panel()->arrangeMode()) return;
    const designer::PanelEditor& editor = *_c.editor();
    std::vector<Json> dropped;
    std::vector<RoomCandidate> drops;
    for (const Json& pick : picks) {
        if (!makesRoom(readPick(pick).type)) continue;
        dropped.push_back(pick);
        drops.push_back({editor.spacingRectForPick(pick), homeRect(editor, pick)});
    }
    if (dropped.empty()) return;

    std::vector<Json> candidates;
    std::vector<RoomCandidate> places;
    for (const Json& pick : editor.allPicks()) {
        if (!makesRoom(readPick(pick).type) || holds(picks, pick) || !_commands.isVisible(pick)) continue;
        candidates.push_back(pick);
        places.push_back({editor.spacingRectForPick(pick), homeRect(editor, pick)});
    }
    const RoomPlan plan = makeRoom(drops, places);
    Json deltas = Json::array();
    const auto add = [&](const Json& pick, const std::optional<Point>& offset) {
        if (!offset) return;
        Json delta = arrangeDelta(pick, *offset);
        if (!delta.is_null()) deltas.push_back(std::move(delta));
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) add(candidates[i], plan.candidates[i]);
    for (std::size_t i = 0; i < dropped.size(); ++i) add(dropped[i], plan.dropped[i]);
    if (!deltas.empty()) _commands.applyDeltas(deltas);
}

int ArrangeTools::fixOverlaps(bool apply) {
    // The controls and meters of each module (IN and OUT count as modules), in
    // the panel's order, and the module's name on its plate (title or logo).
    std::vector<int> order;
    std::map<int, std::vector<std::pair<Json, Rect>>> groups;
    std::map<int, std::vector<Rect>> names;
    for (const Json& pick : _c.editor()->allPicks()) {
        const PickRef p = readPick(pick);
        if (p.type == "title" || p.type == "logo") {
            const Rect r = _c.editor()->rectForPick(pick);
            if (!r.empty()) names[p.slot].push_back(r);
            continue;
        }
        if (p.type != "control" && p.type != "meter") continue;
        const Rect r = _c.editor()->spacingRectForPick(pick);
        if (r.empty()) continue;
        if (!groups.contains(p.slot)) order.push_back(p.slot);
        groups[p.slot].emplace_back(pick, r);
    }
    int count = 0;
    Json deltas = Json::array();
    for (const int slot : order) {
        const auto& group = groups[slot];
        const std::vector<Rect>& name = names[slot];
        // A module counts when two of its elements overlap, one lies outside
        // it or one covers the module's name.
        const Rect box = homeRect(*_c.editor(), group.front().first);
        std::vector<Rect> R;
        std::vector<Point> in;
        bool outside = false, overName = false;
        for (const auto& member : group) {
            R.push_back(member.second);
            in.push_back(intoBox(member.second, box));
            outside = outside || in.back().x != 0 || in.back().y != 0;
            overName = overName || meetsAny(member.second, name);
        }
        if (!outside && !overName && !anyOverlap(R)) continue;
        ++count;
        if (!apply) continue;
        // Back inside first, then spread apart where they still overlap, then
        // off the name to the nearest free place in the module.
        std::vector<Rect> moved;
        for (std::size_t i = 0; i < R.size(); ++i) moved.push_back(R[i].offset(in[i].x, in[i].y));
        const Rect M = _c.editor()->rectForPick(zul::ui::slotPick("module", slot));
        std::vector<double> X;
        for (const Rect& r : moved) X.push_back(r.x);
        if (anyOverlap(moved)) X = spreadApart(moved, M.x + 16, M.maxX() - 16);
        std::vector<Point> off(R.size());
        for (std::size_t i = 0; i < R.size(); ++i) moved[i].x = X[i];
        for (std::size_t i = 0; i < R.size(); ++i) {
            if (!meetsAny(moved[i], name)) continue;
            std::vector<Rect> obstacles = name;
            for (std::size_t j = 0; j < R.size(); ++j)
                if (j != i) obstacles.push_back(moved[j]);
            if (const std::optional<Point> p = nearestFreePlace(moved[i], box, obstacles)) {
                off[i] = *p;
                moved[i] = moved[i].offset(p->x, p->y);
            }
        }
        for (std::size_t i = 0; i < R.size(); ++i) {
            const double dx = X[i] + off[i].x - R[i].x;
            const Point d{std::abs(dx) <= 0.5 ? 0 : std::round(dx), in[i].y + off[i].y};
            if (d.x == 0 && d.y == 0) continue;
            Json delta = arrangeDelta(group[i].first, d);
            if (!delta.is_null()) deltas.push_back(std::move(delta));
        }
    }
    if (apply && !deltas.empty()) _commands.applyDeltas(deltas);
    return count;
}

void ArrangeTools::centerInContainer(bool horizontal) {
    const Json picks = !_c.selection().empty()   ? _c.selection()
                       : _c.picked().is_object() ? Json::array({_c.picked()})
                                                                    : Json::array();
    if (picks.empty()) return;
    Rect B;
    for (const Json& pick : picks) B = B.united(_c.editor()->spacingRectForPick(pick));
    const Rect C = _c.editor()->containerRectForPick(picks[0]);
    if (C.empty() || B.empty()) return;
    const Point d = horizontal ? Point{std::round(C.midX() - B.midX()), 0} : Point{0, std::round(C.midY() - B.midY())};
    Json deltas = Json::array();
    for (const Json& pick : picks) {
        Json delta = arrangeDelta(pick, d);
        if (!delta.is_null()) deltas.push_back(std::move(delta));
    }
    if (!deltas.empty()) _commands.applyDeltas(deltas);
}

}  // namespace zul::designer
