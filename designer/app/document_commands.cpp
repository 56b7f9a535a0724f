// The design as a document: opening and saving its file, the name and the
// unsaved mark the window shows, the question before a design with unsaved
// edits is left, the document's identity, and what the autosave remembers
// beside the design (its file, its unsaved edits, the audio source).
#include "designer/app/document_commands.h"

#include <QApplication>
#include <QMainWindow>
#include <QUuid>
#include <cstdio>
#include <system_error>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/document/qt/file_name.h"
#include "core/engine/player/audio_file.h"
#include "core/engine/player/player.h"
#include "designer/app/overlays.h"
#include "designer/app/export_lv2.h"
#include "designer/app/main_views.h"
#include "designer/app/start_screens.h"
#include "designer/app/transport.h"
#include "designer/kit/view_kit.h"
#include "designer/app/services.h"
#include "platform/settings/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDesignFilter = "KORVANDE designs (*.zul *.json);;All files (*)";
// The folder where the user last opened or saved a design.
constexpr const char* kDesignFolderKey = "zulDesignFolder";

// A path as the autosave can keep it: JSON text holds UTF-8 only, and a path
// that is not would come back as another path.
std::optional<std::string> storablePath(const fs::path& path) {
    if (path.empty() || !zul::designer::isUtf8Path(path)) return std::nullopt;
    return path.string();
}

std::optional<fs::path> storedPath(const zul::Json& state, const char* key) {
    const std::string* text = state.is_object() ? zul::dstrPtr(state, key) : nullptr;
    if (!text || text->empty() || text->size() > 4096 || text->find('\0') != std::string::npos) return std::nullopt;
    return fs::path(*text);
}

}  // namespace

