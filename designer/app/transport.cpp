/*
 * Switches what the preview plays by writing the player's atomics, then asks the top bar to
 * redraw. The source menu leads either to a demo loop or to a file dialog, and both paths end with
 * playback started and an autosave scheduled. The remembered file path is set only by a successful
 * load and cleared by choosing a demo loop, so it tells which kind of source was chosen last.
 */
#include "designer/app/transport.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <atomic>
#include <utility>

#include "core/engine/player/audio_file.h"
#include "core/engine/player/player.h"
#include "designer/app/overlays.h"
#include "designer/app/main_views.h"
#include "designer/app/services.h"
#include "designer/kit/view_kit.h"
#include "designer/session/design_session.h"
#include "platform/settings/settings.h"

namespace zul::designer {

namespace {

// Flips an atomic flag in one atomic step.
void flip(std::atomic<bool>& flag) {
    bool v = flag.load();
    // A failed exchange loads the current value into v, so the next try negates that value and no
    // concurrent change is overwritten.
    while (!flag.compare_exchange_weak(v, !v)) {
    }
}

}  // namespace

void Transport::updateTopBar() {
    if (_views.topBar()) _views.topBar()->update();
}

void Transport::togglePlay() {
    flip(_player.playing);
    updateTopBar();
}

void Transport::toggleBypass() {
    flip(_player.bypass);
    updateTopBar();
}

std::string Transport::currentLoopName() const {
    // Loaded once, so the null test and the name use the same loop even if the pointer changes in
    // between.
    const Loop* loop = _player.current.load();
    return loop ? loop->name : std::string();
}

void Transport::chooseLoop(std::size_t i) {
    Player& player = _player;
    if (i < player.loops.size()) {
        // The player gets a pointer into its own loops, so that container must not be reallocated
        // while one of them is current.
        player.current.exchange(&player.loops[i]);
        player.position.exchange(0);
        _audioFile.reset();
        _session.scheduleAutosave();  // the autosave remembers what plays
    }
    // Also reached with an index out of range, which keeps the present source and just starts it.
    player.playing.exchange(true);
    updateTopBar();
}

void Transport::sourceMenu(zul::gfx::Rect buttonRect) {
    ZULDrawView* bar = _views.topBar();
    auto* menu = new QMenu(bar);
    // popup() returns at once while the menu stays open, so the menu lives on the heap and deletes
    // itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const Player& player = _player;
    for (std::size_t i = 0; i < player.loops.size(); ++i) {
        QAction* item = menu->addAction(QString::fromStdString("Demo: " + player.loops[i].name));
        QObject::connect(item, &QAction::triggered, this, [this, i] { chooseLoop(i); });
    }
    menu->addSeparator();
    QAction* own = menu->addAction(QStringLiteral("Load your own audio file\u2026"));
    QObject::connect(own, &QAction::triggered, this, [this] { loadAudio(); });
    // Once the menu has closed (and any action it started has run), the window has the keyboard again.
    QObject::connect(menu, &QMenu::aboutToHide, this, [this] {
        // Queued, because aboutToHide comes while the menu is still open.
        QMetaObject::invokeMethod(this, [this] { _r.returnFocus(); }, Qt::QueuedConnection);
    });
    const QPoint at(static_cast<int>(buttonRect.x), static_cast<int>(buttonRect.y + buttonRect.h + 4));
    menu->popup(bar ? bar->mapToGlobal(at) : at);
}

bool Transport::useFile(const std::filesystem::path& file) {
    Loop loop;
    // Reads into a local loop first, so an unreadable file leaves the player and the remembered
    // path as they were.
    if (!loadAudioFile(file, _player.sampleRate, loop)) return false;
    _player.setUserLoop(std::move(loop));
    _audioFile = file;
    return true;
}

void Transport::loadAudio() {
    const std::optional<std::filesystem::path> file = _services.dialogs->openFile(
        _r.window(), "Choose an audio file",
        "Audio files (*.wav *.wave *.aif *.aiff *.flac *.ogg *.oga *.opus *.mp3);;All files (*)", {});
    // A cancelled dialog changes nothing, and playback goes on as before.
    if (!file) return;
    if (useFile(*file)) {
        _session.scheduleAutosave();  // the autosave remembers what plays
        _player.playing.exchange(true);
        _services.settings->setFlag("zulRefLoaded", true);
        _overlays.updateGuide();
    } else {
        _services.dialogs->alert(_r.window(), "Could not read this audio file.", "");
    }
    updateTopBar();
}

}  // namespace zul::designer
