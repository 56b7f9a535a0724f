#include "designer/app/transport.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <atomic>
#include <utility>

#include "core/engine/player/audio_file.h"
#include "core/engine/player/player.h"
#include "designer/app/ZULController.h"
#include "designer/app/overlays.h"
#include "designer/app/main_views.h"
#include "designer/app/services.h"
#include "designer/kit/view_kit.h"
#include "platform/settings/settings.h"

namespace app {

namespace {

// Flips an atomic flag in one atomic step.
void flip(std::atomic<bool>& flag) {
    bool v = flag.load();
    while (!flag.compare_exchange_weak(v, !v)) {
    }
}

}  // namespace

void Transport::updateTopBar() {
    if (_c.views().topBar()) _c.views().topBar()->update();
}

void Transport::togglePlay() {
    flip(_c.player().playing);
    updateTopBar();
}

void Transport::toggleBypass() {
    flip(_c.player().bypass);
    updateTopBar();
}

std::string Transport::currentLoopName() const {
    const Loop* loop = _c.player().current.load();
    return loop ? loop->name : std::string();
}

void Transport::chooseLoop(std::size_t i) {
    Player& player = _c.player();
    if (i < player.loops.size()) {
        player.current.exchange(&player.loops[i]);
        player.position.exchange(0);
        _audioFile.reset();
        _c.session().scheduleAutosave();  // the autosave remembers what plays
    }
    player.playing.exchange(true);
    updateTopBar();
}

void Transport::sourceMenu(zul::gfx::Rect buttonRect) {
    ZULDrawView* bar = _c.views().topBar();
    auto* menu = new QMenu(bar);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const Player& player = _c.player();
    for (std::size_t i = 0; i < player.loops.size(); ++i) {
        QAction* item = menu->addAction(QString::fromStdString("Demo: " + player.loops[i].name));
        QObject::connect(item, &QAction::triggered, &_c, [this, i] { chooseLoop(i); });
    }
    menu->addSeparator();
    QAction* own = menu->addAction(QStringLiteral("Load your own audio file\u2026"));
    QObject::connect(own, &QAction::triggered, &_c, [this] { loadAudio(); });
    // Once the menu has closed (and any action it started has run), the window has the keyboard again.
    QObject::connect(menu, &QMenu::aboutToHide, &_c, [this] {
        QMetaObject::invokeMethod(&_c, [this] { _c.returnFocus(); }, Qt::QueuedConnection);
    });
    const QPoint at(static_cast<int>(buttonRect.x), static_cast<int>(buttonRect.y + buttonRect.h + 4));
    menu->popup(bar ? bar->mapToGlobal(at) : at);
}

bool Transport::useFile(const std::filesystem::path& file) {
    Loop loop;
    if (!loadAudioFile(file, _c.player().sampleRate, loop)) return false;
    _c.player().setUserLoop(std::move(loop));
    _audioFile = file;
    return true;
}

void Transport::loadAudio() {
    const std::optional<std::filesystem::path> file = _c.dialogs().openFile(
        _c.window(), "Choose an audio file",
        "Audio files (*.wav *.wave *.aif *.aiff *.flac *.ogg *.oga *.opus *.mp3);;All files (*)", {});
    if (!file) return;
    if (useFile(*file)) {
        _c.session().scheduleAutosave();  // the autosave remembers what plays
        _c.player().playing.exchange(true);
        _c.settings().setFlag("zulRefLoaded", true);
        _c.overlays().updateGuide();
    } else {
        _c.dialogs().alert(_c.window(), "Could not read this audio file.", "");
    }
    updateTopBar();
}

}  // namespace app
