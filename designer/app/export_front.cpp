// The export front end: the guard against a second export, the name-clash
// question, completing the design, the build on a worker thread and its
// outcome on the export page.
#include "designer/app/export_front.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QThreadPool>
#include <cstdio>
#include <exception>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/document/strings.h"
#include "designer/app/document_commands.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/app/main_views.h"
#include "designer/app/export_bundle.h"
#include "designer/app/export_component.h"
#include "designer/app/export_target.h"
#include "designer/app/identity_codes.h"
#include "designer/app/install_folder.h"
#include "designer/app/install_migration.h"
#include "designer/app/install_name_clash.h"
#include "designer/kit/pictures.h"
#include "designer/kit/view_kit.h"
#include "designer/app/services.h"
#include "designer/session/design_session.h"
#include "platform/settings/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kClashAnswerKey = "zulClashAnswer";
constexpr std::string_view kRenamePrefix = "rename:";

// Rename: a new name (and, for a clash of codes, new codes); NewCodes: the
// plug-in gets codes of its own and keeps its name.
enum class ClashChoice { Rename, NewCodes, Overwrite, Cancel };

struct ClashAnswer {
    ClashChoice choice = ClashChoice::Cancel;
    std::string name;  // Rename: the new name as typed
};

ClashAnswer parseStoredAnswer(const std::string& answer) {
    if (answer.starts_with(kRenamePrefix)) return {ClashChoice::Rename, answer.substr(kRenamePrefix.size())};
    if (answer == "overwrite") return {ClashChoice::Overwrite, {}};
    if (answer == "new") return {ClashChoice::NewCodes, {}};
    return {};
}

const char* headline(const zul::designer::ExportResult& result, bool install) {
    if (!result.ok) return "\u2717 Export failed\n";
    if (!install) return "\u2713 Saved\n";
    return result.validated ? "\u2713 Installed and validated \u2014 open your DAW!\n"
                            : "\u26A0 Installed, but validation reported a problem\n";
}

}  // namespace

