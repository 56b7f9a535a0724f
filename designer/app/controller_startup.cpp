// Start-up, the interface tick and the main window's close.
#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/player/player.h"
#include "core/face/slot_codes.h"
#include "designer/app/controller_parts.h"
#include "designer/app/chain_view.h"
#include "designer/app/echo_dialogs.h"
#include "designer/app/install_folder.h"
#include "designer/app/install_migration.h"
#include "designer/kit/view_kit.h"
#include "designer/panel_editor/panel_editor.h"
#include "platform/settings/settings.h"

namespace {

// The keys that make a run unattended; it then autosaves to its own file.
constexpr const char* kUnattendedKeys[] = {"zulSnapshot", "zulRecipe", "zulExport", "zulOpen"};
// The keys that start an automation run; "zulOpen" alone leaves the window to a person.
constexpr const char* kRunKeys[] = {"zulSnapshot", "zulRecipe", "zulExport"};

bool automationRun(const zul::Settings& settings) {
    for (const char* key : kRunKeys)
        if (settings.has(key, zul::Settings::Scope::CommandLine)) return true;
    return false;
}

}  // namespace

ZULController::ZULController(zul::designer::Services services)
    : _services(services.completed()),
      _player(std::make_unique<zul::Player>()),
      _session(makeSession()),
      _parts(std::make_unique<Parts>(*this, *_session, *_player, _services)) {
    // Nobody is at the screen of an automation run: a question it meets is
    // cancelled, said, and fails the run, instead of waiting for ever.
    if (!services.dialogs && automationRun(settings()))
        _services.dialogs = zul::designer::unattendedDialogs([this] { _parts->automation.markFailed(); });
    startUp();
}

ZULController::~ZULController() {
    // The views go before the player and the engines they show.
    previews().closeAll();
    delete _window;
}

void ZULController::startUp() {
    _selected = zul::kNoSlot;
    autosave().claim();
    if (_services.openAudio) {
        _player->open();  // without an output the designer starts silent
    } else {
        _player->makeLoops();
    }

    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { _session->writeAutosave(); });

    buildWindow();
    autosave().restoreFirstDesign();  // adopted: the engine and every view are built for it
    startScreens().showFormats();

    _uiTimer = new QTimer(this);
    _uiTimer->setInterval(50);
    connect(_uiTimer, &QTimer::timeout, this, [this] { tick(); });
    _uiTimer->start();

    // Plug-ins an earlier version installed elsewhere (with a link in ~/.lv2) move in once, found here.
    if (!unattended()) {
        const std::string moved = zul::designer::moveEarlierInstalls(_services.installFolder, zul::designer::earlierInstallFolder());
        if (!moved.empty()) overlays().showNotice("Plugins installed by an earlier version now lie where LV2 hosts look:\n" + moved);
    }

    if (unattended()) _services.dialogs = zul::designer::echoedDialogs(_services.dialogs);
    _parts->automation.run();
}

bool ZULController::unattended() const {
    for (const char* key : kUnattendedKeys)
        if (settings().has(key, zul::Settings::Scope::CommandLine)) return true;
    return false;
}

void ZULController::tick() {
    // An output whose device or sound server went away is closed (within a
    // bounded wait); the preview goes on without sound, as after a start-up
    // without any output.
    if (_player->unit.lost()) {
        _player->unit.close();
        _player->startSilentClock();
        std::fprintf(stderr, "KORVANDE: the audio output went away; the preview goes on without sound\n");
        dialogs().alert(_window, "The audio output went away",
                        "Its device or sound server stopped. KORVANDE goes on without sound; start it again to "
                        "hear the preview.");
    }
    _session->pollAutosave();
    // With the preview stopped, the engine stops once its tails and meters have.
    _player->followEngineRest();
    closeUp().follow();
    // Repainted only where something shown changed: at rest, nothing is drawn.
    if (views().topBar() && topBar().changed()) views().topBar()->update();
    if (views().chainView()) views().chainView()->followMeters();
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

bool ZULController::windowShouldClose() {
    if (!document().leaving() && !document().confirmLeave("closing the window", true)) return false;
    _session->writeAutosave();
    QCoreApplication::quit();
    return true;
}
