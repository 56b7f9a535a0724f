// Arrangement records through the edit funnel: reading one, a field typed
// into the inspector, the panel's placement reports, deltas and size steps.
#include <cmath>

#include "designer/panel_editor/panel_editor.h"
#include "designer/arrange/arrange_host.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_picks.h"

using zul::designer::Refresh;
#include "designer/arrange/arrange_records.h"

// Reads and edits arrangement records, leaving the record arithmetic to free functions and the
// edit itself to the host's change(). Typed text is parsed before an edit is opened, so refused
// input causes none. Size steps are turned into deltas and go through applyDeltas, except for the
// master lamp, whose scale is a key of the design itself.
zul::Json zul::designer::ArrangeCommands::arrFor(int slot, const std::string& key) const {
    return zul::designer::arrangeRecord(_c.design(), slot, key);
}

void zul::designer::ArrangeCommands::setArr(int slot, const std::string& key, const std::string& field, const std::string& text,
                           double mul) {
    const zul::designer::TypedField typed = zul::designer::typedField(text, mul);
    if (typed.refused) return;  // "nan", "inf" or "1e999": nothing is stored
    _c.change([&](Json& d) { zul::designer::setRecordField(d, slot, key, field, typed.value); }, Refresh::Inspector);
}

void zul::designer::ArrangeCommands::arrange(int slot, const std::string& key, const Json& value) {
    // Outside arrange mode the report asks for no inspector refresh.
    _c.change([&](Json& d) { zul::designer::placeRecord(d, slot, key, value); },
             refreshIf(_c.panel()->arrangeMode(), Refresh::Inspector));
}

void zul::designer::ArrangeCommands::applyDeltas(const Json& deltas) {
    if (!deltas.is_array()) return;
    _c.change(
        [&](Json& d) {
            // The whole batch runs inside one change() call, so it forms a single edit.
            for (const Json& delta : deltas) zul::designer::applyDelta(d, delta);
        },
        Refresh::Inspector);
}

void zul::designer::ArrangeCommands::presetSize(double scale, const Json& picks) {
    if (!std::isfinite(scale) || !picks.is_array()) return;
    Json deltas = Json::array();
    for (const Json& pick : picks) {
        if (zul::designer::readPick(pick).type == "masterlamp") {
            // Applied at once in an edit of its own: the lamp plus two controls makes two change()
            // calls, the lamp's first.
            _c.change([&](Json& d) { d["stripLampScale"] = zul::designer::clampField("stripLampScale", scale); },
                     Refresh::Inspector);
            continue;
        }
        // dx 0, dy 0 and f 1 are the neutral move and factor, so setS alone carries the step.
        deltas.push_back({{"pick", pick}, {"dx", 0}, {"dy", 0}, {"f", 1}, {"setS", scale}});
    }
    if (!deltas.empty()) applyDeltas(deltas);
}

int zul::designer::ArrangeCommands::sizePresetOf(const Json& pick) const {
    return zul::designer::sizeStepOf(_c.design(), pick);
}