namespace zul::designer {

ExportFront::ExportFront(Requests& requests, DesignSession& session, MainViews& views, DocumentCommands& document,
                         const Services& services, std::function<void()> failed)
    : _r(requests),
      _session(session),
      _views(views),
      _document(document),
      _services(services),
      _failed(std::move(failed)) {}

const zul::Json& ExportFront::design() const { return _session.design(); }
zul::Settings& ExportFront::settings() const { return *_services.settings; }
Dialogs& ExportFront::dialogs() const { return *_services.dialogs; }
QMainWindow* ExportFront::window() const { return _r.window(); }

void ExportFront::start(bool install, const std::optional<fs::path>& overwrite) {
    pass(install, overwrite, false);
}

void ExportFront::pass(bool install, const std::optional<fs::path>& overwrite, bool clashAnswerUsed) {
    if (_exporting) return;
    // Plug-ins that earlier versions installed elsewhere are moved in first, so the clash checks see them.
    const std::string moved =
        install ? designer::moveEarlierInstalls(_services.installFolder, designer::earlierInstallFolder()) : std::string();

    std::optional<fs::path> target = overwrite;
    if (install && !overwrite && !zul::darr(design(), "slots").empty()) {
        _session.harvest();
        const std::optional<fs::path> clash = designer::installNameClash(design(), _services.installFolder);
        if (clash) {
            const std::string name = zul::dstr(design(), "name", "MY EFFECT");
            const std::string clashName = clash->filename().string();
            // A bundle with this plug-in's codes (another design's, or not
            // this designer's) is a clash of codes: a new name cannot end it.
            Json completed = zul::deepMutable(design());
            designer::ensureCodes(completed);
            const std::string code = zul::dstr(completed, "manufacturer") + "/" + zul::dstr(completed, "subtype");
            const bool codeClash = designer::bundleCodeOf(*clash) == code;
            constexpr auto scope = zul::Settings::Scope::CommandLine;
            ClashAnswer answer;
            bool stored = false;
            if (settings().has(kClashAnswerKey, scope)) {
                stored = true;
                const std::string text = settings().text(kClashAnswerKey, scope);
                if (clashAnswerUsed) {
                    // Answered once in this request already: a clash again cancels.
                    std::fprintf(stderr, "CLASH %s -> cancel\n", clashName.c_str());
                    return;
                }
                answer = parseStoredAnswer(text);
                std::fprintf(stderr, "CLASH %s -> %s\n", clashName.c_str(), text.c_str());
            } else if (codeClash) {
                const int button = dialogs().ask(
                    window(), "Another plugin already carries the codes of \u201C" + name + "\u201D",
                    clashName + " has this plugin's codes (" + code +
                        ") but was made from another design \u2014 a copy of this one, perhaps \u2014 or not by "
                        "this designer.\n\nInstall yours as a new plugin with codes of its own, or overwrite the "
                        "installed one (it will be deleted).",
                    {"Install as a New Plugin", "Overwrite", "Cancel"});
                if (button == 0) answer.choice = ClashChoice::NewCodes;
                if (button == 1) answer.choice = ClashChoice::Overwrite;
            } else {
                const int button = dialogs().ask(
                    window(), "A plugin called \u201C" + name + "\u201D is already installed",
                    clashName +
                        " is a different plugin with the same name, or one this designer did not make that carries your "
                        "plugin's codes.\n\nGive your plugin a new name, or overwrite "
                        "the installed one (it will be deleted).",
                    {"Rename and install", "Overwrite", "Cancel"});
                if (button == 0) {
                    const std::optional<std::string> typed =
                        dialogs().askText(window(), "Rename and install", "Give your plugin a new name.", name + " 2");
                    if (typed) answer = {ClashChoice::Rename, *typed};
                } else if (button == 1) {
                    answer.choice = ClashChoice::Overwrite;
                }
            }
            switch (answer.choice) {
            case ClashChoice::Rename: {
                const std::string newName = zul::trimBlanks(answer.name);
                if (!newName.empty()) {
                    _r.arrangeCommands().rename("name", newName);
                    if (codeClash) _r.change([](Json& d) { d.erase("subtype"); }, Refresh::None);
                    pass(true, std::nullopt, clashAnswerUsed || stored);
                }
                return;
            }
            case ClashChoice::NewCodes:
                // The next export draws a subtype of its own.
                _r.change([](Json& d) { d.erase("subtype"); }, Refresh::None);
                pass(true, std::nullopt, clashAnswerUsed || stored);
                return;
            case ClashChoice::Overwrite:
                target = clash;
                break;
            case ClashChoice::Cancel:
                return;
            }
        }
    }

    if (zul::darr(design(), "slots").empty()) {
        showLog("Add at least one module first.");
        return;
    }

    fs::path destination = _services.installFolder;
    if (!install) {
        const std::optional<fs::path> folder =
            overwrite ? std::optional<fs::path>(overwrite->parent_path()) : dialogs().chooseFolder(window(), "Save here");
        if (!folder) return;
        destination = *folder;
    }

    // The build works on a completed copy: codes and pictures as the bundle
    // carries them. The document takes the codes and the port table only
    // from an export that succeeded (finished), so a failed one leaves it
    // as it was: no undo step, no EDITED mark.
    _session.harvest();
    Json copy = zul::deepMutable(design());
    designer::pruneImages(copy);
    designer::ensureCodes(copy);

    // Saving to a folder over a bundle that is there already asks first.
    if (!install && !overwrite && !confirmReplaceInFolder(destination, copy)) return;

    std::error_code ec;
    if (!fs::exists(_services.templateBundle, ec)) {
        showLog("The plugin template is missing from the designer's resources folder.");
        return;
    }

    _exporting = true;
    showLog("Building your plugin\u2026");

    const QPointer<ExportFront> self(this);
    const std::string identity = zul::dstr(copy, zul::designer::DesignSession::kIdentityKey);
    QThreadPool::globalInstance()->start([self, copy = std::move(copy), identity, templ = _services.templateBundle,
                                          destination, install, target, tools = _services.exportTools, moved] {
        designer::ExportResult result;
        try {
            result = designer::exportComponent(copy, templ, destination, install, target, tools);
        } catch (const std::exception& e) {
            result = {};
            result.message = std::string("Internal error: ") + e.what();
        }
        result.message.insert(0, moved);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result, install, identity] {
                if (self) self->finished(result, install, identity);
            },
            Qt::QueuedConnection);
    });
}

