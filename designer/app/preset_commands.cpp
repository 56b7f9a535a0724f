/*
 * Carries sounds between the live engine and the design's "presets" list. Recalling builds the
 * preset table from the design and writes one row into the engine by parameter index; saving reads
 * the engine and stores the values by parameter name, as one edit passed to the owner. Resetting a
 * parameter touches the engine alone. Without an engine, none of the three does anything.
 */
#include "designer/app/preset_commands.h"

#include <QMainWindow>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/preset_table.h"
#include "designer/app/main_views.h"
#include "designer/kit/preset_keys.h"
#include "designer/kit/slot_numbers.h"
#include "designer/kit/view_kit.h"
#include "designer/app/services.h"
#include "designer/session/design_session.h"

namespace zul::designer {

void PresetCommands::recallPreset(int row) {
    zul::Engine* const engine = _r.engine().get();
    if (!engine) return;
    const std::vector<zul::PresetRow> rows = zul::presetsFromDesign(_session.design(), engine->params());
    // A row outside the table leaves the sound and the host's preset index as they were.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
    const std::vector<float>& values = rows[row].values;
    // Stops at the shorter of the two lists, so parameters past the end of the row keep their live
    // value.
    for (std::size_t i = 0; i < values.size() && i < engine->params().size(); ++i) {
        // setValue skips meters, turns a non-finite value into the default and clamps.
        engine->setValue(static_cast<int>(i), values[i]);
    }
    if (_r.host()) _r.host()->presetIndex = row;
    // No undo step, as for any recall; the design and the autosave follow.
    _session.valuesChanged();
    if (_views.topBar()) _views.topBar()->update();
}

bool PresetCommands::savePreset(const std::string& name) {
    // A nameless preset, or one named like the built-in first row, could never be recalled.
    zul::Engine* const engine = _r.engine().get();
    if (name.empty() || name == "Default" || !engine) return false;
    // A name in use: replace that preset, or keep both under a numbered name.
    const auto taken = [this](const std::string& n) { return presetNameTaken(_session.design(), n); };
    std::string kept = name;
    bool replace = false;
    if (taken(name)) {
        // Worked out before the question, because the dialog shows the name that Keep Both would
        // use.
        kept = zul::freePresetName(name, taken);
        const int answer = _services.dialogs->ask(
            _r.window(), "A preset named \u201C" + name + "\u201D already exists. Replace it?",
            "Keep Both saves this sound as \u201C" + kept + "\u201D.", {"Replace", "Keep Both", "Cancel"});
        // The answer is an index into the button list: 0 replaces, 1 keeps both. Cancel (2) or
        // anything else leaves before the design is touched.
        if (answer != 0 && answer != 1) return false;
        replace = answer == 0;
        if (replace) kept = name;
    }
    _session.harvest();
    zul::Json values = zul::Json::object();
    const std::vector<zul::FlatParam>& params = engine->params();
    // Stored under parameter names, so a preset does not rest on today's parameter order. Meters
    // are left out.
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].isMeter) values[params[i].name] = static_cast<double>(engine->value(static_cast<int>(i)));
    _r.change(
        [&](zul::Json& d) {
            // Anything but an array under "presets", a missing entry included, becomes an empty
            // list first.
            if (!d["presets"].is_array()) d["presets"] = zul::Json::array();
            zul::Json& presets = d["presets"];
            if (replace) {
                // The first preset of that name takes the sound.
                for (zul::Json& p : presets)
                    if (p.is_object() && zul::dstr(p, "name", "Preset") == kept) {
                        // Only "values" is overwritten; the entry keeps its place in the list and
                        // its other fields.
                        p["values"] = values;
                        break;
                    }
            } else {
                presets.push_back({{"name", kept}, {"values", values}});
            }
        },
        Refresh::Inspector);
    return true;
}

void PresetCommands::resetParamSlot(int slot, const std::string& name) {
    zul::Engine* const engine = _r.engine().get();
    if (!engine || !_r.host() || slot < 0) return;
    // Engine parameters count usable slots, not positions in "slots", so the position is converted
    // before comparing. A negative result means there is nothing to reset.
    const int usable = usableFromRaw(_session.design(), slot);
    if (usable < 0) return;
    const std::vector<zul::FlatParam>& params = engine->params();
    for (std::size_t i = 0; i < params.size(); ++i) {
        const zul::FlatParam& p = params[i];
        if (p.slot == usable && !p.isMeter && p.shortName == name)
            engine->setValue(static_cast<int>(i), p.clamp(p.def));
    }
}

}  // namespace zul::designer
