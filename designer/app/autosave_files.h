#pragma once
// The autosave's files: which one this run writes (its own claimed file, or
// the test autosave of an unattended run), its one-generation backup, and the
// design to start from, read back from them at start-up, with the earlier
// autosave offered when the autosave cannot be read. Main thread only.
#include <filesystem>
#include <memory>

class ZULController;

namespace app {

class AutosaveClaim;

class AutosaveFiles {
public:
    explicit AutosaveFiles(ZULController& controller);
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
    ZULController& _c;
    std::unique_ptr<AutosaveClaim> _claim;  // an attended run's own autosave, locked

    void tellSecondInstance();
};

}  // namespace app
