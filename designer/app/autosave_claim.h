#pragma once
// Which autosave file this instance of the designer owns. Instances that
// share a data folder would otherwise write over each other's work, so each
// holds a lock file next to its autosave: the first takes "autosave", the
// next ones the first free of "autosave-2", "autosave-3", … A lock left by an
// instance that has ended (a crash, a kill) is taken over.
#include <filesystem>
#include <memory>
#include <string>

class QLockFile;

namespace zul::designer {

class AutosaveClaim {
public:
    // Claims the first free autosave in `folder` (which must exist). When no
    // lock file can be made there at all (a read-only folder), "autosave" is
    // taken without one: its writes fail and say so anyway.
    explicit AutosaveClaim(const std::filesystem::path& folder);
    ~AutosaveClaim();
    AutosaveClaim(const AutosaveClaim&) = delete;
    AutosaveClaim& operator=(const AutosaveClaim&) = delete;

    // The autosave's file name without ".zul": "autosave", "autosave-2", …
    const std::string& stem() const { return stem_; }
    // Whether another instance holds the user's usual autosave.
    bool second() const { return stem_ != kFirst; }

    static constexpr const char* kFirst = "autosave";

private:
    std::unique_ptr<QLockFile> lock_;
    std::string stem_ = kFirst;
};

}  // namespace zul::designer