bool ExportFront::confirmReplaceInFolder(const fs::path& folder, const Json& completed) {
    const std::string code = zul::dstr(completed, "manufacturer") + "/" + zul::dstr(completed, "subtype");
    const designer::ExportTarget target = designer::chooseExportTarget(
        folder, designer::exportFileStem(zul::dstr(design(), "name", "MY EFFECT")), code,
        zul::dstr(design(), zul::designer::DesignSession::kIdentityKey), std::nullopt);
    std::vector<fs::path> replaced = target.replace;
    if (target.error.empty() && target.replacesTarget) replaced.push_back(folder / target.name);
    if (replaced.empty()) return true;  // nothing is replaced (or the build says why it cannot save there)
    std::string names;
    for (const fs::path& bundle : replaced) names += (names.empty() ? "" : ", ") + bundle.filename().string();
    constexpr auto scope = zul::Settings::Scope::CommandLine;
    if (settings().has(kClashAnswerKey, scope)) {
        const bool replace = settings().text(kClashAnswerKey, scope) == "overwrite";
        std::fprintf(stderr, "REPLACE %s -> %s\n", names.c_str(), replace ? "replace" : "cancel");
        return replace;
    }
    return dialogs().ask(window(), "\u201C" + replaced.front().filename().string() + "\u201D is already in " + folder.string(),
                         "Saving replaces " + names + " with this export; what is there now is deleted.",
                         {"Replace", "Cancel"}) == 0;
}

void ExportFront::finished(const ExportResult& result, bool install, const std::string& identity) {
    _exporting = false;
    if (result.ok) keepCompleted(result.completed, identity);
    if ((!result.ok || (install && !result.validated)) && _failed) _failed();  // an unattended run then exits with 1
    showLog(headline(result, install) + result.message);
    if (result.ok && !install && result.bundleURL) dialogs().reveal(*result.bundleURL);
}

void ExportFront::keepCompleted(const Json& completed, const std::string& identity) {
    // Only into the document that was exported (another may have been opened meanwhile).
    if (_session.identity() != identity || !completed.is_object()) return;
    Json kept = Json::object();
    for (auto it = completed.begin(); it != completed.end(); ++it) {
        // A version typed meanwhile stays.
        if (it.key() == "version" && !zul::dstr(design(), "version").empty()) continue;
        if (!design().contains(it.key()) || design()[it.key()] != it.value()) kept[it.key()] = it.value();
    }
    if (kept.empty()) return;  // a saved design that the export leaves as it was stays saved
    // The plug-in's identity, not an edit: no undo step, and undo keeps it.
    _session.amend([&kept](Json& d) {
        for (auto it = kept.begin(); it != kept.end(); ++it) d[it.key()] = it.value();
    });
    _document.updateWindowTitle();
    if (_views.topBar()) _views.topBar()->update();
}

void ExportFront::showLog(std::string text) {
    _log = std::move(text);
    _r.buildInspector();
    if (_r.unattended()) {
        std::fputs(_log.c_str(), stderr);
        if (!_log.ends_with('\n')) std::fputc('\n', stderr);
    }
}

}  // namespace zul::designer
