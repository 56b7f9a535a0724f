#include "platform/bundle/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <utility>

namespace zul::bundle {
namespace {

void describe(std::string* error, const std::error_code& code, const std::filesystem::path& path) {
    if (error) *error = code.message() + ": " + path.string();
}

}  // namespace

bool pathExists(const std::filesystem::path& path) {
    std::error_code code;
    return std::filesystem::symlink_status(path, code).type() != std::filesystem::file_type::not_found && !code;
}

bool copyTree(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    std::error_code code;
    if (std::filesystem::symlink_status(from, code).type() == std::filesystem::file_type::not_found) {
        describe(error, std::make_error_code(std::errc::no_such_file_or_directory), from);
        return false;
    }
    // copy() would merge into an existing folder; refuse instead.
    if (pathExists(to)) {
        describe(error, std::make_error_code(std::errc::file_exists), to);
        return false;
    }
    using Options = std::filesystem::copy_options;
    std::filesystem::copy(from, to, Options::recursive | Options::copy_symlinks, code);
    if (code) {
        describe(error, code, from);
        removeTree(to);
        return false;
    }
    return true;
}

bool moveTree(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int failure = errno;
    if (failure == EINVAL || failure == ENOSYS) {
        // The file system cannot rename without replacing: test, then rename.
        if (pathExists(to)) {
            failure = EEXIST;
        } else if (std::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        } else {
            failure = errno;
        }
    }
    if (failure != EXDEV) {
        describe(error, std::error_code(failure, std::generic_category()), to);
        return false;
    }
    if (!copyTree(from, to, error)) return false;
    // The moved item is complete at `to`; leftovers of the source do not undo that.
    removeTree(from);
    return true;
}

bool removeTree(const std::filesystem::path& path) {
    return removeTree(path, nullptr);
}

bool removeTree(const std::filesystem::path& path, std::string* error) {
    std::error_code code;
    std::filesystem::remove_all(path, code);
    if (!pathExists(path)) return true;
    describe(error, code ? code : std::make_error_code(std::errc::directory_not_empty), path);
    return false;
}

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Opened without waiting on a pipe or device and without becoming the
// controlling terminal; the caller checks what it opened.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The descriptor when it is a regular file, else -1 (and it is closed).
int keepRegular(int fd) {
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Every byte of a regular file, unless there are more than maxBytes.
std::optional<QByteArray> readAll(int fd, qint64 maxBytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) return std::nullopt;
    QByteArray bytes;
    // One byte more than the bound shows a file that grew past it meanwhile.
    const qint64 want = std::min<qint64>(maxBytes + 1, std::max<qint64>(st.st_size + 1, 4096));
    bytes.resize(want);
    qint64 have = 0;
    while (true) {
        if (have == bytes.size()) {
            if (have > maxBytes) return std::nullopt;
            bytes.resize(std::min<qint64>(maxBytes + 1, have * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, static_cast<std::size_t>(bytes.size() - have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        have += n;
    }
    if (have > maxBytes) return std::nullopt;
    bytes.resize(have);
    return bytes;
}

// A name for a new file beside `target` that is unlikely to be taken.
std::filesystem::path temporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    const unsigned tag = seed ^ (static_cast<unsigned>(::getpid()) << 16) ^ counter.fetch_add(1) * 2654435761u;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x~", tag);
    std::filesystem::path name = target;
    name.replace_filename("." + target.filename().string() + suffix);
    return name;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<std::size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

}  // namespace

std::optional<QByteArray> readWholeFile(const std::filesystem::path& path, qint64 maxBytes) {
    const Descriptor fd(keepRegular(::open(path.c_str(), kReadFlags)));
    if (fd.get() < 0) return std::nullopt;
    return readAll(fd.get(), maxBytes);
}

int openFileInside(const std::filesystem::path& folder, const std::filesystem::path& relative) {
    if (relative.empty() || relative.has_root_path()) return -1;
    Descriptor dir(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::string last;
    for (const auto& part : relative) {
        const std::string name = part.string();
        if (name == "." || name.empty()) continue;
        if (name == "..") return -1;
        if (!last.empty()) {
            if (dir.get() < 0) return -1;
            dir.reset(::openat(dir.get(), last.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        last = name;
    }
    if (dir.get() < 0 || last.empty()) return -1;
    return keepRegular(::openat(dir.get(), last.c_str(), kReadFlags | O_NOFOLLOW));
}

std::optional<QByteArray> readFileInside(const std::filesystem::path& folder, const std::filesystem::path& relative,
                                         qint64 maxBytes) {
    const Descriptor fd(openFileInside(folder, relative));
    if (fd.get() < 0) return std::nullopt;
    return readAll(fd.get(), maxBytes);
}

bool writeFileAtomic(const std::filesystem::path& path, const QByteArray& bytes, std::string* error) {
    const auto fail = [&](int failure, const std::filesystem::path& where) {
        describe(error, std::error_code(failure, std::generic_category()), where);
        return false;
    };
    std::error_code code;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, code))) {
        target = std::filesystem::weakly_canonical(path, code);
        if (code) return fail(code.value(), path);
    }
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) return fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL, target);

    std::filesystem::path temporary;
    Descriptor fd;
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        temporary = temporaryName(target);
        // 0666 less the umask, as for any new file; a replaced file's mode follows.
        fd.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (fd.get() < 0 && errno != EEXIST) return fail(errno, target);
    }
    if (fd.get() < 0) return fail(EEXIST, temporary);

    // Every step is checked: a full disk may show at a write, at the flush to
    // the disk or only at the close.
    const auto abandon = [&](int failure) {
        fd.reset();
        ::unlink(temporary.c_str());
        return fail(failure, target);
    };
    if (replacing && ::fchmod(fd.get(), old.st_mode & 07777) != 0) return abandon(errno);
    if (!writeAll(fd.get(), bytes)) return abandon(errno);
    // A file system that cannot sync (EINVAL) keeps the bytes as well as it can.
    if (::fsync(fd.get()) != 0 && errno != EINVAL) return abandon(errno);
    if (::close(fd.release()) != 0) return abandon(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(errno);

    // The rename itself reaches the disk with the folder; the new file is in
    // place either way, so a folder that cannot sync is no failure.
    const Descriptor folder(::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return true;
}

}  // namespace zul::bundle
