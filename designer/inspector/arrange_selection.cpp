// Keeping the controller's picks true when an ARRANGE page deletes what they
// name: a free text (later texts move down one place) or a knob.
#include <cmath>

#include "core/document/numeric.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/arrange/arrange_picks.h"
#include "designer/inspector/arrange_pages.h"

namespace zul::designer {

using zul::Json;

namespace {

// The picks that survive, each as `after` leaves it.
template <class After>
Json keptPicks(const Json& picks, After after) {
    Json kept = Json::array();
    if (!picks.is_array()) return kept;
    for (const Json& pick : picks)
        if (std::optional<Json> p = after(pick)) kept.push_back(std::move(*p));
    return kept;
}

template <class After>
void applyToPicks(designer::InspectorEdits& c, After after) {
    c.setPicked(Json());
    c.setSelection(keptPicks(c.selection(), after));
    if (!c.arrangeTools().masterPick().is_null())
        c.arrangeTools().setMasterPick(after(c.arrangeTools().masterPick()).value_or(Json()));
}

}  // namespace

std::optional<Json> pickAfterTextRemoved(const Json& pick, std::size_t index) {
    const PickRef p = readPick(pick);
    if (p.type != "text" || !(p.index >= 0)) return pick;
    const double at = std::trunc(p.index);  // the text a pick names, as textEntry reads it
    const double removed = static_cast<double>(index);
    if (at == removed) return std::nullopt;
    if (at < removed) return pick;
    Json moved = pick;
    moved["index"] = zul::truncSat<long long>(at) - 1;
    return moved;
}

void forgetRemovedText(designer::InspectorEdits& c, std::size_t index) {
    applyToPicks(c, [index](const Json& pick) { return pickAfterTextRemoved(pick, index); });
}

void forgetRemovedControl(designer::InspectorEdits& c, int slot, const std::string& key) {
    applyToPicks(c, [slot, &key](const Json& pick) -> std::optional<Json> {
        const PickRef p = readPick(pick);
        if (p.type == "control" && p.slot == slot && p.key == key) return std::nullopt;
        return pick;
    });
}

}  // namespace zul::designer
