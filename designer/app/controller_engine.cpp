// The live engine and its hand-over to the player, and the design's presets.
#include <QAction>
#include <QMainWindow>
#include <QPointer>

#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/player/player.h"
#include "core/engine/preset_table.h"
#include "core/modules/factories.h"
#include "designer/app/ZULController.h"
#include "designer/app/main_views.h"
#include "designer/app/preset_keys.h"
#include "designer/app/slot_numbers.h"
#include "designer/app/view_kit.h"
#include "platform/settings/settings.h"

void ZULController::rebuildEngine() {
    // A gesture of the old host that never ended ends here.
    _session->endGestures();
    auto engine = std::make_shared<zul::Engine>();
    engine->build(zul::chainFromDesign(design()), zul::makeModule);
    engine->prepare(_player->sampleRate, app::Player::kMaxFrames, 2);
    // The player publishes the new engine, waits until no render uses the old
    // one and releases its reference here, on the main thread.
    _player->setEngine(engine);
    _engine = engine;

    // The panel lists and recalls presets from one table, so its names always
    // match what a choice recalls.
    auto host = std::make_shared<EngineHost>(engine);
    host->resetToModuleDefaults = true;
    const QPointer<ZULController> self(this);
    const std::weak_ptr<zul::Engine> weak = engine;
    auto table = [self, weak]() -> std::vector<zul::PresetRow> {
        const std::shared_ptr<zul::Engine> e = weak.lock();
        if (!self || !e) return {};
        return zul::presetsFromDesign(self->design(), e->params());
    };
    host->countFn = [table] { return static_cast<int>(table().size()); };
    host->nameFn = [table](int row) -> std::string {
        if (row <= 0) return "Default";
        const std::vector<zul::PresetRow> rows = table();
        return static_cast<std::size_t>(row) < rows.size() ? rows[row].name : std::string();
    };
    host->selectFn = [self](int row) {
        if (self) self->recallPreset(row);
    };
    // Every gesture on a control, on the editing panel or the plug-in preview, is an edit.
    host->gestureFn = [self](int, bool begin) {
        if (self) self->panelGesture(begin);
    };
    _host = std::move(host);
}

void ZULController::recallPreset(int row) {
    if (!_engine) return;
    const std::vector<zul::PresetRow> rows = zul::presetsFromDesign(design(), _engine->params());
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
    const std::vector<float>& values = rows[row].values;
    for (std::size_t i = 0; i < values.size() && i < _engine->params().size(); ++i) {
        // setValue skips meters, turns a non-finite value into the default and clamps.
        _engine->setValue(static_cast<int>(i), values[i]);
    }
    if (_host) _host->presetIndex = row;
    // No undo step, as for any recall; the design and the autosave follow.
    _session->valuesChanged();
    if (views().topBar()) views().topBar()->update();
}

bool ZULController::savePreset(const std::string& name) {
    // A nameless preset, or one named like the built-in first row, could never be recalled.
    if (name.empty() || name == "Default" || !_engine) return false;
    // A name in use: replace that preset, or keep both under a numbered name.
    const auto taken = [this](const std::string& n) { return app::presetNameTaken(design(), n); };
    std::string kept = name;
    bool replace = false;
    if (taken(name)) {
        kept = zul::freePresetName(name, taken);
        const int answer = dialogs().ask(
            _window, "A preset named \u201C" + name + "\u201D already exists. Replace it?",
            "Keep Both saves this sound as \u201C" + kept + "\u201D.", {"Replace", "Keep Both", "Cancel"});
        if (answer != 0 && answer != 1) return false;
        replace = answer == 0;
        if (replace) kept = name;
    }
    _session->harvest();
    Json values = Json::object();
    const std::vector<zul::FlatParam>& params = _engine->params();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].isMeter) values[params[i].name] = static_cast<double>(_engine->value(static_cast<int>(i)));
    change(
        [&](Json& d) {
            if (!d["presets"].is_array()) d["presets"] = Json::array();
            Json& presets = d["presets"];
            if (replace) {
                // The first preset of that name takes the sound.
                for (Json& p : presets)
                    if (p.is_object() && zul::dstr(p, "name", "Preset") == kept) {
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

void ZULController::resetParamSlot(int slot, const std::string& name) {
    if (!_engine || !_host || slot < 0) return;
    const int usable = app::usableFromRaw(design(), slot);
    if (usable < 0) return;
    const std::vector<zul::FlatParam>& params = _engine->params();
    for (std::size_t i = 0; i < params.size(); ++i) {
        const zul::FlatParam& p = params[i];
        if (p.slot == usable && !p.isMeter && p.shortName == name)
            _engine->setValue(static_cast<int>(i), p.clamp(p.def));
    }
}
