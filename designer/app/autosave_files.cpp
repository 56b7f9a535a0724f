// The autosave's files, and the design read back from them at start-up.
#include "designer/app/autosave_files.h"

#include <QMainWindow>
#include <cstdio>
#include <system_error>

#include "designer/app/autosave_claim.h"
#include "designer/app/document_commands.h"
#include "designer/app/overlays.h"
#include "designer/app/recipes.h"
#include "designer/app/services.h"
#include "platform/settings/settings.h"

namespace fs = std::filesystem;

namespace zul::designer {

AutosaveFiles::AutosaveFiles(Requests& requests, DesignSession& session, Overlays& overlays,
                             DocumentCommands& document, const Services& services)
    : _r(requests), _session(session), _overlays(overlays), _document(document), _services(services) {}

AutosaveFiles::~AutosaveFiles() = default;

void AutosaveFiles::claim() {
    if (_r.unattended()) return;
    std::error_code ec;
    fs::create_directories(_services.dataFolder, ec);  // a failure shows when the write fails
    _claim = std::make_unique<AutosaveClaim>(_services.dataFolder);
}

fs::path AutosaveFiles::file() const {
    std::error_code ec;
    fs::create_directories(_services.dataFolder, ec);  // a failure shows when the write fails
    if (_r.unattended()) return _services.dataFolder / "automation-test.zul";
    const std::string stem = _claim ? _claim->stem() : AutosaveClaim::kFirst;
    return _services.dataFolder / (stem + ".zul");
}

fs::path AutosaveFiles::backupFile() const {
    // Each autosave file has its own backup, so an unattended run never
    // replaces the backup of the user's autosave.
    const fs::path autosave = file();
    return autosave.parent_path() / (autosave.stem().string() + "-previous.zul");
}

void AutosaveFiles::tellSecondInstance() {
    const std::string name = file().filename().string();
    std::fprintf(stderr, "KORVANDE: another KORVANDE is running with this data folder; this one autosaves to %s\n",
                 name.c_str());
    // Once the window is up, over it.
    QMetaObject::invokeMethod(
        this,
        [this, name] {
            _services.dialogs->alert(
                _r.window(), "KORVANDE is already running",
                "This window keeps its work in " + name + ", so neither window overwrites the other\u2019s autosave.");
        },
        Qt::QueuedConnection);
}

std::optional<zul::Json> AutosaveFiles::offerBackup(const fs::path& file, const fs::path& backup,
                                                    const DesignSession::Restored& r) {
    const std::string kept = r.keptAside.empty() ? " It could not be copied aside, so it is not written over."
                                                 : " It is kept as " + r.keptAside.filename().string() + ".";
    const bool usable = r.backup && !zul::darr(*r.backup, "slots").empty();
    if (!usable || _r.unattended()) {
        _overlays.showNotice("The autosave " + file.filename().string() +
                             " could not be read; starting from a template." + kept);
        return std::nullopt;
    }
    const int answer = _services.dialogs->ask(
        _r.window(), "The autosave could not be read.",
        "The autosave made before it, " + backup.filename().string() + ", can be opened instead." + kept,
        {"Open the Earlier Autosave", "Start From a Template"});
    if (answer == 0) return r.backup;
    return std::nullopt;
}

void AutosaveFiles::restoreFirstDesign() {
    if (_claim && _claim->second()) tellSecondInstance();
    const fs::path autosave = file();
    const fs::path aside = autosave.parent_path() / (autosave.stem().string() + "-unreadable.zul");
    DesignSession::Restored r = _session.restore(autosave, backupFile(), aside);
    if (r.unreadable) r.design = offerBackup(autosave, backupFile(), r);
    if (r.design && !zul::darr(*r.design, "slots").empty()) {
        // Unsaved as it was; an autosave from before its state was kept is.
        const bool edited = r.state.is_object() && zul::dbool(r.state, "edited", true);
        _r.adopt(*r.design, DesignSession::Origin::Restored, edited);
        // The document's file and the audio source, as they were.
        _document.restoreAutosaveState(r.state);
        return;
    }
    _r.adopt(designFromRecipe(recipes().front()), DesignSession::Origin::Restored);
}

}  // namespace zul::designer
