#include "designer/app/autosave_claim.h"

#include <QFile>
#include <QLockFile>

#include "platform/paths/paths.h"

namespace zul::designer {
namespace {

// More instances than anyone runs; past them the usual autosave is taken, unlocked.
constexpr int kMostInstances = 64;

std::string stemFor(int instance) {
    return instance == 1 ? std::string(AutosaveClaim::kFirst)
                         : std::string(AutosaveClaim::kFirst) + "-" + std::to_string(instance);
}

}  // namespace

AutosaveClaim::AutosaveClaim(const std::filesystem::path& folder) {
    if (!zul::paths::qtCanHold(folder)) return;  // Qt's lock file would lie in another folder
    for (int instance = 1; instance <= kMostInstances; ++instance) {
        const std::filesystem::path file = folder / (stemFor(instance) + ".lock");
        auto lock = std::make_unique<QLockFile>(QFile::decodeName(file.c_str()));
        // Held for the whole session: never stale by age, only when its
        // process has ended.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            stem_ = stemFor(instance);
            lock_ = std::move(lock);
            return;
        }
        if (lock->error() != QLockFile::LockFailedError) return;  // no lock file can be made here
    }
}

AutosaveClaim::~AutosaveClaim() = default;

}  // namespace zul::designer
