// The live engine, its hand-over to the player, and the panel host over it.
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
#include "designer/app/preset_commands.h"
#include "designer/app/main_views.h"
#include "designer/kit/preset_keys.h"
#include "designer/kit/slot_numbers.h"
#include "designer/kit/view_kit.h"
#include "platform/settings/settings.h"

void ZULController::rebuildEngine() {
    // A gesture of the old host that never ended ends here.
    _session->endGestures();
    auto engine = std::make_shared<zul::Engine>();
    engine->build(zul::chainFromDesign(design()), zul::makeModule);
    engine->prepare(_player->sampleRate, zul::Player::kMaxFrames, 2);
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
        if (self) self->presets().recallPreset(row);
    };
    // Every gesture on a control, on the editing panel or the plug-in preview, is an edit.
    host->gestureFn = [self](int, bool begin) {
        if (self) self->panelGesture(begin);
    };
    _host = std::move(host);
}
