#pragma once
// The autosave's files: which one this run writes (its own claimed file, or
// the test autosave of an unattended run), its one-generation backup, and the
// design to start from, read back from them at start-up, with the earlier
// autosave offered when the autosave cannot be read. Main thread only.
#include <QObject>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/document/design.h"
#include "designer/session/design_session.h"

class QMainWindow;

namespace zul::designer {

class AutosaveClaim;
class DocumentCommands;
class Overlays;
struct Services;

// A QObject: the second instance is told once its window is up.
class AutosaveFiles : public QObject {
public:
    // What the autosave asks of its owner: whether nobody is at the screen,
    // the main window its questions stand over, and making the design read
    // back the design.
    class Requests {
    public:
        virtual bool unattended() const = 0;
        virtual QMainWindow* window() const = 0;
        virtual void adopt(const zul::Json& next, DesignSession::Origin origin, bool unsaved = false) = 0;

    protected:
        ~Requests() = default;
    };

    AutosaveFiles(Requests& requests, DesignSession& session, Overlays& overlays, DocumentCommands& document,
                  const Services& services);
    ~AutosaveFiles();
    AutosaveFiles(const AutosaveFiles&) = delete;
    AutosaveFiles& operator=(const AutosaveFiles&) = delete;

    // An attended run claims its own autosave in the data folder (made when
    // missing); an unattended run claims nothing.
    void claim();
    // The autosave file in the data folder (created when missing):
    // "automation-test.zul" during an unattended run, else "autosave.zul", or
    // "autosave-2.zul" and so on while another instance holds that one.
    std::filesystem::path file() const;
    // Its one-generation backup, made at start-up.
    std::filesystem::path backupFile() const;
    // Says first when another instance holds the usual autosave, and which
    // this one uses (over the window, once it is up). Then makes the design
    // the autosave holds (or its backup, when the autosave cannot be read and
    // the user takes it) the design, with the document's file and audio
    // source as they were; the first template when there is none.
    void restoreFirstDesign();

private:
    Requests& _r;
    DesignSession& _session;
    Overlays& _overlays;
    DocumentCommands& _document;
    const Services& _services;
    std::unique_ptr<AutosaveClaim> _claim;  // an attended run's own autosave, locked

    void tellSecondInstance();
    // The autosave could not be read: the earlier one, when the user takes it.
    std::optional<zul::Json> offerBackup(const std::filesystem::path& file, const std::filesystem::path& backup,
                                         const DesignSession::Restored& r);
};

}  // namespace zul::designer
