#pragma once
// The arrange tools on the panel's elements: alignment, making room, fixing
// overlaps (and elements outside their module) and centring, with what the
// alignment tools keep between uses (the reference pick and the line-up gap).
// Each measures the elements through the host's panel editor and applies all
// resulting deltas in one edit through the arrange commands. Main thread only.
#include <string>
#include <utility>

#include "core/document/design.h"
#include "platform/gfx/geometry.h"

namespace zul::designer {

class ArrangeCommands;
class ArrangeHost;

class ArrangeTools {
public:
    ArrangeTools(ArrangeHost& host, ArrangeCommands& commands) : _c(host), _commands(commands) {}

    // The delta that moves a pick's element by d and scales it by f. A move of
    // an element with arrangement offsets is sent as the whole offsets that
    // put it there (the panel's targetFor), since the panel clamps elements
    // into their box and a move computed from what is shown must land where
    // it is shown. Null for an element the panel cannot place.
    zul::Json arrangeDelta(const zul::Json& pick, zul::gfx::Point d, double f = 1) const;
    void alignSelection(const std::string& op);
    void makeRoomFor(const zul::Json& picks);
    // The modules whose controls and meters overlap or lie outside them;
    // `apply` moves them back inside and apart.
    int fixOverlaps(bool apply);
    void centerInContainer(bool horizontal);

    // The reference pick of the alignment tools; null when none.
    const zul::Json& masterPick() const { return _masterPick; }
    void setMasterPick(zul::Json pick) { _masterPick = std::move(pick); }
    // The line-up gap; -1 none.
    double fixedGap() const { return _fixedGap; }
    void setFixedGap(double gap) { _fixedGap = gap; }

private:
    ArrangeHost& _c;
    ArrangeCommands& _commands;
    double _fixedGap = -1;
    zul::Json _masterPick;
};

}  // namespace zul::designer
