#pragma once
// The export front end: the guard against a second export, the name-clash
// question, completing the design, the build on a worker thread and its
// outcome, and what the export page shows of it (whether a build runs, the
// log). It works on the design through the session it is given; the
// build's result comes back on the main thread. Main thread only.
#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/document/design.h"
#include "designer/kit/edit_refresh.h"

class QMainWindow;

namespace zul {
class Settings;
}

namespace zul::designer {

class ArrangeCommands;
class DesignSession;
class Dialogs;
class DocumentCommands;
class MainViews;
struct ExportResult;
struct Services;

class ExportFront : public QObject {
public:
    // What the export asks of its owner: the main window its questions stand
    // over, an edit of the design, the arrange commands (made after it) that
    // rename the plug-in, the inspector rebuilt to show the log, and whether
    // nobody is at the screen.
    class Requests {
    public:
        virtual QMainWindow* window() const = 0;
        virtual void change(const std::function<void(zul::Json& design)>& edit, Refresh refresh) = 0;
        virtual ArrangeCommands& arrangeCommands() const = 0;
        virtual void buildInspector() = 0;
        virtual bool unattended() const = 0;

    protected:
        ~Requests() = default;
    };

    // `failed` is told when an export failed or did not validate (an
    // unattended run then exits with 1).
    ExportFront(Requests& requests, DesignSession& session, MainViews& views, DocumentCommands& document,
                const Services& services, std::function<void()> failed);

    // Installs the design as a plug-in, or saves its bundle to a folder the
    // user picks (`overwrite`: over that bundle, without asking). Does nothing
    // while a build runs.
    void start(bool install, const std::optional<std::filesystem::path>& overwrite = std::nullopt);
    // Whether a build runs, and what the export page shows of the last one.
    bool exporting() const { return _exporting; }
    const std::string& log() const { return _log; }
    // What the export page shows, without rebuilding it.
    void setExporting(bool on) { _exporting = on; }
    void setLog(std::string text) { _log = std::move(text); }

private:
    using Json = zul::Json;

    Requests& _r;
    DesignSession& _session;
    MainViews& _views;
    DocumentCommands& _document;
    const Services& _services;
    std::function<void()> _failed;
    std::string _log;
    bool _exporting = false;

    // One pass of the export. `clashAnswerUsed`: the stored clash answer
    // already answered a clash of this export request, so a second clash
    // cancels instead of renaming again and again.
    void pass(bool install, const std::optional<std::filesystem::path>& overwrite, bool clashAnswerUsed);
    // Saving to `folder`: when the export would replace bundles there, asks
    // first (unattended: "zulClashAnswer" "overwrite" replaces, anything else
    // cancels). True when the export may go on.
    // `completed`: the design with the codes it is exported under.
    bool confirmReplaceInFolder(const std::filesystem::path& folder, const Json& completed);
    // The build's outcome, on the main thread; `identity`: of the document exported.
    void finished(const ExportResult& result, bool install, const std::string& identity);
    // Keeps what a successful export completed (its codes and port table) in
    // the document it was made from, which must be saved to keep them.
    void keepCompleted(const Json& completed, const std::string& identity);
    // Sets what the export page shows and rebuilds the inspector; an
    // unattended run also writes it to standard error.
    void showLog(std::string text);

    const Json& design() const;
    zul::Settings& settings() const;
    Dialogs& dialogs() const;
    QMainWindow* window() const;
};

}  // namespace zul::designer