namespace zul::designer {

std::string DocumentCommands::newIdentity() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// --- the name and the mark -------------------------------------------------------------------

std::string DocumentCommands::name() const {
    if (_file) return _file->filename().string();
    return _session.dirty() ? "unsaved" : std::string();
}

void DocumentCommands::updateWindowTitle() {
    QMainWindow* window = _r.window();
    if (!window) return;
    // Qt shows "*" in place of "[*]" while the window is modified.
    QString title = QStringLiteral("KORVANDE | LV2 Plug-in Maker");
    if (_file) title = QString::fromStdString(_file->filename().string()) + QStringLiteral("[*] \u2014 ") + title;
    if (window->windowTitle() != title) window->setWindowTitle(title);
    const bool modified = _file && _session.dirty();
    if (window->isWindowModified() != modified) window->setWindowModified(modified);
}

// --- leaving a design ----------------------------------------------------------------------------

bool DocumentCommands::confirmLeave(const std::string& action, bool quitting) {
    // A design just made from a template or a format has nothing to lose.
    if (!_session.dirty() || _session.untouched()) return true;
    const std::string name = _file ? "\u201C" + _file->filename().string() + "\u201D" : "this design";
    // Quitting writes the autosave, which the next start offers to continue;
    // another design takes its place.
    const std::string what =
        !quitting ? "If you don\u2019t save them, they are lost once you go on."
        : _file   ? "If you don\u2019t save them, " + name +
                      " keeps what you saved last; the next start still offers them under CONTINUE WHERE I LEFT OFF."
                  : "If you don\u2019t save them, they are kept only until the next start, which offers them under "
                    "CONTINUE WHERE I LEFT OFF.";
    const int answer = _services.dialogs->ask(_r.window(), "Save the changes to " + name + " before " + action + "?", what,
                                        {"Save", "Don\u2019t Save", "Cancel"});
    if (answer == 0) {
        save(false);
        return !_session.dirty();  // a save panel cancelled, or a write that failed, keeps the design
    }
    return answer == 1;
}

void DocumentCommands::newDocument(const Json& design) {
    _file.reset();
    _r.adopt(design, zul::designer::DesignSession::Origin::Template);
}

void DocumentCommands::quit() {
    if (!confirmLeave("quitting", true)) return;
    // Quitting closes the window, which must not ask a second time.
    _leaving = true;
    QApplication::quit();
}

// --- opening ---------------------------------------------------------------------------------

fs::path DocumentCommands::designFolder() const {
    const std::string last = _services.settings->text(kDesignFolderKey);
    std::error_code ec;
    if (!last.empty() && fs::is_directory(last, ec)) return last;
    return _services.designsFolder;
}

void DocumentCommands::rememberFolder(const fs::path& file) {
    if (file.has_parent_path() && isUtf8Path(file.parent_path()))
        _services.settings->setText(kDesignFolderKey, file.parent_path().string());
}

void DocumentCommands::open() {
    const std::optional<fs::path> file =
        _services.dialogs->openFile(_r.window(), "Open a design", kDesignFilter, designFolder());
    if (!file) return;
    rememberFolder(*file);
    const std::optional<Json> loaded = zul::loadDesign(*file);
    if (!loaded) {
        _services.dialogs->alert(_r.window(), "This is not a KORVANDE file.", "");
        return;
    }
    if (!confirmLeave("opening \u201C" + file->filename().string() + "\u201D")) return;
    adoptFile(*file, *loaded);
}

bool DocumentCommands::openFile(const fs::path& file) {
    const std::optional<Json> loaded = zul::loadDesign(file);
    if (!loaded) {
        _services.dialogs->alert(_r.window(), "This is not a KORVANDE file.", "");
        return false;
    }
    adoptFile(file, *loaded);
    return true;
}

void DocumentCommands::adoptFile(const fs::path& file, const Json& loaded) {
    // A file from before identities gets one here, kept when it is saved.
    _file = file;
    _r.adopt(loaded, zul::designer::DesignSession::Origin::Opened);
    _r.startScreens().showRecipes(false);
}

// --- saving ----------------------------------------------------------------------------------

void DocumentCommands::save(bool ask) {
    _session.harvest();
    std::optional<fs::path> file = _file;
    if (ask || !file) {
        const QString name =
            zul::safeFileName(QString::fromStdString(zul::dstr(_session.design(), "name", "MY EFFECT"))) + ".zul";
        // A design with a file is saved beside it; a new one where designs were last opened or saved.
        const fs::path folder = _file && _file->has_parent_path() ? _file->parent_path() : designFolder();
        file = _services.dialogs->saveFile(_r.window(), "Save the design", name.toStdString(), "KORVANDE designs (*.zul)",
                                     folder);
        if (!file) return;
        rememberFolder(*file);
        if (file->extension() != ".zul") *file += ".zul";
    }
    // A design that has a file and is saved under another name is a copy: a
    // document of its own, which exports as another plug-in. The first save
    // of a design keeps its identity, so its earlier exports stay its own.
    std::error_code ec;
    const bool copy = _file && *file != *_file && !fs::equivalent(*file, *_file, ec);
    if (!copy) {
        saveTo(*file);
        return;
    }
    const zul::designer::DesignSession::Identity was = _session.renewIdentity();
    // Nothing saved: the design stays the document it was.
    if (!saveTo(*file)) _session.restoreIdentity(was);
}

bool DocumentCommands::saveTo(const fs::path& file) {
    _session.harvest();
    if (const std::optional<std::string> failure = _session.writeDesign(file, _session.design())) {
        std::fprintf(stderr, "KORVANDE: could not save the design to %s\n", file.c_str());
        _services.dialogs->alert(_r.window(), "The design could not be saved.", *failure);
        return false;
    }
    _file = file;
    _session.markSaved();
    // The autosave follows, so that it remembers the file and the saved state.
    _session.scheduleAutosave();
    updateWindowTitle();
    if (_views.topBar()) _views.topBar()->update();
    return true;
}

// --- what the autosave remembers ------------------------------------------------------------

zul::Json DocumentCommands::autosaveState() const {
    Json state = Json::object();
    if (_file)
        if (const std::optional<std::string> file = storablePath(*_file)) state["file"] = *file;
    state["edited"] = _session.dirty();
    if (const std::optional<fs::path>& file = _transport.audioFile()) {
        if (const std::optional<std::string> audio = storablePath(*file)) state["audioFile"] = *audio;
    } else if (const std::string loop = _transport.currentLoopName(); !loop.empty()) {
        state["loop"] = loop;
    }
    return state;
}

void DocumentCommands::restoreAutosaveState(const Json& state) {
    if (!state.is_object()) return;
    _file = storedPath(state, "file");
    if (const std::optional<fs::path> audio = storedPath(state, "audioFile")) {
        if (!_transport.useFile(*audio)) {
            _overlays.showNotice("The audio file " + audio->filename().string() +
                          " that you were listening to could not be read; a demo loop plays instead.");
        }
    } else if (const std::string* name = zul::dstrPtr(state, "loop")) {
        for (const zul::Loop& loop : _player.loops)
            if (loop.name == *name) {
                _player.current.exchange(&loop);
                break;
            }
    }
    updateWindowTitle();
}

}  // namespace zul::designer
