// Start-up, the application's files and the interface timer.
#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <system_error>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/player/player.h"
#include "designer/app/ZULController.h"
#include "designer/app/chain_view.h"
#include "designer/app/recipes.h"
#include "designer/app/view_kit.h"
#include "platform/settings/settings.h"

namespace fs = std::filesystem;

namespace {

// The keys that make a run unattended; it then autosaves to its own file.
constexpr const char* kUnattendedKeys[] = {"zulSnapshot", "zulRecipe", "zulExport", "zulOpen"};

}  // namespace

ZULController::ZULController(app::Services services)
    : _services(services.completed()), _session(makeSession()), _design(_session->designPtr()) {
    startUp();
}

ZULController::~ZULController() {
    // The views go before the player and the engines they show.
    closeModulePreview();
    delete _pvWin.data();
    delete _window;
}

void ZULController::startUp() {
    _selected = -1000;
    _player = std::make_unique<app::Player>();
    if (_services.openAudio) {
        _player->open();  // without an output the designer starts silent
    } else {
        _player->makeLoops();
    }

    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { saveOnQuit(); });

    buildWindow();
    chooseFirstDesign();
    rebuildEngine();
    refreshAll();
    showFormats();

    _uiTimer = new QTimer(this);
    _uiTimer->setInterval(50);
    connect(_uiTimer, &QTimer::timeout, this, [this] { tick(); });
    _uiTimer->start();

    automation();
}

bool ZULController::unattended() const {
    for (const char* key : kUnattendedKeys)
        if (settings().has(key, zul::Settings::Scope::CommandLine)) return true;
    return false;
}

fs::path ZULController::autosaveURL() const {
    std::error_code ec;
    fs::create_directories(_services.dataFolder, ec);  // a failure shows when the write fails
    return _services.dataFolder / (unattended() ? "automation-test.zul" : "autosave.zul");
}

fs::path ZULController::autosaveBackupURL() const {
    // Each autosave file has its own backup, so an unattended run never
    // replaces the backup of the user's autosave.
    const fs::path file = autosaveURL();
    return file.parent_path() / (file.stem().string() + "-previous.zul");
}

void ZULController::chooseFirstDesign() {
    const fs::path file = autosaveURL();
    const fs::path aside = file.parent_path() / (file.stem().string() + "-unreadable.zul");
    app::DesignSession::Restored r = _session->restore(file, autosaveBackupURL(), aside);
    if (r.unreadable) r.design = offerBackup(file, r);
    if (r.design && !zul::darr(*r.design, "slots").empty()) {
        *_design = app::deepMutable(*r.design);
        migrateBrand(*_design);
        return;
    }
    *_design = app::designFromRecipe(app::recipes().front());
}

void ZULController::tick() {
    _session->pollAutosave();
    if (_lift) {
        snapLift();
        // The lifted module is gone (removed, or the chain replaced): nothing left to show.
        if (!_liftImg) {
            closeLift();
        } else {
            _lift->update();
        }
    }
    if (_top) _top->update();
    if (_chain) _chain->update();
}

float ZULController::slotGR(int slot) const {
    if (!_engine || slot < 0 || static_cast<std::size_t>(slot) >= _engine->slots().size()) return 0;
    const std::vector<zul::FlatParam>& params = _engine->params();
    for (std::size_t i = 0; i < params.size(); ++i) {
        const zul::FlatParam& p = params[i];
        if (p.slot == slot && p.isMeter &&
            (p.shortName == "GAIN REDUCTION" || p.shortName == "CLEAN GR" || p.shortName == "LIMIT GR"))
            return _engine->value(static_cast<int>(i));
    }
    return 0;
}

void ZULController::saveOnQuit() { _session->writeAutosave(); }

bool ZULController::windowShouldClose() {
    saveOnQuit();
    QCoreApplication::quit();
    return true;
}
