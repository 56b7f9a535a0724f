// The earlier autosave, offered when the autosave cannot be read.
#include <QMainWindow>

#include "designer/app/ZULController.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/view_kit.h"

namespace fs = std::filesystem;

std::optional<zul::Json> ZULController::offerBackup(const fs::path& file, const app::DesignSession::Restored& r) {
    // An empty keptAside means that the unreadable file could not be copied; either sentence ends
    // both messages below.
    const std::string kept = r.keptAside.empty() ? " It could not be copied aside, so it is not written over."
                                                 : " It is kept as " + r.keptAside.filename().string() + ".";
    // A backup whose "slots" are empty counts as no backup. An unattended run gets the notice too,
    // since nobody is there to answer a question.
    const bool usable = r.backup && !zul::darr(*r.backup, "slots").empty();
    if (!usable || unattended()) {
        _overlays->showNotice("The autosave " + file.filename().string() +
                              " could not be read; starting from a template." + kept);
        return std::nullopt;
    }
    const int answer = dialogs().ask(
        _window, "The autosave could not be read.",
        "The autosave made before it, " + autosaveBackupURL().filename().string() + ", can be opened instead." + kept,
        {"Open the Earlier Autosave", "Start From a Template"});
    // Answer 0 is the first button; every other answer gives nullopt, as the notice path does,
    // which stands for starting from a template.
    if (answer == 0) return r.backup;
    return std::nullopt;
}
