#pragma once
// The design as a document: opening and saving its file, the name and the
// unsaved mark the window shows, the question before a design with unsaved
// edits is left, the document's identity, and what the autosave remembers
// beside the design (its file, its unsaved edits, the audio source). It keeps
// the document's file. Main thread only.
#include <filesystem>
#include <optional>
#include <string>

#include "core/document/design.h"
#include "designer/session/design_session.h"

class QMainWindow;

namespace zul {
struct Player;
}  // namespace zul

namespace zul::designer {

class MainViews;
class Overlays;
class StartScreens;
class Transport;
struct Services;

class DocumentCommands {
public:
    using Json = zul::Json;

    // What the document asks of its owner: the main window its dialogs stand
    // over, making a design read or started the design, and the start
    // screens (made after it) that give way to an opened design.
    class Requests {
    public:
        virtual QMainWindow* window() const = 0;
        virtual void adopt(const Json& next, DesignSession::Origin origin, bool unsaved = false) = 0;
        virtual StartScreens& startScreens() const = 0;

    protected:
        ~Requests() = default;
    };

    DocumentCommands(Requests& requests, DesignSession& session, Player& player, MainViews& views,
                     Overlays& overlays, Transport& transport, const Services& services)
        : _r(requests),
          _session(session),
          _player(player),
          _views(views),
          _overlays(overlays),
          _transport(transport),
          _services(services) {}

    // OPEN: a file from the open panel, read, then (unsaved edits) the
    // question whether to save them first.
    void open();
    // Opens a design file; false (with the alert) when it is none.
    bool openFile(const std::filesystem::path& file);
    // Save, or Save As when asked. A design that has a file and is saved
    // under another name becomes a new document with an identity of its own.
    void save(bool ask);
    // Writes the design to a file; false (alert, line on standard error) on failure.
    bool saveTo(const std::filesystem::path& file);
    // The document's name as the top bar shows it: the file's name, "unsaved"
    // for an edited design without a file, empty for neither.
    std::string name() const;
    // The document's file; none for a design never saved or opened.
    const std::optional<std::filesystem::path>& file() const { return _file; }
    // The window's title and EDITED mark, from the document's name and state.
    void updateWindowTitle();
    // Before a design with unsaved edits is left (Quit, NEW, OPEN, a
    // template): asks Save, Don't Save or Cancel. True when it may be left;
    // after Save only when the save was made. `quitting`: the program ends,
    // and the autosave keeps the edits for the next start.
    bool confirmLeave(const std::string& action, bool quitting = false);
    // Starts a new document (no file) from a template, a format or a random chain.
    void newDocument(const Json& design);
    // Quit from the menu: asks about unsaved edits first.
    void quit();
    // Quit was confirmed: closing the window asks nothing more.
    bool leaving() const { return _leaving; }
    // What the autosave keeps beside the design, and taking it back at start-up.
    Json autosaveState() const;
    void restoreAutosaveState(const Json& state);
    // A new document identity.
    static std::string newIdentity();
    // Where the Open and Save panels start: the folder of the design last
    // opened or saved through them, else the designs folder of the services.
    std::filesystem::path designFolder() const;

private:
    Requests& _r;
    DesignSession& _session;
    Player& _player;
    MainViews& _views;
    Overlays& _overlays;
    Transport& _transport;
    const Services& _services;
    std::optional<std::filesystem::path> _file;
    bool _leaving = false;

    // Makes a design read from `file` the document.
    void adoptFile(const std::filesystem::path& file, const Json& loaded);
    // Remembers the folder of a file chosen in the Open or Save panel.
    void rememberFolder(const std::filesystem::path& file);
};

}  // namespace zul::designer
