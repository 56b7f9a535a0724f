// The autosave at start-up: reading it, its backup, and keeping a file that
// cannot be read aside before anything is written over it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/document/design_io.h"
#include "designer/session/design_session.h"

namespace zul::designer {
namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool DesignSession::copyWhole(const std::filesystem::path& from, const std::filesystem::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return false;
    std::filesystem::path part = to;
    part += ".part";
    ::unlink(part.c_str());
    const int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!writeAll(out, buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // Every byte on disk before the copy takes the old one's place.
    if (ok && ::fsync(out) != 0) ok = false;
    if (::close(out) != 0) ok = false;
    if (ok && ::rename(part.c_str(), to.c_str()) != 0) ok = false;
    if (!ok) ::unlink(part.c_str());
    return ok;
}

DesignSession::Restored DesignSession::restore(const std::filesystem::path& file, const std::filesystem::path& backup,
                                               const std::filesystem::path& aside) {
    Restored r;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return r;
    if (std::optional<Json> loaded = zul::loadDesign(file)) {
        // A failed copy leaves the previous backup as it was.
        copyWhole(file, backup);
        if (loaded->is_object() && loaded->contains(kStateKey)) {
            r.state = std::move((*loaded)[kStateKey]);
            loaded->erase(kStateKey);
        }
        if (!r.state.is_object()) r.state = nullptr;
        r.design = std::move(loaded);
        return r;
    }
    r.unreadable = true;
    _guard = file;
    _guardAside = aside;
    if (keepGuardedAside()) r.keptAside = aside;
    if (std::optional<Json> previous = zul::loadDesign(backup)) {
        // The backup is offered as a design; the state it was written with is stale.
        if (previous->is_object()) previous->erase(kStateKey);
        r.backup = std::move(previous);
    }
    return r;
}

bool DesignSession::keepGuardedAside() {
    if (_guard.empty()) return true;
    std::error_code ec;
    // Gone (moved away by the user): there is nothing left to lose.
    const bool gone = !std::filesystem::exists(_guard, ec) && !ec;
    if (gone || copyWhole(_guard, _guardAside)) {
        _guard.clear();
        _guardAside.clear();
        return true;
    }
    return false;
}

}  // namespace zul::designer
